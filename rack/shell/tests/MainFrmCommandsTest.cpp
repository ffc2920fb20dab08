// The main window's commands on the simulated card: every command reaches the current view of
// either side, with the toolbar refreshed; the update states; the pane and side commands; the
// drop of every command while a transfer runs; the default shortcuts with real keys; the
// shortcut texts in the tooltips; the toolbar switches; the main menu; the manuals.
#include <Language.h>
#include <PaneAudioTree.h>
#include <ResourceManager.h>
#include <SimWebBrowser.h>
#include <UIButton.h>
#include <UICommonBuilder.h>
#include <UITab.h>
#include <uitest/UiTest.h>

#include <fstream>
#include <functional>

#include "AccelText.h"
#include "FrameInput.h"
#include "RackFrameRig.h"
#include "ShortcutCmdTable.h"

namespace {

// A command's enable and check states as its update handler leaves them (-1: untouched).
struct CProbe : CCmdUI
{
    void Enable(BOOL bOn) override { nEnabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { nChecked = nCheck; }
    int nEnabled = -1;
    int nChecked = -1;
};

ACCEL Key(BYTE fModifiers, WORD vk, WORD cmd)
{
    return ACCEL{BYTE(SHORTCUT_BASE_FLAGS | fModifiers), vk, cmd};
}

bool BoxShows(const std::wstring& caption, const std::wstring& text)
{
    const HWND hBox = uitest::FindTopLevelStartingWith(caption.c_str());
    return hBox && uitest::FindDescendant(hBox, L"Static", text.c_str()) != NULL;
}

class MainFrmCommandsTest : public RackFrameRig
{
protected:
    CCommandView* SideView(int nSide) const { return nSide == CMainFrmDlg::SIDE_KX ? m_parts.m_pKx : m_parts.m_pVst; }
    void ClearCalls() const
    {
        m_parts.m_pKx->m_calls.clear();
        m_parts.m_pVst->m_calls.clear();
    }
    CProbe Update(UINT nID) const
    {
        CProbe probe;
        probe.m_nID = nID;
        probe.DoUpdate(Frame(), FALSE);
        return probe;
    }
    std::wstring Tip(int nID) const { return Control(nID)->GetToolTip().GetString(); }
    // The tip's text before its shortcuts.
    std::wstring BaseTip(int nID) const
    {
        const std::wstring tip = Tip(nID);
        return tip.substr(0, tip.find(L'('));
    }
};

const std::vector<std::string> kNone;

// Each command the frame hands to the current view: the view's operation, and whether the
// toolbar is refreshed after it.
const struct SRoute
{
    UINT nID;
    const char* pszCall;
    bool bRefresh;
} kRoutes[] = {
    {2000, "NewProject", true},          {2001, "OpenProject", true},        {2002, "SaveProject", true},
    {2025, "SaveProjectAs", true},       {2003, "OnEditUndo", true},         {2004, "OnEditRedo", true},
    {2005, "OnEditDelete", true},        {2006, "OnEditSideRoad", true},     {2007, "OnEditNoSideRoad", true},
    {2008, "OnEditDisconnect", true},    {2009, "OnEditReconnect", true},    {2010, "OnEditMute", true},
    {2011, "OnEditRespeak", true},       {2012, "OnMinSelectVst", true},     {2013, "OnMaxSelectVst", true},
    {2014, "OnPluginOnLeft", true},      {2015, "OnPluginOnTop", true},      {2016, "OnPluginLevelEq", true},
    {2017, "OnPluginVerEq", true},       {2018, "OnViewZoomIn", false},      {2019, "OnViewZoomOut", false},
    {2020, "OnViewNormal", false},       {2031, "OnShowAllObj", false},      {2021, "OnDrawBkGrid", true},
    {2022, "OnAutoAlign", true},         {2023, "OnMmMouseHand", true},      {2024, "OnMmMouseArrow", true},
    {2027, "OnShowViewMid", true},       {2028, "ShowAsioSettings", false},  {2029, "OnWholeAdjustPostion", true},
    {2030, "SaveEffectToDevice", false}, {2038, "OnEditCopy", false},        {2039, "OnEditPaste", false},
    {22788, "OnEditCancelSelect", true}, {57642, "OnEditSelectAll", true},   {22886, "OnMenuSnapShots", false},
    {23034, "ShowDeviceManageDlg", false}, {43005, "ToggleEditLock", false},
};

const SRoute* FindRoute(UINT nID)
{
    for (const SRoute& route : kRoutes) {
        if (route.nID == nID)
            return &route;
    }
    return NULL;
}

} // namespace

// Each command goes to the current view's operation; the ones that change the graph refresh the
// toolbar, handing the view the window's buttons.
TEST_F(MainFrmCommandsTest, EveryCommandReachesTheCurrentViewOnEitherSideAndRefreshesTheToolbar)
{
    ASSERT_TRUE(Start());
    for (int nSide : {CMainFrmDlg::SIDE_KX, CMainFrmDlg::SIDE_VST}) {
        SCOPED_TRACE(nSide == CMainFrmDlg::SIDE_KX ? "KX side" : "VST side");
        Frame()->SwitchSide(nSide, TRUE);
        CCommandView* pView = SideView(nSide);
        CCommandView* pOther = SideView(1 - nSide);
        ASSERT_EQ(static_cast<CViewEx*>(pView), Frame()->GetCurrentView());
        for (const auto& route : kRoutes) {
            SCOPED_TRACE(route.nID);
            ClearCalls();
            Command(route.nID);
            std::vector<std::string> expected{route.pszCall};
            if (route.bRefresh)
                expected.push_back("UpdateToolBar");
            EXPECT_EQ(expected, pView->m_calls);
            EXPECT_EQ(kNone, pOther->m_calls);
        }
        const SRackToolBar& toolbar = pView->m_lastToolBar;
        EXPECT_EQ(Control(2003), toolbar.pUndo);
        EXPECT_EQ(Control(2017), toolbar.pVerEq);
        EXPECT_EQ(Control(2021), toolbar.pGrid);
        EXPECT_EQ(Control(2022), toolbar.pGridDependent);
        EXPECT_EQ(Control(2023), toolbar.pHandTool);
        EXPECT_EQ(Control(2030), toolbar.pLast);

        // A project dialog that was cancelled leaves the toolbar as it was.
        ClearCalls();
        pView->m_bOpenAnswer = FALSE;
        Command(2001);
        EXPECT_EQ(std::vector<std::string>{"OpenProject"}, pView->m_calls);
        pView->m_bOpenAnswer = TRUE;

        // A toolbar button runs its command; the pane and side commands have no button.
        ClearCalls();
        Frame()->OnToolbarCommand(2005);
        Frame()->OnToolbarCommand(2036);
        EXPECT_EQ((std::vector<std::string>{"OnEditDelete", "UpdateToolBar"}), pView->m_calls);
        EXPECT_EQ(static_cast<CViewEx*>(pView), Frame()->GetCurrentView());
    }
}

// The update handlers give the current view's states; ASIO settings and the save to the card,
// and each plug-in manager, belong to one side.
TEST_F(MainFrmCommandsTest, UpdateHandlersGiveTheViewsStatesAndEachSidesOwnCommands)
{
    const UINT forwarded[] = {2003, 2004, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015,
                              2016, 2017, 2021, 2023, 2024, 22788, 57642, 22886, 43005};
    ASSERT_TRUE(Start());
    for (int nSide : {CMainFrmDlg::SIDE_KX, CMainFrmDlg::SIDE_VST}) {
        Frame()->SwitchSide(nSide, TRUE);
        for (int nState : {0, 1}) {
            SideView(nSide)->m_nState = nState;
            SideView(1 - nSide)->m_nState = 1 - nState;
            for (UINT nID : forwarded) {
                SCOPED_TRACE(nID);
                const CProbe probe = Update(nID);
                EXPECT_EQ(nState, probe.nEnabled);
                EXPECT_EQ(nState, probe.nChecked);
            }
        }
        EXPECT_EQ(-1, Update(2022).nEnabled) << "the grid alignment's handler leaves its state";
        EXPECT_EQ(-1, Update(2000).nEnabled) << "a new project has no state";
        const bool bKx = nSide == CMainFrmDlg::SIDE_KX;
        EXPECT_EQ(bKx ? 0 : 1, Update(2028).nEnabled) << "ASIO settings";
        EXPECT_EQ(bKx ? 1 : 0, Update(2030).nEnabled) << "the save to the card";
        EXPECT_EQ(bKx ? 1 : 0, Update(22823).nEnabled) << "the KX plug-in manager";
        EXPECT_EQ(bKx ? 0 : 1, Update(22824).nEnabled) << "the VST plug-in manager";
    }
}

// 2033 and 2034 show the project or plug-in pane of the side whose pane tab shows; 2035 and 2036
// switch the side.
TEST_F(MainFrmCommandsTest, PaneAndSideCommandsSwitchPanesAndSides)
{
    ASSERT_TRUE(Start());
    const struct
    {
        UINT nID;
        CMainFrmParts::Pane current, hidden;
        int nTab, nTabIndex;   // the pane tab and its selected item
    } steps[] = {
        {2034, CMainFrmParts::KX_PLUGIN_PANE, CMainFrmParts::KX_PROJECT_PANE, 10, 1},
        {2033, CMainFrmParts::KX_PROJECT_PANE, CMainFrmParts::KX_PLUGIN_PANE, 10, 0},
        {2036, CMainFrmParts::VST_PROJECT_PANE, CMainFrmParts::KX_PROJECT_PANE, 11, 0},
        {2034, CMainFrmParts::VST_PLUGIN_PANE, CMainFrmParts::VST_PROJECT_PANE, 11, 1},
        {2035, CMainFrmParts::KX_PROJECT_PANE, CMainFrmParts::VST_PLUGIN_PANE, 10, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nID);
        Command(step.nID);
        CPaneAudioTree* pCurrent = Frame()->GetPane(step.current);
        EXPECT_EQ(pCurrent, Frame()->GetCurrentPane());
        EXPECT_TRUE(pCurrent->IsWindowVisible());
        EXPECT_FALSE(Frame()->GetPane(step.hidden)->IsWindowVisible());
        EXPECT_EQ(pCurrent->m_Tree.GetSafeHwnd(), ::GetFocus());
        EXPECT_EQ(step.nTabIndex, static_cast<CUITab*>(Control(step.nTab))->GetSelectedItemIndex());
        const bool bKx = step.current <= CMainFrmParts::KX_PROJECT_PANE;
        EXPECT_EQ(static_cast<CViewEx*>(bKx ? m_parts.m_pKx : m_parts.m_pVst), Frame()->GetCurrentView());
    }
}

// While a transfer to the card runs, no command does anything; a toolbar button still reaches
// the view, whose operations refuse on their own.
TEST_F(MainFrmCommandsTest, EveryCommandIsDroppedWhileATransferRuns)
{
    ASSERT_TRUE(Start());
    uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);   // what the start left to do
    ClearCalls();
    SetSending(true);
    for (UINT nID : {2000u, 2003u, 2036u, 22788u, 43005u, 43466u})
        Command(nID);
    EXPECT_EQ(kNone, m_parts.m_pKx->m_calls);
    // The tray menu's show item, chosen with the pointer, leaves a hidden window hidden.
    ShowWindow(FrameWnd(), SW_HIDE);
    ASSERT_TRUE(frameinput::ChooseTrayMenuItem(FrameWnd(), CRackTray::ID_SHOW_WINDOW));
    uitest::PumpPending();   // the command the menu posted before it closed
    EXPECT_FALSE(IsWindowVisible(FrameWnd()));
    ShowWindow(FrameWnd(), SW_SHOW);
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pKx), Frame()->GetCurrentView());
    Frame()->OnToolbarCommand(2003);
    EXPECT_EQ((std::vector<std::string>{"OnEditUndo", "UpdateToolBar"}), m_parts.m_pKx->m_calls);

    SetSending(false);
    ClearCalls();
    Command(2000);
    EXPECT_EQ((std::vector<std::string>{"NewProject", "UpdateToolBar"}), m_parts.m_pKx->m_calls);
}

