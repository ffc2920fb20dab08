/*
 * Holds a snapshot's name and time in fixed-size text fields beside its values, copied together as
 * one deep copy.
 */
#include "Snapshot.h"
#include <wchar.h>

CSnapshot::CSnapshot()
{
    wmemset(m_szName, 0, NAME_SIZE);
    wmemset(m_szTime, 0, TIME_SIZE);
}

CSnapshot::CSnapshot(const CSnapshot& src) : CSnapshot()
{
    *this = src;
}

CSnapshot& CSnapshot::operator=(const CSnapshot& src)
{
    if (this != &src)
    {
        wmemcpy(m_szName, src.m_szName, NAME_SIZE);
        wmemcpy(m_szTime, src.m_szTime, TIME_SIZE);
        m_Values.Copy(src.m_Values);
    }
    return *this;
}

CSnapshot::~CSnapshot()
{
}

static bool SetText(wchar_t* field, size_t size, const wchar_t* text)
{
    // Null leaves the field as it was and still counts as success.
    if (text == nullptr)
        return true;
    // The count stops at size, so a text filling the field exactly is refused, leaving the old
    // text.
    size_t n = wcsnlen(text, size);
    if (n >= size)
        return false;
    // Clearing first supplies the terminator, as only n characters are copied.
    wmemset(field, 0, size);
    wmemcpy(field, text, n);
    return true;
}

bool CSnapshot::SetSnapshotName(const wchar_t* pszName)
{
    return SetText(m_szName, NAME_SIZE, pszName);
}

bool CSnapshot::SetCreatTime(const wchar_t* pszTime)
{
    return SetText(m_szTime, TIME_SIZE, pszTime);
}
