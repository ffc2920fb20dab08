// The host dialog: both kinds of run, the frame hit test and sizing commands, size limits,
// maximising, the window map's entries, painting from the cached bitmap, real tool tips, and a
// sink that closes its modeless window inside a click.
#include <Lumarel.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <string>

#include "FixedLanguage.h"
#include "GdiHandleCount.h"
#include "LiveControls.h"
#include "MfcPrinters.h"
#include "RecordingNotify.h"
#include "TestFiles.h"

namespace {

// Set during static initialisation, so ProgramFolder() has to work before main runs. The fixture's
// SetUp stops a test at once if this file cannot be loaded.
const std::wstring kDefaultSkin = ProgramFolder() + L"\\SkinResDefault.skn";

// The primary monitor's area without the taskbar, in screen coordinates. If the system call fails,
// the rectangle stays all zero.
CRect WorkArea()
{
    RECT rc = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return CRect(rc);
}

// Gives screen coordinates, so points taken from it can go straight into WM_NCHITTEST without
// conversion.
CRect WindowRect(HWND hWnd)
{
    CRect rc;
    GetWindowRect(hWnd, &rc);
    return rc;
}

// A standard window whose root counts its paints, with a sink that records and closes a
// modeless window the usual way (destroy on close, release after the last message).
class TestWindow : public CUICommonBuilder, public CUICommonNotify
{
public:
    // The object acts as both builder and sink of its own manager, so it must outlive the host
    // window. That is why the tests close a modeless window and wait for dialog to become null
    // before the object leaves scope.
    TestWindow(int resize, int maximize) : CUICommonBuilder(resize, maximize, 1, 0, 0, 1)
    {
        manager.SetUIBuilder(this);
        manager.SetNotify(this);
    }

    void InitUI(CUIManager* pManager) override
    {
        // Read before any control is built, so it tells whether the window was shown ahead of its
        // tree. The modal test compares it per build.
        visibleAtBuild = IsWindowVisible(pManager->GetHwnd()) != FALSE;
        CUICommonBuilder::InitUI(pManager);
        // The standard root swapped for a counting one with the same caption.
        CUIDialog* standard = m_pRootDlg;
        // The order of the swap matters. The caption panel is detached and handed to the new root
        // before the standard one is deleted, and the manager gets the new root first, so that it
        // never holds a deleted one. m_pRootDlg then has to follow, because the base class keeps
        // using that pointer.
        countingRoot = new LiveRoot("root");
        countingRoot->SetRect(standard->GetRect());
        countingRoot->SetCaptionRect(standard->GetCaptionRect());
        countingRoot->Add(standard->Detach(m_pCaptionPanel));
        pManager->SetRootDlg(countingRoot);
        delete standard;
        m_pRootDlg = countingRoot;
        button = new LiveButton("button");
        // In client coordinates. The centre, where the tests click, is (200, 230).
        button->SetRect(CRect(100, 200, 300, 260));
        countingRoot->Add(button);
    }

    // Records each event before deciding on it, so vetoed closes appear in events too. What the
    // special cases leave over goes to the base sink.
    int OnCommandUI(CUIControl* sender, UINT type, UINT_PTR w, LONG_PTR l) override
    {
        events.push_back(int(type));
        if (type == UIEVENT_CLOSE && closeVeto)
            return 1;
        // dialog is filled in only by a modeless run. In a modal run it stays null and the close
        // falls through to the base sink. DestroyWindow works synchronously, so PostNcDestroyUI
        // has already released the dialog and cleared the pointer when this branch returns.
        if (type == UIEVENT_CLOSE && dialog) {
            ::DestroyWindow(m_pManager->GetHwnd());
            return 1;
        }
        // Starts the close from within the click event, while the manager's mouse handling is
        // still on the call stack.
        if (type == UIEVENT_CLICK && sender == button && closeOnClick)
            return OnCloseUI();
        return CUICommonNotify::OnCommandUI(sender, type, w, l);
    }
    // The last event of a modeless window. The map count is taken before the release, to show that
    // the entry had gone by then. Clearing dialog comes last and is the signal the tests wait for.
    void PostNcDestroyUI(void* host) override
    {
        events.push_back(UIEVENT_POSTNCDESTROY);
        mapHeldAtRelease = CResourceManager::WindowMap().GetCount();
        EXPECT_EQ(host, dialog);
        ReleaseModelessDlg(dialog);
        dialog = nullptr;
    }

