#include "DeviceFile.h"
#include <memory>
#include <KernelHandle.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>
#include <windows.h>

#include "CardConstants.h"
#include "ProtocolFactory.h"

namespace {

// Routing-table cells hold rows of the 48-row I/O channel tables.
constexpr uint8_t kIoRows = 48;
// The file is read through a buffer of this size: it may be of any size, and is never held whole.
constexpr DWORD kFileChunkBytes = 64 * 1024;

// Sequential reader over the file's bytes; every Take fails once they ran short.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual bool Take(void* out, size_t n) = 0;

    bool TakeScrambled(void* out, size_t n)
    {
        if (!Take(out, n))
            return false;
        CDeviceFile::Scramble(static_cast<uint8_t*>(out), static_cast<int>(n));
        return true;
    }

    // A length-prefixed field of at most `room` bytes; a negative or longer length means the file
    // is damaged.
    bool TakeSized(uint8_t* out, int32_t room)
    {
        int32_t n = 0;
        return Take(&n, sizeof(n)) && n >= 0 && n <= room && TakeScrambled(out, static_cast<size_t>(n));
    }
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* bytes, size_t n) : m_p(bytes), m_nLeft(n) {}

    bool Take(void* out, size_t n) override
    {
        if (n > m_nLeft)
            return false;
        memcpy(out, m_p, n);
        m_p += n;
        m_nLeft -= n;
        return true;
    }

private:
    const uint8_t* m_p;
    size_t m_nLeft;
};

// The open file from its current position, a chunk at a time.
class FileSource : public ByteSource {
public:
    explicit FileSource(HANDLE h) : m_h(h), m_Chunk(kFileChunkBytes), m_nAt(0), m_nEnd(0) {}

    bool Take(void* out, size_t n) override
    {
        uint8_t* p = static_cast<uint8_t*>(out);
        while (n > 0) {
            if (m_nAt == m_nEnd && !Fill())
                return false;
            const size_t k = std::min(n, m_nEnd - m_nAt);
            memcpy(p, m_Chunk.data() + m_nAt, k);
            m_nAt += k;
            p += k;
            n -= k;
        }
        return true;
    }

private:
    bool Fill()
    {
        DWORD got = 0;
        if (!ReadFile(m_h, m_Chunk.data(), kFileChunkBytes, &got, nullptr) || got == 0)
            return false;
        m_nAt = 0;
        m_nEnd = got;
        return true;
    }

    HANDLE m_h;
    std::vector<uint8_t> m_Chunk;
    size_t m_nAt, m_nEnd;
};

// What no writer of the format can have meant: a name without its terminator, a record without
// VID or PID, a protocol or DSP type the suite does not know.
bool IsSound(const DevDesc& rec)
{
    return wmemchr(rec.szName, 0, 64) && rec.wVID && rec.wPID && CProtocolFactory::IsKnownType(rec.wProtocolType) &&
           rec.wDspType >= 1 && rec.wDspType <= 3;
}

// One record into the scratch record: false when the bytes ran short or a length does not fit
// its field, which is damage that ends the file.
bool ReadRecord(ByteSource& in, DevDesc& rec)
{
    uint16_t* const shorts[] = {&rec.wVID, &rec.wPID, &rec.wSpare1, &rec.wProtocolType, &rec.wDspType,
                                &rec.wSpare2, &rec.wRes0, &rec.wRes1, &rec.wRes2, &rec.wRes3};
    if (!in.TakeScrambled(rec.szName, sizeof(rec.szName)))
        return false;
    for (uint16_t* field : shorts)
        if (!in.TakeScrambled(field, sizeof(*field)))
            return false;
    if (!in.TakeScrambled(&rec.nRes4, sizeof(rec.nRes4)) || !in.TakeScrambled(&rec.nRes5, sizeof(rec.nRes5)))
        return false;
    if (!in.TakeSized(rec.DevTable, sizeof(rec.DevTable)) || !in.TakeSized(rec.DevBlock, sizeof(rec.DevBlock)))
        return false;
    CDeviceFile::BoundTableRows(rec);
    return true;
}

// The records kept from the source appended to `out`; false when damage ended the reading early.
bool ParseFrom(ByteSource& in, CDeviceList& out)
{
    int32_t count = 0;
    if (!in.Take(&count, sizeof(count)) || count < 0)
        return false;
    // Short records keep the table and block bytes of the record before them, so one scratch
    // record serves the whole file. The count is not trusted: reading ends where the bytes do,
    // and the records read before stay.
    DevDesc scratch;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadRecord(in, scratch))
            return false;
        // A record of a model this suite cannot drive is passed over; the cards after it are
        // still found.
        if (IsSound(scratch) && out.GetCount() + 1 <= CDeviceList::MAX_DEVICES)
            out.Add(scratch);
    }
    return true;
}

}  // namespace

CDeviceFile::CDeviceFile(const wchar_t* path, CDeviceList* list) : m_pList(list)
{
    lstrcpynW(m_szPath, path ? path : L"", 260);
}

CDeviceFile::~CDeviceFile() = default;

void CDeviceFile::Scramble(uint8_t* data, int n)
{
    using namespace CardConstants;
    uint16_t state = kDevFileSeed;
    for (int i = 0; i < n; ++i) {
        state = static_cast<uint16_t>((state % kDevFileModulus) * kDevFileMultiplier + kDevFileAddend);
        data[i] ^= static_cast<uint8_t>(state >> 4);
    }
}

void CDeviceFile::BoundTableRows(DevDesc& rec)
{
    for (uint8_t& cell : rec.DevTable)
        if (cell >= kIoRows)
            cell = 0xFF;
}

bool CDeviceFile::Parse(const uint8_t* bytes, size_t n, CDeviceList& out)
{
    MemorySource in(bytes, n);
    return ParseFrom(in, out);
}

int CDeviceFile::Read()
{
    if (!m_pList)
        return 0;
    const CKernelHandle h(CreateFileW(m_szPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.IsValid())
        return 0;
    FileSource in(h);
    const auto parsed = std::make_unique<CDeviceList>();  // large: kept off the stack
    ParseFrom(in, *parsed);
    *m_pList = *parsed;
    return 1;
}
