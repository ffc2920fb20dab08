// The VST effect view in a real window over engine 0 on the simulated ASIO driver (registered a
// second time under a foreign name with another class id) and the device library on the card
// simulator: which drivers it admits and what it says, the channel links it re-applies and what
// that leaves of the project's saved state, the processing halts around undo and redo, the ASIO
// channel dialogs and the microphone question it answers, a project that plays through the
// driver, its status line, toolbar and menu states, its edit lock, and a rename from a box's
// menu that undo, redo and the saved project follow.
#include <ASIOChnnManager.h>
#include <DealSpectrumGraph.h>
#include <DeviceLinkFixture.h>
#include <SimAsioConfig.h>
#include <SoftPluginView.h>
#include <SRackToolBar.h>
#include <UIButton.h>
#include <UIInputDlg.h>
#include <UILabel.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include "RealMouse.h"
#include "SimAsio.h"
#include "support/PrjFileBuilder.h"
#include "support/PrjFileRig.h"
#include "support/SkinnedBoxes.h"
#include "support/ViewMenuBar.h"
#include "testsupport/SavedRegValue.h"
#include "uitest/ModalScript.h"
#include "uitest/UiTest.h"

namespace
{
char g_szOwnDriver[] = "QX47 ASIO Driver";
// The other card model's driver name, which engine 0 lists too: foreign to the QX47 card.
char g_szForeignDriver[] = "Brenmoor Pro ASIO Driver";
const wchar_t kForeignKey[] = L"SOFTWARE\\ASIO\\Brenmoor Pro ASIO Driver";
const int kViewCx = 560;
const int kViewCy = 300;
const int kStripCy = 44;
const int kSampleRate = 48000;
const double kSineLevel = 0.4;

// The view with engine 0's processing notifications counted (operations 7 and 6), and its mouse
// messages kept in canvas units for the real mouse to wait on.
class CCountingView : public CSoftPluginView, public IMouseHost
{
public:
    using CSoftPluginView::CSoftPluginView;
    HWND CanvasWnd() const override { return m_hWnd; }
    POINT ScreenOfCanvas(POINT canvas) const override
    {
        POINT pt = m_Transform.PhyToLog(CPoint(canvas));
        ::ClientToScreen(m_hWnd, &pt);
        return pt;
    }
    const std::vector<SMouseEvent>& MouseEvents() const override { return m_Mouse; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK)
            m_Mouse.push_back({message, (UINT)wParam,
                               m_Transform.LogToPhy(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)))});
        return CSoftPluginView::WindowProc(message, wParam, lParam);
    }
    int OnEffectStopping() override
    {
        ++m_nStops;
        return CSoftPluginView::OnEffectStopping();
    }
    int OnEffectStarted() override
    {
        ++m_nStarts;
        return CSoftPluginView::OnEffectStarted();
    }
    int m_nStops = 0;
    int m_nStarts = 0;
    std::vector<SMouseEvent> m_Mouse;
};

// The window around the view as the main window holds it: the view on top, below it a strip
// that shows the status and ASIO driver labels the view fills.
class CViewHost
{
public:
    CViewHost()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QxVstViewHost";
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"VST view", WS_POPUP, 40, 40,
                                 kViewCx, kViewCy + kStripCy, nullptr, nullptr, wc.hInstance, this);
        ShowWindow(m_hWnd, SW_SHOWNA);
        m_pStatus = CUILabel::CreateObj();
        m_pAsio = CUILabel::CreateObj();
    }
    ~CViewHost()
    {
        DestroyWindow(m_hWnd);
        CUIControl::DeleteObj(m_pStatus);
        CUIControl::DeleteObj(m_pAsio);
    }
    CViewHost(const CViewHost&) = delete;
    CViewHost& operator=(const CViewHost&) = delete;

    void RedrawStrip() { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

    HWND m_hWnd;
    CUILabel* m_pStatus;
    CUILabel* m_pAsio;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(h, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lp)->lpCreateParams);
        CViewHost* self = (CViewHost*)GetWindowLongPtrW(h, GWLP_USERDATA);
        if (msg == WM_PAINT && self != nullptr)
        {
            PAINTSTRUCT ps;
            HDC hDC = BeginPaint(h, &ps);
            HFONT hFont = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"\u5fae\u8f6f\u96c5\u9ed1");
            HGDIOBJ hOld = SelectObject(hDC, hFont);
            RECT rcStatus = {6, kViewCy + 4, kViewCx - 6, kViewCy + 22};
            RECT rcAsio = {6, kViewCy + 24, kViewCx - 6, kViewCy + 42};
            DrawTextW(hDC, self->m_pStatus->GetText(), -1, &rcStatus, DT_LEFT | DT_SINGLELINE);
            DrawTextW(hDC, L"ASIO: " + self->m_pAsio->GetText(), -1, &rcAsio, DT_LEFT | DT_SINGLELINE);
            SelectObject(hDC, hOld);
            DeleteObject(hFont);
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProcW(h, msg, wp, lp);
    }
};

// The channel dialog of either ASIO node, once it shows.
HWND ChannelDialog()
{
    for (int nTitle : {421, 422})
    {
        const HWND h = uitest::FindTopLevel(L"#32770", Text(nTitle));
        if (h != nullptr && IsWindowVisible(h))
            return h;
    }
    return nullptr;
}

bool Linked(CSmpEffect* pFrom, int nOut, CSmpEffect* pTo, int nIn)
{
    return pFrom->m_ChannelList.GetChannelIndex(SChannelAttr(1, nOut, pTo->m_nPlugInID, nIn)) >= 0 &&
           pTo->m_ChannelList.GetChannelIndex(SChannelAttr(0, nIn, pFrom->m_nPlugInID, nOut)) >= 0;
}

void Label(ASIOChannMapEntry* pMap, int nChannel, int nKind, int nNumber)
{
    pMap[nChannel].m_nChannel = (int8_t)nChannel;
    pMap[nChannel].m_nKind = (int8_t)nKind;
    pMap[nChannel].m_nNumber = (int8_t)nNumber;
}

// Input kind 0 number 0 and output kind 2 number 0 on the channels given, for the driver.
ASIOChannMark Labels(const GUID& driver, const char* pszName, int nInput, int nOutput)
{
    ASIOChannMark record;
    record.m_clsid = driver;
    strcpy_s(record.m_szName, pszName);
    Label(record.m_InputMap, nInput, 0, 0);
    Label(record.m_OutputMap, nOutput, 2, 0);
    return record;
}

// The tracked context menu that is up, if any.
HMENU ShownMenu()
{
    const HWND h = uitest::FindTopLevel(L"#32768", nullptr);
    return h != nullptr ? (HMENU)::SendMessageW(h, MN_GETHMENU, 0, 0) : (HMENU) nullptr;
}

