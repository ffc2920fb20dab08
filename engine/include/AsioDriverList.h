#pragma once
// The installed ASIO drivers that this engine accepts: only the drivers of the suite's own cards,
// listed under HKLM "software\asio" with a class that is registered and whose server file exists.
//
// Threads: UI thread only. Ownership: an entry owns the driver object it holds.
#include <windows.h>
#include <AsioInterface.h>
#include "SonaferExport.h"

struct AsioDriverEntry
{
    int nIndex;
    CLSID clsid;                 // all zero when the registry text is not a class id
    char szName[128];            // "description", or the key name without it
    IASIO* pDriver;              // set while this driver is the current one
    AsioDriverEntry* pNext;
};

class SONAFER_API AsioDriverList
{
public:
    enum { NAME_SIZE = 32, ERR_NO_ENTRY = -5003, ERR_NULL_BUFFER = -5001 };
    static const char* const s_AcceptedNames[2];

    AsioDriverList();
    virtual ~AsioDriverList();
    AsioDriverList(const AsioDriverList&) = delete;
    AsioDriverList& operator=(const AsioDriverList&) = delete;

    // Names of the first entries into caller buffers of NAME_SIZE bytes (null buffers skipped);
    // the smaller of the entry count and the maximum.
    long GetDriverNames(char** ppNames, long lMaximum);
    // 0, ERR_NO_ENTRY or ERR_NULL_BUFFER.
    int GetDriverName(int nIndex, char* pszName);
    // Exact byte comparison with the full list name; the class id is zeroed first.
    bool GetClsidByName(const char* pszName, GUID* pClsid);
    int GetCount() const { return m_nCount; }

    // A name of NAME_SIZE or more bytes becomes its first 28 bytes and "...".
    static void CutName(const char* pszFull, char* pszOut);

protected:
    AsioDriverEntry* EntryAt(int nIndex) const;

    AsioDriverEntry* m_pFirst;
    int m_nCount;

private:
    void Build();
    void Append(const char* pszKeyName, HKEY hKey);
    static bool IsClassRegistered(const char* pszClsid);
    bool m_bComInitialized;
};
