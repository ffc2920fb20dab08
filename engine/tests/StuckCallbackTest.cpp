// A plug-in block stuck on the simulated driver's own thread (direct processing, the driver's
// default), as the engine meets it after StopEffect answered 0: a driver whose callback was owed
// and came back streams the graph again on a bare StartAsio, and a driver that refuses to stop
// never has the graph or the plug-in freed under the stuck block by the engine's end. A program of
// its own: the second case leaves its block stuck until the process ends (it runs last).
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestHang.h>
#include "support/SimAsio.h"
#include "support/TestGraphHost.h"
#include "testsupport/WaitFor.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";
const DWORD kBlockBoundMs = 20000;
// The engine's end gives up on a stuck block after the work thread's wait; generous on two busy
// cores, and far below a wait without end.
const DWORD kEndBoundMs = CWorkThread::BLOCK_WAIT_MS + 10000;

std::wstring Mapping() { return L"QX47EngineStuck-" + std::to_wstring(GetCurrentProcessId()); }

template <class PROC>
PROC HangProc(const char* pszName)
{
    return (PROC)(void*)GetProcAddress(GetModuleHandleW(L"QxTestHang.dll"), pszName);
}

// input 0 -> the hanging plug-in -> output 0, streaming with processing on; null when the graph
// could not be made.
CSmpEffect* RunHangingPlugin(SonaferDealEntry& engine)
{
    if (engine.LoadAsioDriver(g_szDriver, 0.0f, 0) != 1)
        return nullptr;
    CSmpEffect* pHang = engine.LoadPlugin(BinPath("QxTestHang.dll").c_str());
    if (pHang == nullptr)
        return nullptr;
    CPlugInList& list = *engine.m_pPlugInList;
    engine.AddOneLine(list.GetPlugInByID(CSmpEffect::ASIO_INPUT_ID), 0, pHang, 0);
    engine.AddOneLine(pHang, 0, list.GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0);
    engine.StartAsio();
    engine.StartEffect(1);
    return pHang;
}

// The loudest sample of output 0 in what the driver captured after its first blocks.
double Loudest(const CSimCapture& capture, uint32_t nFrom, uint32_t nTo)
{
    double dMax = 0.0;
    for (uint32_t f = nFrom; f < nTo; ++f)
        dMax = std::max(dMax, std::fabs(capture.Sample(f, 0)));
    return dMax;
}

// The driver's stop left the callback owed and the unload was refused; once the block is let go
// and its callback is back, streaming again needs no reload: the sine of the driver's input
// reaches its output through the (now passing) plug-in.
TEST(StuckCallback, OnceTheOwedCallbackIsBackABareStartPlaysTheGraph)
{
    CSimDriver sim;
    sim.Set(qx47sim::kValDirectProcess, 1);
    sim.Set(qx47sim::kValPreferredBufferSize, 256);
    sim.Set(qx47sim::kValSampleRate, 48000);
    sim.Set(qx47sim::kValCaptureMapping, Mapping());
    SonaferDealEntry engine(nullptr, 0);
    CSmpEffect* pHang = RunHangingPlugin(engine);
    ASSERT_NE(pHang, nullptr);
    CSimCapture capture(Mapping());
    ASSERT_TRUE(capture.IsOpen());
    auto stuck = HangProc<QxTestHang_GetStuckCountProc>("QxTestHang_GetStuckCount");
    auto release = HangProc<QxTestHang_ReleaseProc>("QxTestHang_Release");
    ASSERT_TRUE(stuck != nullptr && release != nullptr);
    ASSERT_TRUE(WaitFor([&] { return stuck(pHang->m_pEffect) == 1; }, kBlockBoundMs)) << "the block never came";

    EXPECT_EQ(engine.StopEffect(), 0);
    engine.StopAsio();
    SetLastError(0);
    EXPECT_EQ(engine.UnloadAsioDriver(), 0) << "the driver was let go under its callback";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUSY);
    ASSERT_EQ(engine.IsAsioLoaded(), 1);

    release(pHang->m_pEffect);
    // The driver's thread ends once the callback it is in has come back.
    ASSERT_TRUE(WaitFor([&] { return stuck(pHang->m_pEffect) == 0 && capture.Header().streaming == 0; }, kBlockBoundMs))
        << "the callback did not come back";

    const uint32_t nStarts = capture.Header().starts;
    engine.StartAsio();
    ASSERT_EQ(engine.IsAsioStarted(), 1);
    engine.StartEffect(1);
    ASSERT_TRUE(WaitFor([&] { return capture.Header().starts > nStarts; }, kBlockBoundMs));
    const uint32_t nFrames = 48000 / 2;
    ASSERT_TRUE(capture.WaitFrames(nFrames, kBlockBoundMs));
    // The first blocks may be the rebuild's silence.
    EXPECT_GT(Loudest(capture, 8 * 256, nFrames), 0.2) << "the outputs stayed silent after the callback came back";

    engine.StopEffect();
    engine.StopAsio();
    EXPECT_EQ(engine.UnloadAsioDriver(), 1);
}

// A driver that refuses to stop keeps calling back into the block that does not return: the
// engine's end comes back within its bound and leaves the graph and the plug-in as they are.
// Runs last: its block stays stuck.
TEST(StuckCallback, ADriverThatRefusesToStopKeepsTheGraphAtTheEngineEnd)
{
    CSimDriver sim;
    sim.Set(qx47sim::kValDirectProcess, 1);
    sim.Set(qx47sim::kValPreferredBufferSize, 256);
    sim.Set(qx47sim::kValRefuseStop, 1);
    // Left in memory when a block is stuck: never deleted by the test when the engine keeps it.
    SonaferDealEntry* pEngine = new SonaferDealEntry(nullptr, 0);
    CSmpEffect* pHang = RunHangingPlugin(*pEngine);
    ASSERT_NE(pHang, nullptr);
    AEffect* pEffect = pHang->m_pEffect;
    auto stuck = HangProc<QxTestHang_GetStuckCountProc>("QxTestHang_GetStuckCount");
    ASSERT_NE(stuck, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stuck(pEffect) == 1; }, kBlockBoundMs)) << "the block never came";

    // On a thread of its own: an end that waits for the block never comes back.
    HANDLE hEnd = CreateThread(
        nullptr, 0, [](void* p) -> DWORD {
            delete static_cast<SonaferDealEntry*>(p);
            return 0;
        },
        pEngine, 0, nullptr);
    ASSERT_NE(hEnd, nullptr);
    ASSERT_EQ(WaitForSingleObject(hEnd, kEndBoundMs), WAIT_OBJECT_0) << "the engine's end waited for the stuck block";
    CloseHandle(hEnd);
    EXPECT_NE(GetModuleHandleW(L"QxTestHang.dll"), nullptr) << "the plug-in was unloaded under its block";
    EXPECT_EQ(stuck(pEffect), 1) << "the block is still inside the plug-in";
}
}  // namespace
