// A skinned bar driven by real mouse input under Xvfb: the scroll messages that reach the window,
// the repeat timing of held parts, thumb drags, the non-client layout, and what is drawn.
#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>
#include <memory>
#include <string>
#include <vector>
#include "ScrollTestSupport.h"
#include "SkinScrollBar.h"
#include "SkinScrollWindow.h"

using namespace scrolltest;

namespace
{
const UINT kVert = SSB_PART_VERT;

// Input is asynchronous here: a test moves or clicks, then waits with uitest::WaitFor for a state
// or a message before it checks. To show that something does not happen, it lets a timer of its
// own run out and compares counts.
class SkinScrollMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // hooks.
        ASSERT_TRUE(m_hooks.Ok());
        // Start every test with the cursor away from the bars and no button held.
        MouseMoveTo(NeutralPoint());
    }

    // A 212 x 212 probe at (300, 50) in the host with the bars skinned and both ranges 0..99.
    void MakeProbe(DWORD dwBars, DWORD dwExStyle = 0, UINT nPage = 10)
    {
        // reset() destroys the former probe only after the new one has been created. A reference
        // from Block() or Events() taken before this call is dangling afterwards.
        m_probe.reset(new CProbeWindow(300, 50, 212, 212, WS_VISIBLE | dwBars, dwExStyle));
        // An ASSERT in a helper returns from the helper only; the test that called MakeProbe goes
        // on.
        ASSERT_TRUE(InitSkinScrollBar(Hwnd(), m_tiles.DC()));
        // With page 10 the last reachable position is 99 - 10 + 1 = 90, the value the drag and
        // paging tests expect.
        SCROLLINFO si = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, nPage, 0, 0};
        if (dwBars & WS_VSCROLL)
            ::SetScrollInfo(Hwnd(), SB_VERT, &si, TRUE);
        if (dwBars & WS_HSCROLL)
            ::SetScrollInfo(Hwnd(), SB_HORZ, &si, TRUE);
        // Messages caused by the setup are handled first and their events dropped, so a test
        // counts only what its own input causes.
        uitest::PumpPending();
        m_probe->ClearEvents();
    }

    HWND Hwnd() const { return m_probe->Hwnd(); }
    // The result of StateOf is dereferenced unchecked, so call this only after MakeProbe has
    // attached the skin.
    SkinScrollBarState& Block() const { return *CSkinScrollWindow::StateOf(Hwnd()); }
    int Count(WORD nCode, UINT nMsg = WM_VSCROLL) const { return m_probe->CountCode(nMsg, nCode); }
    bool Ended(UINT nMsg = WM_VSCROLL) const { return Count(SB_ENDSCROLL, nMsg) > 0; }
    // SetScrollInfo reads only the fields named in fMask, so with SIF_POS alone nMax and nPage
    // have no effect. Events recorded so far are dropped.
    void SetVert(UINT fMask, int nMax, UINT nPage, int nPos)
    {
        SCROLLINFO si = {sizeof(SCROLLINFO), fMask, 0, nMax, nPage, nPos, 0};
        ::SetScrollInfo(Hwnd(), SB_VERT, &si, TRUE);
        m_probe->ClearEvents();
    }
    void Release()
    {
        MouseButton(false);
        // The button-up is seen only once the window has handled it; without this wait a check
        // could run while the bar still counts as pressed.
        ASSERT_TRUE(uitest::WaitFor([&] { return !Block().bButtonHeld; }));
    }

    // Members are destroyed in reverse order: the probe window first, then the hooks, then the DC
    // the bars are drawn from. Keep this order, so that the window never outlives what it uses.
    CTileDC m_tiles;
    CHooksInstalled m_hooks;
    std::unique_ptr<CProbeWindow> m_probe;
};
} // namespace

