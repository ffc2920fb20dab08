/*
 * Writes sample bytes behind a 44-byte WAV header and reads WAV files back as interleaved doubles.
 * Write builds the header in memory and sends it out ahead of the caller's data, which must
 * already be in the format's layout. Read loads the whole file first, then walks its chunks until
 * it has a usable format followed by a data chunk, and decodes that. The byte helpers spell out
 * little-endian order, so headers do not depend on struct layout. Failures of any kind come back
 * as false, without a reason.
 */
#include "WavFile.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Owns one file handle for the duration of a call.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : m_h(h) {}
    ~FileHandle() { if (Valid()) CloseHandle(m_h); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null, so a null test would not
    // do here.
    bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_h; }
private:
    HANDLE m_h;
};

void Put16(std::vector<uint8_t>& out, uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { Put16(out, uint16_t(v)); Put16(out, uint16_t(v >> 16)); }
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(Get16(p)) | (uint32_t(Get16(p + 2)) << 16); }

bool WriteAll(HANDLE h, const uint8_t* data, size_t bytes)
{
    while (bytes > 0) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB. A
        // short write counts as failure.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr) || written != chunk)
            return false;
        data += chunk;
        bytes -= chunk;
    }
    return true;
}

bool ReadWhole(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // The 1 GiB limit bounds the memory used and keeps the size within the DWORD that the single
    // ReadFile call takes.
    if (!file.Valid() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > (1LL << 30))
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file is a successful read of nothing; Read then rejects it for being shorter than
    // 12 bytes.
    return bytes.empty() ||
           (ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
            got == bytes.size());
}

// Relies on IsReadable having accepted the format: any tag other than 3 is taken as integer PCM,
// and a tag 3 that is not 32 bits wide as a 64-bit double.
double DecodeSample(const uint8_t* p, const CWavFile::Format& f)
{
    if (f.formatTag == 3 && f.bitsPerSample == 32) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (f.formatTag == 3) {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    const int bytes = f.bitsPerSample / 8;
    uint32_t raw = 0;
    // Left-aligning puts the sign bit of each width in bit 31, so one divisor serves all. The
    // 16-bit sample 0x4000 is shifted by 16 and 24 to 0x40000000, which gives 0.5.
    for (int i = 0; i < bytes; ++i)
        raw |= uint32_t(p[i]) << (8 * (4 - bytes + i));     // left-align in 32 bits
    return static_cast<int32_t>(raw) / 2147483648.0;
}

bool IsReadable(const CWavFile::Format& f)
{
    if (f.channels == 0)
        return false;
    if (f.formatTag == 1)
        return f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
    return f.formatTag == 3 && (f.bitsPerSample == 32 || f.bitsPerSample == 64);
}

}  // namespace

bool CWavFile::Write(const std::wstring& path, const Format& format, const uint8_t* data, size_t bytes)
{
    // The RIFF size field counts everything after itself: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data chunk's header, 36 in all, plus the data. Checking before the file is
    // opened leaves an existing file untouched when the data is too large.
    if (bytes > std::numeric_limits<uint32_t>::max() - 36u)
        return false;
    // Bytes per frame: 2 channels of 24 bits give 6.
    const uint16_t blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
    std::vector<uint8_t> header;
    PutTag(header, "RIFF");
    Put32(header, static_cast<uint32_t>(36 + bytes));
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put32(header, 16);
    Put16(header, format.formatTag);
    Put16(header, format.channels);
    Put32(header, format.sampleRate);
    Put32(header, format.sampleRate * blockAlign);
    Put16(header, blockAlign);
    Put16(header, format.bitsPerSample);
    PutTag(header, "data");
    Put32(header, static_cast<uint32_t>(bytes));

    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid() && WriteAll(file.Get(), header.data(), header.size()) &&
           WriteAll(file.Get(), data, bytes);
}

bool CWavFile::Read(const std::wstring& path, Format& format, std::vector<double>& samples)
{
    std::vector<uint8_t> file;
    if (!ReadWhole(path, file) || file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const uint8_t* chunk = file.data() + pos;
        const size_t size = Get32(chunk + 4);
        // Clamped to what the file really holds, so a data chunk that claims more than is there is
        // read up to the end of the file.
        const size_t avail = std::min(size, file.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format.formatTag = Get16(chunk + 8);
            if (format.formatTag == 0xFFFE && avail >= 26)   // extensible: the sub-format's tag
                format.formatTag = Get16(chunk + 8 + 24);
            format.channels = Get16(chunk + 10);
            format.sampleRate = Get32(chunk + 12);
            format.bitsPerSample = Get16(chunk + 22);
            // A data chunk counts only after a readable format. This also guarantees that neither
            // divisor below is zero.
            haveFormat = IsReadable(format);
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            const size_t sampleBytes = format.bitsPerSample / 8;
            // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are
            // kept.
            const size_t count = avail / sampleBytes / format.channels * format.channels;
            samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                samples[i] = DecodeSample(chunk + 8 + i * sampleBytes, format);
            return count > 0;
        }
        // Chunks start on even offsets: one of size 5 takes 8 + 5 + 1 = 14 bytes. The declared
        // size is used, not the clamped one, so an overlong chunk ends the loop.
        pos += 8 + size + (size & 1);
    }
    return false;
}