// A step that clicks the entry of the context menu once it is up.
void ClickMenuEntry(uitest::ModalScript& script, UINT nID)
{
    script.When("the context menu", [] { return ShownMenu() != nullptr; }, [nID] {
        const HMENU hMenu = ShownMenu();
        int nIndex = -1;
        for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
            if (GetMenuItemID(hMenu, i) == nID)
                nIndex = i;
        RECT rc = {};
        ASSERT_TRUE(nIndex >= 0 && GetMenuItemRect(nullptr, hMenu, (UINT)nIndex, &rc)) << "no entry " << nID;
        EXPECT_TRUE(uitest::SendClick(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    });
}
} // namespace

class SoftPluginViewTest : public DeviceLinkTest
{
protected:
    SoftPluginViewTest() : m_Folder(L"vstview"), m_Copies(m_Folder) {}

    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        RegisterForeignDriver();
        m_strCapture = L"VstViewCapture-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
        m_Sim.Set(qx47sim::kValCaptureMapping, m_strCapture);
        m_Sim.Set(qx47sim::kValCaptureFrames, kSampleRate * 60);
        m_Sim.Set(qx47sim::kValSignalFrequency, 1000);
        m_Sim.Set(qx47sim::kValSignalLevel, (int32_t)(kSineLevel * 1000));
        m_pBoxes.reset(new CSkinnedBoxes(m_Shell.m_Main.m_hWnd));
        m_pfnOldBox = CEffPrjFile::s_pfnMsgBox.Set(&CMessageLog::Record);
        CMessageLog::Texts().clear();
        CMessageLog::Answer() = IDOK;
        // The engine reads the drivers' class ids when it is made: after the foreign one exists.
        m_pEngine = new SonaferDealEntry(nullptr, 0);
    }

    void TearDown() override
    {
        m_pView.reset();
        m_pHost.reset();
        m_pCapture.reset();
        if (m_pEngine != nullptr)
            m_pEngine->UnloadAsioDriver();
        delete m_pEngine;
        m_pEngine = nullptr;
        CEffPrjFile::s_pfnMsgBox.Set(m_pfnOldBox);
        m_pBoxes.reset();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kForeignKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_strMakersKey.c_str());
        DeviceLinkTest::TearDown();
    }

    // The simulated driver once more under another name and the card makers' class id.
    void RegisterForeignDriver()
    {
        m_strMakersKey = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + qx47sim::kMakersAsioClsidText;
        const std::wstring server = CRecorderCopies::Wide(BinPath("QX47SimAsio.dll"));
        const std::wstring inproc = m_strMakersKey + L"\\InprocServer32";
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, inproc.c_str(), nullptr, server.c_str());
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, inproc.c_str(), L"ThreadingModel", L"Apartment");
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kForeignKey, L"clsid", qx47sim::kMakersAsioClsidText);
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kForeignKey, L"description", L"Brenmoor Pro ASIO Driver");
    }

    // The view in its host as the main window makes it: engine 0's notification object and view
    // window, the status and driver labels; its channel marks kept in the test's folder.
    void MakeView(CDeviceManager* pDevices)
    {
        m_pHost.reset(new CViewHost());
        m_pView.reset(new CCountingView(m_pEngine, &m_Shell, pDevices));
        const CRect rc(0, 0, kViewCx, kViewCy);
        ASSERT_TRUE(m_pView->Create(L"SoftPluginView", WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL,
                                    rc, CWnd::FromHandle(m_pHost->m_hWnd), CSoftPluginView::ID_VIEW));
        m_pEngine->SetAsioNotifyObj(m_pView.get());
        m_pEngine->SetViewHWND(m_pView->m_hWnd);
        m_pView->SetAsioLabel(m_pHost->m_pAsio);
        m_pView->SetStatusBar(m_pHost->m_pStatus);
        m_pEngine->m_pChnnManager->Init(m_pEngine, (m_Folder / L"AsioChnnMark.dat").c_str(), m_pEngine->m_pPlugInList);
    }

    int ConnectCard(SimCardConfig cfg = SimCardConfig())
    {
        const int card = AddCard(cfg);
        EXPECT_TRUE(m_pManager->ConnectDevice(DetectedOf(card, cfg.wProtocolType), 0));
        return card;
    }

    CPlugInList& Graph() { return *m_pEngine->m_pPlugInList; }
    CSmpEffect* In() { return Graph().GetPlugInByID(20000); }
    CSmpEffect* Out() { return Graph().GetPlugInByID(20001); }
    CEffPrjFile& Project() { return *m_pView->GetPrjFile(); }

    CSmpEffect* LoadCopy(int nUniqueID, int nParams = 1)
    {
        const std::wstring path = m_Copies.Make(nUniqueID, nParams);
        m_Shell.AddToLibrary(0, path, nUniqueID);
        return m_pEngine->LoadPlugin(Narrow(path).c_str());
    }


    // Two plug-ins placed between the ASIO nodes: the one a project brought back disconnected, the
    // one that plays.
    void PlaceStoredAndPlaying(int nUniqueID, CSmpEffect*& pStored, CSmpEffect*& pPlaying)
    {
        pStored = LoadCopy(nUniqueID);
        pPlaying = LoadCopy(nUniqueID + 1);
        ASSERT_TRUE(pStored && pPlaying);
        In()->m_x = 10, In()->m_y = 40, pStored->m_x = 200, pStored->m_y = 40, pPlaying->m_x = 200, pPlaying->m_y = 170;
        Out()->m_x = 420, Out()->m_y = 40;
    }
    // Each of the two linked from the input node and to the output node.
    void LinkStoredAndPlaying(CSmpEffect* pStored, CSmpEffect* pPlaying)
    {
        m_pEngine->AddOneLine(In(), 0, pStored, 0);
        m_pEngine->AddOneLine(pStored, 0, Out(), 0);
        m_pEngine->AddOneLine(In(), 1, pPlaying, 0);
        m_pEngine->AddOneLine(pPlaying, 0, Out(), 1);
    }

    // The largest output sample of a stretch the driver played after this call.
    double OutputPeak(int nChannel)
    {
        const uint32_t nFrom = m_pCapture->Header().framesCaptured + 4800;
        EXPECT_TRUE(m_pCapture->WaitFrames(nFrom + 4800, 20000)) << "the driver stopped playing";
        double dPeak = 0;
        for (uint32_t f = nFrom; f < nFrom + 4800; ++f)
            dPeak = std::max(dPeak, std::fabs(m_pCapture->Sample(f, (uint32_t)nChannel)));
        return dPeak;
    }

    // Select all, chosen from the canvas menu opened on an empty spot; true once the plug-ins are.
    bool SelectAllFromTheMenu(CPoint spot, int nPlugins)
    {
        uitest::ModalScript script;
        ClickMenuEntry(script, ID_CALVEX_SELECT_ALL);
        script.Start();
        uitest::PostClick(m_pView->m_hWnd, m_pView->m_Transform.PhyToLog(spot), WM_RBUTTONDOWN);
        const bool bDone = uitest::WaitFor(
            [&] { return script.Finished() && m_pView->m_Calvex.GetSelectPlugCount() == nPlugins; });
        EXPECT_TRUE(bDone) << script.Failure();
        return bDone;
    }

    // The view and its strip painted as they are now, and their picture kept.
    bool SavePicture(const wchar_t* pszName)
    {
        m_pView->Invalidate(FALSE);
        m_pView->UpdateWindow();
        m_pHost->RedrawStrip();
        uitest::PumpPending();
        return uitest::SaveScreenshot(m_pHost->m_hWnd, pszName);
    }

    CSimDriver m_Sim;
    TestFolder m_Folder;
    CRecorderCopies m_Copies;
    CTestShell m_Shell;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    CEffPrjFile::PFN_MSGBOX m_pfnOldBox = nullptr;
    SonaferDealEntry* m_pEngine = nullptr;
    std::unique_ptr<CViewHost> m_pHost;
    std::unique_ptr<CCountingView> m_pView;
    std::wstring m_strMakersKey;
    std::wstring m_strCapture;
    std::unique_ptr<CSimCapture> m_pCapture;
};

