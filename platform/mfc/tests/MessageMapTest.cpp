// Messages sent to a window with a full message map reach their handlers with decoded
// arguments; what no entry maps reaches the window's own procedure; a derived map falls back to
// its base's; controls handle reflected notifications before their parent.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"
#include <dbt.h>
#include <stdarg.h>
#include <stdio.h>

namespace
{
// The tests send both ends of the range and ID_RANGE_LAST + 1 (2006), so an off-by-one in range
// matching shows. The button, combo, list and tree ids are kept apart from the menu id because
// BN_CLICKED is 0, the same code ON_COMMAND matches on.
enum
{
    ID_MENU_CMD = 1234,
    ID_RANGE_FIRST = 2001,
    ID_RANGE_LAST = 2005,
    IDC_BUTTON = 3001,
    IDC_COMBO = 3002,
    IDC_LIST = 3003,
    IDC_TREE = 3004,
    WM_APP_PING = WM_APP + 5,
};

std::string Format(const char* szFormat, ...)
{
    // vsnprintf cuts longer text at 255 characters and still terminates it. The formats must match
    // their arguments: CPoint's members are LONG, hence %ld, and wider values are cast by the
    // callers first.
    char szBuffer[256];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
    va_end(args);
    return szBuffer;
}

// Logs each handler call with its decoded arguments.
class CMapProbe : public CWnd
{
public:
    // Handlers assign to the log instead of appending, so it holds the last call alone. Creating
    // the window already runs mapped handlers, so a test clears it before sending what it wants to
    // check.
    std::string m_log;
    // A stock object, so nobody has to delete it. The tests compare the result of a colour message
    // with this handle to prove that the answer came from OnCtlColor.
    HBRUSH m_hbrStatic = (HBRUSH)::GetStockObject(GRAY_BRUSH);

    BOOL CreateProbe()
    {
        // The window is created without WS_VISIBLE, so the messages in the log come from creation
        // and from the tests, not from a user's input. The class comes from the test support,
        // whose record of received messages tells whether the window's own procedure was reached.
        return CreateEx(0, wintest::ProbeClass(), L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, NULL, NULL);
    }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt) { m_log = Format("LButtonDown(%u,%ld,%ld)", nFlags, pt.x, pt.y); }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt) { m_log = Format("LButtonDblClk(%u,%ld,%ld)", nFlags, pt.x, pt.y); }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint pt) { m_log = Format("RButtonUp(%u,%ld,%ld)", nFlags, pt.x, pt.y); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt) { m_log = Format("MouseMove(%u,%ld,%ld)", nFlags, pt.x, pt.y); }
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        m_log = Format("MouseWheel(%u,%d,%ld,%ld)", nFlags, zDelta, pt.x, pt.y);
        // The handler's return value becomes the result of SendMessage, which the two wheel cases
        // check.
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { m_log = Format("KeyDown(%u,%u,0x%X)", nChar, nRepCnt, nFlags); }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { m_log = Format("Char(%u,%u,0x%X)", nChar, nRepCnt, nFlags); }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_log = Format("Size(%u,%d,%d)", nType, cx, cy);
        CWnd::OnSize(nType, cx, cy);   // passes the message on
    }
    afx_msg void OnMove(int x, int y) { m_log = Format("Move(%d,%d)", x, y); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_log = Format("Timer(%u)", (unsigned)nIDEvent); }
    afx_msg void OnActivate(UINT nState, CWnd* pOther, BOOL bMinimized)
    {
        // A zero lParam carries no other window and arrives here as NULL. The state and the
        // minimised flag are the two halves of wParam: MAKEWPARAM(WA_CLICKACTIVE, 1) gives 2 and
        // 1.
        m_log = Format("Activate(%u,%s,%d)", nState, pOther == NULL ? "null" : "wnd", bMinimized);
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt) { m_log = Format("ContextMenu(%s,%ld,%ld)", pWnd == this ? "self" : "other", pt.x, pt.y); }
    afx_msg LRESULT OnNcHitTest(CPoint pt)
    {
        m_log = Format("NcHitTest(%ld,%ld)", pt.x, pt.y);
        return HTCAPTION;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar)
    {
        m_log = Format("HScroll(%u,%u,%s)", nSBCode, nPos, pBar == NULL ? "null" : "bar");
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        // Logs whether usable objects were made from the raw handles in wParam and lParam, since
        // pointer values differ between runs. nCtlColor is the message's distance from
        // WM_CTLCOLORMSGBOX: 3 for a button, 6 for a static.
        m_log = Format("CtlColor(%s,%s,%u)", pDC != NULL && pDC->GetSafeHdc() != NULL ? "dc" : "null",
                       pWnd != NULL ? "wnd" : "null", nCtlColor);
        return m_hbrStatic;
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo)
    {
        m_log = "GetMinMaxInfo";
        // Written straight into the sender's structure, so the sender reads 123 back after the
        // call. The fields not touched here keep what the sender put in them.
        pInfo->ptMinTrackSize.x = 123;
    }
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
    {
        m_log = Format("DeviceChange(0x%X,%u)", nEventType, (unsigned)dwData);
        return TRUE;
    }
    afx_msg void OnClose() { m_log = "Close"; }   // swallowed: the window stays
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM lParam)
    {
        m_log = Format("Ping(%u,%ld)", (unsigned)wParam, (long)lParam);
        // A value unlikely to come from default handling, so finding it as the send's result shows
        // that ON_MESSAGE passes the LRESULT through.
        return 42;
    }
    afx_msg void OnMenuCommand() { m_log = "Command"; }
    afx_msg void OnRange(UINT nID) { m_log = Format("Range(%u)", nID); }
    afx_msg void OnButtonClicked() { m_log = "Clicked"; }
    afx_msg void OnComboSelChange() { m_log = "ComboSelChange"; }
    afx_msg void OnListSelChange() { m_log = "ListSelChange"; }
    afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // NMHDR holds the code unsigned; the cast to int brings back the negative form, so
        // NM_CLICK is logged as -2.
        m_log = Format("Notify(%u,%d)", (unsigned)pNMHDR->idFrom, (int)pNMHDR->code);
        *pResult = 5;
    }

    DECLARE_MESSAGE_MAP()
};

