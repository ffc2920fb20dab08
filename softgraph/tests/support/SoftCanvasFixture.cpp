/*
 * Runs a real engine on a simulated driver for each test, and gives the tests mouse gestures,
 * recorded menus and boxes, and measurements of the driver's captured output. SetUp swaps two
 * CCalvex hooks and one setting, starts the engine, then builds the host and the mouse on top of
 * it; TearDown undoes this from the top down. Gestures go through the mouse to the host, while the
 * link checks read the engine's own list and the level checks read the capture. The recorded menus
 * and boxes are static because the hooks are plain functions, so SetUp empties them for each test.
 */
#include "SoftCanvasFixture.h"
#include <QxTestGain.h>
#include <algorithm>
#include <math.h>
#include "TestGraphHost.h"
#include "WorkThread.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowInput.h"
#include "CanvasGestures.h"

std::vector<std::vector<SMenuEntry>> SoftCanvasTest::s_Menus;
std::vector<SoftCanvasTest::SBox> SoftCanvasTest::s_Boxes;

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";
const int kCaptureSeconds = 120;
// The stretch measured, and how long after a change it starts: a few blocks of the driver.
const uint32_t kSettleFrames = 4800;
// At 48000 frames a second this is 100 ms, or 100 whole periods of the 1 kHz sine, so a steady
// signal shows its full peak wherever the stretch starts.
const uint32_t kMeasureFrames = 4800;
} // namespace

int CProcessingLog::OnEffectStarted()
{
    // Logs -1 as the mode when there is no engine or no work thread.
    const int nMode = m_pEngine != nullptr && m_pEngine->m_pWorkThread != nullptr ? m_pEngine->m_pWorkThread->m_bRebuild.load() : -1;
    m_Calls.push_back("start(" + std::to_string(nMode) + ")");
    return 1;
}

int CProcessingLog::OnEffectStopping()
{
    m_Calls.push_back("stop");
    return 1;
}

std::vector<std::string> CProcessingLog::Take()
{
    std::vector<std::string> calls;
    // The swap empties the log, so the next call returns only what was logged after this one.
    calls.swap(m_Calls);
    return calls;
}

// The log keeps a reference to the pointer, which is still null here, and so sees the engine that
// SetUp creates later.
SoftCanvasTest::SoftCanvasTest() : m_Log(m_pEngine) {}

int WINAPI SoftCanvasTest::RecordBox(HWND hOwner, LPCWSTR pszText, LPCWSTR pszCaption, UINT nFlags)
{
    s_Boxes.push_back(SBox{hOwner, pszText != nullptr ? pszText : L"", pszCaption != nullptr ? pszCaption : L"", nFlags});
    return IDOK;
}

UINT SoftCanvasTest::RecordMenu(HMENU hMenu, CPoint, HWND)
{
    s_Menus.push_back(ReadMenu(hMenu));
    // Zero means that no entry was chosen, so a right click opens no modal menu and runs no
    // command.
    return 0;
}

UINT SoftCanvasTest::RecordAndTrack(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    // Recorded before tracking, so a script that acts while the menu is open already finds it in
    // s_Menus.
    s_Menus.push_back(ReadMenu(hMenu));
    return CGraphFacade::TrackAtCursor(hMenu, ptScreen, hOwner);
}

namespace
{
HWND ShownMenu()
{
    const HWND h = ::FindWindowW(L"#32768", nullptr);
    return h != nullptr && ::IsWindowVisible(h) ? h : nullptr;
}
} // namespace

bool SoftCanvasTest::MenuShown()
{
    return ShownMenu() != nullptr;
}

void SoftCanvasTest::ClickMenuEntry(uitest::ModalScript& script, UINT nID, std::function<bool()> when)
{
    // Both values are captured by copy because the step runs after this function has returned. The
    // extra condition is asked only once a menu is visible.
    script.When("the context menu is up", [when] { return ShownMenu() != nullptr && (!when || when()); }, [nID] {
        const HMENU hMenu = (HMENU)::SendMessageW(ShownMenu(), MN_GETHMENU, 0, 0);
        int nIndex = -1;
        for (int i = 0; hMenu != nullptr && i < ::GetMenuItemCount(hMenu); ++i)
            if (::GetMenuItemID(hMenu, i) == nID)
                nIndex = i;
        RECT rc = {};
        ASSERT_GE(nIndex, 0) << "no entry " << nID;
        // GetMenuItemRect takes a position, not an id, hence the search above. With a null window
        // it finds the popup itself and gives screen coordinates, as the click needs.
        ASSERT_TRUE(::GetMenuItemRect(nullptr, hMenu, (UINT)nIndex, &rc));
        EXPECT_TRUE(uitest::SendClick(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    });
}

void SoftCanvasTest::SetUp()
{
    s_Menus.clear();
    s_Boxes.clear();
    m_pfnOldMenu = CCalvex::s_pfnTrackMenu.Set(&RecordMenu);
    m_pfnOldBox = CCalvex::s_pfnMessageBox.Set(&RecordBox);
    m_nOldMaxLines = CSettingConfig::m_ConfigData.m_MaxDrawLineNum;
    CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 2;
    CRealMouse::Park();
    m_strCapture = L"CalvexCapture-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    m_Sim.Set(qx47sim::kValCaptureMapping, m_strCapture);
    m_Sim.Set(qx47sim::kValCaptureFrames, kSampleRate * kCaptureSeconds);
    m_Sim.Set(qx47sim::kValSignalFrequency, 1000);
    // The level is passed in thousandths: 0.5 becomes 500.
    m_Sim.Set(qx47sim::kValSignalLevel, (int32_t)(kSineLevel * 1000));
    m_pEngine = new SonaferDealEntry(nullptr, 0);
    m_pEngine->SetAsioNotifyObj(&m_Log);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szDriver, (float)kSampleRate, 0));
    ASSERT_TRUE(In() && Out());
    In()->m_x = 20;
    In()->m_y = 140;
    Out()->m_x = 580;
    Out()->m_y = 140;
    m_pEngine->StartAsio();
    m_pEngine->StartEffect(1);
    m_pCapture.reset(new CSimCapture(m_strCapture));
    ASSERT_TRUE(m_pCapture->IsOpen());
    m_pHost.reset(new CSoftCanvasHost(m_pEngine));
    ASSERT_TRUE(m_pHost->Create(kCanvasX, kCanvasY, kCanvasCx, kCanvasCy));
    m_pMouse.reset(new CRealMouse(*m_pHost));
    uitest::PumpPending();
    // Drops the entries logged while starting up, so a test sees only the stops and starts it
    // causes itself.
    m_Log.Take();
}