// Only the connected card's own driver loads; a refusal says why: 528 without a card, 529 for
// another driver. The label shows the driver, or text 348 when none is loaded.
TEST_F(SoftPluginViewTest, OnlyTheCardsOwnDriverLoads)
{
    MakeView(m_pManager);
    const struct
    {
        const char* name;
        bool bCard;
        char* pszDriver;
        int nLoaded;
        std::vector<std::wstring> texts;
    } cases[] = {
        {"no card, the card's driver", false, g_szOwnDriver, 0, {Text(528)}},
        {"no card, another driver", false, g_szForeignDriver, 0, {Text(528)}},
        {"the card's driver", true, g_szOwnDriver, 1, {}},
        {"another driver with the card", true, g_szForeignDriver, 0, {Text(529)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bCard && !m_pManager->IsConnectDevice())
            ConnectCard();
        m_pEngine->UnloadAsioDriver();
        CMessageLog::Texts().clear();
        EXPECT_EQ(c.nLoaded, m_pEngine->LoadAsioDriver(c.pszDriver, 0.0f, 0));
        EXPECT_EQ(c.texts, CMessageLog::Texts());
        if (c.nLoaded)
        {
            EXPECT_EQ(std::wstring(CA2W(g_szOwnDriver)), std::wstring(m_pHost->m_pAsio->GetText()));
            m_pEngine->UnloadAsioDriver();
            EXPECT_EQ(std::wstring(Text(348)), std::wstring(m_pHost->m_pAsio->GetText()));
        }
    }
}

// While a project is being opened a refused driver says nothing: with the card the project's
// foreign driver gives way to the card's own, without a card the graph gets nodes of no driver.
TEST_F(SoftPluginViewTest, RefusalsWhileAProjectOpensAreSilent)
{
    MakeView(m_pManager);
    const struct
    {
        const char* name;
        bool bCard;
        int nLoaded;
    } cases[] = {{"without a card", false, 0}, {"with the card", true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bCard)
            ConnectCard();
        // No effects; the ASIO section names the foreign driver, the nodes have no links; lock,
        // notes and both mark lists empty.
        CPrjFileBuilder f(200110301);
        f.U8(1).I32(0).Text(g_szForeignDriver).I32(10).I32(40).I32(0).I32(0).I32(400).I32(40).I32(0).I32(0);
        f.I32(0).I32(0).I32(0).I32(0);
        const std::wstring file = m_Folder / (std::wstring(L"foreign") + (c.bCard ? L"1" : L"0") + L".spj");
        ASSERT_TRUE(TestFolder::WriteBytes(file, f.Data()));
        CMessageLog::Texts().clear();
        ASSERT_TRUE(m_pView->OpenProjectFile(file.c_str()));
        EXPECT_EQ(std::vector<std::wstring>(), CMessageLog::Texts());
        EXPECT_EQ(c.nLoaded, m_pEngine->IsAsioLoaded());
        EXPECT_TRUE(In() != nullptr && Out() != nullptr);
        EXPECT_EQ(0, m_pView->IsOpening());
        m_pEngine->UnloadAsioDriver();
    }
}

// A fresh ASIO graph in an untitled project without effects or notes is no change of the user's.
TEST_F(SoftPluginViewTest, ADriverLoadLeavesAnUntitledEmptyProjectUnmodified)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    ASSERT_EQ(2, Graph().GetCount());
    EXPECT_EQ(0, m_pView->IsProjectModified());
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szForeignDriver, 0.0f, 0));
    EXPECT_EQ(0, m_pView->IsProjectModified()) << "another driver's fresh graph";
}

// The stored links follow the driver's channel labels once per driver or project path; a clean
// project stays clean and a modified one modified.
TEST_F(SoftPluginViewTest, ChannelLinksAreReappliedOncePerDriverOrPath)
{
    MakeView(nullptr);
    CASIOChnnManager& marks = *m_pEngine->m_pChnnManager;
    marks.Add(Labels(qx47sim::kSimAsioClsid, g_szOwnDriver, 0, 1));
    marks.Add(Labels(qx47sim::kMakersAsioClsid, g_szForeignDriver, 1, 0));
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CSmpEffect* pEffect = LoadCopy(4101);
    ASSERT_NE(nullptr, pEffect);
    m_pEngine->AddOneLine(In(), 0, pEffect, 0);
    m_pEngine->AddOneLine(pEffect, 0, Out(), 1);
    const std::wstring path = m_Folder / L"links.spj";
    ASSERT_TRUE(Project().SavePrjFile(path.c_str()));
    m_pView->SetProjectPath(path.c_str());
    Project().CollectPlugRecords();
    Project().CopyTextObjList();
    ASSERT_EQ(0, m_pView->IsProjectModified());

    // Another driver: its labels put the links on other channels; the project stays clean.
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szForeignDriver, 0.0f, 1));
    EXPECT_TRUE(Linked(In(), 1, pEffect, 0));
    EXPECT_TRUE(Linked(pEffect, 0, Out(), 0));
    EXPECT_FALSE(Linked(In(), 0, pEffect, 0));
    EXPECT_EQ(0, m_pView->IsProjectModified());

    // The same driver for the same path: nothing is re-applied.
    m_pEngine->RemoveAllLines(In());
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szForeignDriver, 0.0f, 1));
    EXPECT_EQ(0, In()->m_ChannelList.GetCount());

    // The project object saved itself under a new name: the next load re-applies, once.
    Project().m_strPath = (m_Folder / L"renamed.spj").c_str();
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szForeignDriver, 0.0f, 1));
    EXPECT_TRUE(Linked(In(), 1, pEffect, 0));
    m_pEngine->RemoveAllLines(In());
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szForeignDriver, 0.0f, 1));
    EXPECT_EQ(0, In()->m_ChannelList.GetCount());

    // A modified project stays modified after the links moved, though its saved state was renewed.
    pEffect->EffSetParameter(0, 0.75f);
    ASSERT_EQ(1, m_pView->IsProjectModified());
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 1));
    EXPECT_TRUE(Linked(In(), 0, pEffect, 0));
    EXPECT_TRUE(Linked(pEffect, 0, Out(), 1));
    EXPECT_EQ(1, m_pView->IsProjectModified());
}

