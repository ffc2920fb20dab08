// The rack's tray icon on the real main window: its data, the clicks as the shell sends them
// (message 1280), the window and the VST level bars they toggle, and the menu of the project
// panes with a project opened from it.
#include <uitest/UiTest.h>

#include "FrameInput.h"
#include "RackFrameRig.h"

namespace {

const UINT kTrayMessage = WM_USER + 256;

// A menu as text: "name=id", "-" for a separator, "name[...]" for a submenu.
std::wstring Describe(HMENU hMenu)
{
    std::wstring text;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        wchar_t szName[128] = L"";
        GetMenuStringW(hMenu, i, szName, 128, MF_BYPOSITION);
        if (HMENU hSub = GetSubMenu(hMenu, i))
            text += std::wstring(szName) + L"[" + Describe(hSub) + L"]";
        else if (GetMenuState(hMenu, i, MF_BYPOSITION) & MF_SEPARATOR)
            text += L"-";
        else
            text += std::wstring(szName) + L"=" + std::to_wstring(GetMenuItemID(hMenu, i));
        text += L" ";
    }
    return text;
}

std::vector<std::wstring> Numbered(const wchar_t* pszStem, int nCount, const wchar_t* pszExtension)
{
    std::vector<std::wstring> files;
    for (int i = 1; i <= nCount; ++i)
        files.push_back(pszStem + std::to_wstring(i) + pszExtension);
    return files;
}

// Each time the frame's window was shown, counted on the test's thread.
int g_nFrameShows = 0;

LRESULT CALLBACK CountFrameShows(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION && pMsg->message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(pMsg->lParam)->flags & SWP_SHOWWINDOW)) {
        wchar_t szClass[32] = L"";
        GetClassNameW(pMsg->hwnd, szClass, 32);
        if (wcscmp(szClass, L"00D52D1506C11402CE1D") == 0)
            ++g_nFrameShows;
    }
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

class RackTrayTest : public RackFrameRig
{
protected:
    CRackTray& Tray() const { return Frame()->GetTray(); }
    LRESULT Click(UINT nMouseMessage, WPARAM nIconID = CRackTray::ICON_ID) const
    {
        return SendMessageW(FrameWnd(), kTrayMessage, nIconID, nMouseMessage);
    }
    std::wstring MenuText() const
    {
        CMenu menu;
        menu.CreatePopupMenu();
        Tray().BuildMenu(menu);
        const std::wstring text = Describe(menu.GetSafeHmenu());
        menu.DestroyMenu();
        return text;
    }
};

} // namespace

// The icon: added once with the window, its data as the shell gets it; a second icon of the same
// id is refused by the shell and does not count as added.
TEST_F(RackTrayTest, TheIconIsAddedWithItsDataAndCountsOnlyWhenTheShellTookIt)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame()->HasTrayIcon());
    const NOTIFYICONDATAW& data = Tray().GetIconData();
    EXPECT_EQ(sizeof(void*) == 4 ? 956u : sizeof(NOTIFYICONDATAW), data.cbSize);
    EXPECT_EQ(FrameWnd(), data.hWnd);
    EXPECT_EQ(127u, data.uID);
    EXPECT_EQ(7u, data.uFlags);
    EXPECT_EQ(1280u, data.uCallbackMessage);
    EXPECT_NE(HICON(NULL), data.hIcon);
    EXPECT_STREQ(L"Veltaphon", data.szTip);

    CRackTray second;
    second.AddIcon(Frame());
    EXPECT_FALSE(second.IsIconAdded());
    EXPECT_TRUE(Frame()->HasTrayIcon());
}