void SoftCanvasTest::TearDown()
{
    CRealMouse::Park();
    // The mouse refers to the host and the host was given the engine, so they go in that order.
    // After a failed ASSERT in SetUp this still runs, with some of these pointers null.
    m_pMouse.reset();
    m_pHost.reset();
    if (m_pEngine != nullptr)
    {
        m_pEngine->StopAsio();
        m_pEngine->UnloadAsioDriver();
    }
    m_pCapture.reset();
    delete m_pEngine;
    m_pEngine = nullptr;
    CCalvex::s_pfnTrackMenu.Set(m_pfnOldMenu);
    CCalvex::s_pfnMessageBox.Set(m_pfnOldBox);
    CSettingConfig::m_ConfigData.m_MaxDrawLineNum = m_nOldMaxLines;
}

CSmpEffect* SoftCanvasTest::DragIn(const std::string& path, CPoint to, const wchar_t* pszName)
{
    return DragInByMouse(H(), Mouse(), Graph(), path, to, pszName);
}

bool SoftCanvasTest::PressAndDragIn(const std::string& path, CPoint to)
{
    H().m_Strip.m_strPath = CString(path.c_str());
    H().m_Strip.m_strName = L"";
    // Each step runs only if the one before it succeeded. On success the caller must release the
    // button.
    return Mouse().MoveTo(H().ScreenOfStrip()) && Mouse().LeftDown() && Mouse().DragToCanvas(to);
}

CSmpEffect* SoftCanvasTest::DragInGain(CPoint to, float fFactor)
{
    CSmpEffect* pGain = DragIn(BinPath("QxTestGain.dll"), to);
    // Maps the factor 0..2 to the parameter range 0..1: unity gain is 0.5.
    if (pGain != nullptr)
        pGain->EffSetParameter(0, fFactor / 2);
    return pGain;
}

CPoint SoftCanvasTest::OutPort(const CSmpEffect& e, int nPin)
{
    return OutPortOf(e, nPin);
}

CPoint SoftCanvasTest::InPort(const CSmpEffect& e, int nPin)
{
    return InPortOf(e, nPin);
}

void SoftCanvasTest::DrawLink(CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin, UINT vkHeld)
{
    ASSERT_TRUE(DrawLinkByMouse(Mouse(), pOut, nOutPin, pIn, nInPin, vkHeld));
}

void SoftCanvasTest::ClickBox(const CSmpEffect* e)
{
    ASSERT_TRUE(Mouse().Click(CPoint(e->m_x + 20, e->m_y + 10)));
}

void SoftCanvasTest::RightClick(CPoint canvas)
{
    ASSERT_TRUE(Mouse().MoveToCanvas(canvas));
    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
}

std::vector<std::vector<int>> SoftCanvasTest::Links()
{
    return GraphLinks(Graph());
}

void SoftCanvasTest::ExpectLinksMirrored()
{
    for (int i = 0; i < Graph().GetCount(); ++i)
    {
        const CSmpEffect* e = Graph().GetAt(i);
        for (int j = 0; j < e->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = e->m_ChannelList[j];
            const CSmpEffect* peer = Graph().GetPlugInByID(end.m_nPeerID);
            ASSERT_NE(nullptr, peer) << "a link to a missing effect";
            // The same link seen from the other side: direction 0 at pin 2 of effect 7, leading to
            // pin 3 of effect 9, needs direction 1 at pin 3 of effect 9, leading to pin 2 of
            // effect 7.
            const SChannelAttr mirror(1 - end.m_nDirection, end.m_nPeerPin, e->m_nPlugInID, end.m_nPin);
            EXPECT_GE(peer->m_ChannelList.GetChannelIndex(mirror), 0) << "link end without its mirror";
        }
    }
}

double SoftCanvasTest::OutputPeak(int nChannel)
{
    // With 100000 frames captured so far, the stretch is 104800 up to but not including 109600, so
    // blocks played before the change are left out.
    const uint32_t nFrom = m_pCapture->Header().framesCaptured + kSettleFrames;
    EXPECT_TRUE(m_pCapture->WaitFrames(nFrom + kMeasureFrames, 20000)) << "the driver stopped capturing";
    double dPeak = 0;
    for (uint32_t f = nFrom; f < nFrom + kMeasureFrames; ++f)
        dPeak = std::max(dPeak, fabs(m_pCapture->Sample(f, nChannel)));
    return dPeak;
}

void SoftCanvasTest::ExpectOutputLevel(double dFactor, const char* pszWhen)
{
    SCOPED_TRACE(pszWhen);
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(kSineLevel * dFactor, OutputPeak(c), 0.01) << "output channel " << c;
}
