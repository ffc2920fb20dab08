// The compact program's firmware updates: the timer's clean-up deletes only idle managers, and the
// program's end cancels a busy one and frees it only after its worker has finished with it. The
// worker is held inside the card's open call, which returns only once the manager is cancelled.
#include <UpgradeClock.h>
#include <gtest/gtest.h>
#include <testsupport/WaitFor.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "CplFirmwareDevice.h"
#include "CplFirmwareManagers.h"
#include "HeldFirmwareCard.h"

TEST(CplFirmwareManagersTest, TheTimerDeletesOneIdleManagerPerTickAndKeepsBusyOnes)
{
    CUpgradeClock::SetDivisor(100);
    CHeldCard card;
    CCplFirmwareManagers managers;
    managers.Add(new CFirmwareUpgradeManager);
    managers.Add(card.BusyManager());
    managers.Add(new CFirmwareUpgradeManager);
    managers.Add(nullptr);
    ASSERT_EQ(3, managers.GetCount());
    ASSERT_TRUE(WaitFor([&] { return card.m_bEntered.load(); }, CHeldCard::kBoundMs));

    // One idle manager per tick; the busy one is left alone.
    EXPECT_EQ(2, managers.DeleteIdle());
    EXPECT_EQ(1, managers.DeleteIdle());
    EXPECT_EQ(1, managers.DeleteIdle());
    EXPECT_FALSE(card.m_bSawCancel);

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
        managers.Add(card.BusyManager());
        ASSERT_TRUE(WaitFor([&] { return card.m_bEntered.load(); }, CHeldCard::kBoundMs));
        // Going out of scope is the program's end.
    }
    EXPECT_TRUE(card.m_bSawCancel);
    EXPECT_EQ(0, card.m_nInCall.load());
    EXPECT_TRUE(card.m_bClosedByWorker);   // the worker ran to its end before the manager went
    CUpgradeClock::SetDivisor(1);
}

// The program's card runs a worker's calls on this thread, so the end, waiting here for the
// worker, must serve them: a wait that does not would never end (the watchdog ends the test).
TEST(CplFirmwareManagersTest, TheEndServesTheCardCallsItsWorkerHandsToThisThread)
{
    CUpgradeClock::SetDivisor(100);
    std::atomic<bool> bEnded{false};
    std::thread watchdog([&] {
        if (!WaitFor([&] { return bEnded.load(); }, 60000)) {
            fprintf(stderr, "the end waited for a worker that waited for it\n");
            fflush(stderr);
            _exit(1);
        }
    });
    CCplFirmwareManagers managers;
    CCplFirmwareDevice* pDevice = new CCplFirmwareDevice(nullptr);
    CFirmwareUpgradeManager* pManager = new CFirmwareUpgradeManager;
    pManager->InitTask(pDevice, L"");
    // The write's first call opens the card.
    pManager->StartWorker(CFirmwareUpgradeManager::STAGE_WRITE);
    managers.Add(pManager, pDevice);
    managers.DeleteAll();
    bEnded = true;
    watchdog.join();
    EXPECT_EQ(0, managers.GetCount());
    CUpgradeClock::SetDivisor(1);
}

// A worker stuck in a card call past every time-out does not hold the program's end: the end
// waits its bound, then leaves the manager and card to the worker, which may still use them.
TEST(CplFirmwareManagersTest, TheEndWaitsItsBoundForAStuckWorkerAndLeavesItsManagerAlive)
{
    CUpgradeClock::SetDivisor(100);
    CHeldCard card;
    card.m_bDeaf = true;
    CCplFirmwareManagers managers;
    managers.Add(new CFirmwareUpgradeManager);
    CFirmwareUpgradeManager* pStuck = card.BusyManager();
    managers.Add(pStuck);
    ASSERT_TRUE(WaitFor([&] { return card.m_bEntered.load(); }, CHeldCard::kBoundMs));

    const ULONGLONG ullStart = GetTickCount64();
    managers.DeleteAll(500);
    const ULONGLONG ullTook = GetTickCount64() - ullStart;
    EXPECT_GE(ullTook, 450u) << "the end waited for the worker";
    EXPECT_LT(ullTook, 10000u) << "and not past its bound";
    EXPECT_EQ(0, managers.GetCount());
    EXPECT_EQ(1, card.m_nInCall.load()) << "the worker is still in the card's call";

    // Heard again, the worker runs to its end on its manager, which is still there.
    card.m_bDeaf = false;
    EXPECT_TRUE(WaitFor([&] { return !pStuck->IsBusy(); }, CHeldCard::kBoundMs));
    EXPECT_TRUE(card.m_bSawCancel);
    EXPECT_TRUE(card.m_bClosedByWorker);
    delete pStuck;
    CUpgradeClock::SetDivisor(1);
}
