/*
 * Creates the COM object of a listed driver and keeps it as the current one. LoadDriver finds the
 * entry, lets the old driver go and calls CreateDriver. The entry owns the reference, while
 * s_pDriver is a process-wide copy without one of its own.
 */
#include "AsioDrivers.h"
#include <string.h>

std::atomic<IASIO*> AsioDrivers::s_pDriver{nullptr};

AsioDrivers::AsioDrivers() : m_nCurrent(-1) {}

AsioDrivers::~AsioDrivers()
{
    RemoveCurrentDriver();
}

bool AsioDrivers::CreateDriver(AsioDriverEntry* pEntry)
{
    // An entry that still holds an object was not released properly; do not make a second.
    if (pEntry->pDriver != nullptr)
        return false;
    void* pObject = nullptr;
    // ASIO drivers use their class id as the interface id too, hence the same GUID twice.
    if (FAILED(CoCreateInstance(pEntry->clsid, nullptr, CLSCTX_INPROC_SERVER, pEntry->clsid, &pObject)) ||
        pObject == nullptr)
        return false;
    pEntry->pDriver = (IASIO*)pObject;
    s_pDriver.store(pEntry->pDriver);
    m_nCurrent = pEntry->nIndex;
    return true;
}

bool AsioDrivers::LoadDriver(const char* pszName)
{
    if (pszName == nullptr)
        return false;
    AsioDriverEntry* pFound = nullptr;
    char szCut[NAME_SIZE];
    for (AsioDriverEntry* p = m_pFirst; p != nullptr && pFound == nullptr; p = p->pNext)
    {
        CutName(p->szName, szCut);
        if (strcmp(szCut, pszName) == 0)
            pFound = p;
    }
    // Checked before anything is released, so an unknown name leaves the current driver loaded.
    if (pFound == nullptr)
        return false;
    char szPrevious[NAME_SIZE] = {0};
    if (m_nCurrent != -1)
        GetDriverName(m_nCurrent, szPrevious);
    RemoveCurrentDriver();
    if (CreateDriver(pFound))
        return true;
    s_pDriver.store(nullptr);
    // Tries to bring the previous driver back, yet the result stays false. The nested call finds
    // m_nCurrent at -1 and so has no previous name, which ends the recursion after one level.
    if (szPrevious[0] != 0 && strcmp(szPrevious, pszName) != 0)
        LoadDriver(szPrevious);
    return false;
}

void AsioDrivers::RemoveCurrentDriver()
{
    AsioDriverEntry* p = m_nCurrent != -1 ? EntryAt(m_nCurrent) : nullptr;
    if (p != nullptr && p->pDriver != nullptr)
    {
        IASIO* pDriver = p->pDriver;
        p->pDriver = nullptr;
        IASIO* pExpected = pDriver;
        // Clears the shared pointer only if it still names this driver; one loaded through another
        // object stays.
        s_pDriver.compare_exchange_strong(pExpected, nullptr);
        pDriver->Release();
    }
    m_nCurrent = -1;
}

bool AsioDrivers::GetCurrentClsid(GUID* pClsid)
{
    AsioDriverEntry* p = m_nCurrent != -1 ? EntryAt(m_nCurrent) : nullptr;
    if (p == nullptr || pClsid == nullptr)
        return false;
    *pClsid = p->clsid;
    return true;
}
