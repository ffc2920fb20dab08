#include "CplFirmwareManagers.h"

#include <FirmwareUpgradeManager.h>
#include <LateBound.h>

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

bool CCplFirmwareManagers::DeleteAll(DWORD nWaitMs)
{
    // Every worker is told at once, so they wind down together rather than one after another.
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        m_managers[i].pManager->m_bCancel.store(1);
    // A worker may be waiting for this thread to run its card's call, so sent messages are served.
    const ULONGLONG ullEnd = CLateBound::TickCount64() + nWaitMs;
    while (AnyBusy() && CLateBound::TickCount64() < ullEnd) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // A worker still running past its own time-outs is stuck in a call that does not return: its
    // manager and card stay allocated for it, and the process's end takes them.
    bool bAllEnded = true;
    while (m_managers.GetSize() > 0) {
        const INT_PTR nLast = m_managers.GetSize() - 1;
        if (m_managers[nLast].pManager->IsBusy()) {
            m_managers.RemoveAt(nLast);
            bAllEnded = false;
        } else {
            Delete(nLast);
        }
    }
    return bAllEnded;
}
