// The rack on the simulated card and driver with a VST plug-in whose block never returns, run on
// the driver's own thread (direct processing, the driver's default): the window stays up and
// painted while the block is stuck, and closing it and ending the program come back within their
// bounds; the stuck block's driver, host and graph are left to the process end. A program of its
// own: the stuck thread stays until the process ends, and the process still ends.
#include <EffPrjFile.h>
#include <PlugInList.h>
#include <QxTestHang.h>
#include <SmpEffect.h>
#include <SonaferDealEntry.h>
#include <uitest/UiTest.h>

#include <string>

#include "RackFrameRig.h"

namespace {

// The frame's own wait for the block, the driver's stop and the engine's wait for the callback in
// flight come to about 11 s; a loaded machine stretches each wait's slices, so the bounds leave
// room for that while a wait without end (the block never returns) still shows as a failure.
const DWORD kCloseBoundMs = 60000;
const DWORD kExitBoundMs = 60000;

class RackStuckPluginTest : public RackFrameRig
{
protected:
    void SetUp() override
    {
        RackFrameRig::SetUp();
        m_bOwnViews = true;
        // The rack closes without saving the VST project the test made.
        m_pfnBox = CEffPrjFile::s_pfnMsgBox.Set([](HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; });
    }
    void TearDown() override
    {
        RackFrameRig::TearDown();
        CEffPrjFile::s_pfnMsgBox.Set(m_pfnBox);
    }

    SonaferDealEntry& Engine() const { return *m_pApp->m_pVstEngine; }

    // input -> hanging plug-in -> output on the VST side, processing on.
    CSmpEffect* RunHangingPlugin()
    {
        Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
        if (!uitest::WaitFor([&] { return Engine().IsAsioLoaded() && Engine().IsAsioStarted(); }, 20000))
            return nullptr;
        char szPath[MAX_PATH] = "";
        GetModuleFileNameA(NULL, szPath, MAX_PATH);
        std::string path = szPath;
        path = path.substr(0, path.rfind('\\')) + "\\QxTestHang.dll";
        CSmpEffect* pHang = Engine().LoadPlugin(path.c_str());
        if (!pHang)
            return nullptr;
        CPlugInList* pList = Engine().m_pPlugInList;
        Engine().AddOneLine(pList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID), 0, pHang, 0);
        Engine().AddOneLine(pHang, 0, pList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0);
        Engine().StartEffect(1);
        return pHang;
    }

    CEffPrjFile::PFN_MSGBOX m_pfnBox = nullptr;
};

TEST_F(RackStuckPluginTest, ClosesAndEndsWithinBoundsWhileABlockNeverReturns)
{
    ASSERT_TRUE(Start());
    CSmpEffect* pHang = RunHangingPlugin();
    ASSERT_NE(pHang, nullptr);
    auto stuck = (QxTestHang_GetStuckCountProc)(void*)GetProcAddress(GetModuleHandleW(L"QxTestHang.dll"),
                                                                   "QxTestHang_GetStuckCount");
    ASSERT_NE(stuck, nullptr);
    ASSERT_TRUE(uitest::WaitFor([&] { return stuck(pHang->m_pEffect) == 1; }, 20000)) << "the block never came";

    // The window is still the user's while the block is stuck.
    const HWND hFrame = FrameWnd();
    ASSERT_TRUE(BringToFront());
    EXPECT_TRUE(uitest::WaitFor([&] { return SendMessageTimeoutW(hFrame, WM_NULL, 0, 0, SMTO_BLOCK, 200, NULL) != 0; }));
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-frame-stuck-plugin"));

    SetSending(false);
    DWORD dwStart = GetTickCount();
    ASSERT_TRUE(PostMessageW(hFrame, WM_CLOSE, 0, 0));
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hFrame); }, kCloseBoundMs)) << "the window did not close";
    EXPECT_LT(GetTickCount() - dwStart, kCloseBoundMs);

    dwStart = GetTickCount();
    m_pApp->ExitInstance();
    EXPECT_LT(GetTickCount() - dwStart, kExitBoundMs) << "the program's end waited for the stuck block";
    // The block is still inside the plug-in, which the end left loaded.
    EXPECT_EQ(stuck(pHang->m_pEffect), 1);
    m_pApp.reset();
}

} // namespace
