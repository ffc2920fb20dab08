// The dialogs the program's own effect views open over the running rack on the simulated card and
// ASIO driver: the ASIO settings from the VST view (2028), the channels of the ASIO input node
// double-clicked on the VST canvas (1033), and the save of the KX effects to the card from the KX
// view (2030), each used for what a user opens it for; and the message the VST view gives when a
// graph change is refused because an audio block outlasts the engine's wait.
#include <DeviceManager.h>
#include <DspContext.h>
#include <EffPrjFile.h>
#include <HardPluginView.h>
#include <PaneAudioTree.h>
#include <PlugInList.h>
#include <QxTestSlow.h>
#include <SOBJ_DATA.h>
#include <SmpEffect.h>
#include <SoftPluginView.h>
#include <SonaferDealEntry.h>
#include <UnRedo.h>
#include <commctrl.h>
#include <malloc.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DialogRig.h"
#include "FrameInput.h"
#include "QxTestKxControl.h"
#include "RackFrameRig.h"
#include "UIASIOInOutDlg.h"
#include "UIASIOSettingDlg.h"
#include "UISaveEffectDlg.h"
#include "testsupport/SavedRegValue.h"

namespace {

const std::wstring kDriver = L"QX47 ASIO Driver";

// The texts of a skinned window's controls, its tree walked in order.
void CollectTexts(CUIControl* pControl, std::vector<std::wstring>& texts)
{
    texts.push_back(LPCWSTR(pControl->GetText()));
    if (IUIContainer* pContainer = static_cast<IUIContainer*>(pControl->GetInterface(L"Container")))
        for (int i = 0; i < pContainer->GetCount(); ++i)
            CollectTexts(pContainer->GetItem(i), texts);
}

std::vector<std::wstring> TextsOf(HWND hWnd)
{
    std::vector<std::wstring> texts;
    CollectTexts(CDialogRig::ManagerOf(hWnd)->GetRootDlg(), texts);
    return texts;
}

bool Shows(HWND hWnd, const std::wstring& text)
{
    const std::vector<std::wstring> texts = TextsOf(hWnd);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The percentage the window's label shows, -1 without one.
int ShownPercent(HWND hWnd)
{
    for (const std::wstring& text : TextsOf(hWnd))
        if (text.size() > 1 && text.back() == L'%' && iswdigit(text[0]))
            return _wtoi(text.c_str());
    return -1;
}

class MainFrmViewDialogsTest : public RackFrameRig
{
protected:
    void SetUp() override
    {
        RackFrameRig::SetUp();
        m_bOwnViews = true;
    }
    void TearDown() override
    {
        // The rack closes without saving what the test placed in its KX view.
        const CEffPrjFile::PFN_MSGBOX pfnBox =
            CEffPrjFile::s_pfnMsgBox.Set([](HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; });
        RackFrameRig::TearDown();
        CEffPrjFile::s_pfnMsgBox.Set(pfnBox);
        if (m_hSourceKx)
            FreeLibrary(m_hSourceKx);
        DeleteFileW(m_sourceKx.c_str());
    }

    SonaferDealEntry& Engine() const { return *m_pApp->m_pVstEngine; }
    CDeviceManager& Devices() const { return *m_pApp->m_pDeviceManager; }
    bool DriverRuns() const { return Engine().IsAsioLoaded() && Engine().IsAsioStarted(); }

    // On the side, with its view current and the driver streaming.
    bool StartOnSide(int nSide)
    {
        if (!Start())
            return false;
        Frame()->SwitchSide(nSide, TRUE);
        return uitest::WaitFor([&] { return DriverRuns(); }, 20000) &&
               Frame()->GetCurrentView() == (nSide == CMainFrmDlg::SIDE_VST ? Frame()->GetVstView() : Frame()->GetKxView());
    }

    // Runs the command; once the window titled with the text is up, act runs on it. Whether it came.
    static bool RunOver(const std::function<void()>& trigger, int nTitle, const std::function<void(HWND)>& act,
                        DWORD boundMs = uitest::kDefaultBoundMs)
    {
        HWND hDlg = NULL;
        uitest::ModalScript script;
        script.When("the dialog", [&] { return (hDlg = CDialogRig::Window(Text(nTitle))) != NULL; }, [&] { act(hDlg); });
        script.Start(boundMs);
        trigger();
        script.Stop();
        EXPECT_TRUE(hDlg == NULL || script.Finished()) << script.Failure();
        return hDlg != NULL;
    }

    // A KX effect of the test plug-in with two outputs only, so it heads the processing order,
    // placed in the KX view and sent to the card.
    bool PlaceSourceEffect(CHardPluginView* pKx)
    {
        m_sourceKx = InFolder(L"Source.hdp");
        if (!CopyFileW((CDialogRig::ProgramFolder() + L"\\QxTestKx.dll").c_str(), m_sourceKx.c_str(), FALSE))
            return false;
        m_hSourceKx = LoadLibraryW(m_sourceKx.c_str());
        auto setPins = m_hSourceKx ? reinterpret_cast<PFN_QxKx_SetPins>(GetProcAddress(m_hSourceKx, "QxKx_SetPins")) : NULL;
        if (!setPins)
            return false;
        setPins(0, 2);
        if (!pKx->LoadPlugin(m_sourceKx.c_str(), L"Source"))
            return false;
        pKx->m_Brennet.UpdateBuildLink();
        return uitest::WaitFor([&] { return Devices().m_RealTimeSender.IsIdle() != 0; }, 20000);
    }

    // On the KX side with the source effect placed and sent; the program's own KX view, or null.
    CHardPluginView* StartKxWithSource()
    {
        if (!StartOnSide(CMainFrmDlg::SIDE_KX))
            return NULL;
        CHardPluginView* pKx = dynamic_cast<CHardPluginView*>(Frame()->GetKxView());
        return pKx != NULL && PlaceSourceEffect(pKx) ? pKx : NULL;
    }

    // The save passes the card received (operation code 4 in the pass header).
    int SavesOnCard() const
    {
        int n = 0;
        for (const std::vector<uint8_t>& h : m_pSim->GetDspMemory(0).Headers)
            n += h.size() > 5 && (h[4] << 8 | h[5]) == 4;
        return n;
    }

    std::wstring m_sourceKx;
    HMODULE m_hSourceKx = NULL;
};

bool BoxShows(const std::wstring& caption, const std::wstring& text)
{
    const HWND hBox = uitest::FindTopLevelStartingWith(caption.c_str());
    return hBox && uitest::FindDescendant(hBox, L"Static", text.c_str()) != NULL;
}

// The VST view over an engine whose audio blocks can be made to outlast the engine's wait for
// them: input -> slow -> slow -> output, and a gain effect on the input, recorded in the view's
// history as added (so that undo removes it and redo brings it back).
class MainFrmBusyEngineTest : public MainFrmViewDialogsTest
{
protected:
    void TearDown() override
    {
        SetBlockSeconds(0.0f);
        uitest::WaitFor([&] { return Engine().StopEffect() == 1; });
        MainFrmViewDialogsTest::TearDown();
    }

    bool BuildGraph()
    {
        m_pView = dynamic_cast<CSoftPluginView*>(Frame()->GetVstView());
        const std::string folder(CW2A(CDialogRig::ProgramFolder().c_str()));
        m_pFirst = Engine().LoadPlugin((folder + "\\QxTestSlow.dll").c_str());
        m_pSecond = Engine().LoadPlugin((folder + "\\QxTestSlow.dll").c_str());
        CSmpEffect* pGain = Engine().LoadPlugin((folder + "\\QxTestGain.dll").c_str());
        if (!m_pView || !m_pFirst || !m_pSecond || !pGain)
            return false;
        m_nGainID = pGain->m_pEffect->uniqueID;
        SetBlockSeconds(0.0f);
        CSmpEffect* pIn = Engine().m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
        Engine().AddOneLine(pIn, 0, m_pFirst, 0);
        Engine().AddOneLine(m_pFirst, 0, m_pSecond, 0);
        Engine().AddOneLine(m_pSecond, 0, Engine().m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0);
        Engine().AddOneLine(pIn, 1, pGain, 0);
        SOBJ_DATA added;
        added.m_nKind = SOBJ_PLUGIN;
        added.m_Plugin.CopyPlugin(pGain);
        m_pView->m_pUnRedo->ClearAll();
        m_pView->m_pUnRedo->Add(&added, OP_ADD);
        Engine().StartEffect(1);
        return Engine().IsEffectStop() == 0;
    }

    // Each slow effect sleeps this long in every block (at most one second).
    void SetBlockSeconds(float fSeconds)
    {
        for (CSmpEffect* pSlow : {m_pFirst, m_pSecond})
            if (pSlow)
                pSlow->EffSetParameter(0, fSeconds);
    }

    // Blocks the second slow effect has finished.
    int Blocks() const
    {
        auto count = (QxTestSlow_GetBlockCountProc)(void*)GetProcAddress(GetModuleHandleW(L"QxTestSlow.dll"),
                                                                        "QxTestSlow_GetBlockCount");
        return count ? count(m_pSecond->m_pEffect) : -1;
    }

    // Just after a block ended: the next one starts at the driver's next switch and, at two
    // seconds, outlasts the engine's half-second wait whenever the input comes.
    bool AtBlockStart() const
    {
        const int nBlocks = Blocks();
        return uitest::WaitFor([&] { return Blocks() > nBlocks; }, 10000);
    }

    int Effects() const { return Engine().m_pPlugInList->GetCount(); }
    bool HasGain() const
    {
        for (int i = 0; i < Effects(); ++i)
            if (Engine().m_pPlugInList->GetAt(i)->m_pEffect && Engine().m_pPlugInList->GetAt(i)->m_pEffect->uniqueID == m_nGainID)
                return true;
        return false;
    }
    int Links() const
    {
        int n = 0;
        for (int i = 0; i < Effects(); ++i)
            n += Engine().m_pPlugInList->GetAt(i)->m_ChannelList.GetCount();
        return n;
    }

    CSoftPluginView* m_pView = NULL;
    CSmpEffect* m_pFirst = NULL;
    CSmpEffect* m_pSecond = NULL;
    int m_nGainID = 0;
};

} // namespace

// 2028 opens the ASIO settings only from the VST view, over the rack: the card's driver chosen
// with its rate; "none" unloads it and choosing it again brings it back streaming.
TEST_F(MainFrmViewDialogsTest, AsioSettingsFromTheVstViewChooseTheDriver)
{
    ASSERT_TRUE(StartOnSide(CMainFrmDlg::SIDE_KX));
    // A modal dialog would have been up before the command returned.
    EXPECT_FALSE(RunOver([&] { Command(2028); }, 347, [](HWND h) { PostMessageW(h, WM_COMMAND, IDOK, 0); }, 3000))
        << "the KX view has no ASIO settings";

    Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
    ASSERT_EQ(Frame()->GetVstView(), Frame()->GetCurrentView());
    std::wstring chosen, rate, rateAgain;
    std::vector<std::wstring> rates;
    bool bUnloaded = false, bRunsAgain = false;
    HWND hOwner = NULL;
    const bool bShown = RunOver([&] { Command(2028); }, 347, [&](HWND h) {
        hOwner = GetWindow(h, GW_OWNER);
        const HWND hDrivers = uitest::FindDescendant(h, CUIASIOSettingDlg::IDC_DRIVER_LIST);
        const HWND hRates = uitest::FindDescendant(h, CUIASIOSettingDlg::IDC_RATE_LIST);
        chosen = CDialogRig::ComboText(hDrivers, CDialogRig::ComboSel(hDrivers));
        rate = CDialogRig::ComboText(hRates, CDialogRig::ComboSel(hRates));
        EXPECT_TRUE(Shows(h, std::wstring(Text(408)) + rate + L"Hz"));
        CDialogRig::Choose(hDrivers, 0);
        bUnloaded = !Engine().IsAsioLoaded() && CDialogRig::ComboSel(hRates) == -1;
        const std::vector<std::wstring> drivers = CDialogRig::ComboItems(hDrivers);
        CDialogRig::Choose(hDrivers, int(std::find(drivers.begin(), drivers.end(), kDriver) - drivers.begin()));
        bRunsAgain = DriverRuns();
        rates = CDialogRig::ComboItems(hRates);
        rateAgain = CDialogRig::ComboText(hRates, CDialogRig::ComboSel(hRates));
        EXPECT_TRUE(Shows(h, Text(415)));
        EXPECT_TRUE(uitest::SaveScreenshot(h, L"Veltaphon-frame-asio"));
        CDialogRig::Click(h, CUIASIOSettingDlg::IDC_OK);
    });
    ASSERT_TRUE(bShown);
    EXPECT_EQ(FrameWnd(), hOwner);
    EXPECT_EQ(kDriver, chosen);
    EXPECT_EQ(std::to_wstring(int(Engine().GetSampleRate())), rate);
    EXPECT_TRUE(bUnloaded) << "none stops and unloads the driver";
    EXPECT_TRUE(bRunsAgain);
    EXPECT_EQ((std::vector<std::wstring>{L"44100", L"48000"}), rates);
    EXPECT_EQ(rate, rateAgain);
    EXPECT_TRUE(DriverRuns());
}

// A double click on the ASIO input node of the VST canvas lists the driver's input channels by
// name, one row each, and leaves the other rows at their placeholder.
TEST_F(MainFrmViewDialogsTest, TheInputNodeDoubleClickedListsItsChannels)
{
    ASSERT_TRUE(StartOnSide(CMainFrmDlg::SIDE_VST));
    CSoftPluginView* pVst = dynamic_cast<CSoftPluginView*>(Frame()->GetVstView());
    ASSERT_TRUE(pVst != NULL);
    CSmpEffect* pInput = Engine().m_pPlugInList->GetPlugInByID(CUIASIOInOutDlg::INPUT_NODE);
    ASSERT_TRUE(pInput != NULL);
    const int nNames = pInput->m_InAsioChaNameList.GetCount();
    ASSERT_GT(nNames, 0);
    ASSERT_LT(nNames, CUIASIOInOutDlg::ROWS);
    std::vector<std::wstring> expected;
    for (int r = 0; r < CUIASIOInOutDlg::ROWS; ++r) {
        CString number;
        number.Format(L"%s%d\uFF1A", Text(492), r + 1);
        expected.push_back(LPCWSTR(number));
        expected.push_back(r < nNames ? std::wstring(CA2W(pInput->m_InAsioChaNameList.GetAt(r).szName, CP_ACP)) : Text(423));
    }

    std::vector<std::wstring> rows;
    HWND hOwner = NULL;
    const CPoint at = pVst->m_Transform.PhyToLog(CPoint(pInput->m_x + 20, pInput->m_y + 8));
    const bool bShown = RunOver([&] {
        const HWND hView = pVst->GetSafeHwnd();
        PostMessageW(hView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(hView, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PostMessageW(hView, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(hView, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        uitest::WaitFor([&] { return !rows.empty(); });
    }, 421, [&](HWND h) {
        hOwner = GetWindow(h, GW_OWNER);
        const std::vector<std::wstring> texts = TextsOf(h);
        const auto first = std::find(texts.begin(), texts.end(), expected[0]);
        rows.assign(first, texts.end());
        rows.resize(std::min(rows.size(), expected.size()));
        EXPECT_TRUE(uitest::SaveScreenshot(h, L"Veltaphon-frame-asio-io"));
        CDialogRig::Click(h, UIID_CLOSE);
    });
    ASSERT_TRUE(bShown);
    EXPECT_EQ(FrameWnd(), hOwner);
    EXPECT_EQ(expected, rows);
}

// 2030 from the KX view stores its effects in the card: the percentage moves during the transfer
// and the button ends at text 426; its next press closes the dialog. The card got one save.
TEST_F(MainFrmViewDialogsTest, SaveToCardFromTheKxViewStoresTheEffects)
{
    ASSERT_TRUE(StartOnSide(CMainFrmDlg::SIDE_KX));
    CHardPluginView* pKx = dynamic_cast<CHardPluginView*>(Frame()->GetKxView());
    ASSERT_TRUE(pKx != NULL);
    ASSERT_TRUE(PlaceSourceEffect(pKx));
    ASSERT_EQ(0, SavesOnCard());
    m_pSim->AddFault(0, SimFault::Delay, -1, -1, 30);   // a slow card: the transfer takes a while

    const std::wstring title = Text(450);
    auto dlg = [&] { return CDialogRig::Window(title); };
    auto button = [&] { return CDialogRig::Control(dlg(), CUISaveEffectDlg::IDC_ACTION); };
    auto barPos = [&] { return int(SendMessageW(uitest::FindDescendant(dlg(), L"msctls_progress32", NULL), PBM_GETPOS, 0, 0)); };
    int nMidway = -1;
    bool bDone = false;
    HWND hOwner = NULL;
    uitest::ModalScript script;
    script.When("a card offered", [&] {
        const HWND h = dlg();
        return h && CDialogRig::ComboSel(uitest::FindDescendant(h, CUISaveEffectDlg::IDC_DEVICE_LIST)) >= 0 && button()->IsEnable();
    }, [&] {
        hOwner = GetWindow(dlg(), GW_OWNER);
        CDialogRig::Click(dlg(), CUISaveEffectDlg::IDC_ACTION);
    });
    script.When("under way", [&] { return dlg() && barPos() > 0 && barPos() < 100 && ShownPercent(dlg()) > 0; }, [&] {
        nMidway = ShownPercent(dlg());
        EXPECT_TRUE(uitest::SaveScreenshot(dlg(), L"Veltaphon-frame-savecard"));
    });
    script.When("done", [&] { return dlg() && LPCWSTR(button()->GetText()) == std::wstring(Text(426)) && button()->IsEnable(); }, [&] {
        bDone = true;
        EXPECT_EQ(100, ShownPercent(dlg()));
        EXPECT_EQ(100, barPos());
        CDialogRig::Click(dlg(), CUISaveEffectDlg::IDC_ACTION);
    });
    script.Start(60000);
    Command(2030);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    m_pSim->ClearFaults(0);
    EXPECT_EQ(FrameWnd(), hOwner);
    EXPECT_GT(nMidway, 0);
    EXPECT_LT(nMidway, 100);
    EXPECT_TRUE(bDone);
    EXPECT_EQ(1, SavesOnCard());
    EXPECT_TRUE(Devices().IsConnectDevice());
}

// A resume during a save takes the card away and connects it again: the save fails, the dialog
// says so (text 295) while it is still up, offers to try again and closes; the card is back.
TEST_F(MainFrmViewDialogsTest, AResumeDuringASaveToCardFailsItInTheOpenDialog)
{
    ASSERT_TRUE(StartOnSide(CMainFrmDlg::SIDE_KX));
    CHardPluginView* pKx = dynamic_cast<CHardPluginView*>(Frame()->GetKxView());
    ASSERT_TRUE(pKx != NULL);
    ASSERT_TRUE(PlaceSourceEffect(pKx));
    m_pSim->AddFault(0, SimFault::Delay, -1, -1, 30);   // a slow card: the save is under way a while

    const std::wstring title = Text(450);
    auto dlg = [&] { return CDialogRig::Window(title); };
    auto button = [&] { return CDialogRig::Control(dlg(), CUISaveEffectDlg::IDC_ACTION); };
    bool bFailedShown = false, bRetry = false;
    uitest::ModalScript script;
    script.When("a card offered", [&] {
        const HWND h = dlg();
        return h && CDialogRig::ComboSel(uitest::FindDescendant(h, CUISaveEffectDlg::IDC_DEVICE_LIST)) >= 0 && button()->IsEnable();
    }, [&] { CDialogRig::Click(dlg(), CUISaveEffectDlg::IDC_ACTION); });
    script.When("under way", [&] { return dlg() && ShownPercent(dlg()) > 0 && ShownPercent(dlg()) < 100; },
                [&] { SendMessageW(FrameWnd(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0); });
    script.When("the failure", [&] { return CDialogRig::MessageShown(Text(3), Text(295)); },
                [&] { bFailedShown = IsWindow(dlg()) != FALSE; });
    script.Answer(Text(3), IDOK);
    script.When("retry offered", [&] {
        // The failure's end step ran: the percentage back at 0 and the card list usable again.
        return dlg() && LPCWSTR(button()->GetText()) == std::wstring(Text(9)) && button()->IsEnable() &&
               ShownPercent(dlg()) == 0 && IsWindowEnabled(uitest::FindDescendant(dlg(), CUISaveEffectDlg::IDC_DEVICE_LIST));
    }, [&] {
        bRetry = true;
        EXPECT_TRUE(uitest::SaveScreenshot(dlg(), L"Veltaphon-frame-savecard-resume"));
        CDialogRig::Click(dlg(), UIID_CLOSE);
    });
    script.Start(60000);
    Command(2030);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    m_pSim->ClearFaults(0);
    EXPECT_TRUE(bFailedShown) << "the failure was told to the open dialog";
    EXPECT_TRUE(bRetry);
    EXPECT_TRUE(dlg() == NULL);
    EXPECT_TRUE(uitest::WaitFor([&] { return Devices().IsConnectDevice() && !Devices().m_RealTimeSender.IsSending(); }, 30000))
        << "the resume connected the card again";
}

namespace {

// The windows the frame owns that a user would see (its tool tips come and go with the pointer).
std::vector<HWND> OwnedWindows(HWND hOwner)
{
    std::vector<HWND> windows;
    for (HWND h = GetTopWindow(NULL); h; h = GetWindow(h, GW_HWNDNEXT)) {
        wchar_t szClass[64] = L"";
        GetClassNameW(h, szClass, 64);
        if (GetWindow(h, GW_OWNER) == hOwner && IsWindowVisible(h) && wcscmp(szClass, TOOLTIPS_CLASSW) != 0)
            windows.push_back(h);
    }
    return windows;
}

} // namespace

// The snapshot, device manager and edit lock commands have no button, key or menu item in the
// rack; another window sends them (or a shortcut stored for them). The first two leave the KX
// view, its selection, the card and the window as they were; the lock refuses the select-all and
// delete keys until it is sent again, and then the same keys delete the effect.
TEST_F(MainFrmViewDialogsTest, CommandsWithoutAnInputOfTheirOwnReachTheKxView)
{
    CHardPluginView* pKx = StartKxWithSource();
    ASSERT_TRUE(pKx != NULL);
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    auto hasSource = [&] {
        for (int i = 0; i < graph.GetCount(); ++i)
            if (strcmp(graph.GetAt(i)->m_szName, "Source") == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(hasSource());
    const int nEffects = graph.GetCount();
    CRealTimeSender& sender = Devices().m_RealTimeSender;
    auto typeAndWait = [&](std::initializer_list<UINT> keys, const std::function<bool()>& done) {
        ASSERT_TRUE(BringToFront());
        ASSERT_TRUE(uitest::SendChord(keys));
        ASSERT_TRUE(uitest::WaitFor(done));
    };
    typeAndWait({VK_CONTROL, 'A'}, [&] { return pKx->m_Brennet.GetSelectPlugCount() > 0; });
    const int nSelected = pKx->m_Brennet.GetSelectPlugCount();
    for (UINT nID : {22886u, 23034u}) {
        SCOPED_TRACE(nID);
        ASSERT_TRUE(uitest::WaitFor([&] { return sender.IsIdle() != 0; }));
        const size_t nPasses = m_pSim->GetDspMemory(0).Headers.size();
        const std::vector<HWND> windows = OwnedWindows(FrameWnd());
        Command(nID);
        EXPECT_EQ(windows, OwnedWindows(FrameWnd())) << "no window opened";
        EXPECT_TRUE(IsWindowEnabled(FrameWnd()));
        EXPECT_EQ(nEffects, graph.GetCount());
        EXPECT_EQ(nSelected, pKx->m_Brennet.GetSelectPlugCount());
        EXPECT_TRUE(uitest::WaitFor([&] { return sender.IsIdle() != 0; }));
        EXPECT_EQ(nPasses, m_pSim->GetDspMemory(0).Headers.size()) << "nothing sent to the card";
    }

    // Locked: the lock cancels the selection, and the keys select and delete nothing. The pane
    // key that follows them, which the lock does not touch, shows they were all taken.
    Command(43005);
    EXPECT_EQ(0, pKx->m_Brennet.GetSelectPlugCount());
    CPaneAudioTree* pPluginPane = Frame()->GetPane(CMainFrmParts::KX_PLUGIN_PANE);
    ASSERT_NE(pPluginPane, Frame()->GetCurrentPane());
    ASSERT_TRUE(BringToFront());
    ASSERT_TRUE(uitest::SendChord({VK_CONTROL, 'A'}));
    ASSERT_TRUE(uitest::SendChord({VK_DELETE}));
    typeAndWait({VK_CONTROL, '2'}, [&] { return Frame()->GetCurrentPane() == pPluginPane; });
    EXPECT_TRUE(hasSource());
    EXPECT_EQ(0, pKx->m_Brennet.GetSelectPlugCount());
    pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-locked"));

    // Unlocked again: the same keys delete the effect.
    Command(43005);
    typeAndWait({VK_CONTROL, 'A'}, [&] { return pKx->m_Brennet.GetSelectPlugCount() > 0; });
    typeAndWait({VK_DELETE}, [&] { return !hasSource(); });
}

// A paste waits for the KX view's edit lock to go, whichever way it comes: typed as its shortcut
// (Ctrl+V), sent as the menu's command (2039) or chosen in the canvas's own menu, which was open
// when the lock came. So while the card takes a program and while the lock is set from the menu
// (43005); unlocked again, each way pastes the copied effect.
TEST_F(MainFrmViewDialogsTest, APasteWaitsForTheEditLockFromEveryWayIn)
{
    CHardPluginView* pKx = StartKxWithSource();
    ASSERT_TRUE(pKx != NULL);
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    CRealTimeSender& sender = Devices().m_RealTimeSender;
    ASSERT_TRUE(BringToFront());
    ASSERT_TRUE(uitest::SendChord({VK_CONTROL, 'A'}));
    ASSERT_TRUE(uitest::SendChord({VK_CONTROL, 'C'}));
    ASSERT_TRUE(uitest::WaitFor([&] { return pKx->m_Brennet.m_CopyList.GetCount() == 1; })) << "the source copied";
    CRect rcView;
    pKx->GetClientRect(rcView);
    const CPoint spot(rcView.right - 30, rcView.bottom - 30);   // empty canvas: the canvas's menu

    enum class ELock { Transfer, Menu };
    enum class EWay { Keys, Command, CanvasMenu };
    auto lock = [&](ELock kind) {
        if (kind == ELock::Menu)
            return Command(43005);
        m_pSim->AddFault(0, SimFault::Delay, -1, -1, 30);   // a slow card: the whole program takes a while
        pKx->m_Brennet.UpdateBuildLink();
    };
    auto locked = [&] { return pKx->GetEditLock() == 1; };
    auto unlock = [&](ELock kind) {
        if (kind == ELock::Menu)
            return Command(43005);
        m_pSim->ClearFaults(0);
        ASSERT_TRUE(uitest::WaitFor([&] { return sender.IsIdle() != 0 && !locked(); }, 60000));
    };
    // Pastes one way; with a lock given, the lock comes first (for the canvas's menu, while it is open).
    auto paste = [&](EWay way, const ELock* pLock) {
        if (way == EWay::CanvasMenu) {
            uitest::ModalScript script;
            script.When("the canvas menu", [] { return frameinput::OpenMenu() != NULL; }, [&] {
                if (pLock)
                    lock(*pLock);
            });
            script.When("locked as asked", [&] { return !pLock || locked(); }, [&] {
                const HMENU hMenu = frameinput::OpenMenu();
                EXPECT_TRUE(frameinput::ClickMenuItem(hMenu, frameinput::MenuPosition(hMenu, ID_BRENNET_PASTE)));
            });
            script.Start(60000);
            uitest::PostClick(pKx->m_hWnd, spot, WM_RBUTTONDOWN);
            ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished(); }, 60000)) << script.Failure();
        } else {
            if (pLock) {
                lock(*pLock);
                ASSERT_TRUE(uitest::WaitFor(locked, 60000));
            }
            if (way == EWay::Keys) {
                ASSERT_TRUE(BringToFront());
                ASSERT_TRUE(uitest::SendChord({VK_CONTROL, 'V'}));
            } else {
                Command(2039);
            }
        }
        uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 5000);   // the keys and the menu's command
    };

    const int nEffects = graph.GetCount();
    const char* const wayNames[] = {"Ctrl+V", "command 2039", "the canvas's menu"};
    for (ELock kind : {ELock::Transfer, ELock::Menu}) {
        for (EWay way : {EWay::Keys, EWay::Command, EWay::CanvasMenu}) {
            SCOPED_TRACE(testing::Message() << (kind == ELock::Transfer ? "transfer, " : "menu lock, ")
                                            << wayNames[int(way)]);
            paste(way, &kind);
            EXPECT_TRUE(locked());
            EXPECT_EQ(nEffects, graph.GetCount()) << "pasted under the lock";
            if (kind == ELock::Menu && way == EWay::CanvasMenu) {
                pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
                EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-paste-locked"));
            }
            unlock(kind);
        }
    }
    int nPasted = 0;
    for (EWay way : {EWay::Keys, EWay::Command, EWay::CanvasMenu}) {
        SCOPED_TRACE(wayNames[int(way)]);
        paste(way, NULL);
        EXPECT_TRUE(uitest::WaitFor([&] { return graph.GetCount() == nEffects + nPasted + 1; })) << "nothing pasted";
        nPasted = graph.GetCount() - nEffects;
    }
    pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-pasted"));
}

// A disconnected effect copied and pasted holds none of the DSP's resources, however its copy goes
// again: ten pastes (Ctrl+V), each taken away by Delete, by Ctrl+Z, or by Ctrl+Z after Ctrl+Y has
// put it back, leave the compiler's count of booked resources where it was. A pasted copy whose
// connection is then allowed (Shift+D) books its resources once, as the effect it was copied from.
TEST_F(MainFrmViewDialogsTest, APastedDisconnectedEffectBooksNoResources)
{
    CHardPluginView* pKx = StartKxWithSource();
    ASSERT_TRUE(pKx != NULL);
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    const LinkDataCount& used = pKx->m_Brennet.GetDspData()->m_UsedCount;
    auto booked = [&] {
        return std::vector<int>{used.m_nGPR, used.m_nCtrlAddr, used.m_niTram, used.m_niTram2, used.m_nxTram,
                                used.m_nxTram2, used.m_nISRAM, used.m_nItramSize, used.m_nXtramSize};
    };
    // Keys are taken once no transfer runs and the view is not locked, and then wait for their result.
    auto type = [&](std::initializer_list<UINT> keys, const std::function<bool()>& done) {
        ASSERT_TRUE(uitest::WaitFor([&] { return Devices().m_RealTimeSender.IsIdle() != 0 && pKx->GetEditLock() == 0; }, 60000));
        ASSERT_TRUE(BringToFront());
        ASSERT_TRUE(uitest::SendChord(keys));
        ASSERT_TRUE(uitest::WaitFor(done));
    };
    const int nEffects = graph.GetCount();
    CSmpEffect* pSource = graph.GetAt(nEffects - 1);
    auto pasted = [&] { return graph.GetCount() > nEffects ? graph.GetAt(nEffects) : NULL; };
    const std::vector<int> connected = booked();
    type({VK_CONTROL, 'A'}, [&] { return pKx->m_Brennet.GetSelectPlugCount() == nEffects; });
    type({VK_MENU, 'D'}, [&] { return pSource->m_bDisconnected != 0; });
    const std::vector<int> alone = booked();
    ASSERT_NE(connected, alone) << "the source's resources given back";
    type({VK_CONTROL, 'C'}, [&] { return pKx->m_Brennet.m_CopyList.GetCount() == nEffects; });

    for (int nRound = 0; nRound < 10; ++nRound) {
        SCOPED_TRACE(nRound);
        type({VK_CONTROL, 'V'}, [&] { return graph.GetCount() == nEffects + 1; });
        ASSERT_TRUE(pasted() != NULL && pasted()->m_bDisconnected != 0) << "the copy is pasted disconnected";
        EXPECT_EQ(alone, booked()) << "pasted";
        const auto gone = [&] { return graph.GetCount() == nEffects; };
        if (nRound % 3 == 0) {
            type({VK_DELETE}, gone);
        } else {
            type({VK_CONTROL, 'Z'}, gone);
            if (nRound % 3 == 2) {
                type({VK_CONTROL, 'Y'}, [&] { return graph.GetCount() == nEffects + 1; });
                EXPECT_EQ(alone, booked()) << "put back";
                type({VK_CONTROL, 'Z'}, gone);
            }
        }
        EXPECT_EQ(alone, booked()) << "taken away";
    }

    type({VK_CONTROL, 'V'}, [&] { return graph.GetCount() == nEffects + 1; });
    CSmpEffect* pCopy = pasted();
    ASSERT_TRUE(pCopy != NULL);
    type({VK_SHIFT, 'D'}, [&] { return pCopy->m_bDisconnected == 0; });
    EXPECT_EQ(connected, booked()) << "the copy's resources booked once";
    pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-pasted-disconnected"));
}

// New typed as its shortcut on the KX side with the card connected: the card stops running the
// program of the effects just removed and takes the emptied one, as after deleting them.
TEST_F(MainFrmViewDialogsTest, ANewKxProjectLeavesTheCardTheEmptiedProgram)
{
    CHardPluginView* pKx = StartKxWithSource();
    ASSERT_TRUE(pKx != NULL);
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    ASSERT_GT(graph.GetCount(), 0);
    const DspContext& program = *pKx->m_Brennet.GetDspData();
    const INT_PTR nPlacedLines = program.m_TriWordList.GetCount();
    ASSERT_GT(nPlacedLines, 0) << "the source's code on the card";
    CRealTimeSender& sender = Devices().m_RealTimeSender;
    ASSERT_TRUE(uitest::WaitFor([&] { return sender.IsIdle() != 0; }));
    const size_t nPasses = m_pSim->GetDspMemory(0).Headers.size();

    // The placed effect is not kept.
    const CEffPrjFile::PFN_MSGBOX pfnBox =
        CEffPrjFile::s_pfnMsgBox.Set([](HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; });
    ASSERT_TRUE(BringToFront());
    ASSERT_TRUE(uitest::SendChord({VK_CONTROL, 'N'}));
    EXPECT_TRUE(uitest::WaitFor([&] { return graph.GetCount() == 0; })) << "the new project is empty";
    CEffPrjFile::s_pfnMsgBox.Set(pfnBox);
    EXPECT_TRUE(uitest::WaitFor([&] {
        return m_pSim->GetDspMemory(0).Headers.size() > nPasses && sender.IsIdle() != 0;
    }, 20000)) << "nothing was sent to the card";
    const SimDspMemory memory = m_pSim->GetDspMemory(0);
    ASSERT_GT(memory.Headers.size(), nPasses);
    const std::vector<uint8_t>& h = memory.Headers.back();
    EXPECT_EQ(2, h[0]) << "a whole program";
    const int nLines = (h[8] << 16 | h[9] << 8 | h[10]) / 8;
    const int nRegisters = (h[13] << 8 | h[14]) / 8;
    EXPECT_EQ(program.m_TriWordList.GetCount(), nLines) << "the emptied program's code lines";
    EXPECT_EQ(program.m_RegisterList.GetCount(), nRegisters) << "the emptied program's registers";
    EXPECT_LT(nLines, nPlacedLines) << "the source's code is gone from the program";
    EXPECT_EQ(0, memory.nErrors);
    for (INT_PTR i = 0; i < program.m_TriWordList.GetCount(); ++i)
    {
        const _TriWord& t = program.m_TriWordList[i];
        const auto it = memory.Code.find((uint16_t)t.index);
        EXPECT_TRUE(it != memory.Code.end() && it->second.w1 == t.word1 && it->second.w2 == t.word2 &&
                    it->second.w3 == t.word3) << "code line " << t.index;
    }
    pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-kx-new"));
}

namespace {

// The system's per-program options: "GlobalFlag" 0x20 (heap free checking) has the program's heaps
// fill every block they free with 0xFEEEFEEE, so that whatever still reads a freed effect reads
// nonsense rather than what the effect held.
const wchar_t kProgramOptions[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\";
const ULONG kHeapFreeChecking = 0x20;

bool HeapFreeChecking()
{
    typedef ULONG(WINAPI * PFN_GLOBAL_FLAGS)();
    const PFN_GLOBAL_FLAGS pfn =
        (PFN_GLOBAL_FLAGS)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetNtGlobalFlags");
    return pfn != NULL && (pfn() & kHeapFreeChecking) != 0;
}

// Runs the tests of the filter in a child of this program that starts with heap free checking, its
// output in this one's; whether they ran and passed.
bool PassUnderHeapFreeChecking(const std::wstring& filter)
{
    wchar_t szProgram[MAX_PATH] = L"";
    GetModuleFileNameW(NULL, szProgram, MAX_PATH);
    const std::wstring options = std::wstring(kProgramOptions) + (wcsrchr(szProgram, L'\\') + 1);
    CSavedRegValue saved(HKEY_LOCAL_MACHINE, options.c_str(), L"GlobalFlag");
    CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, options.c_str(), L"GlobalFlag", kHeapFreeChecking);
    std::wstring command = L"\"" + std::wstring(szProgram) + L"\" --gtest_filter=" + filter;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {si.hStdOutput, si.hStdError})
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    const bool bEnded = uitest::WaitFor([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 600000);
    DWORD dwExit = 1;
    if (!bEnded)
        TerminateProcess(pi.hProcess, 1);
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CloseHandle(pi.hProcess);
    return bEnded && dwExit == 0;
}

// The KX view in the running rack: boxes held or dragged with the left button while the keys or
// another program take effects away.
class MainFrmDraggedBoxTest : public MainFrmViewDialogsTest
{
protected:
    CSmpEffect* Named(const char* pszName) const
    {
        CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
        for (int i = 0; i < graph.GetCount(); ++i)
            if (strcmp(graph.GetAt(i)->m_szName, pszName) == 0)
                return graph.GetAt(i);
        return NULL;
    }
    // The keys typed and taken (their shortcuts run).
    bool Type(std::initializer_list<UINT> keys)
    {
        if (!BringToFront() || !uitest::SendChord(keys))
            return false;
        uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 5000);
        return true;
    }
    // No transfer runs and the view is not locked.
    bool Idle(CHardPluginView* pKx) const
    {
        return uitest::WaitFor([&] { return Devices().m_RealTimeSender.IsIdle() != 0 && pKx->GetEditLock() == 0; }, 60000);
    }
};

// As above, on a program whose heaps fill what they free: the tests run in a child of their own
// (MainFrmHeldBoxes.RunWithHeapFreeChecking) and are skipped in this one.
class MainFrmHeldBoxTest : public MainFrmDraggedBoxTest
{
protected:
    void SetUp() override
    {
        m_bChecked = HeapFreeChecking();
        if (!m_bChecked)
            GTEST_SKIP() << "runs in a child with heap free checking (MainFrmHeldBoxes.RunWithHeapFreeChecking)";
        MainFrmDraggedBoxTest::SetUp();
    }
    void TearDown() override
    {
        if (m_bChecked)
            MainFrmDraggedBoxTest::TearDown();
    }

    bool m_bChecked = false;
};

} // namespace

// A box held with the button while Ctrl+Z takes its placement back, and Ctrl+A then selects what
// is left: the release finds the held box gone and keeps the selection, touching no freed effect.
TEST_F(MainFrmHeldBoxTest, ABoxUndoneWhileHeldLeavesTheReleaseTheSelection)
{
    CHardPluginView* pKx = StartKxWithSource();
    ASSERT_TRUE(pKx != NULL);
    ASSERT_TRUE(pKx->LoadPlugin(m_sourceKx.c_str(), L"Second"));
    ASSERT_TRUE(pKx->LoadPlugin(m_sourceKx.c_str(), L"Held"));
    ASSERT_TRUE(Idle(pKx));
    ASSERT_TRUE(Type({VK_CONTROL, 'A'}));
    ASSERT_EQ(3, pKx->m_Brennet.GetSelectPlugCount());
    const CSmpEffect* pHeld = Named("Held");
    ASSERT_TRUE(pHeld != NULL);
    const CPoint at = pKx->m_Transform.PhyToLog(CPoint(pHeld->m_x + 20, pHeld->m_y + 8));
    ::PostMessageW(pKx->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    uitest::PumpPending();
    ASSERT_EQ(pKx->m_hWnd, ::GetCapture()) << "the box is held";
    ASSERT_EQ(3, pKx->m_Brennet.GetSelectPlugCount()) << "a press in the selection keeps it";

    ASSERT_TRUE(Type({VK_CONTROL, 'Z'}));
    ASSERT_TRUE(uitest::WaitFor([&] { return Named("Held") == NULL; })) << "the undo took the held box";
    ASSERT_TRUE(Idle(pKx));
    ASSERT_TRUE(Type({VK_CONTROL, 'A'}));
    ASSERT_EQ(2, pKx->m_Brennet.GetSelectPlugCount());
    ::PostMessageW(pKx->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    uitest::PumpPending();

    CSelObjList& selection = *pKx->m_Brennet.m_pObjList->m_pSelObjList;
    EXPECT_EQ(2, selection.GetCount()) << "the release changed the selection";
    for (int i = 0; i < selection.GetCount(); ++i)
        EXPECT_TRUE(m_pApp->m_pKxEngine->m_pPlugInList->GetPlugInByID(selection[i].m_nPlugInID) != NULL)
            << "selected: " << selection[i].m_nPlugInID;
    pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-held-box-undone"));
}

// A plug-in dragged in onto an empty graph and loaded at the first move; with the button still
// down a second start hands over a project, whose read frees the dragged effect and makes effects
// of its own, one at the freed effect's address. The drag's next move and its release leave that
// effect where the project has it and record nothing. The heap decides where the read's effects
// go: the blocks of an effect's size it has free are taken first, so that the freed one is the one
// left, and a try whose read still put no effect there is made again.
TEST_F(MainFrmDraggedBoxTest, AnEffectReadAtADraggedOnesFreedAddressIsNotTheDragsBox)
{
    CHardPluginView* pKx = StartKxWithSource();
    ASSERT_TRUE(pKx != NULL);
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    for (const wchar_t* pszName : {L"Second", L"Third", L"Fourth", L"Fifth", L"Sixth"})
        ASSERT_TRUE(pKx->LoadPlugin(m_sourceKx.c_str(), pszName));
    const int nRead = graph.GetCount();
    const std::wstring project = InFolder(L"Six.hpj");
    m_files.push_back(project);
    ASSERT_TRUE(pKx->GetPrjFile()->SavePrjFile(project.c_str()));
    // Neither a new project nor the handed-over one saves the graph it replaces.
    struct SNoSave
    {
        CEffPrjFile::PFN_MSGBOX pfnOld =
            CEffPrjFile::s_pfnMsgBox.Set([](HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; });
        ~SNoSave() { CEffPrjFile::s_pfnMsgBox.Set(pfnOld); }
    } noSave;
    const HWND hFrame = FrameWnd();

    const CSmpEffect* pAtAddress = NULL;
    for (int nTry = 0; nTry < 4 && pAtAddress == NULL; ++nTry) {
        ASSERT_TRUE(Type({VK_CONTROL, 'N'}));
        ASSERT_TRUE(uitest::WaitFor([&] { return graph.GetCount() == 0; })) << "the new project is empty";
        ASSERT_TRUE(Idle(pKx));
        pKx->DragAndPaintPlugIn(m_sourceKx.c_str(), L"Dragged");
        ::PostMessageW(pKx->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 120));
        uitest::PumpPending();
        const CSmpEffect* pDragged = Named("Dragged");
        ASSERT_TRUE(pDragged != NULL) << "loaded at the first move";
        std::vector<void*> taken(64);
        for (void*& p : taken)
            p = malloc(_msize(const_cast<CSmpEffect*>(pDragged)));

        // As a second start hands its file over: the path, then the open.
        std::thread second([&] {
            if (::SendMessageW(hFrame, WM_SETTEXT, 255, reinterpret_cast<LPARAM>(project.c_str())))
                ::SendMessageW(hFrame, WM_OPEN_PASSED_FILE, 0, 0);
        });
        const bool bRead = uitest::WaitFor([&] { return graph.GetCount() == nRead && Named("Dragged") == NULL; }, 60000);
        second.join();
        for (void* p : taken)
            free(p);
        ASSERT_TRUE(bRead) << "the project was not read";
        ASSERT_TRUE(Idle(pKx));
        for (int i = 0; i < graph.GetCount(); ++i)
            if (graph.GetAt(i) == pDragged)
                pAtAddress = graph.GetAt(i);
        if (pAtAddress == NULL)
            ::PostMessageW(pKx->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(200, 120));   // the drag of a try that shows nothing
    }
    ASSERT_TRUE(pAtAddress != NULL) << "no effect read took the freed effect's address";
    const CPoint read(pAtAddress->m_x, pAtAddress->m_y);

    ::PostMessageW(pKx->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(260, 180));
    ::PostMessageW(pKx->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(260, 180));
    uitest::PumpPending();
    EXPECT_EQ(read, CPoint(pAtAddress->m_x, pAtAddress->m_y)) << "the drag moved an effect of the project";
    EXPECT_EQ(nRead, graph.GetCount());
    EXPECT_EQ(0, pKx->OnUpdateEditUndo(NULL)) << "the release recorded a placement";
    pKx->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-frame-drag-freed-address"));
}

// The held box's test in a child of this program whose heaps fill every block they free.
TEST(MainFrmHeldBoxes, RunWithHeapFreeChecking)
{
    ASSERT_FALSE(HeapFreeChecking());
    EXPECT_TRUE(PassUnderHeapFreeChecking(L"MainFrmHeldBoxTest.*"));
}

// A block that outlasts the engine's wait refuses what would change the graph under it: undo,
// redo, disconnect and a new project, typed as their shortcuts, each tell the user (text 564)
// and leave the graph, the history and the project as they were. Once the blocks are short again
// the same keys go through.
TEST_F(MainFrmBusyEngineTest, ARefusedHaltChangesNothingAndTellsTheUser)
{
    ASSERT_TRUE(StartOnSide(CMainFrmDlg::SIDE_VST));
    ASSERT_TRUE(BuildGraph());
    ASSERT_TRUE(HasGain());
    CEffPrjFile* pFile = m_pView->GetPrjFile();
    const CString strPath = pFile->m_strPath;
    ASSERT_TRUE(pFile->IsPrjModified()) << "the new project asks first";

    // Types the keys at the start of a long block; whether the refusal came, with its picture.
    auto refused = [&](std::initializer_list<UINT> keys, const wchar_t* pszPicture, bool bAskSave = false) {
        bool bTold = false;
        uitest::ModalScript script;
        if (bAskSave)
            script.When("the save question", [&] { return BoxShows(Text(1), Text(378)); },
                        [&] { uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDNO); });
        script.When("the refusal", [&] { return BoxShows(Text(1), Text(564)); }, [&] {
            const HWND hBox = uitest::FindTopLevelStartingWith(Text(1));
            bTold = true;
            EXPECT_TRUE(uitest::SaveScreenshot(hBox, pszPicture));
            uitest::PostButtonClick(hBox, IDOK);
        });
        EXPECT_TRUE(BringToFront());
        EXPECT_TRUE(AtBlockStart());
        script.Start();
        EXPECT_TRUE(uitest::SendChord(keys));
        EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
        script.Stop();
        return bTold;
    };
    // Short blocks again: the long one in progress ends, then a short one (the setting reaches
    // an effect between blocks only).
    auto typedOnShortBlocks = [&](std::initializer_list<UINT> keys) {
        SetBlockSeconds(0.0f);
        EXPECT_TRUE(AtBlockStart());
        EXPECT_TRUE(AtBlockStart());
        EXPECT_TRUE(BringToFront());
        EXPECT_TRUE(uitest::SendChord(keys));
    };
    const int nEffects = Effects(), nLinks = Links();

    SetBlockSeconds(1.0f);
    EXPECT_TRUE(refused({VK_CONTROL, 'Z'}, L"Veltaphon-frame-busy-undo"));
    EXPECT_TRUE(HasGain()) << "the undo was applied under a running block";
    EXPECT_TRUE(m_pView->m_pUnRedo->UndoEnable()) << "the step stays next";

    EXPECT_TRUE(refused({VK_CONTROL, 'N'}, L"Veltaphon-frame-busy-new", true));
    EXPECT_EQ(nEffects, Effects());
    EXPECT_EQ(nLinks, Links());
    EXPECT_EQ(strPath, pFile->m_strPath);
    EXPECT_TRUE(pFile->IsPrjModified()) << "the project is still the one the user had";

    EXPECT_TRUE(BringToFront());
    EXPECT_TRUE(uitest::SendChord({VK_CONTROL, 'A'}));
    EXPECT_TRUE(refused({VK_MENU, 'D'}, L"Veltaphon-frame-busy-disconnect"));
    EXPECT_EQ(nLinks, Links()) << "links cut under a running block";

    // Short blocks: the undo goes through; long ones refuse its redo; short again, the redo.
    typedOnShortBlocks({VK_CONTROL, 'Z'});
    EXPECT_TRUE(uitest::WaitFor([&] { return !HasGain(); }));
    SetBlockSeconds(1.0f);
    EXPECT_TRUE(refused({VK_CONTROL, 'Y'}, L"Veltaphon-frame-busy-redo"));
    EXPECT_FALSE(HasGain());
    typedOnShortBlocks({VK_CONTROL, 'Y'});
    EXPECT_TRUE(uitest::WaitFor([&] { return HasGain(); }));
    EXPECT_EQ(nEffects, Effects());
}
