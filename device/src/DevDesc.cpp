/*
 * Handles a device record as one flat block of bytes: it is cleared, copied and wiped on
 * destruction with memset and memcpy, so its fields must stay plain data that owns nothing. It
 * also compares records by VID/PID or path, and cuts a short instance text out of a device path.
 */
#include "DevDesc.h"

#include <cstring>
#include <cwchar>
#include <windows.h>

DevDesc::DevDesc()
{
    ClearData();
    // Must follow ClearData, which zeroes the table too.
    memset(DevTable, 0xFF, sizeof(DevTable));
}

DevDesc::DevDesc(const DevDesc& other) { memcpy(static_cast<void*>(this), &other, sizeof(DevDesc)); }

DevDesc& DevDesc::operator=(const DevDesc& other)
{
    if (this != &other)
        memcpy(static_cast<void*>(this), &other, sizeof(DevDesc));
    return *this;
}

DevDesc::~DevDesc() { ClearData(); }

void DevDesc::ClearData() { memset(static_cast<void*>(this), 0, sizeof(DevDesc)); }

int DevDesc::IsPidVidEqual(const DevDesc& other) const
{
    return wVID == other.wVID && wPID == other.wPID;
}

int DevDesc::IsSamePath(const DevDesc& other) const { return IsSamePath(other.szPath); }

int DevDesc::IsSamePath(const wchar_t* path) const
{
    return path && lstrcmpiW(szPath, path) == 0;
}

int DevDesc::IsValid() const { return wVID != 0 && wPID != 0; }

// Takes up to seven characters after the first '&' in the part between the last two '#':
// "a#b#7&1a2b3c4d&0#{g}" gives "1a2b3c4". Without those marks the result is "0"; with outChars
// below 2, out stays untouched.
void DevDesc::InstanceFromPath(const wchar_t* path, wchar_t* out, int outChars)
{
    if (!out || outChars < 2)
        return;
    lstrcpynW(out, L"0", outChars);
    if (!path)
        return;
    const wchar_t* last = wcsrchr(path, L'#');
    if (!last)
        return;
    const wchar_t* prev = nullptr;
    for (const wchar_t* p = path; p < last; ++p)
        if (*p == L'#')
            prev = p;
    if (!prev)
        return;
    const wchar_t* amp = prev;
    while (amp < last && *amp != L'&')
        ++amp;
    if (amp >= last)
        return;
    int n = static_cast<int>(last - (amp + 1));  // the text ends at the final '#'
    if (n > 7)
        n = 7;
    if (n > outChars - 1)
        n = outChars - 1;
    wmemcpy(out, amp + 1, n);
    out[n] = 0;
}
