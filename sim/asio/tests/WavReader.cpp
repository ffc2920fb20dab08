/*
 * Loads RIFF WAVE files into a WavData and writes 16-bit PCM ones through Win32 file calls.
 * Reading takes the whole file into memory, checks the RIFF header against the real size and walks
 * the chunks up to the audio data. Writing builds the complete file in memory first and stores it
 * with one call.
 */
#include "WavReader.h"

#include <windows.h>

#include <cstring>

namespace {

uint32_t Le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bytes.resize(GetFileSize(h, nullptr));
    DWORD got = 0;
    const BOOL ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    // A short read counts as failure, so the parser never works on a partly filled buffer.
    return ok && got == bytes.size();
}

}  // namespace

bool ReadWav(const std::wstring& path, WavData& out)
{
    std::vector<uint8_t> f;
    if (!ReadFileBytes(path, f) || f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 ||
        std::memcmp(f.data() + 8, "WAVE", 4) != 0 || Le(f.data() + 4, 4) != f.size() - 8)
        return false;
    for (size_t pos = 12; pos + 8 <= f.size();) {
        const uint32_t size = Le(&f[pos + 4], 4);
        if (pos + 8 + size > f.size())
            return false;
        if (std::memcmp(&f[pos], "fmt ", 4) == 0) {
            out.formatTag = static_cast<int>(Le(&f[pos + 8], 2));
            out.channels = static_cast<int>(Le(&f[pos + 10], 2));
            out.sampleRate = Le(&f[pos + 12], 4);
            out.bitsPerSample = static_cast<int>(Le(&f[pos + 22], 2));
        } else if (std::memcmp(&f[pos], "data", 4) == 0) {
            out.data.assign(f.begin() + pos + 8, f.begin() + pos + 8 + size);
            // The walk ends here, so the format chunk has to come first; otherwise a fresh WavData
            // still has 0 channels and the read fails.
            return out.channels > 0;
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out: size 5 advances
        // by 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

bool WriteWav16(const std::wstring& path, int channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) { for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // 36 is 4 bytes for WAVE, 24 for the format chunk and 8 for the data header: 200 samples make
    // 400 data bytes and a RIFF size of 436.
    tag("RIFF"); put(36 + dataBytes, 4); tag("WAVE");
    tag("fmt "); put(16, 4); put(1, 2); put(channels, 2); put(rate, 4);
    put(rate * channels * 2, 4); put(channels * 2, 2); put(16, 2);
    tag("data"); put(dataBytes, 4);
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, b.data(), static_cast<DWORD>(b.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == b.size();
}