// A first start stores the 27 default shortcuts; real keys then drive the current view of either
// side, Escape both as a shortcut and as the cancel of the edit; with the switch off no key acts.
TEST_F(MainFrmCommandsTest, TheDefaultShortcutsDriveTheCurrentViewAndTheSwitchTurnsThemOff)
{
    ASSERT_EQ(0, CSettingConfig::m_ConfigData.m_Count);
    ASSERT_TRUE(Start());
    ACCEL defaults[SHORTCUT_RECORD_MAX] = {};
    const int nDefaults = LoadDefaultShortcutRecords(defaults);
    ASSERT_EQ(27, nDefaults);
    const CConfigData& config = CSettingConfig::m_ConfigData;
    ASSERT_EQ(27, config.m_Count);
    EXPECT_EQ(0, memcmp(defaults, config.m_ShortcutRecords, sizeof(defaults)));
    ASSERT_TRUE(BringToFront());

    const struct
    {
        std::initializer_list<UINT> keys;
        std::vector<std::string> calls;
    } presses[] = {
        {{VK_CONTROL, 'N'}, {"NewProject", "UpdateToolBar"}},
        {{VK_CONTROL, 'Z'}, {"OnEditUndo", "UpdateToolBar"}},
        {{VK_MENU, VK_BACK}, {"OnEditUndo", "UpdateToolBar"}},
        {{VK_DELETE}, {"OnEditDelete", "UpdateToolBar"}},
        {{VK_ESCAPE}, {"OnEditCancelSelect", "UpdateToolBar", "OnEditCancelSelect", "CancelHandTool", "UpdateToolBar"}},
    };
    for (int nSide : {CMainFrmDlg::SIDE_KX, CMainFrmDlg::SIDE_VST}) {
        Frame()->SwitchSide(nSide, TRUE);
        CCommandView* pView = SideView(nSide);
        for (const auto& press : presses) {
            SCOPED_TRACE(press.calls.front());
            ClearCalls();
            uitest::SendChord(press.keys);
            EXPECT_TRUE(uitest::WaitFor([&] { return pView->m_calls.size() >= press.calls.size(); }));
            EXPECT_EQ(press.calls, pView->m_calls);
            EXPECT_EQ(kNone, SideView(1 - nSide)->m_calls);
        }
    }

    CSettingConfig::m_ConfigData.m_bShortcutEnable = 0;
    Frame()->BuildAcceleratorTable();
    EXPECT_EQ(NULL, Frame()->GetAcceleratorTable());
    ClearCalls();
    uitest::SendChord({VK_CONTROL, 'N'});
    uitest::SendChord({VK_ESCAPE});   // acts without the shortcuts too: the proof that Ctrl+N had its turn
    EXPECT_TRUE(uitest::WaitFor([&] { return m_parts.m_pVst->m_calls.size() >= 3; }));
    EXPECT_EQ((std::vector<std::string>{"OnEditCancelSelect", "CancelHandTool", "UpdateToolBar"}), m_parts.m_pVst->m_calls);
}