// Window messages are matched by number, commands by id and notification code. CBN_SELCHANGE and
// LBN_SELCHANGE are both 1, so the combo and list entries differ by id alone. A handler added to
// the class does nothing until it has an entry here.
BEGIN_MESSAGE_MAP(CMapProbe, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_ACTIVATE()
    ON_WM_CONTEXTMENU()
    ON_WM_NCHITTEST()
    ON_WM_HSCROLL()
    ON_WM_CTLCOLOR()
    ON_WM_GETMINMAXINFO()
    ON_WM_DEVICECHANGE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_APP_PING, &CMapProbe::OnPing)
    ON_COMMAND(ID_MENU_CMD, &CMapProbe::OnMenuCommand)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, &CMapProbe::OnRange)
    ON_BN_CLICKED(IDC_BUTTON, &CMapProbe::OnButtonClicked)
    ON_CBN_SELCHANGE(IDC_COMBO, &CMapProbe::OnComboSelChange)
    ON_LBN_SELCHANGE(IDC_LIST, &CMapProbe::OnListSelChange)
    ON_NOTIFY(NM_CLICK, IDC_TREE, &CMapProbe::OnTreeClick)
END_MESSAGE_MAP()

// Overrides one handler; everything else comes from the base's map.
class CDerivedProbe : public CMapProbe
{
protected:
    // Does not call the base handler, which would overwrite the log with its own text and hide
    // which of the two ran.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint) { m_log = Format("Derived.LButtonDown(%u)", nFlags); }
    DECLARE_MESSAGE_MAP()
};

// The second argument links this map to CMapProbe's, where the search goes on when the one entry
// here does not match. Naming CWnd instead would skip the base probe's handlers.
BEGIN_MESSAGE_MAP(CDerivedProbe, CMapProbe)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

struct MessageCase
{
    // Shown through SCOPED_TRACE when a check fails, as the cases share one loop and the line
    // number alone would not tell them apart.
    const char* szName;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* szExpectedLog;   // "" when no handler may run
    // Left at 0 and unchecked where the handler returns void or the result belongs to the window's
    // own procedure.
    LRESULT expectedResult;      // checked when bCheckResult
    bool bCheckResult;
    bool bReachesOwnProc;        // the window's own procedure gets the message too
};