// A press and release on the icon hide a shown window (the level bars stop) and show a hidden one
// in front (they start again); a release alone does nothing; a minimised window comes back.
TEST_F(RackTrayTest, LeftClicksToggleTheWindowAndItsLevelBars)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(IsWindowVisible(FrameWnd()));
    const struct
    {
        const char* pszWhat;
        std::vector<UINT> messages;
        WPARAM nIconID;
        bool bVisible;
        std::vector<bool> levelBars;
    } steps[] = {
        {"a release alone", {WM_LBUTTONUP}, CRackTray::ICON_ID, true, {}},
        {"another icon", {WM_LBUTTONDOWN, WM_LBUTTONUP}, 5, true, {}},
        {"a click hides", {WM_LBUTTONDOWN, WM_LBUTTONUP}, CRackTray::ICON_ID, false, {false}},
        {"a release alone", {WM_LBUTTONUP}, CRackTray::ICON_ID, false, {false}},
        {"a click shows", {WM_LBUTTONDOWN, WM_LBUTTONUP}, CRackTray::ICON_ID, true, {false, true}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        for (UINT nMessage : step.messages)
            EXPECT_EQ(step.nIconID == CRackTray::ICON_ID ? 0 : 1, Click(nMessage, step.nIconID));
        EXPECT_EQ(step.bVisible, IsWindowVisible(FrameWnd()) != FALSE);
        EXPECT_EQ(step.levelBars, m_parts.m_levelBars);
    }
    EXPECT_TRUE(BringToFront()) << "the shown window is in front";

    ShowWindow(FrameWnd(), SW_MINIMIZE);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsIconic(FrameWnd()) != FALSE; }));
    Click(WM_LBUTTONDOWN);
    Click(WM_LBUTTONUP);
    EXPECT_FALSE(IsIconic(FrameWnd()));
    EXPECT_TRUE(IsWindowVisible(FrameWnd()));
    EXPECT_EQ((std::vector<bool>{false, true, true}), m_parts.m_levelBars);

    // The menu's show item, chosen with the pointer, shows the window without toggling it.
    Click(WM_LBUTTONDOWN);
    Click(WM_LBUTTONUP);
    ASSERT_FALSE(IsWindowVisible(FrameWnd()));
    for (const char* pszWhen : {"hidden", "shown"}) {
        SCOPED_TRACE(pszWhen);
        ASSERT_TRUE(frameinput::ChooseTrayMenuItem(FrameWnd(), CRackTray::ID_SHOW_WINDOW));
        uitest::PumpPending();   // the command the menu posted before it closed
        EXPECT_TRUE(IsWindowVisible(FrameWnd()));
    }
    EXPECT_EQ((std::vector<bool>{false, true, true, false, true}), m_parts.m_levelBars)
        << "the show item starts the bars the hide stopped, and only then";
    EXPECT_TRUE(uitest::SaveScreenshot(FrameWnd(), L"Veltaphon-tray-shown"));
}

// The menu lists the VST and the KX project panes group by group (an empty group has no entry;
// the KX ids follow the VST ones); a project chosen in it opens in the view of its kind.
TEST_F(RackTrayTest, TheMenuListsTheProjectPanesAndOpensTheChosenProject)
{
    WriteProjectList({{"Live", Numbered(L"Live", 3, L".spj")}, {"Studio", Numbered(L"Studio", 3, L".spj")}, {"Empty", {}}},
                     {{"Room", Numbered(L"Room", 2, L".hpj")}});
    ASSERT_TRUE(Start());
    const std::wstring expected =
        std::wstring(Text(345)) + L"[Live[Live1=22932 Live2=22933 Live3=22934 ] Studio[Studio1=22935 Studio2=22936 Studio3=22937 ] ] " +
        std::wstring(Text(29)) + L"[Room[Room1=22938 Room2=22939 ] ] - " + std::wstring(Text(216)) + L"=22911 " + std::wstring(Text(455)) + L"=22926 - " +
        std::wstring(Text(117)) + L"=22912 ";
    EXPECT_EQ(expected, MenuText());
    EXPECT_EQ(8u, Tray().GetMenuProjects().size());
    EXPECT_EQ(InFolder(L"Room1.hpj"), std::wstring(Tray().GetMenuProjects()[6].GetString()));

    // Right click, down to the second project of the first VST group, and choose it.
    ASSERT_TRUE(BringToFront());
    uitest::ModalScript script;
    script.When("the menu", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [] {
        const HWND hMenu = uitest::FindTopLevel(L"#32768", NULL);
        for (UINT vk : {VK_DOWN, VK_RIGHT, VK_RIGHT, VK_DOWN})
            uitest::PostKey(hMenu, vk);
    });
    script.When("the group open", [] { return uitest::CountTopLevel(L"#32768") >= 3; }, [] {
        uitest::PumpPending();
        EXPECT_TRUE(uitest::SaveScreenshot(GetDesktopWindow(), L"Veltaphon-traymenu"));
        uitest::PostKey(uitest::FindTopLevel(L"#32768", NULL), VK_RETURN);
    });
    script.Start();
    Click(WM_RBUTTONUP);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(uitest::WaitFor([&] { return !m_parts.m_pVst->m_opened.empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{InFolder(L"Live2.spj")}, m_parts.m_pVst->m_opened);
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pVst), Frame()->GetCurrentView());
    EXPECT_TRUE(Tray().GetMenuProjects().empty()) << "the list is let go once used";
}