// The order of the cases matters for the final positions: line down goes 0 to 1 and line up back
// to 0. The other way round, line up would have no effect at 0 and the bar would end at 1.
TEST_F(SkinScrollMouseTest, ArrowClickSendsOneLineAndOneEnd)
{
    MakeProbe(WS_VSCROLL | WS_HSCROLL);
    struct
    {
        UINT nPart;
        UINT nMsg;
        WORD nCode;
    } cases[] = {
        {kVert | SSB_PART_SECOND_ARROW, WM_VSCROLL, SB_LINEDOWN},
        {kVert | SSB_PART_FIRST_ARROW, WM_VSCROLL, SB_LINEUP},
        {SSB_PART_SECOND_ARROW, WM_HSCROLL, SB_LINERIGHT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nPart);
        m_probe->ClearEvents();
        MouseMoveTo(PartCenter(Hwnd(), c.nPart));
        MouseButton(true);
        MouseButton(false);
        ASSERT_TRUE(uitest::WaitFor([&] { return Ended(c.nMsg); }));
        // A repeat would start 400 ms after the press; this timer is due later than that.
        WaitOwnTimer(600);
        // Exactly two events: the line at the press and the end at the release. A third would be
        // an unwanted repeat.
        ASSERT_EQ(2u, m_probe->Events().size());
        EXPECT_EQ(c.nMsg, m_probe->Events()[0].nMsg);
        EXPECT_EQ(c.nCode, m_probe->Events()[0].nCode);
        EXPECT_EQ(SB_ENDSCROLL, m_probe->Events()[1].nCode);
    }
    EXPECT_EQ(0, Block().siVert.nPos);   // down and up again
    EXPECT_EQ(1, Block().siHorz.nPos);
}

TEST_F(SkinScrollMouseTest, HoldingTheTrackRepeatsPagesUntilTheThumbReachesTheCursor)
{
    MakeProbe(WS_VSCROLL);
    SetVert(SIF_POS, 99, 10, 90);
    SkinScrollLayout layout = BarLayout(Hwnd(), TRUE);
    // The cursor sits just below the first arrow. The bar is 212 pixels long, so the track is 188,
    // the thumb 19 and its travel 169. At position 10 the thumb is still about 19 pixels down the
    // track, so only position 0 brings it to the cursor.
    POINT pt = {(layout.rcBar.left + layout.rcBar.right) / 2, layout.FirstArrowEnd() + 3};
    MouseMoveTo(pt);
    MouseButton(true);
    ASSERT_TRUE(uitest::WaitFor([&] { return BarLayout(Hwnd(), TRUE).nThumbStart <= pt.y; }));
    // The next tick finds the thumb at the cursor and stops; a further tick would page again.
    WaitOwnTimer(300);
    int nPages = Count(SB_PAGEUP);
    WaitOwnTimer(300);
    EXPECT_EQ(nPages, Count(SB_PAGEUP));
    Release();

    // 90 -> 0 in nine pages: one at the press, eight repeats.
    EXPECT_EQ(9, nPages);
    EXPECT_EQ(0, Block().siVert.nPos);
    const std::vector<ScrollEvent>& e = m_probe->Events();
    // Guards the indexing and back() below, which are undefined on a vector that is too short. The
    // page events come first, so e[0] is the press and e[k] the k-th repeat.
    ASSERT_GE(e.size(), 3u);
    // The k-th repeat is due 400 + 50 * (k - 1) ms after the press; a busy machine only delays it.
    for (size_t k = 1; k < (size_t)nPages; k++)
        EXPECT_GE(e[k].ullTick - e[0].ullTick + 10, 400u + 50u * (k - 1)) << "repeat " << k;
    EXPECT_EQ(SB_ENDSCROLL, e.back().nCode);
    EXPECT_EQ(1, Count(SB_ENDSCROLL));
}

