#pragma once
// The firmware updates the compact main dialog started: each manager is kept until it is idle and
// then deleted (the dialog's 2130 timer asks), and at the program's end every one left is
// cancelled and deleted once its worker has ended, so no manager is freed under a running worker.
//
// Ownership: the list owns the managers it was given and the card each one uses, which goes after
// its manager. UI thread only; the managers' workers only touch their own manager and card, and
// may have the UI thread run their card's calls (sent messages), so every wait here for a worker
// handles sent messages.
#include <QxMfc.h>

#include <FirmwareUpgradeManager.h>

class IFirmwareDevice;

class CCplFirmwareManagers
{
public:
    CCplFirmwareManagers() = default;
    ~CCplFirmwareManagers();

    // Takes the manager and its card (may be null) over.
    void Add(CFirmwareUpgradeManager* pManager, IFirmwareDevice* pDevice = nullptr);
    // Deletes the first manager that is idle, one per tick of the dialog's timer; answers how
    // many remain.
    int DeleteIdle();
    // As the control panel's end: a running write is waited for while it moves on; one whose
    // progress stood still this long is stuck.
    enum { END_WAIT_MS = CFirmwareUpgradeManager::kEndWaitMs };
    // Cancels every manager and deletes it after its worker has ended, waiting while the workers
    // move on. A worker still busy once no progress came for nStallMs is left running: its manager
    // and card are dropped from the list without being freed, and the answer is false (what the
    // card borrows must stay too).
    bool DeleteAll(DWORD nStallMs = END_WAIT_MS);
    int GetCount() const { return static_cast<int>(m_managers.GetSize()); }

private:
    CCplFirmwareManagers(const CCplFirmwareManagers&) = delete;
    CCplFirmwareManagers& operator=(const CCplFirmwareManagers&) = delete;

    struct SKept
    {
        CFirmwareUpgradeManager* pManager;
        IFirmwareDevice* pDevice;
    };
    void Delete(INT_PTR nIndex);
    bool AnyBusy() const;
    LONG Progress() const;

    CArray<SKept, const SKept&> m_managers;
};
