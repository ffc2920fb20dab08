#include "CplFirmwareManagers.h"

#include <FirmwareUpgradeManager.h>
#include <UpgradeEndWait.h>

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

LONG CCplFirmwareManagers::Progress() const
{
    LONG sum = 0;
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        sum += m_managers[i].pManager->GetProgress();
    return sum;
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

bool CCplFirmwareManagers::DeleteAll(DWORD nStallMs)
{
    // Every worker is told at once, so they wind down together rather than one after another.
    for (INT_PTR i = 0; i < m_managers.GetSize(); ++i)
        m_managers[i].pManager->m_bCancel.store(1);
    // A worker may be waiting for this thread to run its card's call, so sent messages are served.
    CUpgradeEndWait::Wait([this] { return AnyBusy(); }, [this] { return Progress(); }, nStallMs);
    // A worker that stopped moving is stuck in a call that does not return: its manager and card
    // stay allocated for it, and the process's end takes them.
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
