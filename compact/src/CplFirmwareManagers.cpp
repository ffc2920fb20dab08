#include "CplFirmwareManagers.h"

#include <FirmwareUpgradeManager.h>

CCplFirmwareManagers::~CCplFirmwareManagers()
{
    DeleteAll();
}

void CCplFirmwareManagers::Add(CFirmwareUpgradeManager* pManager, IFirmwareDevice* pDevice)
{
    if (pManager)
        m_managers.Add(SKept{pManager, pDevice});
    else
        delete pDevice;
}

void CCplFirmwareManagers::Delete(INT_PTR nIndex)
{
    const SKept kept = m_managers[nIndex];
    m_managers.RemoveAt(nIndex);
    delete kept.pManager;
    delete kept.pDevice;
}

bool CCplFirmwareManagers::AnyBusy() const
{
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        if (m_managers[i].pManager->IsBusy())
            return true;
    return false;
}

int CCplFirmwareManagers::DeleteIdle()
{
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        if (!m_managers[i].pManager->IsBusy()) {
            Delete(i);
            break;
        }
    return GetCount();
}

void CCplFirmwareManagers::DeleteAll()
{
    // Every worker is told at once, so they wind down together rather than one after another.
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        InterlockedExchange(&m_managers[i].pManager->m_bCancel, 1);
    // A worker may be waiting for this thread to run its card's call; its own waits are bounded.
    while (AnyBusy()) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    while (m_managers.GetSize() > 0)
        Delete(m_managers.GetSize() - 1);
}