// Goes through short and then WORD so that a negative coordinate keeps its 16-bit pattern: -3
// becomes 0xFFFD, which the map must read back as signed -3, not 65533.
LPARAM Point(int x, int y) { return MAKELPARAM((WORD)(short)x, (WORD)(short)y); }

// Expected texts follow from the packing. MK_LBUTTON | MK_SHIFT is 1 | 4 = 5. The repeated key has
// 3 in the low word of lParam, and 0x3F plus bit 24 in the high word, which reads as 0x13F. A
// wheel's high word is signed, so it comes out as -120. A handled WM_COMMAND answers 1; with a
// zero lParam, a high word of 1 still means the plain command. Of the mapped messages here,
// WM_SIZE alone also reaches the window's own procedure, because its handler calls the base.
const MessageCase kCases[] = {
    {"left button with shift", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Point(10, 20), "LButtonDown(5,10,20)", 0, false, false},
    {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, Point(1, 2), "LButtonDblClk(1,1,2)", 0, false, false},
    {"right button up", WM_RBUTTONUP, MK_CONTROL, Point(7, 8), "RButtonUp(8,7,8)", 0, false, false},
    {"move left of and above the client area", WM_MOUSEMOVE, 0, Point(-3, -4), "MouseMove(0,-3,-4)", 0, false, false},
    {"wheel towards the user", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-120), Point(100, 200),
     "MouseWheel(8,-120,100,200)", TRUE, true, false},
    {"wheel away from the user", WM_MOUSEWHEEL, MAKEWPARAM(0, 240), Point(5, 6), "MouseWheel(0,240,5,6)", TRUE, true, false},
    {"extended key repeated", WM_KEYDOWN, VK_F5, 3 | (0x3F << 16) | (1 << 24), "KeyDown(116,3,0x13F)", 0, false, false},
    {"character", WM_CHAR, L'A', 1 | (0x1E << 16), "Char(65,1,0x1E)", 0, false, false},
    {"size passes on", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "Size(2,300,200)", 0, false, true},
    {"move to negative x", WM_MOVE, 0, Point(-10, 15), "Move(-10,15)", 0, false, false},
    {"timer", WM_TIMER, 77, 0, "Timer(77)", 0, false, false},
    {"activate by click while minimised", WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "Activate(2,null,1)", 0, false, false},
    {"hit test", WM_NCHITTEST, 0, Point(50, 60), "NcHitTest(50,60)", HTCAPTION, true, false},
    {"scroll without a bar control", WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 55), 0, "HScroll(5,55,null)", 0, false, false},
    {"device change", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, "DeviceChange(0x7,0)", TRUE, true, false},
    {"close swallowed", WM_CLOSE, 0, 0, "Close", 0, false, false},
    {"user message", WM_APP_PING, 7, -8, "Ping(7,-8)", 42, true, false},
    {"menu command", WM_COMMAND, ID_MENU_CMD, 0, "Command", 1, true, false},
    {"accelerator command", WM_COMMAND, MAKEWPARAM(ID_MENU_CMD, 1), 0, "Command", 1, true, false},
    {"command in a range", WM_COMMAND, 2003, 0, "Range(2003)", 1, true, false},
    {"first of the range", WM_COMMAND, ID_RANGE_FIRST, 0, "Range(2001)", 1, true, false},
    {"last of the range", WM_COMMAND, ID_RANGE_LAST, 0, "Range(2005)", 1, true, false},
    {"command outside the range", WM_COMMAND, ID_RANGE_LAST + 1, 0, "", 0, false, true},
    {"unmapped message", WM_APP + 99, 1, 2, "", 0, false, true},
    {"unmapped mouse message", WM_MBUTTONDOWN, MK_MBUTTON, Point(1, 1), "", 0, false, true},
};
} // namespace

class MessageMapTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a valid
    // m_hWnd.
    void SetUp() override { ASSERT_TRUE(m_wnd.CreateProbe()); }
    void TearDown() override
    {
        // The handle is NULL when creation failed, since TearDown runs even then.
        if (m_wnd.m_hWnd != NULL)
            m_wnd.DestroyWindow();
    }
    CMapProbe m_wnd;
};