// The tooltips name the shortcuts: two of one command together, the zoom's wheel, the pane tab
// items, the side items and the control panel button; rebuilt from the records when asked.
TEST_F(MainFrmCommandsTest, TooltipsNameTheShortcutsOfTheirCommands)
{
    ASSERT_TRUE(Start());
    auto named = [](std::initializer_list<ACCEL> keys) {
        std::wstring text;
        for (const ACCEL& key : keys)
            text += std::wstring(text.empty() ? L"" : L"  ") + GetAccelText(key).GetString();
        return L"(" + text + L")";
    };
    const std::wstring undoBase = BaseTip(2003);
    ASSERT_FALSE(undoBase.empty());
    const struct
    {
        int nControl;
        std::wstring tip;
    } tips[] = {
        {2003, undoBase + named({Key(FALT, VK_BACK, 2003), Key(FCONTROL, 'Z', 2003)})},
        {2025, BaseTip(2025) + named({Key(FCONTROL | FSHIFT, 'S', 2025)})},
        {2018, BaseTip(2018) + L"(Ctrl+" + std::wstring(Text(456)) + L")"},
        {2019, BaseTip(2019) + L"(Ctrl+" + std::wstring(Text(457)) + L")"},
        {2012, BaseTip(2012)},
        {4, std::wstring(Control(4)->GetText()) + named({Key(FCONTROL, '1', 2033)})},
        {2, std::wstring(Control(2)->GetText()) + named({Key(FCONTROL, '1', 2033)})},
        {3, std::wstring(Control(3)->GetText()) + named({Key(FCONTROL, '2', 2034)})},
        {1, std::wstring(Control(1)->GetText()) + named({Key(FCONTROL, '2', 2034)})},
        {18, std::wstring(Text(245)) + named({Key(FCONTROL, '3', 2035)})},
        {19, std::wstring(Text(344)) + named({Key(FCONTROL, '4', 2036)})},
        {29, std::wstring(Text(87)) + named({Key(FCONTROL, VK_F2, 2037)})},
    };
    for (const auto& tip : tips) {
        SCOPED_TRACE(tip.nControl);
        EXPECT_EQ(tip.tip, Tip(tip.nControl));
    }

    // The pointer on the undo button shows its tip.
    ASSERT_TRUE(BringToFront());
    CRect rcUndo = Control(2003)->GetRect();
    POINT pt = rcUndo.CenterPoint();
    ClientToScreen(FrameWnd(), &pt);
    HWND hTip = NULL;
    EXPECT_TRUE(uitest::WaitFor([&] {
        uitest::SendMove(POINT{pt.x + 1, pt.y});
        uitest::SendMove(pt);
        hTip = uitest::FindTopLevel(TOOLTIPS_CLASSW, NULL);
        return hTip != NULL;
    }));
    EXPECT_TRUE(uitest::SaveScreenshot(GetDesktopWindow(), L"Veltaphon-tooltip"));
    uitest::SendMove(POINT{0, 0});

    // New records: the texts follow at once, and a command without a record loses its shortcut.
    CConfigData& config = CSettingConfig::m_ConfigData;
    const std::wstring newBase = BaseTip(2000);
    for (ACCEL& record : config.m_ShortcutRecords)
        record = ACCEL();
    config.m_ShortcutRecords[0] = Key(FCONTROL | FSHIFT, 'U', 2003);
    config.m_Count = 1;
    Frame()->UpdateShortcutTips();
    EXPECT_EQ(undoBase + named({Key(FCONTROL | FSHIFT, 'U', 2003)}), Tip(2003));
    EXPECT_EQ(newBase, Tip(2000));
    EXPECT_EQ(std::wstring(Text(245)), Tip(18));
}