    CUIManager manager;
    CWnd* dialog = nullptr;
    LiveRoot* countingRoot = nullptr;
    LiveButton* button = nullptr;
    // Event types in order of arrival, as ints so that they compare easily with UIEVENT constants.
    std::vector<int> events;
    bool visibleAtBuild = false;
    bool closeVeto = false;
    bool closeOnClick = false;
    // The start value of -1 means PostNcDestroyUI never ran, which keeps that case apart from the
    // 0 expected of an empty map.
    int mapHeldAtRelease = -1;
};

// Gives each test a fresh resource manager with the default skin and a fixed language, and checks
// on the way out that nothing was left behind.
class HostDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources = CResourceManager::CreateInstance();
        resources->SetLanguageSupporter(&language);
        ASSERT_TRUE(resources->SetResourceDLLFileName(kDefaultSkin.c_str()));
        // The count is shared by all tests in the process, so it is reset here to keep one test's
        // violations out of the next.
        LiveRegistry::Violations() = 0;
    }
    // Runs after the test body's locals are gone, so calls made while a TestWindow is torn down
    // are counted as well. The window map is checked before the instance is deleted, and the
    // instance goes before the language member it was given.
    void TearDown() override
    {
        EXPECT_EQ(LiveRegistry::Violations(), 0) << "calls reached deleted controls";
        EXPECT_TRUE(CResourceManager::WindowMap().IsEmpty());
        CResourceManager::DeleteInstance();
    }

    // Opens the window modelessly and waits for its first paint.
    HWND Open(TestWindow& w)
    {
        // EXPECT rather than ASSERT, because gtest's fatal checks can only be used in functions
        // returning void. After a failure the handle may be NULL, so callers have to cope with
        // that.
        EXPECT_EQ(ShowModelessDlg(&w.manager, &w.dialog, nullptr, SW_SHOW), 1);
        HWND hWnd = w.dialog ? w.dialog->GetSafeHwnd() : NULL;
        // countingRoot is null until InitUI has run, hence the test before reading its draw count.
        EXPECT_TRUE(uitest::WaitFor([&] { return w.countingRoot && w.countingRoot->draws > 0; }));
        return hWnd;
    }

    // Opens it at (100, 100) of the screen, where the tests move the pointer.
    HWND OpenOnScreen(TestWindow& w)
    {
        HWND hWnd = Open(w);
        // SWP_NOSIZE makes the two zeros irrelevant. At 1000 x 700 the window then covers x from
        // 100 to 1099 and y from 100 to 799, which leaves (5, 5) outside it as the point the tests
        // use for leaving.
        SetWindowPos(hWnd, NULL, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return hWnd;
    }

    // The screen point at the centre of a control of the window.
    static POINT CentreOnScreen(HWND hWnd, CUIControl* control)
    {
        // Control rectangles are in client coordinates. With the client area starting at (100,
        // 100) on the screen, the button's centre (200, 230) becomes (300, 330). The result is
        // only good until the window moves, so it is taken after OpenOnScreen.
        POINT pt = control->GetRect().CenterPoint();
        ClientToScreen(hWnd, &pt);
        return pt;
    }

    FixedLanguage language;
    CResourceManager* resources = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Pure rules

TEST(HostDialogRules, FrameHitTest)
{
    const RECT rc = {100, 100, 500, 400};
    // The pairs sit on either side of each limit. An edge counts while the distance to it is below
    // 4: x = 103 is 3 from the left and hits, 104 does not; on the right 500 - 497 = 3 hits and
    // 500 - 496 = 4 does not. Along an edge the corner reaches further, up to a distance of 6:
    // (106, 100) is top left, but (107, 101) is plain top. 0 means no frame.
    const struct { int x, y; UINT hit; } cases[] = {
        {300, 250, 0},            {104, 250, 0},           {300, 104, 0},         {496, 396, 0},
        {103, 250, HTLEFT},       {100, 250, HTLEFT},      {497, 250, HTRIGHT},   {300, 103, HTTOP},
        {300, 397, HTBOTTOM},     {106, 100, HTTOPLEFT},   {100, 106, HTTOPLEFT}, {107, 101, HTTOP},
        {494, 102, HTTOPRIGHT},   {101, 394, HTBOTTOMLEFT}, {499, 399, HTBOTTOMRIGHT}, {101, 107, HTLEFT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUIDialogBase::FrameHitTest(rc, {c.x, c.y}), c.hit) << c.x << ", " << c.y;
}

TEST(HostDialogRules, SystemCommandOfANonClientPress)
{
    // For the eight frame hits the command is SC_SIZE plus the WMSZ direction, for example 0xF000
    // + 4 = 0xF004 for the top left corner. The caption has a command of its own, and hits that
    // start neither sizing nor moving give 0, HTBORDER included.
    const struct { UINT hit, command; } cases[] = {
        {HTLEFT, SC_SIZE + WMSZ_LEFT},         {HTRIGHT, SC_SIZE + WMSZ_RIGHT},
        {HTTOP, SC_SIZE + WMSZ_TOP},           {HTTOPLEFT, SC_SIZE + WMSZ_TOPLEFT},
        {HTTOPRIGHT, SC_SIZE + WMSZ_TOPRIGHT}, {HTBOTTOM, SC_SIZE + WMSZ_BOTTOM},
        {HTBOTTOMLEFT, SC_SIZE + WMSZ_BOTTOMLEFT}, {HTBOTTOMRIGHT, SC_SIZE + WMSZ_BOTTOMRIGHT},
        {HTCAPTION, 0xF012},                   {HTCLIENT, 0}, {HTNOWHERE, 0}, {HTBORDER, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUIDialogBase::SysCommandForHit(c.hit), c.command) << c.hit;
}

// ---------------------------------------------------------------------------------------------
// Runs

TEST_F(HostDialog, ModelessRunFromOpenToRelease)
{
    TestWindow w(1, 1);
    HWND hWnd = Open(w);
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_EQ(CResourceManager::WindowMap().Get(hWnd), &w.manager);
    const DWORD style = GetWindowLongW(hWnd, GWL_STYLE), exStyle = GetWindowLongW(hWnd, GWL_EXSTYLE);
    // Resizing and maximising are enabled here, yet neither WS_CAPTION nor WS_THICKFRAME may be
    // set. The mask includes both so that their absence is checked too.
    EXPECT_EQ(style & (WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME),
              DWORD(WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU));
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_EQ(WindowRect(hWnd).Size(), CSize(1000, 700));
    // The test's root has no picture of its own, so the window shows black but for its caption
    // buttons at the top right; centred as a 100 x 100 template before the manager sized it, the
    // window reaches past the test screen's right edge: moved wholly onto it for its picture.
    SetWindowPos(hWnd, NULL, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
#ifdef QX47_COMPACT
    uitest::SaveScreenshot(hWnd, L"CplLumarel-hostdialog");
#else
    uitest::SaveScreenshot(hWnd, L"Lumarel-hostdialog");
#endif

    w.closeVeto = true;
    // Sent, not posted, so the sink has answered by the time the call returns and the state can be
    // checked without waiting.
    SendMessageW(hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(hWnd));   // the sink kept it open
    // Comparing the whole list also shows that opening and painting the window raised no event in
    // the sink.
    EXPECT_EQ(w.events, std::vector<int>{UIEVENT_CLOSE});
    w.closeVeto = false;
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(w.mapHeldAtRelease, 0);   // gone from the map before the last event
    EXPECT_EQ(w.events.back(), UIEVENT_POSTNCDESTROY);
}

TEST_F(HostDialog, ModalRunHandsOutTheRunningDialog)
{
    TestWindow w(0, 0);
    // An address no dialog can have. It tells an untouched output from one that was set to null,
    // both while the dialog runs and after it ends.
    CWnd* running = reinterpret_cast<CWnd*>(1);
    HWND seen = NULL;
    DWORD style = 0;
    uitest::ModalScript script;
    // Both the null and the marker value must be ruled out before the pointer is dereferenced.
    script.When("the dialog runs", [&] { return running && running != reinterpret_cast<CWnd*>(1) && IsWindowVisible(running->GetSafeHwnd()); },
                [&] {
                    seen = running->GetSafeHwnd();
                    style = GetWindowLongW(seen, GWL_STYLE);
                    EXPECT_EQ(CResourceManager::WindowMap().Get(seen), &w.manager);
                    // Posted, so that this step of the script finishes before the window is torn
                    // down.
                    PostMessageW(seen, WM_CLOSE, 0, 0);
                });
    // Must come before ShowModalDlg, which does not return until the script has closed the dialog.
    script.Start();
    EXPECT_EQ(ShowModalDlg(&w.manager, nullptr, &running), IDCANCEL);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(running, nullptr);
    // The style was saved while the window lived, as the handle is dead by now. WS_SYSMENU is in
    // the mask because this window must not have it, unlike the modeless one above.
    EXPECT_EQ(style & (WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION),
              DWORD(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(std::count(w.events.begin(), w.events.end(), int(UIEVENT_CLOSE)), 1);
    // The compact build shows the window before building its tree; the full one after.
#ifdef QX47_COMPACT
    EXPECT_TRUE(w.visibleAtBuild);
#else
    EXPECT_FALSE(w.visibleAtBuild);
#endif
}

TEST_F(HostDialog, WithoutAManagerTheRunEndsAfterTheErrorBox)
{
    std::wstring boxText;
    uitest::ModalScript script;
    script.When("the error box shows", [] { return uitest::FindTopLevel(L"#32770", L"Error") != NULL; },
                [&] {
                    HWND box = uitest::FindTopLevel(L"#32770", L"Error");
                    HWND label = uitest::FindDescendant(box, 0xFFFF);
                    wchar_t text[128] = L"";
                    GetWindowTextW(label, text, 128);
                    // Copied out because the buffer ends with this step, while the text is checked
                    // after the run.
                    boxText = text;
                    // Answers the box with OK; without this the box would stay open and
                    // ShowModalDlg would not return.
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                });
    script.Start();
    CWnd* running = nullptr;
    EXPECT_EQ(ShowModalDlg(nullptr, nullptr, &running), -1);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    // Written as escapes, so the comparison does not depend on the encoding of the source file.
    EXPECT_EQ(boxText, L"\u521b\u5efa\u7a97\u53e3\u5931\u8d25\uff1a\u65e0\u6548\u7684\u754c\u9762\u7ba1\u7406\u5668\u3002");
    EXPECT_TRUE(CResourceManager::WindowMap().IsEmpty());
    CWnd* none = reinterpret_cast<CWnd*>(1);
    // The modeless call reports failure with 0, where the modal one gives -1, and leaves the
    // output pointer as it was. No script is waiting to answer a box here, so the call has to come
    // back by itself.
    EXPECT_EQ(ShowModelessDlg(nullptr, &none, nullptr, SW_SHOW), 0);
    EXPECT_EQ(none, reinterpret_cast<CWnd*>(1));
}

TEST_F(HostDialog, ASinkThatClosesTheWindowInsideAClick)
{
    TestWindow w(0, 0);
    HWND hWnd = Open(w);
    w.closeOnClick = true;
    const CPoint in = w.button->GetRect().CenterPoint();
    // Sent messages keep the whole chain on one call stack: the window and its controls go away
    // while the release is still being handled. Calls that reach a deleted control on the way back
    // are counted and fail the test in TearDown.
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(in.x, in.y));
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(in.x, in.y));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(in.x, in.y));   // click -> close -> destroy -> release
    // No waiting here: the release must be complete when SendMessage returns.
    EXPECT_EQ(w.dialog, nullptr);
    EXPECT_FALSE(IsWindow(hWnd));
    w.manager.OnMouseMove(0, CPoint(5, 5));   // the manager outlives its window and stays usable
}

// ---------------------------------------------------------------------------------------------
// Frame, size limits, maximising

TEST_F(HostDialog, ResizingOnlyAtTheEdgesWhenEnabled)
{
    for (int resize : {1, 0}) {
        SCOPED_TRACE(resize);
        TestWindow w(resize, 0);
        HWND hWnd = Open(w);
        const CRect rc = WindowRect(hWnd);
        // Each point lies well within the frame limits, for example right - 2 is at distance 2.
        // The centre stands for the inside, which is client area in both rounds.
        const struct { int x, y; LRESULT on; } points[] = {
            {rc.left + 1, rc.CenterPoint().y, HTLEFT},   {rc.right - 2, rc.CenterPoint().y, HTRIGHT},
            {rc.left + 2, rc.top + 2, HTTOPLEFT},        {rc.right - 1, rc.bottom - 1, HTBOTTOMRIGHT},
            {rc.CenterPoint().x, rc.CenterPoint().y, HTCLIENT},
        };
        for (const auto& p : points) {
            // WM_NCHITTEST takes screen coordinates, so neither the pointer nor the window has to
            // be moved.
            const LRESULT hit = SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
            // With resizing off, the edges and corners must answer as client area too.
            EXPECT_EQ(hit, resize ? p.on : HTCLIENT) << p.x << ", " << p.y;
        }
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
        ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
    }
}

TEST_F(HostDialog, FirstSizeLimitsFixMinimumToTheBuilderAndMaximumToTheWorkArea)
{
    TestWindow w(1, 1);
    HWND hWnd = Open(w);
    // Zero limits count as not set yet, so the next WM_GETMINMAXINFO has to work them out and also
    // store them in the manager.
    w.manager.SetMinSize(0, 0);
    w.manager.SetMaxSize(0, 0);
    // Zeroed, and the message is sent directly, so the values found afterwards come from the
    // window's handling of it.
    MINMAXINFO info = {};
    SendMessageW(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const CRect work = WorkArea();
    EXPECT_EQ(CSize(w.manager.GetMinSize()), CSize(1000, 700));
    EXPECT_EQ(CSize(w.manager.GetMaxSize()), work.Size());
    EXPECT_EQ(CPoint(info.ptMinTrackSize), CPoint(1000, 700));
    EXPECT_EQ(CPoint(info.ptMaxTrackSize), CPoint(work.Width(), work.Height()));
    EXPECT_EQ(CPoint(info.ptMaxSize), CPoint(work.Width(), work.Height()));
    // Limits once set stay.
    w.manager.SetMinSize(400, 300);
    // info still holds 1000 x 700 from the first request, so 400 x 300 shows that the handler
    // wrote the new limit.
    SendMessageW(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(CPoint(info.ptMinTrackSize), CPoint(400, 300));

    // OnMaximize toggles and returns the new state: TRUE once maximised, FALSE once restored.
    EXPECT_EQ(w.manager.OnMaximize(), TRUE);
    EXPECT_TRUE(IsZoomed(hWnd));
    // An exact match, so the maximised window may neither cover the taskbar nor reach past the
    // screen edges.
    EXPECT_EQ(WindowRect(hWnd), work);
    // Only gives the layout time to follow. The result is ignored because the next check reports a
    // size that is still wrong.
    uitest::WaitFor([&] { return w.countingRoot->GetRect().Width() == work.Width(); });
    EXPECT_EQ(w.manager.GetClientRect(), CRect(0, 0, work.Width(), work.Height()));
    EXPECT_EQ(w.manager.OnMaximize(), FALSE);
    EXPECT_FALSE(IsZoomed(hWnd));
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(HostDialog, TreeRedrawnOnlyAfterARepaintRequestAndNoHandlesLeak)
{
    TestWindow w(0, 0);
    HWND hWnd = Open(w);
    resources->SetMainHWND(hWnd);
    resources->SetSkinImage(L"bg0020151107.png", FALSE);
    // Two ways to cause a WM_PAINT: through the manager, which must redraw the tree, or through
    // Windows alone, as when a window is uncovered, which must not.
    auto paint = [&](bool request) {
        if (request)
            w.manager.Invalidate();
        else
            InvalidateRect(hWnd, NULL, FALSE);
        // Sends the pending WM_PAINT at once, so the draw count can be read right after the call.
        UpdateWindow(hWnd);
    };
    paint(true);
    const int drawn = w.countingRoot->draws;
    paint(false);
    paint(false);
    EXPECT_EQ(w.countingRoot->draws, drawn);   // copied from the cached bitmap
    paint(true);
    EXPECT_EQ(w.countingRoot->draws, drawn + 1);

    // Taken after the first paints, so bitmaps and other objects kept for the window's lifetime
    // are already in the number.
    const int before = GdiHandleCount();
    // Even rounds redraw the tree and odd ones copy the cached bitmap, 500 of each, so both paths
    // are checked for leaks.
    for (int i = 0; i < 1000; ++i)
        paint(i % 2 == 0);
    for (int i = 0; i < 100; ++i) {
        // Initialising again on the same window must let go of what the previous Init held, or the
        // count would grow with each round.
        w.manager.Init(hWnd);
        paint(true);
    }
    EXPECT_EQ(GdiHandleCount(), before);
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
}

// ---------------------------------------------------------------------------------------------
// Real mouse: tool tips after the hover time

TEST_F(HostDialog, ToolTipAfterTheHoverTimeBesideTheCursor)
{
    TestWindow w(0, 0);
    HWND hWnd = OpenOnScreen(w);
    CUIControl* close = w.manager.FindControlById(UIID_CLOSE);
    ASSERT_NE(close, nullptr);
    const POINT target = CentreOnScreen(hWnd, close);
    HWND tip = w.manager.GetToolTip()->GetHwnd();
    ASSERT_FALSE(IsWindowVisible(tip));

    // One pixel beside the target first, so that the second call is a real move even if the
    // pointer was already there.
    SetCursorPos(target.x - 1, target.y);
    // Taken before messages are pumped, so the window cannot have seen the move yet and the
    // measured time covers the full hover wait.
    const ULONGLONG moved = GetTickCount64();
    SetCursorPos(target.x, target.y);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(tip) != FALSE; }));
    EXPECT_GE(GetTickCount64() - moved, 250u);   // not before the hover time
    const CRect tipRect = WindowRect(tip);
    // The tip opens 15 pixels right of the pointer and 25 below it, with 2 pixels of tolerance. A
    // pointer at (300, 330) would put its corner near (315, 355).
    EXPECT_NEAR(tipRect.left, target.x + 15, 2);
    EXPECT_NEAR(tipRect.top, target.y + 25, 2);
    #ifdef QX47_COMPACT
    uitest::SaveScreenshot(hWnd, L"CplLumarel-hostdialog-tip");
#else
    uitest::SaveScreenshot(hWnd, L"Lumarel-hostdialog-tip");
#endif

    // Leaving the window hides it.
    SetCursorPos(5, 5);
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(tip); }));
    EXPECT_EQ(w.manager.GetHotControl(), nullptr);
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
}

