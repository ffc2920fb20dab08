#include "CplFirmwareManagers.h"

#include <FirmwareUpgradeManager.h>

CCplFirmwareManagers::~CCplFirmwareManagers()
{
    DeleteAll();
}

void CCplFirmwareManagers::Add(CFirmwareUpgradeManager* pManager)
{
    if (pManager)
        m_managers.Add(pManager);
}

int CCplFirmwareManagers::DeleteIdle()
{
    for (INT_PTR i = m_managers.GetSize() - 1; i >= 0; --i) {
        if (m_managers[i]->IsBusy())
            continue;
        delete m_managers[i];
        m_managers.RemoveAt(i);
    }
    return GetCount();
}

void CCplFirmwareManagers::DeleteAll()
{
    // Every worker is told at once, so they wind down together rather than one after another.
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        InterlockedExchange(&m_managers[i]->m_bCancel, 1);
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        delete m_managers[i];
    m_managers.RemoveAll();
}
