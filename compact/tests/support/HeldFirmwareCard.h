#pragma once
// A card for the firmware update that keeps the write worker inside its open call until the
// worker's manager is told to cancel (or, made deaf, until it is heard again), and records what
// the worker did.
#include <FirmwareUpgradeManager.h>

#include <atomic>
#include <functional>

class CHeldCard : public IFirmwareDevice
{
public:
    static const DWORD kBoundMs = 60000;

    EOpen OpenSingle() override
    {
        ++m_nInCall;
        m_bEntered = true;
        const ULONGLONG ullEnd = ::GetTickCount64() + kBoundMs;
        while ((!m_pManager->m_bCancel || m_bDeaf) && ::GetTickCount64() < ullEnd)
            ::Sleep(5);
        m_bSawCancel = m_pManager->m_bCancel != 0;
        --m_nInCall;
        return OPEN_NO_DEVICE;
    }
    BOOL DoAction(unsigned, uintptr_t, int) override { return FALSE; }
    BOOL GetInfoByte(int, uint8_t*) override { return FALSE; }
    void Close() override
    {
        // The worker's last use of its manager and card.
        m_bClosedByWorker = m_bEntered.load();
        if (m_onClose)
            m_onClose();
    }

    CFirmwareUpgradeManager* m_pManager = nullptr;
    std::atomic<int> m_nInCall{0};
    std::atomic<bool> m_bEntered{false};
    std::atomic<bool> m_bSawCancel{false};
    std::atomic<bool> m_bClosedByWorker{false};
    // While set, the call ignores the cancel too, as a card call that hangs.
    std::atomic<bool> m_bDeaf{false};
    // Run on the worker's thread when it closes the card.
    std::function<void()> m_onClose;

    // A new manager whose write worker is on its way into this card; the caller owns it.
    CFirmwareUpgradeManager* BusyManager()
    {
        m_pManager = new CFirmwareUpgradeManager;
        m_pManager->m_pDevice = this;
        m_pManager->StartWorker(CFirmwareUpgradeManager::STAGE_WRITE);
        return m_pManager;
    }
};