// A listed file that is no project is answered with 166; the list stops before the frame's own
// commands at 23034, so at most 102 projects are listed: the tray is offered every command first
// and keeps the menu's projects until one is chosen, so a project listed under 23034 would open
// in place of the device manager whenever the main menu asks for it after a menu that chose none.
TEST_F(RackTrayTest, AListedFileThatIsNoProjectIsAnsweredAndTheListStopsBeforeTheFramesCommands)
{
    WriteProjectList({{"Notes", {L"notes.txt"}}, {"Many", Numbered(L"Many", 104, L".spj")}}, {{"Room", {L"Room.hpj"}}});
    ASSERT_TRUE(Start());
    const std::wstring menu = MenuText();
    EXPECT_NE(std::wstring::npos, menu.find(L"Many101=23033 ]"));
    EXPECT_EQ(std::wstring::npos, menu.find(L"Many102"));
    EXPECT_EQ(std::wstring::npos, menu.find(L"Room1="));
    ASSERT_EQ(size_t(CRackTray::MAX_PROJECTS), Tray().GetMenuProjects().size());
    EXPECT_EQ(102, CRackTray::MAX_PROJECTS);

    CCommandView* pCurrent = Frame()->GetCurrentView() == static_cast<CViewEx*>(m_parts.m_pKx) ? m_parts.m_pKx : m_parts.m_pVst;
    pCurrent->m_calls.clear();
    Command(CMainFrmDlg::ID_DEVICE_MANAGER);
    EXPECT_EQ(std::vector<std::string>{"ShowDeviceManageDlg"}, pCurrent->m_calls);
    EXPECT_TRUE(m_parts.m_pVst->m_opened.empty() && m_parts.m_pKx->m_opened.empty()) << "a project opened instead";

    uitest::ModalScript script;
    script.When("the answer", [&] {
        const HWND hBox = uitest::FindTopLevelStartingWith(Text(1));
        return hBox && uitest::FindDescendant(hBox, L"Static", Text(166)) != NULL;
    }, [&] { uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK); });
    script.Start();
    Command(CRackTray::ID_FIRST_PROJECT);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(m_parts.m_pVst->m_opened.empty());
    EXPECT_TRUE(m_parts.m_pKx->m_opened.empty());
}

// Set to start in the tray, the program starts with its icon only: the window is never shown,
// not even for a moment, until the icon's click brings it.
TEST_F(RackTrayTest, AStartIntoTheTrayNeverShowsTheWindow)
{
    CSettingConfig::m_ConfigData.m_StartToTray = 1;
    g_nFrameShows = 0;
    const HHOOK hHook = SetWindowsHookExW(WH_CALLWNDPROCRET, CountFrameShows, NULL, GetCurrentThreadId());
    ASSERT_TRUE(hHook);
    const bool bStarted = Start();
    UnhookWindowsHookEx(hHook);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(0, g_nFrameShows);
    EXPECT_FALSE(IsWindowVisible(FrameWnd()));
    EXPECT_TRUE(Frame()->HasTrayIcon());
    Click(WM_LBUTTONDOWN);
    Click(WM_LBUTTONUP);
    EXPECT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(FrameWnd()) != FALSE; }));
}