TEST_F(MessageMapTest, EachMessageReachesItsHandlerWithDecodedArguments)
{
    // One window serves the whole table, and WM_CLOSE comes in the middle of it: were that message
    // to reach default handling, the window would be gone for the cases after it.
    for (const MessageCase& c : kCases)
    {
        SCOPED_TRACE(c.szName);
        m_wnd.m_log.clear();
        // Both records are emptied for each case; otherwise a message seen earlier could satisfy
        // the check on the window's own procedure.
        wintest::Received().clear();
        // A send within one thread calls the window procedure directly, so the log is complete
        // when this returns and no message loop is needed.
        LRESULT lResult = ::SendMessageW(m_wnd.m_hWnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(c.szExpectedLog, m_wnd.m_log);
        if (c.bCheckResult)
        {
            EXPECT_EQ(c.expectedResult, lResult);
        }
        // Checked in both directions: a handled message must stop at its handler, and an unmapped
        // one must go through.
        EXPECT_EQ(c.bReachesOwnProc, wintest::WasReceived(c.message));
    }
    EXPECT_TRUE(::IsWindow(m_wnd.m_hWnd));   // the mapped WM_CLOSE kept it
}

TEST_F(MessageMapTest, ControlNotificationsReachTheParentsMap)
{
    HWND hWnd = m_wnd.m_hWnd;
    // A plain window with no CWnd of its own, so it has no map to reflect to and its notifications
    // belong to the parent. For a child window the menu argument carries the control's id.
    HWND hButton = ::CreateWindowW(L"BUTTON", L"b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, hWnd, (HMENU)IDC_BUTTON, NULL, NULL);
    HWND hStatic = ::CreateWindowW(L"STATIC", L"s", WS_CHILD, 0, 30, 50, 20, hWnd, (HMENU)-1, NULL, NULL);
    // The rows all pass the button's handle, even for the combo and the list, because the entry is
    // chosen by the id and code in wParam. LBN_DBLCLK is 2 and has no entry, so its row expects an
    // empty log.
    struct
    {
        const char* szName;
        WPARAM wParam;
        HWND hControl;
        const char* szLog;
    } commands[] = {
        {"button clicked", MAKEWPARAM(IDC_BUTTON, BN_CLICKED), hButton, "Clicked"},
        {"combo selection", MAKEWPARAM(IDC_COMBO, CBN_SELCHANGE), hButton, "ComboSelChange"},
        {"list selection", MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), hButton, "ListSelChange"},
        {"unmapped notification", MAKEWPARAM(IDC_LIST, LBN_DBLCLK), hButton, ""},
    };
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c.szName);
        m_wnd.m_log.clear();
        ::SendMessageW(hWnd, WM_COMMAND, c.wParam, (LPARAM)c.hControl);
        EXPECT_EQ(c.szLog, m_wnd.m_log);
    }

    NMHDR nm = {hButton, IDC_TREE, (UINT)NM_CLICK};
    m_wnd.m_log.clear();
    // The 5 is what OnTreeClick stores through pResult, not a return value of the handler.
    EXPECT_EQ(5, ::SendMessageW(hWnd, WM_NOTIFY, IDC_TREE, (LPARAM)&nm));
    EXPECT_EQ("Notify(3004,-2)", m_wnd.m_log);

    // A real static asks its parent for colours when it paints.
    m_wnd.m_log.clear();
    // OnCtlColor logs "dc" only for a real device context, so a genuine one is borrowed from the
    // static and given back after the send.
    HDC hDC = ::GetDC(hStatic);
    LRESULT hbr = ::SendMessageW(hWnd, WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hStatic);
    ::ReleaseDC(hStatic, hDC);
    EXPECT_EQ("CtlColor(dc,wnd,6)", m_wnd.m_log);
    EXPECT_EQ((LRESULT)m_wnd.m_hbrStatic, hbr);
    // Frees the temporary objects made for handles that had none. Idle processing normally does
    // this, and the test runs no such loop.
    CWnd::DeleteTempMap();
}

