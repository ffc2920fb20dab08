// A plug-in whose block never returns, run on the simulated driver's own thread (direct
// processing, the driver's default): stopping processing, stopping streaming, unloading the driver
// and deleting the engine each come back within their bounds, and what the block still runs in
// (the driver, its host, the graph) is left to the process end. A program of its own: the stuck
// thread stays until the process ends, and the process still ends.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestHang.h>
#include "support/SimAsio.h"
#include "support/TestGraphHost.h"
#include "testsupport/WaitFor.h"

#include <functional>

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";

// How long a call took, in ms.
DWORD Timed(const std::function<void()>& call)
{
    const DWORD dwStart = GetTickCount();
    call();
    return GetTickCount() - dwStart;
}

// Generous on two busy cores: the engine's own bounds plus the scheduling of a loaded machine.
const DWORD kStopEffectBoundMs = CWorkThread::BLOCK_WAIT_MS + 2500;
const DWORD kStopAsioBoundMs = CAsioHost::CALLBACK_WAIT_MS + 5000;
const DWORD kQuickBoundMs = 2500;

TEST(StuckBlock, StopUnloadAndTheEngineEndComeBackWithinTheirBounds)
{
    CSimDriver sim;
    sim.Set(qx47sim::kValFreeRun, 0);
    sim.Set(qx47sim::kValDirectProcess, 1);
    sim.Set(qx47sim::kValPreferredBufferSize, 256);
    // Left in memory when a block is stuck: never deleted by the test when the engine keeps it.
    SonaferDealEntry* pEngine = new SonaferDealEntry(nullptr, 0);
    ASSERT_EQ(pEngine->LoadAsioDriver(g_szDriver, 0.0f, 0), 1);
    CSmpEffect* pHang = pEngine->LoadPlugin(BinPath("QxTestHang.dll").c_str());
    ASSERT_NE(pHang, nullptr);
    CSmpEffect* pIn = pEngine->m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
    pEngine->AddOneLine(pIn, 0, pHang, 0);
    pEngine->AddOneLine(pHang, 0, pEngine->m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0);
    pEngine->StartAsio();
    pEngine->StartEffect(1);
    auto stuck = (QxTestHang_GetStuckCountProc)(void*)GetProcAddress(GetModuleHandleA("QxTestHang.dll"),
                                                                   "QxTestHang_GetStuckCount");
    ASSERT_NE(stuck, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stuck(pHang->m_pEffect) == 1; }, 10000)) << "the block never came";

    int nStopped = -1;
    EXPECT_LT(Timed([&] { nStopped = pEngine->StopEffect(); }), kStopEffectBoundMs);
    EXPECT_EQ(nStopped, 0) << "the stuck block cannot have ended";

    EXPECT_LT(Timed([&] { pEngine->StopAsio(); }), kStopAsioBoundMs);
    EXPECT_EQ(pEngine->IsAsioStarted(), 0) << "the driver stopped: no block follows the stuck one";

    int nUnloaded = -1;
    DWORD dwError = 0;
    EXPECT_LT(Timed([&] {
                  SetLastError(0);
                  nUnloaded = pEngine->UnloadAsioDriver();
                  dwError = GetLastError();
              }),
              kQuickBoundMs);
    EXPECT_EQ(nUnloaded, 0) << "the driver was let go under its callback";
    EXPECT_EQ(dwError, (DWORD)ERROR_BUSY);
    EXPECT_EQ(pEngine->IsAsioLoaded(), 1);

    // Nothing is reopened or started under the callback either.
    SetLastError(0);
    EXPECT_EQ(pEngine->LoadAsioDriver(g_szDriver, 0.0f, 0), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUSY);
    pEngine->StartAsio();
    EXPECT_EQ(pEngine->IsAsioStarted(), 0);

    EXPECT_LT(Timed([&] { delete pEngine; }), kQuickBoundMs);
    // The block is still inside the plug-in, which the engine's end left loaded.
    EXPECT_EQ(stuck(pHang->m_pEffect), 1);
}
}  // namespace