// A driver loaded while none was (as the card's connect or the ASIO dialog's first load does)
// finds the level bars drawing: nothing paused them, and the driver they wait for is there. The
// stored links move to its channels under the bars' lock, so no change of a channel list can meet
// a drawing pass.
TEST_F(SoftPluginViewTest, AFirstDriverLoadMovesTheLinksUnderTheBarsLock)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    const CConfigData saved = config;
    config.m_ShowLeftSpectrum = config.m_ShowRightSpectrum = 1;
    MakeView(nullptr);
    CASIOChnnManager& marks = *m_pEngine->m_pChnnManager;
    marks.Add(Labels(qx47sim::kSimAsioClsid, g_szOwnDriver, 0, 1));
    marks.Add(Labels(qx47sim::kMakersAsioClsid, g_szForeignDriver, 1, 0));
    CDealSpectrumGraph& bars = m_pView->m_Calvex.m_Spectrum;
    CSmpEffect* pEffect = nullptr;
    {
        // The project is made as an open makes it: under the bars' lock.
        CDealSpectrumGraph::CDrawLock drawing(&bars);
        ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
        pEffect = LoadCopy(4701);
        ASSERT_NE(nullptr, pEffect);
        In()->m_x = 10, In()->m_y = 60, pEffect->m_x = 220, pEffect->m_y = 80, Out()->m_x = 430, Out()->m_y = 60;
        m_pEngine->AddOneLine(In(), 0, pEffect, 0);
        m_pEngine->AddOneLine(pEffect, 0, Out(), 1);
        const std::wstring path = m_Folder / L"first.spj";
        ASSERT_TRUE(Project().SavePrjFile(path.c_str()));
        m_pView->SetProjectPath(path.c_str());
        m_pEngine->UnloadAsioDriver();
    }
    ASSERT_EQ(0, m_pEngine->IsAsioLoaded());
    ASSERT_EQ(0, bars.UnguardedChangeCount());
    const int nTurns = bars.TurnCount();
    ASSERT_TRUE(uitest::WaitFor([&] { return bars.TurnCount() > nTurns + 1; })) << "the bars' thread runs";

    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szForeignDriver, 0.0f, 0));
    EXPECT_TRUE(Linked(In(), 1, pEffect, 0)) << "the links follow the driver's channel labels";
    EXPECT_TRUE(Linked(pEffect, 0, Out(), 0));
    EXPECT_EQ(0, bars.UnguardedChangeCount()) << "channel lists changed outside the bars' lock";
    const int nPasses = bars.PassCount();
    EXPECT_TRUE(uitest::WaitFor([&] { return bars.PassCount() > nPasses + 1; })) << "the bars draw on the driver";
    EXPECT_TRUE(SavePicture(L"Veltaphon-vstview-first-driver"));
    config = saved;
}

// The first driver load of a fresh view, as the card's connect or the ASIO dialog makes it, finds
// the bars drawing and no ASIO nodes in the graph: the load makes both and adds them to the list
// under the bars' lock, so that no drawing pass reads the list while it grows.
TEST_F(SoftPluginViewTest, AFirstDriverLoadMakesTheAsioNodesUnderTheBarsLock)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    const CConfigData saved = config;
    config.m_ShowLeftSpectrum = config.m_ShowRightSpectrum = 1;
    MakeView(nullptr);
    ASSERT_EQ(0, m_pEngine->IsAsioLoaded());
    ASSERT_TRUE(In() == nullptr && Out() == nullptr) << "a fresh view holds no ASIO nodes yet";
    CDealSpectrumGraph& bars = m_pView->m_Calvex.m_Spectrum;
    const int nTurns = bars.TurnCount();
    ASSERT_TRUE(uitest::WaitFor([&] { return bars.TurnCount() > nTurns + 1; })) << "the bars' thread runs";
    ASSERT_EQ(0, bars.UnguardedChangeCount());

    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    ASSERT_TRUE(In() != nullptr && Out() != nullptr) << "the load made the nodes";
    EXPECT_EQ(0, bars.UnguardedChangeCount()) << "the ASIO nodes went into the list outside the bars' lock";
    const int nPasses = bars.PassCount();
    EXPECT_TRUE(uitest::WaitFor([&] { return bars.PassCount() > nPasses + 1; })) << "the bars draw on the driver";
    EXPECT_TRUE(SavePicture(L"Veltaphon-vstview-first-nodes"));
    config = saved;
}

// An undo or redo that removes or restores an effect stops and restarts engine 0's processing
// exactly once (the history does not stop it a second time); one that does not need it, never.
TEST_F(SoftPluginViewTest, UndoAndRedoHaltProcessingExactlyOnce)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, (float)kSampleRate, 0));
    m_pEngine->StartAsio();
    m_pEngine->StartEffect(1);
    const std::wstring path = m_Copies.Make(4201, 1);
    ASSERT_TRUE(m_pView->m_Calvex.LoadPlugin(path.c_str(), L"Placed"));
    ASSERT_EQ(3, Graph().GetCount());
    const struct
    {
        const char* name;
        WPARAM command;
        int nCount;
    } steps[] = {{"undo", CSoftPluginView::ID_VIEW_UNDO, 2}, {"redo", CSoftPluginView::ID_VIEW_REDO, 3}};
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name);
        m_pView->m_nStops = m_pView->m_nStarts = 0;
        m_pView->SendMessage(WM_COMMAND, s.command, 0);
        EXPECT_EQ(s.nCount, Graph().GetCount());
        EXPECT_EQ(1, m_pView->m_nStops);
        EXPECT_EQ(1, m_pView->m_nStarts);
        EXPECT_EQ(0, m_pEngine->IsEffectStop()) << "processing runs again";
    }
    m_pView->m_nStops = m_pView->m_nStarts = 0;
    m_pView->SendMessage(WM_COMMAND, CSoftPluginView::ID_VIEW_REDO, 0);
    EXPECT_EQ(0, m_pView->m_nStops) << "nothing left to redo";
    EXPECT_EQ(0, m_pView->m_nStarts);
}

// Message 1033 opens the channel dialog of the ASIO node it names, and of no other plug-in.
TEST_F(SoftPluginViewTest, OnlyTheAsioNodesOpenTheChannelDialog)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    const struct
    {
        WPARAM id;
        int nTitle;  // 0: no dialog
    } cases[] = {{19999, 0}, {20000, 421}, {20001, 422}, {20002, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // A dialog is modal: had one opened, it was up (and closed here) before the message returned.
        std::vector<std::wstring> shown;
        uitest::ModalScript closer;
        closer.When("a channel dialog is up", [&] { return ChannelDialog() != nullptr; }, [&] {
            const HWND hDialog = ChannelDialog();
            wchar_t szTitle[128] = {};
            GetWindowTextW(hDialog, szTitle, 128);
            shown.push_back(szTitle);
            if (c.id == 20000)
                uitest::SaveScreenshot(hDialog, L"Veltaphon-vstview-io");
            PostMessageW(hDialog, WM_CLOSE, 0, 0);
        });
        closer.Start();
        EXPECT_EQ(0, m_pView->SendMessage(WM_SHOW_ASIO_IO_DIALOG, c.id, 0));
        closer.Stop();
        EXPECT_EQ(c.nTitle != 0 ? std::vector<std::wstring>{Text(c.nTitle)} : std::vector<std::wstring>(), shown);
    }
}