TEST(MessageMapInheritanceTest, DerivedMapFallsBackToItsBase)
{
    // The fixture holds a CMapProbe, so this test makes its own window and must destroy it itself.
    CDerivedProbe wnd;
    ASSERT_TRUE(wnd.CreateProbe());
    ::SendMessageW(wnd.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 1));
    EXPECT_EQ("Derived.LButtonDown(1)", wnd.m_log);
    ::SendMessageW(wnd.m_hWnd, WM_MOUSEMOVE, 0, Point(4, 5));
    // CDerivedProbe has no entry for mouse moves; the text without "Derived." shows that the
    // base's handler ran on the same object.
    EXPECT_EQ("MouseMove(0,4,5)", wnd.m_log);
    ::SendMessageW(wnd.m_hWnd, WM_COMMAND, 2002, 0);
    // Commands climb to the base's map as window messages do: 2002 lies within 2001 to 2005.
    EXPECT_EQ("Range(2002)", wnd.m_log);
    // The window was created through the map: WM_GETMINMAXINFO came before WM_CREATE.
    MINMAXINFO info = {};
    ::SendMessageW(wnd.m_hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(123, info.ptMinTrackSize.x);
    EXPECT_TRUE(wnd.DestroyWindow());
    // Destroying the window must also detach the object, or it would keep a dead handle.
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

namespace
{
// A control that handles its own click and colours itself.
class CSelfHandlingButton : public CWnd
{
public:
    int m_nClicks = 0;
    // NULL means no answer, and the colour question then goes on to the parent.
    HBRUSH m_hbr = NULL;

protected:
    afx_msg void OnReflectedClick() { m_nClicks++; }
    // ON_WM_CTLCOLOR_REFLECT takes no method argument and binds to this name and signature, so
    // renaming the method breaks the map.
    afx_msg HBRUSH CtlColor(CDC*, UINT) { return m_hbr; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfHandlingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, &CSelfHandlingButton::OnReflectedClick)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()
} // namespace

TEST_F(MessageMapTest, ReflectedNotificationsGoToTheControlFirst)
{
    CSelfHandlingButton button;
    // The parent must be a window with a message map of its own, since the notifications are sent
    // to it and it hands them back to the control. Both have an entry for this click, which makes
    // the order visible.
    ASSERT_TRUE(button.Create(L"BUTTON", L"self", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 60, 20), &m_wnd, IDC_BUTTON));
    button.m_hbr = (HBRUSH)::GetStockObject(BLACK_BRUSH);

    m_wnd.m_log.clear();
    ::SendMessageW(m_wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BUTTON, BN_CLICKED), (LPARAM)button.m_hWnd);
    EXPECT_EQ(1, button.m_nClicks);
    EXPECT_EQ("", m_wnd.m_log);                          // the parent never saw it

    HDC hDC = ::GetDC(button.m_hWnd);
    // Sent to the parent, as the system does, yet the result is the button's black brush and the
    // parent's log stays empty.
    EXPECT_EQ((LRESULT)button.m_hbr, ::SendMessageW(m_wnd.m_hWnd, WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)button.m_hWnd));
    EXPECT_EQ("", m_wnd.m_log);
    // A control that answers no brush leaves the colour to its parent.
    button.m_hbr = NULL;
    EXPECT_EQ((LRESULT)m_wnd.m_hbrStatic, ::SendMessageW(m_wnd.m_hWnd, WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)button.m_hWnd));
    // The 3 is the button's colour type. This text stays in the log, as nothing clears it before
    // the real click below.
    EXPECT_EQ("CtlColor(dc,wnd,3)", m_wnd.m_log);
    ::ReleaseDC(button.m_hWnd, hDC);

    // A real click on the button goes the same way.
    ::SendMessageW(button.m_hWnd, BM_CLICK, 0, 0);
    // The count is 2 because the simulated notification above already made it 1.
    EXPECT_TRUE(uitest::WaitFor([&] { return button.m_nClicks == 2; }));
    // Searches for the handler's word instead of expecting an empty log, which still holds the
    // colour entry.
    EXPECT_EQ(std::string::npos, m_wnd.m_log.find("Clicked"));
    CWnd::DeleteTempMap();
}