// [ToolBarSetting] shows and hides the buttons, and the row closes up.
TEST_F(MainFrmCommandsTest, ToolbarSettingShowsAndHidesButtons)
{
    ASSERT_TRUE(Start());
    CConfigData& config = CSettingConfig::m_ConfigData;
    const struct
    {
        int CConfigData::*pSwitch;
        int nID;
    } buttons[] = {{&CConfigData::m_NewPrj, 2000}, {&CConfigData::m_Undo, 2003}, {&CConfigData::m_MinSelect, 2012},
                   {&CConfigData::m_ZoomIn, 2018}, {&CConfigData::m_Adjust, 2029}, {&CConfigData::m_DwonLoadEffect, 2030},
                   {&CConfigData::m_AddText, 2032}};
    for (int nFirst : {0, 1}) {
        int nSwitch = nFirst;
        for (const auto& button : buttons) {
            config.*button.pSwitch = nSwitch;
            nSwitch = 1 - nSwitch;
        }
        Frame()->ApplyToolbarSetting();
        int nRight = 0;
        for (const auto& button : buttons) {
            SCOPED_TRACE(button.nID);
            CUIControl* pButton = Control(button.nID);
            const bool bShown = config.*button.pSwitch == 1;
            EXPECT_EQ(bShown, pButton->IsVisible());
            if (!bShown)
                continue;
            EXPECT_FALSE(pButton->GetRect().IsRectEmpty());
            EXPECT_GT(pButton->GetRect().left, nRight) << "in order, without overlap";
            nRight = pButton->GetRect().right;
        }
    }
}