// ---------------------------------------------------------------------------------------------
// Mouse tracking and clicks with the real pointer

// Windows answers a leave request made while the pointer is outside the window with
// WM_MOUSELEAVE at once; Wine waits for its own tracking timer instead. This stand-in for the
// system call answers as Windows does, and the pump counts every WM_MOUSELEAVE it dispatches.
int g_leaves = 0;

// Passes the request on to the real call first and returns its result, so hover tracking works as
// usual. The extra message is posted only if that call succeeded, leave was asked for and another
// window lies under the pointer.
BOOL WINAPI TrackAsWindowsDoes(LPTRACKMOUSEEVENT request)
{
    const BOOL armed = TrackMouseEvent(request);
    POINT pt = {};
    GetCursorPos(&pt);
    if (armed && (request->dwFlags & TME_LEAVE) && WindowFromPoint(pt) != request->hwndTrack)
        PostMessageW(request->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return armed;
}

// A plain function pointer carries no context, hence the global counter. Returning FALSE lets the
// message go on to its window, which must still handle the leave.
BOOL WINAPI CountLeaves(MSG* msg)
{
    g_leaves += msg->message == WM_MOUSELEAVE;
    return FALSE;
}

class TrackingAsOnWindows
{
public:
    TrackingAsOnWindows()
        : m_oldTrack(CUIManager::SetTrackMouseEventFn(&TrackAsWindowsDoes)),
          m_oldFilter(uitest::SetMessageFilter(&CountLeaves))
    {
        g_leaves = 0;
    }
    ~TrackingAsOnWindows()
    {
        CUIManager::SetTrackMouseEventFn(m_oldTrack);
        uitest::SetMessageFilter(m_oldFilter);
    }

private:
    CUIManager::TrackMouseEventFn m_oldTrack;
    uitest::MessageFilter m_oldFilter;
};

TEST_F(HostDialog, OneLeaveMessagePerLeaveAfterARestOrWithout)
{
    const struct {
        const char* name;
        bool rest;   // the pointer rests on a control until its tool tip shows (a hover)
    } cases[] = {
        {"leaving after a hover rest", true},
        {"leaving straight after a move", false},
    };
    TestWindow w(0, 0);
    HWND hWnd = OpenOnScreen(w);
    CUIControl* close = w.manager.FindControlById(UIID_CLOSE);
    ASSERT_NE(close, nullptr);
    const POINT target = CentreOnScreen(hWnd, close);
    HWND tip = w.manager.GetToolTip()->GetHwnd();
    // Created after the window, so it is destroyed first and the hooks are gone before the
    // TestWindow is.
    TrackingAsOnWindows tracking;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetCursorPos(target.x - 1, target.y);
        SetCursorPos(target.x, target.y);
        // Shows that the move has been handled. Leaving before that would not test a leave from a
        // control.
        ASSERT_TRUE(uitest::WaitFor([&] { return w.manager.GetHotControl() == close; }));
        if (c.rest) {
            ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(tip) != FALSE; }));