TEST_F(SkinScrollMouseTest, RepeatPausesWhileTheCursorIsOffThePressedPart)
{
    MakeProbe(WS_VSCROLL);
    // The long range keeps the thumb from reaching the cursor during the test: the last position
    // is 9990, or 999 pages away. Paging can then stop only because the cursor left.
    SetVert(SIF_RANGE | SIF_PAGE | SIF_POS, 9999, 10, 0);
    SkinScrollLayout layout = BarLayout(Hwnd(), TRUE);
    POINT ptOn = {(layout.rcBar.left + layout.rcBar.right) / 2, layout.SecondArrowStart() - 3};
    MouseMoveTo(ptOn);
    MouseButton(true);
    ASSERT_TRUE(uitest::WaitFor([&] { return Count(SB_PAGEDOWN) >= 3; }));

    // 60 pixels to the left is well off the 12-pixel bar. The button stays down, so this is a
    // pause and not an end.
    MouseMoveTo({ptOn.x - 60, ptOn.y});
    ASSERT_TRUE(uitest::WaitFor([&] { return Block().nHotPart == SSB_PART_NONE; }));
    int nPages = Count(SB_PAGEDOWN);
    WaitOwnTimer(300);
    EXPECT_EQ(nPages, Count(SB_PAGEDOWN));

    MouseMoveTo(ptOn);
    // Paging resumes without a second press, since the pressed part is remembered while the cursor
    // is away.
    EXPECT_TRUE(uitest::WaitFor([&] { return Count(SB_PAGEDOWN) > nPages; }));
    EXPECT_EQ(kVert | SSB_PART_TRACK_AFTER, Block().nHotPart);
    Release();
    EXPECT_TRUE(uitest::WaitFor([&] { return Ended(); }));
}

TEST_F(SkinScrollMouseTest, LosingTheMouseEndsTheRepeat)
{
    MakeProbe(WS_VSCROLL);
    SetVert(SIF_RANGE | SIF_PAGE | SIF_POS, 9999, 10, 0);
    MouseMoveTo(PartCenter(Hwnd(), kVert | SSB_PART_SECOND_ARROW));
    MouseButton(true);
    // The first line comes from the press itself; waiting for three makes sure the repeat is
    // running before the mouse is taken away.
    ASSERT_TRUE(uitest::WaitFor([&] { return Count(SB_LINEDOWN) >= 3; }));

    // A window that opens over the bar takes the mouse; the button-up goes there.
    ::SetCapture(HostWindow());
    // No wait is needed: SetCapture sends WM_CAPTURECHANGED to the window that loses the mouse
    // before it returns.
    EXPECT_EQ(1, Count(SB_ENDSCROLL));
    EXPECT_FALSE(Block().bButtonHeld);
    int nLines = Count(SB_LINEDOWN);
    WaitOwnTimer(300);
    EXPECT_EQ(nLines, Count(SB_LINEDOWN));
    MouseButton(false);
    ::ReleaseCapture();
}

TEST_F(SkinScrollMouseTest, ThumbDragTracksAndEndsOnTheLastPage)
{
    MakeProbe(WS_VSCROLL);
    POINT pt = PartCenter(Hwnd(), kVert | SSB_PART_THUMB);
    MouseMoveTo(pt);
    MouseButton(true);
    ASSERT_TRUE(uitest::WaitFor([&] { return Block().bButtonHeld != FALSE; }));
    EXPECT_EQ(0u, m_probe->Events().size()) << "pressing the thumb sends nothing yet";
    MouseMoveTo({pt.x, pt.y + 40});
    ASSERT_TRUE(uitest::WaitFor([&] { return Count(SB_THUMBTRACK) > 0; }));
    // Far past the end of the bar, so the position has to be clamped to 90.
    MouseMoveTo({pt.x, pt.y + 400});
    ASSERT_TRUE(uitest::WaitFor([&] { return Block().siVert.nPos == 90; }));
    EXPECT_EQ(0, Count(SB_THUMBPOSITION));
    Release();

    const std::vector<ScrollEvent>& e = m_probe->Events();
    // With fewer than three events, e.size() - 3 would wrap round, as size() is unsigned.
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(SB_THUMBTRACK, e[e.size() - 3].nCode);
    EXPECT_EQ(90, e[e.size() - 3].nPos) << "the end of the track is nMax - nPage + 1";
    EXPECT_EQ(SB_THUMBPOSITION, e[e.size() - 2].nCode);
    EXPECT_EQ(90, e[e.size() - 2].nPos);
    EXPECT_EQ(SB_ENDSCROLL, e.back().nCode);
}