// The main menu offers the plug-in manager of the current side only.
TEST_F(MainFrmCommandsTest, MainMenuGreysThePluginManagerOfTheOtherSide)
{
    ASSERT_TRUE(Start());
    for (int nSide : {CMainFrmDlg::SIDE_KX, CMainFrmDlg::SIDE_VST}) {
        Frame()->SwitchSide(nSide, TRUE);
        UINT nVstState = 0, nKxState = 0;
        uitest::ModalScript script;
        script.When("the menu", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [&] {
            const HMENU hMenu = reinterpret_cast<HMENU>(SendMessageW(uitest::FindTopLevel(L"#32768", NULL), MN_GETHMENU, 0, 0));
            nVstState = GetMenuState(hMenu, 22824, MF_BYCOMMAND);
            nKxState = GetMenuState(hMenu, 22823, MF_BYCOMMAND);
            EndMenu();
        });
        script.Start();
        Frame()->ShowMainMenu();
        EXPECT_TRUE(script.Finished()) << script.Failure();
        const bool bKx = nSide == CMainFrmDlg::SIDE_KX;
        EXPECT_EQ(bKx, (nVstState & MF_GRAYED) != 0);
        EXPECT_EQ(!bKx, (nKxState & MF_GRAYED) != 0);
    }
}

namespace {

struct SViewerCall
{
    std::wstring file;
    UINT uCommand;
};
std::vector<SViewerCall> g_viewerCalls;
bool g_bViewerOpens = true;

std::vector<HWND> g_viewerWindows;

// Shows a topic in a window of its own; closing all (no file) destroys every window it made.
HWND WINAPI RecordingViewer(HWND, LPCWSTR pszFile, UINT uCommand, DWORD_PTR)
{
    g_viewerCalls.push_back({pszFile ? pszFile : L"", uCommand});
    if (uCommand == CHtmlHelpViewer::CLOSE_ALL) {
        for (HWND hWnd : g_viewerWindows)
            DestroyWindow(hWnd);
        g_viewerWindows.clear();
        return NULL;
    }
    if (!g_bViewerOpens)
        return NULL;
    g_viewerWindows.push_back(CreateWindowW(L"Static", L"manual", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, NULL, NULL, NULL, NULL));
    return g_viewerWindows.back();
}

} // namespace

// The manuals: a missing file is reported with 471; the viewer shows the file as a topic, and a
// second call brings its kept window back; a viewer that opens nothing is reported with 472.
TEST_F(MainFrmCommandsTest, ManualsReportAMissingFileAndKeepTheirHelpWindow)
{
    const std::wstring documents = std::wstring(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\documents";
    const bool bMadeFolder = CreateDirectoryW(documents.c_str(), NULL) != FALSE;
    const std::wstring first = CRackManuals::PathOf(CRackManuals::FIRST).GetString();
    const std::wstring second = CRackManuals::PathOf(CRackManuals::SECOND).GetString();
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(second.c_str())) << "no manual is shipped to the tests";
    g_viewerCalls.clear();
    CHtmlHelpViewer::s_pfnTestViewer.Set(&RecordingViewer);
    ASSERT_TRUE(Start());

    auto answered = [&](const std::wstring& text, const std::function<void()>& ask) {
        uitest::ModalScript script;
        script.When("the box", [&] { return BoxShows(Text(1), text); },
                    [&] { uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK); });
        script.Start();
        ask();
        return script.Finished();
    };
    HELPINFO help = {sizeof(HELPINFO)};
    EXPECT_TRUE(answered(std::wstring(Text(471)) + Text(470), [&] { SendMessageW(FrameWnd(), WM_HELP, 0, LPARAM(&help)); }));
    EXPECT_TRUE(g_viewerCalls.empty());

    std::ofstream(second.c_str()) << "";
    SendMessageW(FrameWnd(), WM_HELP, 0, LPARAM(&help));
    ASSERT_EQ(1u, g_viewerCalls.size());
    EXPECT_EQ(second, g_viewerCalls[0].file);
    EXPECT_EQ(0u, g_viewerCalls[0].uCommand) << "display the topic";
    const HWND hHelp = Frame()->GetManuals().GetHelpWindow(CRackManuals::SECOND);
    ASSERT_TRUE(IsWindow(hHelp));
    ShowWindow(hHelp, SW_HIDE);
    Command(43466);
    EXPECT_EQ(1u, g_viewerCalls.size()) << "the kept window, no second viewer";
    EXPECT_TRUE(IsWindowVisible(hHelp));

    std::ofstream(first.c_str()) << "";
    g_bViewerOpens = false;
    EXPECT_TRUE(answered(std::wstring(Text(472)) + Text(473), [&] { Command(43464); }));
    EXPECT_EQ(first, g_viewerCalls.back().file);
    // The system's viewer renders nothing here: it too is reported.
    CHtmlHelpViewer::s_pfnTestViewer.Set(NULL);
    EXPECT_TRUE(answered(std::wstring(Text(472)) + Text(473), [&] { Command(43464); }));

    g_bViewerOpens = true;
    DestroyWindow(hHelp);
    g_viewerWindows.clear();
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
    if (bMadeFolder)
        RemoveDirectoryW(documents.c_str());
}