// Message 1030 answers the microphone type the card keeps, only for the card of protocol type 14;
// commands 43484 and 43483 store type 1 and 3 in it.
TEST_F(SoftPluginViewTest, TheMicrophoneTypeIsTheCardsOfType14)
{
    MakeView(m_pManager);
    EXPECT_EQ(0, m_pView->SendMessage(WM_GET_MIC_TYPE, 0, 0)) << "no card";
    const struct
    {
        uint16_t wType;
        LRESULT nAnswer;
    } cases[] = {{14, 3}, {10, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wType);
        SimCardConfig cfg;
        cfg.wProtocolType = c.wType;
        cfg.nMicType = 3;
        ConnectCard(cfg);
        ASSERT_TRUE(m_pManager->IsConnectDevice());
        EXPECT_EQ(c.nAnswer, m_pView->SendMessage(WM_GET_MIC_TYPE, 0, 0));
        m_pManager->DisconnectDevice();
    }

    // The canvas menu's entries store the type in the connected card.
    SimCardConfig cfg;
    cfg.nMicType = 3;
    const int card = ConnectCard(cfg);
    const struct
    {
        WPARAM command;
        int nType;
    } entries[] = {{ID_CALVEX_MIC_TYPE_1, 1}, {ID_CALVEX_MIC_TYPE_3, 3}};
    for (const auto& e : entries)
    {
        SCOPED_TRACE(e.nType);
        m_pView->SendMessage(WM_COMMAND, e.command, 0);
        EXPECT_TRUE(WaitFor([&] { return m_pSim->GetStatus(card).nMicType == e.nType; }));
        EXPECT_EQ(e.nType, m_pView->SendMessage(WM_GET_MIC_TYPE, 0, 0));
    }
}

// A saved project of a gain plug-in opened again after the driver went: the driver is loaded
// again without a word, the project is clean and its sound comes out of the simulated driver.
TEST_F(SoftPluginViewTest, AnOpenedProjectPlaysThroughTheDriver)
{
    ConnectCard();
    MakeView(m_pManager);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, (float)kSampleRate, 0));
    CSmpEffect* pGain = m_pEngine->LoadPlugin(BinPath("QxTestGain.dll").c_str());
    ASSERT_NE(nullptr, pGain);
    pGain->EffSetParameter(0, 0.75f);  // gain 1.5
    In()->m_x = 10, In()->m_y = 60, pGain->m_x = 220, pGain->m_y = 80, Out()->m_x = 430, Out()->m_y = 60;
    for (int c = 0; c < 2; ++c)
    {
        m_pEngine->AddOneLine(In(), c, pGain, c);
        m_pEngine->AddOneLine(pGain, c, Out(), c);
    }
    const std::wstring path = m_Folder / L"gain.spj";
    ASSERT_TRUE(Project().SavePrjFile(path.c_str()));
    CMessageLog::Answer() = IDNO;  // the graph is in the file already
    m_pView->NewProject();
    ASSERT_EQ(2, Graph().GetCount());
    m_pEngine->UnloadAsioDriver();
    ASSERT_EQ(0, m_pEngine->IsAsioLoaded());

    CMessageLog::Texts().clear();
    ASSERT_TRUE(m_pView->OpenProjectFile(path.c_str()));
    for (int nText : {528, 529})
        EXPECT_EQ(0, std::count(CMessageLog::Texts().begin(), CMessageLog::Texts().end(), Text(nText))) << nText;
    ASSERT_EQ(1, m_pEngine->IsAsioStarted());
    ASSERT_EQ(3, Graph().GetCount());
    EXPECT_EQ(0, m_pView->IsProjectModified());
    m_pCapture.reset(new CSimCapture(m_strCapture));   // the driver the open loaded captures
    ASSERT_TRUE(m_pCapture->IsOpen());
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(kSineLevel * 1.5, OutputPeak(c), 0.01) << "output channel " << c;

    m_pView->UpdateStatus();
    m_pView->Invalidate(FALSE);
    m_pView->UpdateWindow();
    m_pHost->RedrawStrip();
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(m_pHost->m_hWnd, L"Veltaphon-vstview"));
}

// The pixels of the picture inside the rectangle that pass the test.
int CountPixels(const uitest::PngImage& shot, const CRect& rc, const std::function<bool(COLORREF)>& test)
{
    int n = 0;
    for (int y = std::max(0L, rc.top); y < std::min((LONG)shot.Height(), rc.bottom); ++y)
        for (int x = std::max(0L, rc.left); x < std::min((LONG)shot.Width(), rc.right); ++x)
            n += test(shot.GetPixel(x, y)) ? 1 : 0;
    return n;
}

// A fresh view, without a link or an opened project: the ASIO nodes' "IN" and "OUT" are drawn in
// the label colour on their boxes, not on cells of the context's white background; a box moved
// with the real mouse then shows its name tip beside the pointer on its title as letters over the
// canvas, not as a white box.
TEST_F(SoftPluginViewTest, LabelsAndTheNameTipAreLettersOverTheCanvas)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CSmpEffect* pBox = LoadCopy(4611);
    ASSERT_TRUE(pBox != nullptr && In() != nullptr && Out() != nullptr);
    uitest::PngImage shot = uitest::CaptureWindow(m_pView->m_hWnd);
    // The nodes are taller than the view: their bottoms, where the labels are, in sight.
    In()->m_x = 10, In()->m_y = 270 - In()->m_rcBox.bottom, Out()->m_x = 430, Out()->m_y = 270 - Out()->m_rcBox.bottom;
    pBox->m_x = 180, pBox->m_y = 40;
    shot = uitest::CaptureWindow(m_pView->m_hWnd);
    const auto white = [](COLORREF c) { return c == RGB(255, 255, 255); };
    const auto yellow = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 90; };
    ASSERT_EQ(RGB(255, 255, 0), (COLORREF)CSettingConfig::m_ConfigData.m_ColorPlugNumFont);
    for (CSmpEffect* pNode : {In(), Out()})
    {
        SCOPED_TRACE(pNode == In() ? "IN" : "OUT");
        const CPoint at = m_pView->m_Transform.PhyToLog(
            CPoint(pNode->m_x + pNode->m_rcBox.right - 47, pNode->m_y + pNode->m_rcBox.bottom - 20));
        const CRect rcCell(at, CSize(20, 10));
        EXPECT_GT(CountPixels(shot, rcCell, yellow), 5) << "the label is drawn";
        EXPECT_EQ(0, CountPixels(shot, rcCell, white)) << "white background behind the label";
    }
    EXPECT_TRUE(uitest::SavePicture(shot, L"Veltaphon-vstview-fresh"));

    // The box dragged by its title with the real mouse, then the pointer rests on the title.
    CRealMouse mouse(*m_pView);
    const CPoint grab(pBox->m_x + 20, pBox->m_y + 8), by(-20, 60);
    ASSERT_TRUE(mouse.MoveToCanvas(grab) && mouse.LeftDown() && mouse.DragToCanvas(grab + by) && mouse.LeftUp());
    ASSERT_TRUE(uitest::WaitFor([&] { return pBox->m_y >= 80; })) << "the box is at " << pBox->m_x << ", " << pBox->m_y;
    const CPoint rest(pBox->m_x + 30, pBox->m_y + 10);
    ASSERT_TRUE(mouse.MoveToCanvas(rest));
    // Where the tip's letters go: right of the pointer, one line high.
    const CPoint tipAt = m_pView->m_Transform.PhyToLog(CPoint(rest.x + 13, rest.y));
    const CRect rcTip(tipAt, CSize(300, 22));
    const bool bShown = uitest::WaitFor([&] {
        uitest::PumpPending();
        shot = uitest::CaptureAsShown(m_pView->m_hWnd);
        return CountPixels(shot, rcTip, white) > 20;
    });
    ASSERT_TRUE(bShown) << "no name tip came under the pointer";
    EXPECT_TRUE(uitest::SavePicture(shot, L"Veltaphon-vstview-nametip"));
    // The pointer off every box and the view painted again: the same picture without the tip.
    ASSERT_TRUE(mouse.MoveToCanvas(CPoint(300, 30)));
    const uitest::PngImage plain = uitest::CaptureWindow(m_pView->m_hWnd);
    const auto light = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    CRect rcChanged;
    int nChanged = 0, nDarkened = 0;
    for (int y = rcTip.top; y < rcTip.bottom; ++y)
        for (int x = rcTip.left; x < rcTip.right; ++x)
            if (shot.GetPixel(x, y) != plain.GetPixel(x, y))
            {
                ++nChanged;
                nDarkened += light(shot.GetPixel(x, y)) < light(plain.GetPixel(x, y)) ? 1 : 0;
                rcChanged |= CRect(x, y, x + 1, y + 1);
            }
    ASSERT_GT(nChanged, 20) << "the tip stayed after the pointer left the box";
    // Letters change some pixels of their cell to the tip colour; a filled cell changes them all.
    EXPECT_GT(rcChanged.Width(), 4 * rcChanged.Height() / 3) << "the tip is a line of letters";
    EXPECT_LT(nChanged * 10, rcChanged.Width() * rcChanged.Height() * 6) << "the tip's cell is filled";
    EXPECT_EQ(0, nDarkened) << "the letters are in the tip colour (white)";
    CRealMouse::Park();
}

