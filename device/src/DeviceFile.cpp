#include "DeviceFile.h"

#include <cstring>
#include <cwchar>
#include <windows.h>

#include "CardConstants.h"
#include "ProtocolFactory.h"

namespace {

// Routing-table cells hold rows of the 48-row I/O channel tables.
constexpr uint8_t kIoRows = 48;
// The fewest bytes a record takes: name, ten 16-bit fields, two integers, two lengths.
constexpr int64_t kMinRecordBytes = 128 + 10 * 2 + 2 * 4 + 2 * 4;

// Sequential reader over the open file; every Take fails once the file ran short.
class FileCursor {
public:
    explicit FileCursor(HANDLE h) : m_h(h) {}

    bool Take(void* out, DWORD n)
    {
        DWORD got = 0;
        return n == 0 || (ReadFile(m_h, out, n, &got, nullptr) && got == n);
    }

    // True when every byte of the file was taken.
    bool AtEnd()
    {
        uint8_t extra = 0;
        DWORD got = 0;
        return ReadFile(m_h, &extra, 1, &got, nullptr) && got == 0;
    }

    bool TakeScrambled(void* out, DWORD n)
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
        return Take(&n, sizeof(n)) && n >= 0 && n <= room && TakeScrambled(out, static_cast<DWORD>(n));
    }

private:
    HANDLE m_h;
};

// What no writer of the format can have meant: a name without its terminator, a record without
// VID or PID, a protocol or DSP type the suite does not know.
bool IsSound(const DevDesc& rec)
{
    return wmemchr(rec.szName, 0, 64) && rec.wVID && rec.wPID && CProtocolFactory::IsKnownType(rec.wProtocolType) &&
           rec.wDspType >= 1 && rec.wDspType <= 3;
}

bool ReadRecord(FileCursor& in, DevDesc& rec)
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
    return IsSound(rec);
}

// The whole file into `out`; false at the first sign of damage.
bool ReadAll(HANDLE h, CDeviceList& out)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        return false;
    FileCursor in(h);
    int32_t count = 0;
    // Every record takes at least kMinRecordBytes, so a count the file cannot hold is refused
    // before anything is read for it.
    if (!in.Take(&count, sizeof(count)) || count < 0 || count > (size.QuadPart - 4) / kMinRecordBytes)
        return false;
    // Short records keep the table and block bytes of the record before them, so one scratch
    // record serves the whole file.
    DevDesc scratch;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadRecord(in, scratch))
            return false;
        if (out.GetCount() + 1 <= CDeviceList::MAX_DEVICES)
            out.Add(scratch);
    }
    return in.AtEnd();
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

int CDeviceFile::Read()
{
    if (!m_pList)
        return 0;
    HANDLE h = CreateFileW(m_szPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CDeviceList* parsed = new CDeviceList();  // large: kept off the stack
    const bool whole = ReadAll(h, *parsed);
    CloseHandle(h);
    if (whole)
        *m_pList = *parsed;
    delete parsed;
    return whole ? 1 : 0;
}