namespace
{
// A hook procedure gets no context pointer, so the watched window and the codes it received are
// kept in globals.
std::vector<WORD> g_richCodes;
HWND g_hRich;

// A WH_CALLWNDPROC hook sees sent messages before the window procedure does. It stands in for the
// probe's event list, because the rich edit is not a CProbeWindow.
LRESULT CALLBACK WatchRichScroll(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && p->hwnd == g_hRich && p->message == WM_VSCROLL)
        g_richCodes.push_back(LOWORD(p->wParam));
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
} // namespace

TEST_F(SkinScrollMouseTest, RichEditGetsThumbPositionWhileTheThumbIsDragged)
{
    // Loaded after the replacements were installed: attaching catches the new module's imports.
    HMODULE hRichEd = ::LoadLibraryW(L"riched20.dll");
    ASSERT_TRUE(hRichEd != NULL);
    HWND h = ::CreateWindowExW(0, L"RichEdit20W", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 300, 50,
                               212, 212, HostWindow(), NULL, NULL, NULL);
    ASSERT_TRUE(InitSkinScrollBar(h, m_tiles.DC()));
    // s is used up to the position check just before DestroyWindow, and must not be read after it.
    SkinScrollBarState& s = *CSkinScrollWindow::StateOf(h);
    EXPECT_TRUE(s.bRichEdit);
    std::wstring text;
    for (int i = 0; i < 120; i++)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    ::SendMessageW(h, WM_SETTEXT, 0, (LPARAM)text.c_str());
    ASSERT_TRUE(uitest::WaitFor([&] { return s.siVert.nMax > 200 && (::GetWindowLongW(h, GWL_STYLE) & WS_VSCROLL); }))
        << "the rich edit's own range reached the block";
    // Windows' own scroll data stays behind, which shows that the control's calls went to the
    // block instead.
    EXPECT_LT(WindowsScrollState(h, SB_VERT).nMax, s.siVert.nMax);

    g_hRich = h;
    g_richCodes.clear();
    // A hook for a thread of this process needs no module handle. The control was created on this
    // thread, so its messages pass here.
    HHOOK hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, WatchRichScroll, NULL, ::GetCurrentThreadId());
    POINT pt = PartCenter(h, kVert | SSB_PART_THUMB);
    MouseMoveTo(pt);
    MouseButton(true);
    ASSERT_TRUE(uitest::WaitFor([&] { return s.bButtonHeld != FALSE; }));
    MouseMoveTo({pt.x, pt.y + 60});
    EXPECT_TRUE(uitest::WaitFor([&] { return !g_richCodes.empty(); }));
    MouseButton(false);
    EXPECT_TRUE(uitest::WaitFor([&] { return !s.bButtonHeld; }));
    ::UnhookWindowsHookEx(hHook);
    EXPECT_GT(s.siVert.nPos, 0);
    ::DestroyWindow(h);

    ASSERT_GE(g_richCodes.size(), 2u);
    // Every code but the last is SB_THUMBPOSITION, where the plain probe gets SB_THUMBTRACK during
    // a drag. Writing i + 1 < size() also holds for an empty vector, where size() - 1 would wrap.
    for (size_t i = 0; i + 1 < g_richCodes.size(); i++)
        EXPECT_EQ(SB_THUMBPOSITION, g_richCodes[i]);
    EXPECT_EQ(SB_ENDSCROLL, g_richCodes.back());
}

struct LayoutCase
{
    const char* name;
    DWORD dwBars;
    DWORD dwExStyle;
    int nClientLeft;   // client area inside the 212 x 212 window
    int nClientWidth;
    int nClientHeight;
};