// The status line counts the effects without the ASIO nodes and the unlinked entries with them;
// a click on one box adds its file title and shown name.
TEST_F(SoftPluginViewTest, TheStatusLineCountsAndNamesTheSelectedEffect)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CSmpEffect* pLinked = LoadCopy(4301);
    CSmpEffect* pAlone = LoadCopy(4302);
    ASSERT_TRUE(pLinked && pAlone);
    strcpy_s(pAlone->m_szName, "Lonely");
    pAlone->UpdatePluginRect(pAlone);
    In()->m_x = 10, In()->m_y = 40, pLinked->m_x = 200, pLinked->m_y = 40, pAlone->m_x = 200, pAlone->m_y = 170;
    Out()->m_x = 420, Out()->m_y = 40;
    m_pEngine->AddOneLine(In(), 0, pLinked, 0);
    m_pView->UpdateStatus();
    const std::wstring counts = std::wstring(Text(65)) + L"\xFF1A" L"2\x3000\x3000" + std::wstring(Text(66)) + L"\xFF1A" L"0\x3000\x3000" + std::wstring(Text(67)) +
                                L"\xFF1A" L"2";
    EXPECT_EQ(counts, std::wstring(m_pHost->m_pStatus->GetText())) << "n leaves the nodes out, u counts them";

    const CPoint at = m_pView->m_Transform.PhyToLog(CPoint(pAlone->m_x + 20, pAlone->m_y + 8));
    uitest::PostClick(m_pView->m_hWnd, at);
    const std::wstring selected = std::wstring(Text(63)) + L"\xFF1A" L"Rec4302\x3000\x3000" + std::wstring(Text(64)) + L"\xFF1A" L"Lonely\x3000\x3000" +
                                  std::wstring(Text(65)) + L"\xFF1A" L"2\x3000\x3000" + std::wstring(Text(66)) + L"\xFF1A" L"1\x3000\x3000" + std::wstring(Text(67)) +
                                  L"\xFF1A" L"2";
    EXPECT_TRUE(uitest::WaitFor([&] { return selected == std::wstring(m_pHost->m_pStatus->GetText()); }))
        << CW2A(m_pHost->m_pStatus->GetText());
}

// Select all from the canvas menu takes the two ASIO nodes with the one plug-in: the status line
// names the plug-in, never a node.
TEST_F(SoftPluginViewTest, AfterSelectAllTheStatusLineNamesThePlugIn)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CSmpEffect* pAlone = LoadCopy(4801);
    ASSERT_NE(nullptr, pAlone);
    strcpy_s(pAlone->m_szName, "Lonely");
    pAlone->UpdatePluginRect(pAlone);
    In()->m_x = 10, In()->m_y = 40, pAlone->m_x = 200, pAlone->m_y = 60, Out()->m_x = 420, Out()->m_y = 40;
    m_pView->Invalidate(FALSE);
    ASSERT_TRUE(SelectAllFromTheMenu(CPoint(300, 250), 1));
    m_pView->UpdateStatus();
    const std::wstring status = m_pHost->m_pStatus->GetText().GetString();
    EXPECT_NE(std::wstring::npos, status.find(std::wstring(Text(64)) + L"\xFF1A" L"Lonely")) << CW2A(status.c_str());
    EXPECT_EQ(std::wstring::npos, status.find(std::wstring(CA2W(g_szOwnDriver)))) << "a node named";
    EXPECT_TRUE(SavePicture(L"Veltaphon-vstview-select-all"));
}

// A disconnect takes the links of every selected plug-in, whatever it changed: also those of an
// effect that a project brought back disconnected with its links, selected beside one that the
// command disconnects, and those of that effect alone.
TEST_F(SoftPluginViewTest, ADisconnectTakesTheLinksOfEverySelectedPlugIn)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CSmpEffect *pStored = nullptr, *pPlaying = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlaceStoredAndPlaying(4901, pStored, pPlaying));
    const struct
    {
        const char* name;
        bool bSelectAll;   // else a click on the stored effect alone
    } cases[] = {{"select all", true}, {"the disconnected effect alone", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (CSmpEffect* e : {In(), Out(), pStored, pPlaying})
            m_pEngine->RemoveAllLines(e);
        LinkStoredAndPlaying(pStored, pPlaying);
        pStored->m_bDisconnected = 1;
        pPlaying->m_bDisconnected = 0;
        m_pView->m_Calvex.OnEditCancelSelect();
        m_pView->Invalidate(FALSE);
        if (c.bSelectAll)
        {
            ASSERT_TRUE(SelectAllFromTheMenu(CPoint(300, 280), 2));
        }
        else
        {
            uitest::PostClick(m_pView->m_hWnd, m_pView->m_Transform.PhyToLog(CPoint(pStored->m_x + 20, pStored->m_y + 8)));
            ASSERT_TRUE(uitest::WaitFor([&] { return m_pView->m_Calvex.GetSelectPlugCount() == 1; }));
        }
        m_pView->SendMessage(WM_COMMAND, ID_CALVEX_DISCONNECT, 0);
        EXPECT_EQ(0, pStored->m_ChannelList.GetCount()) << "the stored effect keeps links";
        EXPECT_FALSE(Linked(In(), 0, pStored, 0));
        EXPECT_FALSE(Linked(pStored, 0, Out(), 0));
        EXPECT_EQ(c.bSelectAll ? 1 : 0, pPlaying->m_bDisconnected);
        EXPECT_EQ(c.bSelectAll ? 0 : 2, pPlaying->m_ChannelList.GetCount());
    }
    EXPECT_TRUE(SavePicture(L"Veltaphon-vstview-disconnect"));
}

