#include "DeviceFile.h"

#include <cstring>
#include <windows.h>

#include "CardConstants.h"

namespace {

// Routing-table cells hold rows of the 48-row I/O channel tables.
constexpr uint8_t kIoRows = 48;

// Sequential reader over the open file; every Take fails once the file ran short.
class FileCursor {
public:
    explicit FileCursor(HANDLE h) : m_h(h) {}

    bool Take(void* out, DWORD n)
    {
        DWORD got = 0;
        return n == 0 || (ReadFile(m_h, out, n, &got, nullptr) && got == n);
    }

    bool Skip(DWORD n)
    {
        LARGE_INTEGER by;
        by.QuadPart = n;
        return n == 0 || SetFilePointerEx(m_h, by, nullptr, FILE_CURRENT);
    }

    bool TakeScrambled(void* out, DWORD n)
    {
        if (!Take(out, n))
            return false;
        CDeviceFile::Scramble(static_cast<uint8_t*>(out), static_cast<int>(n));
        return true;
    }

    // A length-prefixed field of at most `room` bytes. A longer field fills the room and the
    // rest is skipped; a negative length means the file is broken.
    bool TakeSized(uint8_t* out, int32_t room)
    {
        int32_t n = 0;
        if (!Take(&n, sizeof(n)) || n < 0)
            return false;
        const int32_t kept = n < room ? n : room;
        return TakeScrambled(out, static_cast<DWORD>(kept)) && Skip(static_cast<DWORD>(n - kept));
    }

private:
    HANDLE m_h;
};

bool ReadRecord(FileCursor& in, DevDesc& rec)
{
    uint16_t* const shorts[] = {&rec.wVID, &rec.wPID, &rec.wSpare1, &rec.wProtocolType, &rec.wDspType,
                                &rec.wSpare2, &rec.wRes0, &rec.wRes1, &rec.wRes2, &rec.wRes3};
    if (!in.TakeScrambled(rec.szName, sizeof(rec.szName)))
        return false;
    rec.szName[63] = 0;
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
    m_pList->RemoveAll();
    FileCursor in(h);
    int32_t count = 0;
    in.Take(&count, sizeof(count));
    // Short records keep the table and block bytes of the record before them, so one scratch
    // record serves the whole file.
    DevDesc scratch;
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadRecord(in, scratch))
            break;
        if (m_pList->GetCount() + 1 <= CDeviceList::MAX_DEVICES)
            m_pList->Add(scratch);
    }
    CloseHandle(h);
    return 1;
}