TEST_F(SkinScrollMouseTest, NonClientLayoutTakesTwelvePixelsPerBar)
{
    const LayoutCase cases[] = {
        {"vertical", WS_VSCROLL, 0, 0, 200, 212},
        {"horizontal", WS_HSCROLL, 0, 0, 212, 200},
        {"both", WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 200},
        {"vertical on the left", WS_VSCROLL | WS_HSCROLL, WS_EX_LEFTSCROLLBAR, 12, 200, 200},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeProbe(c.dwBars, c.dwExStyle);
        RECT rcWindow = ScreenRect(Hwnd());
        RECT rcClient;
        ::GetClientRect(Hwnd(), &rcClient);
        POINT ptOrigin = {0, 0};
        ::ClientToScreen(Hwnd(), &ptOrigin);
        // The client origin in screen coordinates less the window's left edge is the room taken on
        // the left: 12 with a left bar, otherwise 0.
        EXPECT_EQ(c.nClientLeft, ptOrigin.x - rcWindow.left);
        EXPECT_EQ(c.nClientWidth, rcClient.right);
        EXPECT_EQ(c.nClientHeight, rcClient.bottom);
        // Windows laid out and painted the frame without bars of its own, and the bits came back.
        uitest::PngImage shot = uitest::CaptureWindow(Hwnd());
        EXPECT_GT(m_probe->NcPaintCount(), 0);
        EXPECT_EQ(0u, m_probe->BarsSeenByNcPaint());
        EXPECT_EQ(0u, m_probe->BarsSeenByNcCalcSize());
        EXPECT_EQ(c.dwBars, BarStyle(Hwnd()));
        if (c.dwExStyle & WS_EX_LEFTSCROLLBAR)
        {
            EXPECT_TRUE(SameColor(TileColor(0, 0), shot.GetPixel(5, 5))) << "the up arrow on the left";
            EXPECT_TRUE(SameColor(TileColor(1, 2), shot.GetPixel(5, 205))) << "the left size box";
        }
    }

    // The vertical bar moves to the left when the extended style changes later.
    MakeProbe(WS_VSCROLL);
    ::SetWindowLongW(Hwnd(), GWL_EXSTYLE, ::GetWindowLongW(Hwnd(), GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(Hwnd(), &ptOrigin);
    // The test calls no SetWindowPos after the style change, so the new layout has to come from
    // the style change itself.
    EXPECT_TRUE(Block().bLeftScrollBar);
    EXPECT_EQ(12, ptOrigin.x - ScreenRect(Hwnd()).left);
}

TEST_F(SkinScrollMouseTest, BarsAndSizeBoxAreDrawnFromTheSkinTiles)
{
    // With both bars each is 200 pixels long and the track 176. Page 50 of 100 makes the thumb 88
    // pixels; position 25 of at most 50 puts it 44 down the track, at 12 + 44 = 56.
    MakeProbe(WS_VSCROLL | WS_HSCROLL);
    // A long vertical thumb (88 pixels at 56..144) carries the grip at 94..106.
    SetVert(SIF_PAGE | SIF_POS, 99, 50, 25);
    uitest::PngImage shot = uitest::CaptureWindow(Hwnd());
    EXPECT_TRUE(uitest::SaveScreenshot(Hwnd(), L"Veltaphon-scroll-both"));
    // Row 0 holds the vertical bar's tiles, row 1 the horizontal bar's and row 2 the size box. The
    // horizontal bar keeps page 10 and position 0, so its thumb covers x = 12..30.
    struct
    {
        const char* what;
        int x, y;
        int nColumn, nRow;
    } probes[] = {
        {"up arrow", 205, 5, 0, 0},          {"down arrow", 205, 194, 4, 0},  {"track above", 205, 30, 14, 0},
        {"thumb cap", 205, 57, 8, 0},        {"thumb body", 205, 70, 8, 0},   {"grip", 205, 100, 11, 0},
        {"thumb bottom", 205, 143, 8, 0},    {"track below", 205, 160, 14, 0}, {"left arrow", 5, 205, 0, 1},
        {"horizontal thumb", 20, 205, 8, 1}, {"track", 100, 205, 14, 1},      {"right arrow", 194, 205, 4, 1},
        {"size box", 205, 205, 0, 2},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(SameColor(TileColor(p.nColumn, p.nRow), shot.GetPixel(p.x, p.y))) << p.what;
    // The thumb is no whole number of 12-pixel tiles (88 = 7 * 12 + 4), so each line is checked
    // for gaps where pieces meet.
    for (int y = 56; y < 144; y++)
    {
        COLORREF c = shot.GetPixel(205, y);
        ASSERT_TRUE(SameColor(TileColor(8, 0), c) || SameColor(TileColor(11, 0), c)) << "thumb line " << y;
    }
}

TEST_F(SkinScrollMouseTest, DisabledBarsShowDisabledArrowsAndNoThumb)
{
    MakeProbe(WS_VSCROLL | WS_HSCROLL);
    // Nothing to scroll: the bar stays with both arrows disabled. The horizontal bar is disabled
    // while it still has a thumb.
    SetVert(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 9, 20, 0);
    // The range and page are left alone; at x = 20 an enabled bar would show its thumb.
    EXPECT_TRUE(::EnableScrollBar(Hwnd(), SB_HORZ, ESB_DISABLE_BOTH));
    EXPECT_TRUE(BarStyle(Hwnd()) & WS_VSCROLL);
    uitest::PngImage shot = uitest::CaptureWindow(Hwnd());
    EXPECT_TRUE(uitest::SaveScreenshot(Hwnd(), L"Veltaphon-scroll-disabled"));
    EXPECT_TRUE(SameColor(TileColor(3, 0), shot.GetPixel(205, 5)));
    EXPECT_TRUE(SameColor(TileColor(7, 0), shot.GetPixel(205, 194)));
    EXPECT_TRUE(SameColor(TileColor(14, 0), shot.GetPixel(205, 20)));
    EXPECT_TRUE(SameColor(TileColor(3, 1), shot.GetPixel(5, 205)));
    EXPECT_TRUE(SameColor(TileColor(7, 1), shot.GetPixel(194, 205)));
    EXPECT_TRUE(SameColor(TileColor(14, 1), shot.GetPixel(20, 205))) << "no thumb on a disabled bar";

    // Clicks on the disabled arrows do nothing.
    MouseMoveTo(PartCenter(Hwnd(), kVert | SSB_PART_SECOND_ARROW));
    MouseButton(true);
    MouseButton(false);
    MouseMoveTo(PartCenter(Hwnd(), SSB_PART_SECOND_ARROW));
    MouseButton(true);
    MouseButton(false);
    // Gives the clicks time to arrive; otherwise the empty event list would prove nothing.
    WaitOwnTimer(200);
    EXPECT_TRUE(m_probe->Events().empty());
    EXPECT_FALSE(Block().bButtonHeld);
}

TEST_F(SkinScrollMouseTest, HoverLightsThePartUnderTheCursor)
{
    MakeProbe(WS_VSCROLL);
    SkinScrollBarState& s = Block();
    MouseMoveTo(PartCenter(Hwnd(), kVert | SSB_PART_FIRST_ARROW));
    ASSERT_TRUE(uitest::WaitFor([&] { return s.nHotPart == (kVert | SSB_PART_FIRST_ARROW); }));
    EXPECT_TRUE(SameColor(TileColor(1, 0), uitest::CaptureWindow(Hwnd()).GetPixel(205, 5)));

    MouseMoveTo(PartCenter(Hwnd(), kVert | SSB_PART_THUMB));
    ASSERT_TRUE(uitest::WaitFor([&] { return s.nHotPart == (kVert | SSB_PART_THUMB); }));
    uitest::PngImage shot = uitest::CaptureWindow(Hwnd());
    // The arrow has lost its highlight: only one part is hot at a time.
    EXPECT_TRUE(SameColor(TileColor(0, 0), shot.GetPixel(205, 5)));
    EXPECT_TRUE(SameColor(TileColor(9, 0), shot.GetPixel(205, 14)));

    // Leaving the window's non-client area puts the normal looks back.
    MouseMoveTo(NeutralPoint());
    ASSERT_TRUE(uitest::WaitFor([&] { return s.nHotPart == SSB_PART_NONE; }));
    EXPECT_TRUE(SameColor(TileColor(8, 0), uitest::CaptureWindow(Hwnd()).GetPixel(205, 14)));
}