// Undo of a disconnect chosen from a box's menu brings back every link the command took, also
// those of a selected effect that a project brought back disconnected with its links, and the
// flags as they were.
TEST_F(SoftPluginViewTest, UndoOfADisconnectBringsBackEveryLinkItTook)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CSmpEffect *pStored = nullptr, *pPlaying = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlaceStoredAndPlaying(4903, pStored, pPlaying));
    LinkStoredAndPlaying(pStored, pPlaying);
    pStored->m_bDisconnected = 1;
    m_pView->m_pUnRedo->ClearAll();
    m_pView->Invalidate(FALSE);
    ASSERT_TRUE(SelectAllFromTheMenu(CPoint(300, 280), 2));

    uitest::ModalScript disconnect;
    ClickMenuEntry(disconnect, ID_CALVEX_DISCONNECT);
    disconnect.Start();
    uitest::PostClick(m_pView->m_hWnd, m_pView->m_Transform.PhyToLog(CPoint(pPlaying->m_x + 20, pPlaying->m_y + 8)),
                      WM_RBUTTONDOWN);
    ASSERT_TRUE(uitest::WaitFor([&] { return disconnect.Finished() && pPlaying->m_bDisconnected == 1; }))
        << disconnect.Failure();
    ASSERT_FALSE(Linked(In(), 0, pStored, 0));
    ASSERT_FALSE(Linked(In(), 1, pPlaying, 0));

    uitest::ModalScript undo;
    ClickMenuEntry(undo, ID_CALVEX_UNDO);
    undo.Start();
    uitest::PostClick(m_pView->m_hWnd, m_pView->m_Transform.PhyToLog(CPoint(300, 280)), WM_RBUTTONDOWN);
    ASSERT_TRUE(uitest::WaitFor([&] { return undo.Finished() && pPlaying->m_bDisconnected == 0; })) << undo.Failure();
    EXPECT_TRUE(Linked(In(), 0, pStored, 0)) << "the stored effect's input link";
    EXPECT_TRUE(Linked(pStored, 0, Out(), 0)) << "the stored effect's output link";
    EXPECT_TRUE(Linked(In(), 1, pPlaying, 0));
    EXPECT_TRUE(Linked(pPlaying, 0, Out(), 1));
    EXPECT_EQ(2, pStored->m_ChannelList.GetCount());
    EXPECT_EQ(1, pStored->m_bDisconnected) << "it was disconnected before the command";
    EXPECT_EQ(0, m_pView->OnUpdateEditUndo(nullptr)) << "one step";
    EXPECT_TRUE(SavePicture(L"Veltaphon-vstview-disconnect-undone"));
}

// The VST view's toolbar and Tools menu: its own control off, the ASIO entries on, the card's
// entries grey; the edit states follow the history and the lock.
TEST_F(SoftPluginViewTest, ToolbarAndMenusShowTheVstViewsStates)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    CViewMenuBar menus({23034}, false);
    SRackToolBar& bar = menus.bar;
    m_pView->UpdateToolBar(&bar, FALSE);
    m_pView->UpdateMenu(&menus.menu);
    EXPECT_FALSE(bar.pLast->IsEnable()) << "the KX view's control";
    EXPECT_FALSE(bar.pUndo->IsEnable());
    EXPECT_FALSE(bar.pDelete->IsEnable());
    const struct
    {
        UINT id;
        bool bGrey;
    } toolStates[] = {{22823, true}, {22824, false}, {2028, false}, {23034, false}, {2030, true}, {22926, false}};
    for (const auto& t : toolStates)
        EXPECT_EQ(t.bGrey, menus.IsGrey(CViewMenuBar::MENU_TOOLS, t.id)) << t.id;
    EXPECT_TRUE(menus.IsGrey(CViewMenuBar::MENU_EDIT, 2003));

    ASSERT_TRUE(m_pView->m_Calvex.LoadPlugin(m_Copies.Make(4401, 1).c_str(), L"Placed"));
    m_pView->ToggleEditLock();
    m_pView->UpdateToolBar(&bar, FALSE);
    m_pView->UpdateMenu(&menus.menu);
    EXPECT_TRUE(bar.pUndo->IsEnable());
    EXPECT_FALSE(menus.IsGrey(CViewMenuBar::MENU_EDIT, 2003));
    EXPECT_TRUE(menus.IsChecked(CViewMenuBar::MENU_EDIT, 43005)) << "the lock";
}

// The edit lock (command 43005) stops undo, clicks and the open dialog; a new project ends it.
TEST_F(SoftPluginViewTest, TheEditLockHoldsUntilANewProject)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    ASSERT_TRUE(m_pView->m_Calvex.LoadPlugin(m_Copies.Make(4501, 1).c_str(), L"Placed"));
    m_pView->ToggleEditLock();
    ASSERT_EQ(1, m_pView->GetEditLock());
    m_pView->OnEditUndo();
    EXPECT_EQ(3, Graph().GetCount()) << "no undo under the lock";
    EXPECT_EQ(0, m_pView->OpenProject()) << "no open dialog under the lock";
    CSmpEffect* pPlaced = Graph().GetAt(2);
    const CPoint at = m_pView->m_Transform.PhyToLog(CPoint(pPlaced->m_x + 20, pPlaced->m_y + 8));
    uitest::PostClick(m_pView->m_hWnd, at);
    uitest::PumpPending();
    EXPECT_EQ(0, m_pView->m_Calvex.GetSelectPlugCount()) << "no click under the lock";
    // Unlike the KX view's, this view's keys obey the lock: they page nothing either.
    const CPoint origin = m_pView->m_Transform.GetPhyOrigin();
    for (UINT nKey : {VK_NEXT, VK_RIGHT})
        uitest::PostKey(m_pView->m_hWnd, nKey);
    uitest::PumpPending();
    EXPECT_EQ(origin, m_pView->m_Transform.GetPhyOrigin()) << "no key under the lock";

    CMessageLog::Answer() = IDNO;  // the placed effect is not saved
    m_pView->NewProject();
    EXPECT_EQ(0, m_pView->GetEditLock());
    EXPECT_EQ(2, Graph().GetCount());
}

// After an open the editor window of the 'MIX6' effect comes back when it was showing and
// "ShowDO8Only" is set, and only then.
TEST_F(SoftPluginViewTest, TheMix6WindowComesBackAfterAnOpen)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    const int nOldShowOnly = config.m_ShowDO8Only, nOldLastShown = config.m_LastShowVSTMX6;
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, 0.0f, 0));
    const int kMix6 = CSoftPluginView::MIX6_UNIQUE_ID;
    const std::wstring plugin = m_Copies.Make(kMix6, 1, 2, 2, effFlagsCanReplacing | effFlagsHasEditor);
    m_Shell.AddToLibrary(0, plugin, kMix6);
    ASSERT_NE(nullptr, m_pEngine->LoadPlugin(Narrow(plugin).c_str()));
    const std::wstring saved = m_Folder / L"mix6.spj";
    ASSERT_TRUE(Project().SavePrjFile(saved.c_str()));
    const struct
    {
        const char* name;
        int bShowOnly;
        bool bShowing;
        bool bBack;
    } cases[] = {{"showing, shown only", 1, true, true},
                 {"showing, not shown only", 0, true, false},
                 {"not showing", 1, false, false}};
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        config.m_ShowDO8Only = c.bShowOnly;
        CSmpEffect* pBefore = Graph().GetPluginByUniqueID(kMix6);
        ASSERT_NE(nullptr, pBefore);
        if (c.bShowing) {
            ASSERT_TRUE(m_pView->ShowPluginDlg(pBefore));
        }
        ASSERT_EQ(c.bShowing ? 1 : 0, config.m_LastShowVSTMX6);
        const std::wstring file = m_Folder / (L"mix6-" + std::to_wstring(++n) + L".spj");
        ASSERT_TRUE(CopyFileW(saved.c_str(), file.c_str(), FALSE));
        CMessageLog::Answer() = IDNO;
        ASSERT_TRUE(m_pView->OpenProjectFile(file.c_str()));
        CSmpEffect* pAfter = Graph().GetPluginByUniqueID(kMix6);
        ASSERT_NE(nullptr, pAfter);
        const HWND hWindow = pAfter->m_hEditorWnd;
        EXPECT_EQ(c.bBack, hWindow != nullptr && IsWindow(hWindow) && IsWindowVisible(hWindow));
        m_pView->m_Calvex.ClosePlugInDlg();
        uitest::PumpPending();
    }
    config.m_ShowDO8Only = nOldShowOnly;
    config.m_LastShowVSTMX6 = nOldLastShown;
}

