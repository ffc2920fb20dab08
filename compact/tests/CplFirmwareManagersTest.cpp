// The compact program's firmware updates: the timer's clean-up deletes only idle managers, and the
// program's end cancels a busy one and frees it only after its worker has finished with it. The
// worker is held inside the card's open call, which returns only once the manager is cancelled.
#include <FirmwareUpgradeManager.h>
#include <UpgradeClock.h>
#include <gtest/gtest.h>
#include <testsupport/WaitFor.h>

#include <atomic>

#include "CplFirmwareManagers.h"

namespace {

const DWORD kBoundMs = 60000;

// A card that keeps the write worker in OpenSingle until its manager is told to cancel.
class CHeldCard : public IFirmwareDevice
{
public:
    EOpen OpenSingle() override
    {
        ++m_nInCall;
        m_bEntered = true;
        const ULONGLONG ullEnd = ::GetTickCount64() + kBoundMs;
        while (!m_pManager->m_bCancel && ::GetTickCount64() < ullEnd)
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
    }

    CFirmwareUpgradeManager* m_pManager = nullptr;
    std::atomic<int> m_nInCall{0};
    std::atomic<bool> m_bEntered{false};
    std::atomic<bool> m_bSawCancel{false};
    std::atomic<bool> m_bClosedByWorker{false};
};

CFirmwareUpgradeManager* BusyManager(CHeldCard& card)
{
    auto* pManager = new CFirmwareUpgradeManager;
    card.m_pManager = pManager;
    pManager->m_pDevice = &card;
    pManager->StartWorker(CFirmwareUpgradeManager::STAGE_WRITE);
    return pManager;
}

} // namespace

TEST(CplFirmwareManagersTest, TheTimerDeletesIdleManagersAndKeepsBusyOnes)
{
    CUpgradeClock::SetDivisor(100);
    CHeldCard card;
    CCplFirmwareManagers managers;
    managers.Add(new CFirmwareUpgradeManager);
    managers.Add(BusyManager(card));
    managers.Add(new CFirmwareUpgradeManager);
    managers.Add(nullptr);
    ASSERT_EQ(3, managers.GetCount());
    ASSERT_TRUE(WaitFor([&] { return card.m_bEntered.load(); }, kBoundMs));

    EXPECT_EQ(1, managers.DeleteIdle());
    EXPECT_EQ(1, managers.GetCount());
    EXPECT_FALSE(card.m_bSawCancel);   // the busy one was left alone

    managers.DeleteAll();
    EXPECT_EQ(0, managers.GetCount());
    EXPECT_TRUE(card.m_bSawCancel);
    CUpgradeClock::SetDivisor(1);
}

TEST(CplFirmwareManagersTest, TheEndCancelsABusyManagerAndFreesItOnlyAfterItsWorker)
{
    CUpgradeClock::SetDivisor(100);
    CHeldCard card;
    {
        CCplFirmwareManagers managers;
        managers.Add(BusyManager(card));
        ASSERT_TRUE(WaitFor([&] { return card.m_bEntered.load(); }, kBoundMs));
        // Going out of scope is the program's end.
    }
    EXPECT_TRUE(card.m_bSawCancel);
    EXPECT_EQ(0, card.m_nInCall.load());
    EXPECT_TRUE(card.m_bClosedByWorker);   // the worker ran to its end before the manager went
    CUpgradeClock::SetDivisor(1);
}