// The rack's end closes the help windows its viewer opened (the viewer's library goes after them);
// a rack that showed no manual asks its viewer nothing.
TEST_F(MainFrmCommandsTest, TheRacksEndClosesItsHelpWindows)
{
    const std::wstring documents = std::wstring(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\documents";
    const bool bMadeFolder = CreateDirectoryW(documents.c_str(), NULL) != FALSE;
    const std::wstring second = CRackManuals::PathOf(CRackManuals::SECOND).GetString();
    std::ofstream(second.c_str()) << "";
    CHtmlHelpViewer::s_pfnTestViewer.Set(&RecordingViewer);
    for (const bool bShown : {false, true}) {
        SCOPED_TRACE(bShown ? "a manual shown" : "no manual");
        g_viewerCalls.clear();
        ASSERT_TRUE(Start());
        if (bShown)
            Command(43466);
        const HWND hHelp = Frame()->GetManuals().GetHelpWindow(CRackManuals::SECOND);
        EXPECT_EQ(bShown, IsWindowVisible(hHelp) != FALSE);
        Stop();
        EXPECT_FALSE(IsWindow(hHelp)) << "no help window outlives the rack";
        ASSERT_EQ(bShown ? 2u : 0u, g_viewerCalls.size());
        if (bShown)
            EXPECT_EQ(UINT(CHtmlHelpViewer::CLOSE_ALL), g_viewerCalls[1].uCommand);
    }
    CHtmlHelpViewer::s_pfnTestViewer.Set(NULL);
    DeleteFileW(second.c_str());
    if (bMadeFolder)
        RemoveDirectoryW(documents.c_str());
}

// The update check when the updater's copy in the temporary folder cannot be made (another
// program holds an old copy open there): the user hears which file is in the way.
TEST_F(MainFrmCommandsTest, TheUpdateCheckSaysWhenTheUpdatersCopyCannotBeMade)
{
    const std::wstring updater = std::wstring(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\upgrade.exe";
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(updater.c_str())) << "no updater is shipped to the tests";
    wchar_t szTemp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring copy = std::wstring(szTemp) + L"upgrade.exe";
    std::ofstream(updater.c_str()) << "an updater";
    ASSERT_TRUE(Start());
    auto told = [&](int nText, const wchar_t* pszPicture) {
        CString strText;
        strText.Format(Text(nText), copy.c_str());
        uitest::ModalScript script;
        script.When("the box", [&] { return BoxShows(Text(1), strText.GetString()); }, [&] {
            const HWND hBox = uitest::FindTopLevelStartingWith(Text(1));
            EXPECT_TRUE(uitest::SaveScreenshot(hBox, pszPicture));
            uitest::PostButtonClick(hBox, IDOK);
        });
        script.Start();
        Command(43480);
        return script.Finished();
    };
    ASSERT_TRUE(CopyFileW(updater.c_str(), copy.c_str(), FALSE));
    HANDLE hHeld = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    EXPECT_TRUE(told(565, L"Veltaphon-update-blocked"));
    CloseHandle(hHeld);
    DeleteFileW(updater.c_str());
    DeleteFileW(copy.c_str());
}

// The video tutorial: the page beside the program in a modal web page dialog titled 514.
TEST_F(MainFrmCommandsTest, VideoTutorialShowsItsPageBesideTheProgram)
{
    auto registerServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        GetProcAddress(GetModuleHandleW(L"QX47SimWebBrowser.dll"), "DllRegisterServer"));
    ASSERT_NE(nullptr, registerServer);
    ASSERT_EQ(S_OK, registerServer());
    SimBrowserClearLog();
    ASSERT_TRUE(Start());
    const std::wstring page = std::wstring(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\data\\videotutorial.html";
    std::wstring log;
    RECT rc = {};
    uitest::ModalScript script;
    script.When("the page", [&] { return uitest::FindTopLevel(NULL, Text(514)) && SimBrowserCompletions() >= 2; }, [&] {
        std::wstring text(SimBrowserLog(nullptr, 0) + 1, L'\0');
        SimBrowserLog(&text[0], int(text.size()));
        log = text;
        const HWND hDlg = uitest::FindTopLevel(NULL, Text(514));
        GetWindowRect(hDlg, &rc);
        EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Veltaphon-frame-video-tutorial"));
        PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    script.Start();
    Command(43478);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_NE(std::wstring::npos, log.find(L"Navigate " + page)) << std::string(CW2A(log.c_str()));
    EXPECT_EQ(CSize(500, 600), CRect(rc).Size());
    EXPECT_TRUE(uitest::WaitFor([] { return !SimBrowserExists(); }));
}

namespace {

// Types the shortcut of a stored record through the display.
void TypeShortcut(const ACCEL& record)
{
    const UINT vk = record.key;
    switch (record.fVirt & (FCONTROL | FSHIFT | FALT)) {
    case FCONTROL: uitest::SendChord({VK_CONTROL, vk}); break;
    case FCONTROL | FSHIFT: uitest::SendChord({VK_CONTROL, VK_SHIFT, vk}); break;
    case FSHIFT: uitest::SendChord({VK_SHIFT, vk}); break;
    case FALT: uitest::SendChord({VK_MENU, vk}); break;
    default: uitest::SendChord({vk}); break;
    }
}

} // namespace

// Every toolbar button clicked with the pointer and every default shortcut typed reach their
// command on the running frame: the current view's operation with the toolbar's refresh, the text
// note dialog, the panes and the sides. (The control panel's shortcut and button start a program:
// MainFrmDeviceTest.)
TEST_F(MainFrmCommandsTest, EveryToolbarButtonAndEveryDefaultShortcutReachesItsCommand)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    ASSERT_TRUE(Start());
    for (int CConfigData::*pSwitch : {&CConfigData::m_MinSelect, &CConfigData::m_MaxSelect, &CConfigData::m_LeftAlign,
                                      &CConfigData::m_TopAlign, &CConfigData::m_LevelEQ, &CConfigData::m_VerEQ,
                                      &CConfigData::m_Adjust, &CConfigData::m_DwonLoadEffect})
        config.*pSwitch = 1;
    Frame()->ApplyToolbarSetting();
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, TRUE);
    const HWND hFrame = FrameWnd();
    // Wide enough for every button: at the first start's width the last ones lie past the edge.
    SetWindowPos(hFrame, NULL, 0, 0, 1200, 700, SWP_NOZORDER);
    CRect client;
    GetClientRect(hFrame, &client);
    ASSERT_TRUE(uitest::WaitFor([&] { return Control(2032) && Control(2032)->GetRect().right < client.right; }));
    // Runs the input, then waits for what the current view (or the window) shows of it.
    auto expectCalls = [&](CCommandView* pView, const std::vector<std::string>& calls, const std::function<void()>& input) {
        ClearCalls();
        ASSERT_TRUE(BringToFront());
        input();
        EXPECT_TRUE(uitest::WaitFor([&] { return pView->m_calls.size() >= calls.size(); }));
        EXPECT_EQ(calls, pView->m_calls);
    };
    // The view operation of the command, with the toolbar's refresh where it has one.
    auto expectRoute = [&](CCommandView* pView, UINT nID, const std::function<void()>& input) {
        const SRoute* pRoute = FindRoute(nID);
        ASSERT_TRUE(pRoute != NULL);
        std::vector<std::string> calls{pRoute->pszCall};
        if (pRoute->bRefresh)
            calls.push_back("UpdateToolBar");
        expectCalls(pView, calls, input);
    };
    auto expectNoteDialog = [&](const std::function<void()>& input) {
        uitest::ModalScript script;
        script.When("the note dialog", [] { return uitest::FindTopLevel(NULL, Text(360)) != NULL; },
                    [] {
                        const HWND hNote = uitest::FindTopLevel(NULL, Text(360));
                        RedrawWindow(hNote, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                        EXPECT_TRUE(uitest::SaveScreenshot(hNote, L"Veltaphon-toolbar-note"));
                        uitest::PostButtonClick(hNote, IDCANCEL);
                    });
        script.Start();
        ASSERT_TRUE(BringToFront());
        input();
        EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
        script.Stop();
    };

    int nButtons = 0;
    for (int nID = CMainFrmDlg::TOOL_FIRST; nID < CMainFrmDlg::TOOL_FIRST + CMainFrmDlg::TOOL_COUNT; ++nID) {
        CUIControl* pButton = Control(nID);
        if (!pButton || !pButton->IsVisible())
            continue;
        SCOPED_TRACE(nID);
        ++nButtons;
        EXPECT_TRUE(CRect(client).PtInRect(pButton->GetRect().CenterPoint())) << "a button the user cannot reach";
        auto click = [&] { EXPECT_TRUE(frameinput::ClickControl(hFrame, Control(nID))); };
        if (nID == 2032) {
            expectNoteDialog(click);
            continue;
        }
        expectRoute(m_parts.m_pKx, UINT(nID), click);
    }
    EXPECT_EQ(30, nButtons) << "every button the toolbar settings switch";

    ACCEL records[SHORTCUT_RECORD_MAX] = {};
    const int nRecords = LoadDefaultShortcutRecords(records);
    ASSERT_EQ(27, nRecords);
    for (int i = 0; i < nRecords; ++i) {
        const ACCEL& record = records[i];
        SCOPED_TRACE(GetAccelText(record).GetString());
        const UINT nID = record.cmd;
        auto type = [&] { TypeShortcut(record); };
        if (nID == 2037)
            continue;
        if (nID == 2035 || nID == 2036) {
            const bool bKx = nID == 2035;
            Frame()->SwitchSide(bKx ? CMainFrmDlg::SIDE_VST : CMainFrmDlg::SIDE_KX, TRUE);
            ASSERT_TRUE(BringToFront());
            type();
            EXPECT_TRUE(uitest::WaitFor([&] { return Frame()->GetCurrentView() == SideView(bKx ? CMainFrmDlg::SIDE_KX : CMainFrmDlg::SIDE_VST); }));
            continue;
        }
        if (nID == 2033 || nID == 2034) {
            CPaneAudioTree* pPane = Frame()->GetPane(nID == 2033 ? CMainFrmParts::KX_PROJECT_PANE : CMainFrmParts::KX_PLUGIN_PANE);
            Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, TRUE);
            Command(nID == 2033 ? 2034 : 2033);   // the other pane first
            ASSERT_TRUE(BringToFront());
            type();
            EXPECT_TRUE(uitest::WaitFor([&] { return pPane->IsWindowVisible() && Frame()->GetCurrentPane() == pPane; }));
            continue;
        }
        CCommandView* pView = static_cast<CCommandView*>(Frame()->GetCurrentView());
        if (nID == 22788) {
            // Escape also cancels the edit on its own.
            expectCalls(pView, {"OnEditCancelSelect", "UpdateToolBar", "OnEditCancelSelect", "CancelHandTool", "UpdateToolBar"}, type);
            continue;
        }
        expectRoute(pView, nID, type);
    }
}

// The items of the main menu, chosen with the pointer from the caption's menu button, open what
// they name: the plug-in manager of the current side (the program's own views, whose kind names
// the manager), the settings, the manuals (missing here: reported), the update check (no updater
// here: reported) and the about box.
TEST_F(MainFrmCommandsTest, EveryMainMenuItemChosenWithThePointerOpensItsWindow)
{
    m_bOwnViews = true;
    const std::wstring updater = std::wstring(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\upgrade.exe";
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(updater.c_str())) << "no updater is shipped to the tests";
    ASSERT_TRUE(Start());
    const HWND hFrame = FrameWnd();
    auto box = [](const std::wstring& text) {
        return [text] {
            const HWND hBox = uitest::FindTopLevelStartingWith(Text(1));
            return hBox && uitest::FindDescendant(hBox, L"Static", text.c_str()) != NULL ? hBox : HWND(NULL);
        };
    };
    auto titled = [](const std::wstring& title) {
        return [title] { return uitest::FindTopLevelStartingWith(title.c_str()); };
    };
    const struct
    {
        const char* pszWhat;
        int nSide;
        bool bHelp;                          // in the help submenu
        UINT nID;
        std::function<HWND()> findWindow;    // what the item opens
        int nClose;                          // the button that closes it
    } items[] = {
        {"VST plug-in manager", CMainFrmDlg::SIDE_VST, false, 22824, titled(Text(460)), IDCANCEL},
        {"KX plug-in manager", CMainFrmDlg::SIDE_KX, false, 22823, titled(Text(459)), IDCANCEL},
        {"settings", CMainFrmDlg::SIDE_KX, false, 22926, titled(Text(455)), IDCANCEL},
        {"first manual", CMainFrmDlg::SIDE_KX, true, 43464, box(std::wstring(Text(471)) + Text(473)), IDOK},
        {"second manual", CMainFrmDlg::SIDE_KX, true, 43466, box(std::wstring(Text(471)) + Text(470)), IDOK},
        {"update", CMainFrmDlg::SIDE_KX, true, 43480, box(Text(517)), IDOK},
        {"about", CMainFrmDlg::SIDE_KX, true, 57664, titled(Text(454)), IDOK},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.pszWhat);
        Frame()->SwitchSide(item.nSide, TRUE);
        HMENU hHelp = NULL;
        bool bOpened = false;
        UINT nState = 0;
        uitest::ModalScript script;
        script.When("the main menu", [] { return frameinput::OpenMenu() != NULL; }, [&] {
            const HMENU hMain = frameinput::OpenMenu();
            nState = GetMenuState(hMain, item.nID, MF_BYCOMMAND);
            if (!item.bHelp) {
                EXPECT_TRUE(frameinput::ClickMenuItem(hMain, frameinput::MenuPosition(hMain, item.nID)));
                return;
            }
            const int nHelp = GetMenuItemCount(hMain) - 1;
            hHelp = GetSubMenu(hMain, nHelp);
            EXPECT_TRUE(frameinput::ClickMenuItem(hMain, nHelp));
        });
        if (item.bHelp) {
            script.When("the help submenu", [&] { return hHelp && frameinput::MenuWindowOf(hHelp) != NULL; }, [&] {
                EXPECT_TRUE(frameinput::ClickMenuItem(hHelp, frameinput::MenuPosition(hHelp, item.nID)));
            });
        }
        script.When("its window", [&] { return item.findWindow() != NULL && IsWindowVisible(item.findWindow()); }, [&] {
            bOpened = true;
            const HWND hWindow = item.findWindow();
            RedrawWindow(hWindow, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            const std::wstring picture = L"Veltaphon-mainmenu-" + std::to_wstring(item.nID);
            EXPECT_TRUE(uitest::SaveScreenshot(hWindow, picture.c_str()));
            uitest::PostButtonClick(hWindow, item.nClose);
        });
        // A window the button did not close fails the step, and the script cancels it.
        script.When("its window closed", [&] { return item.findWindow() == NULL; }, [] {});
        script.Start();
        ASSERT_TRUE(BringToFront());
        ASSERT_TRUE(frameinput::ClickControl(hFrame, Control(UIID_OPTION)));
        EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished() && item.findWindow() == NULL; })) << script.Failure();
        script.Stop();
        EXPECT_TRUE(bOpened) << "menu state " << nState;
    }
}
