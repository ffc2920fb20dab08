// Edge auto-hide: docking and size limits, the slide steps and the state machine with the
// screen, the cursor, the window and the timers replaced; then a real window that docks to the
// top, slides out leaving one row and comes back when the pointer touches it.
#include <Lumarel.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <windowsx.h>

#include <map>
#include <string>
#include <vector>

#include "MfcPrinters.h"

namespace {

const CRect kPrimary(0, 0, 1280, 1024);
const CRect kSecond(1280, 0, 2560, 1024);   // a second monitor to the right

// The object with a fake system: two monitors side by side, a cursor, a window rectangle and
// timers that only record.
class FakeAutoHide : public CWndAutoHide
{
public:
    FakeAutoHide() { Init(reinterpret_cast<HWND>(1), 10003, 10004); }

    using CWndAutoHide::DoHide;
    using CWndAutoHide::DoShow;
    int State() const { return m_nState; }
    int Edge() const { return m_nEdge; }
    BOOL SideDocked() const { return m_bSideDocked; }
    BOOL CheckRunning() const { return m_bCheckRunning; }
    bool Running(UINT id) const { return timers.count(id) != 0; }

    // Docks a window of the rectangle with the cursor at the point, as a drag would.
    CRect Dock(const CRect& rc, POINT pt)
    {
        cursor = pt;
        RECT r = rc;
        FixMoving(WMSZ_TOP, &r);
        window = r;
        return window;
    }