#ifdef QX47_COMPACT
            uitest::SaveScreenshot(hWnd, L"CplLumarel-hostdialog-rest");
#else
            uitest::SaveScreenshot(hWnd, L"Lumarel-hostdialog-rest");
#endif
        }
        // Clears what the approach left in the queue, so that the count from here on belongs to
        // this leave alone.
        uitest::PumpPending();
        g_leaves = 0;
        SetCursorPos(5, 5);
        ASSERT_TRUE(uitest::WaitFor([] { return g_leaves > 0; }));
        EXPECT_EQ(w.manager.GetHotControl(), nullptr);
        EXPECT_FALSE(IsWindowVisible(tip));
        // Over the next second the pointer stays outside: no further leave may follow.
        uitest::WaitFor([] { return g_leaves > 1; }, 1000);
        EXPECT_EQ(g_leaves, 1);
    }
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
}

// A press and release with the pointer on the button, the button enabled or disabled meanwhile
// by the program: exactly one click when it is enabled at the release.
TEST_F(HostDialog, OneClickPerReleaseWhateverTheButtonWasAtThePress)
{
    // Only the state at the release decides: the two middle cases change it while the button is
    // held and end with opposite click counts.
    const struct {
        const char* name;
        bool enabledAtPress, enabledAtRelease;
        int clicks;
    } cases[] = {
        {"enabled throughout", true, true, 1},
        {"enabled under the held button", false, true, 1},
        {"disabled under the held button", true, false, 0},
        {"disabled throughout", false, false, 0},
    };
    TestWindow w(0, 0);
    HWND hWnd = OpenOnScreen(w);
    // The same point twice: in client coordinates for the posted button messages, and in screen
    // coordinates for the real pointer.
    const CPoint in = w.button->GetRect().CenterPoint();
    const POINT screen = CentreOnScreen(hWnd, w.button);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.button->SetEnable(c.enabledAtPress);
        SetCursorPos(screen.x - 1, screen.y);
        SetCursorPos(screen.x, screen.y);
        // Holds for the disabled cases as well: a disabled button still becomes the hot control.
        ASSERT_TRUE(uitest::WaitFor([&] { return w.manager.GetHotControl() == w.button; }));
        PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(in.x, in.y));
        // The press must have been handled before the state changes, or the press would see the
        // release's setting. A disabled button has to take the capture too, since it may be
        // enabled before the release.
        ASSERT_TRUE(uitest::WaitFor([&] { return w.manager.GetCapturedControl() == w.button; }));
        w.button->SetEnable(c.enabledAtRelease);
        // Drops what the approach and the press recorded, so only clicks from the release are
        // counted.
        w.events.clear();
        PostMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(in.x, in.y));
        ASSERT_TRUE(uitest::WaitFor([&] { return w.manager.GetCapturedControl() == nullptr; }));
        // Lets late messages through before counting; otherwise a second click, or one from a
        // disabled button, could slip past the check.
        uitest::PumpPending();
        EXPECT_EQ(std::count(w.events.begin(), w.events.end(), int(UIEVENT_CLICK)), c.clicks);
        // Takes the pointer off the button, so the next case starts with no hot control and has to
        // enter it afresh.
        SetCursorPos(5, 5);
        ASSERT_TRUE(uitest::WaitFor([&] { return w.manager.GetHotControl() == nullptr; }));
    }
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return w.dialog == nullptr; }));
}

} // namespace
