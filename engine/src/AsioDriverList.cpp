/*
 * Reads the registered ASIO drivers from the registry into a linked list and answers lookups by
 * index or name. The constructor runs Build, which walks the keys under software\asio, and Append
 * adds an entry once IsClassRegistered has found the driver's COM server on disk. Lookups only
 * walk that list, so a driver installed later is not seen until a new list is built. An entry can
 * also hold a driver object, which the destructor releases before it shuts COM down.
 */
#include "AsioDriverList.h"
#include <ctype.h>
#include <string.h>
#include <string>

// Build compares these with the registry key name, case included, and names both slots itself, so
// a third entry needs a change there too.
const char* const AsioDriverList::s_AcceptedNames[2] = {"QX47 ASIO Driver", "Brenmoor Pro ASIO Driver"};

namespace
{
const int KEY_NAME_SIZE = 128;
const int VALUE_SIZE = 256;

// A string value, always terminated (registry strings need not be).
bool ReadString(HKEY hKey, const char* pszValue, char* pszOut, DWORD cbOut)
{
    // One byte is held back from the query, so after the memset the last byte stays 0 even if the
    // stored data has no terminator. A 256-byte buffer takes 255 bytes of data; longer data makes
    // the query fail and the value counts as missing.
    DWORD type = 0, cb = cbOut - 1;
    memset(pszOut, 0, cbOut);
    if (RegQueryValueExA(hKey, pszValue, nullptr, &type, (BYTE*)pszOut, &cb) != ERROR_SUCCESS)
        return false;
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b))
            return false;
    // The loop ends at the first terminator, and the strings match only if both end there: "ab"
    // and "abc" differ.
    return *a == *b;
}
}  // namespace

AsioDriverList::AsioDriverList() : m_pFirst(nullptr), m_nCount(0), m_bComInitialized(false)
{
    Build();
    if (m_nCount > 0)
    {
        const HRESULT hr = CoInitialize(nullptr);
        // S_FALSE (COM already initialised on this thread) also counts as success and needs its
        // own CoUninitialize, while RPC_E_CHANGED_MODE fails and must not be balanced. COM counts
        // per thread, so build and destroy the list on the same one.
        m_bComInitialized = SUCCEEDED(hr);
    }
}

AsioDriverList::~AsioDriverList()
{
    while (m_pFirst != nullptr)
    {
        AsioDriverEntry* pNext = m_pFirst->pNext;
        if (m_pFirst->pDriver != nullptr)
            m_pFirst->pDriver->Release();
        delete m_pFirst;
        m_pFirst = pNext;
    }
    m_nCount = 0;
    // Comes last, because a Release above still needs the driver's COM server loaded.
    if (m_bComInitialized)
        CoUninitialize();
}

void AsioDriverList::Build()
{
    HKEY hAsio = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\asio", 0, KEY_READ, &hAsio) != ERROR_SUCCESS)
        return;
    char szKey[KEY_NAME_SIZE];
    for (DWORD i = 0;; ++i)
    {
        // RegEnumKeyExA overwrites cch with the length it copied, so the full size is set again
        // each round.
        DWORD cch = sizeof(szKey);
        const LONG r = RegEnumKeyExA(hAsio, i, szKey, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS)
            continue;
        if (strcmp(szKey, s_AcceptedNames[0]) != 0 && strcmp(szKey, s_AcceptedNames[1]) != 0)
            continue;
        HKEY hDriver = nullptr;
        if (RegOpenKeyExA(hAsio, szKey, 0, KEY_READ, &hDriver) != ERROR_SUCCESS)
            continue;
        Append(szKey, hDriver);
        RegCloseKey(hDriver);
    }
    RegCloseKey(hAsio);
}