    POINT cursor = {640, 512};
    CRect window = CRect(100, 100, 400, 500);
    BOOL topmost = FALSE;
    std::map<UINT, UINT> timers;          // running timers and their periods
    std::vector<HWND> placedAfter;        // the z-order of every placement

protected:
    POINT GetCursor() const override { return cursor; }
    CRect GetScreenAt(POINT pt) const override { return pt.x >= kSecond.left ? kSecond : kPrimary; }
    CRect GetWindowRect() const override { return window; }
    BOOL IsTopmost() const override { return topmost; }
    void PlaceWindow(HWND after, const CRect& rc) override
    {
        placedAfter.push_back(after);
        window = rc;
    }
    void StartTimer(UINT id, UINT ms) override { timers[id] = ms; }
    void StopTimer(UINT id) override { timers.erase(id); }
};

TEST(AutoHideRules, DockingByTheCursorWhileMoving)
{
    const CRect start(100, 100, 400, 500);   // 300 x 400
    const struct {
        const char* name;
        POINT cursor;
        CRect rect;
        int edge;
    } cases[] = {
        {"top zone", {500, 20}, CRect(100, -1, 400, 399), CWndAutoHide::EDGE_TOP},
        {"below the top zone", {500, 21}, start, CWndAutoHide::EDGE_NONE},
        {"a corner docks to the top", {5, 5}, CRect(100, -1, 400, 399), CWndAutoHide::EDGE_TOP},
        {"bottom zone", {500, 974}, CRect(100, 594, 400, 994), CWndAutoHide::EDGE_BOTTOM},
        {"above the bottom zone", {500, 973}, start, CWndAutoHide::EDGE_NONE},
        {"left zone", {19, 500}, CRect(0, -1, 300, 994), CWndAutoHide::EDGE_LEFT},
        {"right of the left zone", {20, 500}, start, CWndAutoHide::EDGE_NONE},
        {"right zone", {1260, 500}, CRect(980, -1, 1280, 994), CWndAutoHide::EDGE_RIGHT},
        {"left of the right zone", {1259, 500}, start, CWndAutoHide::EDGE_NONE},
        {"the middle of a second screen", {1500, 500}, start, CWndAutoHide::EDGE_NONE},
        {"the right edge of a second screen", {2550, 500}, CRect(2260, -1, 2560, 994), CWndAutoHide::EDGE_RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAutoHide hide;
        EXPECT_EQ(hide.Dock(start, c.cursor), c.rect);
        EXPECT_EQ(hide.Edge(), c.edge);
    }
}

TEST(AutoHideRules, ASideDockStretchesAndTheMiddleGivesTheHeightBack)
{
    FakeAutoHide hide;
    EXPECT_EQ(hide.Dock(CRect(100, 100, 400, 500), {5, 500}), CRect(0, -1, 300, 994));
    // Dragged along the side and across to the other side: the first height is kept.
    EXPECT_EQ(hide.Dock(CRect(0, 50, 300, 1045), {5, 600}), CRect(0, -1, 300, 994));
    EXPECT_EQ(hide.Dock(CRect(980, 50, 1280, 1045), {1270, 600}), CRect(980, -1, 1280, 994));
    EXPECT_TRUE(hide.SideDocked());
    hide.OnNcHitTest(&hide.cursor);
    EXPECT_TRUE(hide.Running(10003));
    EXPECT_EQ(hide.Dock(CRect(500, 60, 800, 1055), {640, 500}), CRect(500, 60, 800, 460));
    EXPECT_FALSE(hide.SideDocked());
    EXPECT_FALSE(hide.Running(10003));   // a freed window stops watching
    EXPECT_FALSE(hide.CheckRunning());
}

TEST(AutoHideRules, SizingHeldAtTheMinimum)
{
    const struct {
        UINT side;
        CRect proposed, result;
    } cases[] = {
        {WMSZ_LEFT, CRect(250, 100, 400, 600), CRect(200, 100, 400, 600)},
        {WMSZ_RIGHT, CRect(100, 100, 250, 600), CRect(100, 100, 300, 600)},
        {WMSZ_TOP, CRect(100, 250, 400, 600), CRect(100, 200, 400, 600)},
        {WMSZ_BOTTOM, CRect(100, 100, 400, 300), CRect(100, 100, 400, 500)},
        {WMSZ_TOPLEFT, CRect(250, 250, 400, 600), CRect(200, 200, 400, 600)},
        {WMSZ_TOPRIGHT, CRect(100, 250, 250, 600), CRect(100, 200, 300, 600)},
        {WMSZ_BOTTOMLEFT, CRect(250, 100, 400, 300), CRect(200, 100, 400, 500)},
        {WMSZ_BOTTOMRIGHT, CRect(100, 100, 250, 300), CRect(100, 100, 300, 500)},
        {WMSZ_BOTTOMRIGHT, CRect(100, 100, 250, 700), CRect(100, 100, 300, 700)},   // only the width
        {WMSZ_LEFT, CRect(100, 100, 400, 300), CRect(100, 100, 400, 300)},          // the edge moves no height
        {WMSZ_RIGHT, CRect(100, 100, 300, 500), CRect(100, 100, 300, 500)},         // the minimum itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " " << testing::PrintToString(c.proposed));
        FakeAutoHide hide;
        RECT rc = c.proposed;
        hide.FixSizing(c.side, &rc);
        EXPECT_EQ(CRect(rc), c.result);
    }
}

TEST(AutoHideRules, SlideStepsAndEndsPerEdge)
{
    const struct {
        const char* name;
        POINT dockAt;
        CRect start;
        int hideSteps;
        CRect hidden;
        int showSteps;
        CRect shown;
    } cases[] = {
        // A fifth of 400 is 80, of 300 is 60.
        {"top", {500, 5}, CRect(100, 100, 400, 500), 5, CRect(100, -399, 400, 1), 5, CRect(100, -1, 400, 399)},
        {"bottom", {500, 1000}, CRect(100, 100, 400, 500), 6, CRect(100, 1023, 400, 1423), 5, CRect(100, 624, 400, 1024)},
        {"left", {5, 500}, CRect(100, 100, 400, 500), 5, CRect(-299, -1, 1, 994), 5, CRect(0, -1, 300, 994)},
        {"right", {1275, 500}, CRect(100, 100, 400, 500), 5, CRect(1279, -1, 1579, 994), 5, CRect(980, -1, 1280, 994)},
        {"right of a second screen", {2555, 500}, CRect(1500, 100, 1800, 500), 5, CRect(2559, -1, 2859, 994), 5,
         CRect(2260, -1, 2560, 994)},
        {"top, 4 pixels high", {500, 5}, CRect(100, 100, 400, 104), 2, CRect(100, -3, 400, 1), 2, CRect(100, -1, 400, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAutoHide hide;
        hide.topmost = FALSE;
        hide.Dock(c.start, c.dockAt);
        hide.cursor = {640, 512};   // away from every docked window, so the check starts the hide
        hide.OnNcHitTest(&hide.cursor);
        hide.OnTimer(10003);
        ASSERT_EQ(hide.State(), CWndAutoHide::STATE_HIDING);
        int steps = 0;
        for (; hide.State() == CWndAutoHide::STATE_HIDING && steps < 100; ++steps)
            hide.OnTimer(10004);
        EXPECT_EQ(steps, c.hideSteps);
        EXPECT_EQ(hide.window, c.hidden);
        EXPECT_TRUE(hide.IsHideWindow());
        EXPECT_EQ(hide.placedAfter.back(), HWND_TOPMOST);   // the strip stays on top

        hide.OnNcHitTest(&hide.cursor);   // the strip was touched
        hide.OnTimer(10003);
        ASSERT_EQ(hide.State(), CWndAutoHide::STATE_SHOWING);
        for (steps = 0; hide.State() == CWndAutoHide::STATE_SHOWING && steps < 100; ++steps)
            hide.OnTimer(10004);
        EXPECT_EQ(steps, c.showSteps);
        EXPECT_EQ(hide.window, c.shown);
        EXPECT_EQ(hide.placedAfter.back(), HWND_NOTOPMOST);   // as it was before the hide
    }
}

TEST(AutoHideRules, StateMachineThroughTheTimers)
{
    FakeAutoHide hide;
    hide.OnNcHitTest(&hide.cursor);
    EXPECT_TRUE(hide.timers.empty());   // not docked: nothing to watch
    hide.Dock(CRect(100, 100, 400, 500), {500, 5});
    hide.OnNcHitTest(&hide.cursor);
    EXPECT_EQ(hide.timers, (std::map<UINT, UINT>{{10003, 200}}));

    hide.cursor = {405, 300};   // within 10 pixels of the window
    hide.OnTimer(10003);
    EXPECT_EQ(hide.State(), CWndAutoHide::STATE_FREE);
    EXPECT_TRUE(hide.IsShowHideFinished());

    hide.topmost = TRUE;
    hide.cursor = {411, 300};
    hide.OnTimer(12345);   // not ours
    EXPECT_EQ(hide.State(), CWndAutoHide::STATE_FREE);
    hide.OnTimer(10003);
    EXPECT_EQ(hide.State(), CWndAutoHide::STATE_HIDING);
    EXPECT_EQ(hide.timers, (std::map<UINT, UINT>{{10004, 20}}));   // the check stopped, the slide runs
    EXPECT_FALSE(hide.IsShowHideFinished());
    while (hide.State() == CWndAutoHide::STATE_HIDING)
        hide.OnTimer(10004);
    hide.OnTimer(10004);   // the tick after the end stops the slide
    EXPECT_TRUE(hide.IsShowHideFinished());
    EXPECT_TRUE(hide.timers.empty());

    hide.OnNcHitTest(&hide.cursor);
    hide.OnNcHitTest(&hide.cursor);
    hide.OnTimer(10003);
    EXPECT_EQ(hide.State(), CWndAutoHide::STATE_SHOWING);
    while (hide.State() == CWndAutoHide::STATE_SHOWING)
        hide.OnTimer(10004);
    EXPECT_EQ(hide.State(), CWndAutoHide::STATE_SHOWN);
    EXPECT_EQ(hide.placedAfter.back(), HWND_TOPMOST);   // it was topmost before
    EXPECT_TRUE(hide.Running(10003));                   // shown, it keeps watching

    hide.Reset();
    EXPECT_EQ(hide.State(), CWndAutoHide::STATE_FREE);
    EXPECT_TRUE(hide.timers.empty());
    EXPECT_TRUE(hide.IsShowHideFinished());
    EXPECT_EQ(hide.Edge(), CWndAutoHide::EDGE_TOP);   // the edge is kept
    EXPECT_EQ(hide.window, CRect(100, -1, 400, 399)); // and the window not moved
}

// ---------------------------------------------------------------------------------------------
// A real window

const UINT kCheckTimer = 10003;
const UINT kSlideTimer = 10004;
const COLORREF kWindowColor = RGB(200, 30, 30);

// A red top-level window that feeds its auto-hide object, as the rack program's window does.
class DockingWindow
{
public:
    explicit DockingWindow(bool topmost)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &DockingWindow::WndProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = L"AutoHideTestWindow";
        wc.hbrBackground = CreateSolidBrush(kWindowColor);
        RegisterClassW(&wc);
        hWnd = CreateWindowExW(topmost ? WS_EX_TOPMOST : 0, wc.lpszClassName, L"docking", WS_POPUP | WS_VISIBLE, 300,
                               300, 300, 400, NULL, NULL, wc.hInstance, this);
        autoHide.Init(hWnd, kCheckTimer, kSlideTimer);
    }
    ~DockingWindow() { DestroyWindow(hWnd); }

    CRect Rect() const
    {
        CRect rc;
        GetWindowRect(hWnd, &rc);
        return rc;
    }
    bool Topmost() const { return (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    // What the system does while the window is dragged: it asks, then moves the window.
    void DragTo(const CRect& rc)
    {
        RECT r = rc;
        SendMessageW(hWnd, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&r));
        MoveWindow(hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }

    HWND hWnd = NULL;
    CWndAutoHide autoHide;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(hWnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<DockingWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (self) {
            switch (msg) {
            case WM_MOVING:
                self->autoHide.FixMoving(UINT(wParam), reinterpret_cast<RECT*>(lParam));
                return TRUE;
            case WM_NCHITTEST: {
                POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                self->autoHide.OnNcHitTest(&pt);
                break;
            }
            case WM_TIMER:
                self->autoHide.OnTimer(UINT(wParam));
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
};

COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(NULL);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(NULL, dc);
    return c;
}

// Keeps the top of the screen, where the hidden window's row is, as a picture.
void SaveScreenTop(const CRect& rc)
{
    HDC screen = GetDC(NULL);
    uitest::PngImage picture(rc.Width(), rc.Height());
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            picture.SetPixel(x, y, GetPixel(screen, rc.left + x, rc.top + y));
    ReleaseDC(NULL, screen);
#ifdef QX47_COMPACT
    picture.Save((uitest::TestOutputFolder() + L"\\CplLumarel-autohide-strip.png").c_str());
#else
    picture.Save((uitest::TestOutputFolder() + L"\\Lumarel-autohide-strip.png").c_str());
#endif
}

TEST(AutoHideWindow, DocksToTheTopSlidesOutLeavingOneRowAndComesBackOnTouch)
{
    for (bool topmost : {false, true}) {
        SCOPED_TRACE(topmost ? "topmost" : "not topmost");
        DockingWindow w(topmost);
        SetCursorPos(450, 10);
        w.DragTo(CRect(300, 30, 600, 430));
        EXPECT_EQ(w.Rect(), CRect(300, -1, 600, 399));

        // The pointer over the window starts the watch; leaving it starts the slide.
        SetCursorPos(450, 200);
        SendMessageW(w.hWnd, WM_NCHITTEST, 0, MAKELPARAM(450, 200));
        SetCursorPos(900, 700);
        ASSERT_TRUE(uitest::WaitFor([&] { return w.autoHide.IsHideWindow() != FALSE; }));
        EXPECT_EQ(w.Rect(), CRect(300, -399, 600, 1));
        EXPECT_TRUE(w.Topmost());
        // One row is left; the rows below it are repainted by whatever lay under
        // the window, which on a busy machine comes a little after the move.
        EXPECT_TRUE(uitest::WaitFor([&] {
            return ScreenPixel(450, 0) == kWindowColor && ScreenPixel(450, 1) != kWindowColor;
        })) << std::hex << ScreenPixel(450, 0) << " " << ScreenPixel(450, 1);
        if (!topmost)
            SaveScreenTop(CRect(150, 0, 750, 40));

        // Touching the strip brings it back, topmost only if it was.
        SetCursorPos(450, 0);
        ASSERT_TRUE(uitest::WaitFor([&] { return w.Rect().top == -1 && w.autoHide.IsShowHideFinished(); }))
            << testing::PrintToString(w.Rect());
        EXPECT_EQ(w.Rect(), CRect(300, -1, 600, 399));
        EXPECT_EQ(w.Topmost(), topmost);
        EXPECT_FALSE(w.autoHide.IsHideWindow());
    }
}

} // namespace
