// Commands go to the view first, then its frame, then the application; ON_UPDATE_COMMAND_UI
// handlers along the same route enable and check menu items when a menu drops down, and tool
// strip controls when their owner asks.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"

namespace
{
enum
{
    ID_VIEW_ONLY = 100,     // handled by the view (the frame has a handler too)
    ID_FRAME_ONLY = 101,
    ID_APP_ONLY = 102,
    ID_NOBODY = 103,
    ID_VIEW_PASSES = 104,   // the view's update handler passes it on to the frame
};

class CRoutingApp : public CWinApp
{
public:
    std::string m_log;
    afx_msg void OnAppCommand() { m_log += "app "; }
    afx_msg void OnUpdateApp(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
    ON_COMMAND(ID_APP_ONLY, &CRoutingApp::OnAppCommand)
    ON_UPDATE_COMMAND_UI(ID_APP_ONLY, &CRoutingApp::OnUpdateApp)
END_MESSAGE_MAP()

class CView : public CWnd
{
public:
    std::string* m_pLog = NULL;
    afx_msg void OnViewCommand() { *m_pLog += "view "; }
    afx_msg void OnUpdateView(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdatePasses(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_COMMAND(ID_VIEW_ONLY, &CView::OnViewCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ONLY, &CView::OnUpdateView)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PASSES, &CView::OnUpdatePasses)
END_MESSAGE_MAP()

// A frame in the framework's manner: its view sees each command before the frame does.
class CFrame : public CWnd
{
public:
    CView m_view;
    std::string m_log;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (m_view.m_hWnd != NULL && m_view.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    afx_msg void OnFrameCommand() { m_log += "frame "; }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFrame, CWnd)
    ON_COMMAND(ID_VIEW_ONLY, &CFrame::OnFrameCommand)
    ON_COMMAND(ID_FRAME_ONLY, &CFrame::OnFrameCommand)
    ON_UPDATE_COMMAND_UI(ID_FRAME_ONLY, &CFrame::OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PASSES, &CFrame::OnUpdateChecked)
END_MESSAGE_MAP()

class CommandRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pApp = new CRoutingApp;   // the program's application object while the test runs
        ASSERT_EQ(m_pApp, AfxGetApp());
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
        ASSERT_TRUE(m_frame.m_view.Create(NULL, L"view", WS_VISIBLE, CRect(0, 0, 100, 100), &m_frame, 1));
        m_frame.m_view.m_pLog = &m_frame.m_log;
    }
    void TearDown() override
    {
        m_frame.DestroyWindow();
        delete m_pApp;
    }
    std::string Route(UINT nID)
    {
        m_frame.m_log.clear();
        m_pApp->m_log.clear();
        ::SendMessageW(m_frame.m_hWnd, WM_COMMAND, nID, 0);
        return m_frame.m_log + m_pApp->m_log;
    }

    CRoutingApp* m_pApp = NULL;
    CFrame m_frame;
};
} // namespace

TEST_F(CommandRoutingTest, ViewThenFrameThenApplication)
{
    EXPECT_EQ("view ", Route(ID_VIEW_ONLY));
    EXPECT_EQ("frame ", Route(ID_FRAME_ONLY));
    EXPECT_EQ("app ", Route(ID_APP_ONLY));
    EXPECT_EQ("", Route(ID_NOBODY));
    // A child window does not hand unhandled commands to the application.
    m_pApp->m_log.clear();
    ::SendMessageW(m_frame.m_view.m_hWnd, WM_COMMAND, ID_APP_ONLY, 0);
    EXPECT_EQ("", m_pApp->m_log);
}

TEST_F(CommandRoutingTest, MenuItemsFollowTheUpdateHandlersWhenTheMenuDropsDown)
{
    HMENU hMenu = ::CreatePopupMenu();
    for (UINT nID = ID_VIEW_ONLY; nID <= ID_VIEW_PASSES; nID++)
        ::AppendMenuW(hMenu, MF_STRING, nID, L"item");
    ::AppendMenuW(hMenu, MF_SEPARATOR, 0, NULL);
    ::SendMessageW(m_frame.m_hWnd, WM_INITMENUPOPUP, (WPARAM)hMenu, MAKELPARAM(0, FALSE));

    struct
    {
        UINT nID;
        bool bGrayed;
        bool bChecked;
    } expected[] = {
        {ID_VIEW_ONLY, true, false},     // the view's handler, not the frame's
        {ID_FRAME_ONLY, false, true},
        {ID_APP_ONLY, true, false},
        {ID_NOBODY, false, false},       // no handler: left as it was
        {ID_VIEW_PASSES, false, true},   // the view passed it on to the frame
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.nID);
        UINT nState = ::GetMenuState(hMenu, e.nID, MF_BYCOMMAND);
        EXPECT_EQ(e.bGrayed, (nState & MF_GRAYED) != 0);
        EXPECT_EQ(e.bChecked, (nState & MF_CHECKED) != 0);
    }
    ::DestroyMenu(hMenu);
}

TEST_F(CommandRoutingTest, ToolStripControlsFollowTheUpdateHandlersWhenAsked)
{
    CWnd strip;
    ASSERT_TRUE(strip.Create(NULL, L"strip", WS_VISIBLE, CRect(0, 100, 300, 130), &m_frame, 2));
    HWND hView = ::CreateWindowW(L"BUTTON", L"v", WS_CHILD | BS_PUSHBUTTON, 0, 0, 30, 20, strip.m_hWnd, (HMENU)ID_VIEW_ONLY, NULL, NULL);
    HWND hFrame = ::CreateWindowW(L"BUTTON", L"f", WS_CHILD | BS_AUTOCHECKBOX, 40, 0, 30, 20, strip.m_hWnd, (HMENU)ID_FRAME_ONLY, NULL, NULL);
    HWND hNobody = ::CreateWindowW(L"BUTTON", L"n", WS_CHILD | BS_PUSHBUTTON, 80, 0, 30, 20, strip.m_hWnd, (HMENU)ID_NOBODY, NULL, NULL);

    strip.UpdateDialogControls(&m_frame, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(hView));
    EXPECT_TRUE(::IsWindowEnabled(hFrame));
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(hFrame, BM_GETCHECK, 0, 0));
    EXPECT_FALSE(::IsWindowEnabled(hNobody));              // no handler anywhere: disabled when asked
    CWnd::DeleteTempMap();
}