void AsioDriverList::Append(const char* pszKeyName, HKEY hKey)
{
    char szClsid[VALUE_SIZE];
    // Both checks come before the allocation, so a rejected key uses up no index and the indices
    // run 0, 1, 2 in list order.
    if (!ReadString(hKey, "clsid", szClsid, sizeof(szClsid)) || !IsClassRegistered(szClsid))
        return;
    AsioDriverEntry* pEntry = new AsioDriverEntry();
    pEntry->nIndex = m_nCount;
    WCHAR wszClsid[VALUE_SIZE];
    MultiByteToWideChar(CP_ACP, 0, szClsid, -1, wszClsid, VALUE_SIZE);
    if (CLSIDFromString(wszClsid, &pEntry->clsid) != NOERROR)
        memset(&pEntry->clsid, 0, sizeof(pEntry->clsid));
    char szDescription[VALUE_SIZE];
    // Without a readable description the registry key's name stands in.
    const char* pszName = ReadString(hKey, "description", szDescription, sizeof(szDescription)) ? szDescription
                                                                                                 : pszKeyName;
    // A longer description keeps its first 127 bytes.
    strncpy(pEntry->szName, pszName, sizeof(pEntry->szName) - 1);
    pEntry->szName[sizeof(pEntry->szName) - 1] = 0;
    pEntry->pDriver = nullptr;
    pEntry->pNext = nullptr;
    // ppLast points at the link to fill, m_pFirst itself for an empty list, so the first entry is
    // no special case and entries keep the registry's order.
    AsioDriverEntry** ppLast = &m_pFirst;
    while (*ppLast != nullptr)
        ppLast = &(*ppLast)->pNext;
    *ppLast = pEntry;
    ++m_nCount;
}

// The class must be listed under the classes root with an in-process server file that exists.
bool AsioDriverList::IsClassRegistered(const char* pszClsid)
{
    HKEY hRoot = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "clsid", 0, KEY_READ, &hRoot) != ERROR_SUCCESS)
        return false;
    bool bFound = false;
    char szKey[KEY_NAME_SIZE];
    for (DWORD i = 0; !bFound; ++i)
    {
        DWORD cch = sizeof(szKey);
        const LONG r = RegEnumKeyExA(hRoot, i, szKey, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || !EqualNoCase(szKey, pszClsid))
            continue;
        HKEY hServer = nullptr;
        std::string path = std::string(szKey) + "\\InprocServer32";
        if (RegOpenKeyExA(hRoot, path.c_str(), 0, KEY_READ, &hServer) == ERROR_SUCCESS)
        {
            char szFile[MAX_PATH];
            // The null value name reads the key's default value, where COM keeps the server's
            // path.
            bFound = ReadString(hServer, nullptr, szFile, sizeof(szFile)) &&
                     GetFileAttributesA(szFile) != INVALID_FILE_ATTRIBUTES;
            RegCloseKey(hServer);
        }
        // Key names are unique, so the search ends at the match whether or not its server file was
        // found.
        break;
    }
    RegCloseKey(hRoot);
    return bFound;
}

AsioDriverEntry* AsioDriverList::EntryAt(int nIndex) const
{
    for (AsioDriverEntry* p = m_pFirst; p != nullptr; p = p->pNext)
        if (p->nIndex == nIndex)
            return p;
    return nullptr;
}

// Gives the form of a name that callers see and that LoadDriver matches; pszOut must hold
// NAME_SIZE bytes.
void AsioDriverList::CutName(const char* pszFull, char* pszOut)
{
    const size_t n = strlen(pszFull);
    if (n < NAME_SIZE)
    {
        memcpy(pszOut, pszFull, n + 1);
        return;
    }
    // 28 characters, three dots and the terminator fill 32 bytes, so a 40-character name comes out
    // as 31 characters.
    memcpy(pszOut, pszFull, 28);
    memcpy(pszOut + 28, "...", 4);
}

long AsioDriverList::GetDriverNames(char** ppNames, long lMaximum)
{
    if (ppNames == nullptr || lMaximum <= 0)
        return 0;
    long lFilled = 0;
    // A null slot is skipped but still counted, so slot i keeps matching entry index i.
    for (AsioDriverEntry* p = m_pFirst; p != nullptr && lFilled < lMaximum; p = p->pNext, ++lFilled)
        if (ppNames[lFilled] != nullptr)
            CutName(p->szName, ppNames[lFilled]);
    return lFilled;
}

int AsioDriverList::GetDriverName(int nIndex, char* pszName)
{
    AsioDriverEntry* p = EntryAt(nIndex);
    if (p == nullptr)
        return ERR_NO_ENTRY;
    if (pszName == nullptr)
        return ERR_NULL_BUFFER;
    CutName(p->szName, pszName);
    return 0;
}

bool AsioDriverList::GetClsidByName(const char* pszName, GUID* pClsid)
{
    if (pClsid == nullptr)
        return false;
    memset(pClsid, 0, sizeof(*pClsid));
    if (pszName == nullptr)
        return false;
    // Compares the whole stored name; unlike LoadDriver, it does not match the cut form of a
    // longer one.
    for (AsioDriverEntry* p = m_pFirst; p != nullptr; p = p->pNext)
        if (strcmp(p->szName, pszName) == 0)
        {
            *pClsid = p->clsid;
            return true;
        }
    return false;
}