// The hand tool shows the view's open-hand cursor; ending it gives the arrow back.
TEST_F(SoftPluginViewTest, TheHandToolShowsTheViewsOwnCursor)
{
    MakeView(nullptr);
    ASSERT_NE(nullptr, m_pView->m_hHandCursor);
    ASSERT_NE(nullptr, m_pView->m_hGrabCursor);
    m_pView->OnMmMouseHand();
    m_pView->SendMessage(WM_SETCURSOR, (WPARAM)m_pView->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(m_pView->m_hHandCursor, GetCursor());
    m_pView->CancelHandTool();
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
    EXPECT_EQ(OP_OBJ_IDLE, m_pView->m_Calvex.GetCurrEditStatus());
}

// Moved boxes (command 60000) fit the scroll range: the graph's box, the visible canvas and the
// client area, 80 pixels wider on every side, 15 more for the display; the wheel's canvas limits
// end a page before the far edges.
TEST_F(SoftPluginViewTest, MovedBoxesFitTheScrollRange)
{
    MakeView(nullptr);
    CSmpEffect* pLeft = LoadCopy(4601);
    CSmpEffect* pRight = LoadCopy(4602);
    ASSERT_TRUE(pLeft && pRight);
    for (int i = 0; i < Graph().GetCount(); ++i)
    {
        CSmpEffect* pEffect = Graph().GetAt(i);
        SetRect(&pEffect->m_rcBox, 0, 0, 70, 72);
        pEffect->m_x = pEffect->m_y = 10;
    }
    pLeft->m_x = -200, pLeft->m_y = 10;
    pRight->m_x = 900, pRight->m_y = 484;   // the graph's box: (-200, 10) to (970, 556) in canvas units
    CRect rcClient;
    m_pView->GetClientRect(rcClient);
    ASSERT_LT(rcClient.Width() * 2, 1940);
    ASSERT_LT(rcClient.Height() * 2, 1112);
    const struct
    {
        double dZoom;
        CRect rcWide;  // in window pixels
        CRect rcCanvasWide;
    } cases[] = {{1.0, CRect(-280, -80, 1050, 636), CRect(-280, -80, 1050, 636)},
                 {2.0, CRect(-480, -80, 2020, 1192), CRect(-240, -40, 1010, 596)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dZoom);
        m_pView->m_Transform.SetZoom(c.dZoom);
        m_pView->SendMessage(WM_COMMAND, CSoftPluginView::ID_OBJECTS_MOVED, 0);
        const CScrollHelper& scroll = *m_pView->m_pScrollHelper;
        EXPECT_EQ(CSize(-c.rcWide.left, -c.rcWide.top), scroll.GetScrollPos());
        EXPECT_EQ(CSize(c.rcWide.Width() + 15, c.rcWide.Height() + 15), scroll.GetDisplaySize());
        EXPECT_EQ(c.rcWide.TopLeft(), scroll.m_ptViewOrg);
        const CSize page = scroll.GetPageSize();
        const CRect limit(c.rcCanvasWide.left, c.rcCanvasWide.top,
                          c.rcCanvasWide.right - (int)std::lround((c.rcWide.Width() + 15 - page.cx) / c.dZoom),
                          c.rcCanvasWide.bottom - (int)std::lround((c.rcWide.Height() + 15 - page.cy) / c.dZoom));
        EXPECT_EQ(limit, scroll.m_rcOrgLimit);
    }
}

// Rename from the box's context menu in the view: the input box takes the new name, the view's
// undo takes it back and redo gives it again, and the saved project carries it into the graph
// that opens it.
TEST_F(SoftPluginViewTest, ARenameFromTheMenuIsUndoneAndSavedWithTheProject)
{
    MakeView(nullptr);
    ASSERT_EQ(1, m_pEngine->LoadAsioDriver(g_szOwnDriver, (float)kSampleRate, 0));
    ASSERT_TRUE(m_pView->m_Calvex.LoadPlugin(CString(BinPath("QxTestGain.dll").c_str()), L"Vocal"));
    CSmpEffect* pGain = Graph().GetAt(Graph().GetCount() - 1);
    ASSERT_STREQ("Vocal", pGain->m_szName);
    pGain->m_x = 200, pGain->m_y = 80;
    m_pView->Invalidate(FALSE);

    const std::wstring title = Text(71);
    const auto box = [&] { return uitest::FindTopLevel(nullptr, title.c_str()); };
    const auto edit = [&] { return GetDlgItem(box(), CUIInputDlg::kEditId); };
    uitest::ModalScript script;
    ClickMenuEntry(script, ID_CALVEX_RENAME);
    script.When("the input box", [&] { return edit() != nullptr && GetFocus() == edit(); },
                [&] { uitest::TypeText(edit(), L"Vocal Double"); });
    script.When("the name typed", [&] {
        wchar_t text[64] = L"";
        GetWindowTextW(edit(), text, 64);
        return std::wstring(text) == L"Vocal Double";
    }, [&] { uitest::PostButtonClick(box(), IDOK); });
    script.Start();
    uitest::PostClick(m_pView->m_hWnd, m_pView->m_Transform.PhyToLog(CPoint(pGain->m_x + 20, pGain->m_y + 10)),
                      WM_RBUTTONDOWN);
    ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished() && strcmp(pGain->m_szName, "Vocal Double") == 0; }))
        << script.Failure() << " " << pGain->m_szName;

    m_pView->SendMessage(WM_COMMAND, CSoftPluginView::ID_VIEW_UNDO, 0);
    EXPECT_STREQ("Vocal", pGain->m_szName);
    m_pView->SendMessage(WM_COMMAND, CSoftPluginView::ID_VIEW_REDO, 0);
    EXPECT_STREQ("Vocal Double", pGain->m_szName);

    const std::wstring path = m_Folder / L"renamed.spj";
    ASSERT_TRUE(Project().SavePrjFile(path.c_str()));
    CMessageLog::Answer() = IDNO;
    m_pView->NewProject();
    ASSERT_EQ(2, Graph().GetCount());
    ASSERT_TRUE(m_pView->OpenProjectFile(path.c_str()));
    ASSERT_EQ(3, Graph().GetCount());
    CSmpEffect* pOpened = nullptr;
    for (int i = 0; i < Graph().GetCount(); ++i)
        if (Graph().GetAt(i)->m_nPlugInID < 20000)
            pOpened = Graph().GetAt(i);
    ASSERT_NE(nullptr, pOpened);
    EXPECT_STREQ("Vocal Double", pOpened->m_szName);
}
