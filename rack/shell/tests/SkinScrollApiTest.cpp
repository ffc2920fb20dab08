// The scroll-API replacements: what SetScrollInfo does to a skinned bar's state block, that a
// window without a block sees Windows' behaviour unchanged, attaching and detaching, and that a
// common control's own scroll calls reach the replacements.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include "ScrollApiHooks.h"
#include "ScrollTestSupport.h"
#include "SkinScrollBar.h"
#include "SkinScrollWindow.h"
#include "WindowsScrollApi.h"

using namespace scrolltest;

// The test program's own import slots of three of the functions, read afresh every time (the
// compiler may otherwise keep an import address it loaded before the slot was patched).
#if defined(_WIN64)
#define IMPORT_SLOT(name, bytes) __asm__("__imp_" #name)
#else
// 32-bit stdcall names carry an extra underscore and the byte count of their arguments, so bytes
// has to match the signature: four 4-byte arguments make 16, two make 8, three make 12. The 64-bit
// form leaves bytes unused.
#define IMPORT_SLOT(name, bytes) __asm__("__imp__" #name "@" #bytes)
#endif
// Each declaration is bound by its assembler label to an import slot, so reading the variable
// yields the address a call to that function currently jumps through.
extern "C" void* const g_impSetScrollInfo IMPORT_SLOT(SetScrollInfo, 16);
extern "C" void* const g_impGetScrollPos IMPORT_SLOT(GetScrollPos, 8);
extern "C" void* const g_impEnableScrollBar IMPORT_SLOT(EnableScrollBar, 12);

namespace
{
// Takes the slot by reference so that its address arrives here; passing by value would load the
// content at the caller, where the compiler may reuse an older read.
void* Imported(void* const& slot)
{
    // The slots are declared const, which lets the compiler assume they don't change. The volatile
    // read forces a real load after hooks have been installed or removed.
    return *const_cast<void* const volatile*>(&slot);
}

// The initializer is positional and follows the field order of SCROLLINFO. Values whose bit is
// absent from fMask are usually given as 0 and are only there to fill the place.
SCROLLINFO Info(UINT fMask, int nMin, int nMax, UINT nPage, int nPos, int nTrackPos = 0)
{
    SCROLLINFO si = {sizeof(SCROLLINFO), fMask, nMin, nMax, nPage, nPos, nTrackPos};
    return si;
}

// Only for a window that is already attached: StateOf answers NULL for one without a block, and
// the result is dereferenced here unchecked.
SkinScrollBarState& Block(HWND hWnd)
{
    return *CSkinScrollWindow::StateOf(hWnd);
}

// True only if every bit in dwBits is set. With WS_HSCROLL | WS_VSCROLL it therefore asks for both
// bars, and "neither bar" needs two separate calls.
bool HasStyle(HWND hWnd, DWORD dwBits)
{
    return (::GetWindowLongW(hWnd, GWL_STYLE) & dwBits) == dwBits;
}

// Installs the replacements for the length of one test. The pass-through tests further down use
// plain TEST instead, because they have to start with nothing installed.
class SkinScrollApiTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on against Windows'
    // own functions by mistake.
    void SetUp() override { ASSERT_TRUE(m_hooks.Ok()); }

    // Declared before m_hooks, so it is built first and destroyed last; the bitmap DC is there for
    // as long as the replacements are installed.
    CTileDC m_tiles;
    CHooksInstalled m_hooks;
};
} // namespace

// ---- SetScrollInfo over the state block ----

struct SetInfoCase
{
    const char* name;
    int nBar;
    BOOL bShownBefore;
    // Written straight into the block, not through SetScrollInfo, so the row starts from exactly
    // these numbers.
    SCROLLINFO stored;       // the block's information before the call
    DWORD dwDisableBits;     // the bar's ESB_ bits before the call
    SCROLLINFO si;
    BOOL bRedraw;
    // What SetScrollInfo must return: depending on the row this is the new, the old or the
    // re-validated position, or 0 where the call is refused.
    int nResult;
    SCROLLINFO expected;     // nMin, nMax, nPage, nPos, nTrackPos after the call
    // Checked twice, in the window's real style and in the block's own copy of the style bits.
    BOOL bShownAfter;
    DWORD dwDisableAfter;
    BOOL bFrameRecomputed;
};

TEST_F(SkinScrollApiTest, SetScrollInfoOverTheStateBlock)
{
    // Leaves out SIF_TRACKPOS, so a call with this mask must not touch the stored track position.
    const UINT RPP = SIF_RANGE | SIF_PAGE | SIF_POS;
    const UINT DNS = SIF_DISABLENOSCROLL;
    // The limits behind the numbers: a page is at most nMax - nMin + 1, and a position at most
    // nMax - (nPage - 1), or nMax when the page is 0. For 0..100 with page 10 the last position is
    // 100 - 9 = 91. Cutting the range to 0..19 turns page 50 into 20 and position 50 into 19 - 19
    // = 0, and since one page then covers everything, the bar goes away unless SIF_DISABLENOSCROLL
    // is given.
    const SetInfoCase cases[] = {
        {"nMax below nMin is raised to nMin, which hides the bar", SB_VERT, TRUE, Info(0, 0, 100, 10, 40), 0,
         Info(SIF_RANGE, 10, 5, 0, 0), TRUE, 10, Info(0, 10, 10, 1, 10), FALSE, 0, TRUE},
        {"page is cut to the range", SB_VERT, TRUE, Info(0, 0, 100, 10, 0), 0,
         Info(SIF_RANGE | SIF_PAGE, 0, 9, 50, 0), TRUE, 0, Info(0, 0, 9, 10, 0), FALSE, 0, TRUE},
        {"position clamped to nMax with page 0", SB_VERT, TRUE, Info(0, 0, 100, 0, 0), 0,
         Info(SIF_POS, 0, 0, 0, 150), TRUE, 100, Info(0, 0, 100, 0, 100), TRUE, 0, FALSE},
        {"position clamped to nMax - (nPage - 1)", SB_VERT, TRUE, Info(0, 0, 100, 10, 0), 0,
         Info(SIF_POS, 0, 0, 0, 95), TRUE, 91, Info(0, 0, 100, 10, 91), TRUE, 0, FALSE},
        {"position raised to nMin", SB_HORZ, TRUE, Info(0, 20, 100, 10, 50), 0,
         Info(SIF_POS, 0, 0, 0, 5), TRUE, 20, Info(0, 20, 100, 10, 20), TRUE, 0, FALSE},
        {"redraw off answers the stored position", SB_VERT, TRUE, Info(0, 0, 100, 10, 30), 0,
         Info(SIF_POS, 0, 0, 0, 40), FALSE, 40, Info(0, 0, 100, 10, 40), TRUE, 0, FALSE},
        {"a range that shows a hidden bar answers the old position with SIF_POS", SB_VERT, FALSE,
         Info(0, 0, 300, 0, 200), 0, Info(RPP, 0, 100, 10, 50), TRUE, 200, Info(0, 0, 100, 10, 50), TRUE, 0, TRUE},
        {"and the re-validated position without it", SB_VERT, FALSE, Info(0, 0, 300, 0, 200), 0,
         Info(SIF_RANGE | SIF_PAGE, 0, 100, 10, 0), TRUE, 91, Info(0, 0, 100, 10, 91), TRUE, 0, TRUE},
        {"a range change re-validates page and position the mask lacks", SB_HORZ, TRUE, Info(0, 0, 99, 50, 50), 0,
         Info(SIF_RANGE, 0, 19, 0, 0), TRUE, 0, Info(0, 0, 19, 20, 0), FALSE, 0, TRUE},
        {"a hidden bar without SIF_RANGE is left alone", SB_VERT, FALSE, Info(0, 0, 100, 10, 30), 0,
         Info(SIF_PAGE | SIF_POS, 0, 0, 5, 60), TRUE, 0, Info(0, 0, 100, 10, 30), FALSE, 0, FALSE},
        {"nothing changed on a hidden bar answers the position", SB_VERT, FALSE, Info(0, 0, 0, 0, 0), 0,
         Info(SIF_RANGE | SIF_POS, 0, 0, 0, 0), TRUE, 0, Info(0, 0, 0, 0, 0), FALSE, 0, FALSE},
        {"nothing changed on a shown bar repaints and answers the position", SB_VERT, TRUE, Info(0, 0, 100, 10, 30),
         0, Info(SIF_POS, 0, 0, 0, 30), TRUE, 30, Info(0, 0, 100, 10, 30), TRUE, 0, FALSE},
        {"the track position is stored unchecked", SB_VERT, TRUE, Info(0, 0, 100, 10, 30), 0,
         Info(SIF_TRACKPOS, 0, 0, 0, 0, 777), TRUE, 30, Info(0, 0, 100, 10, 30, 777), TRUE, 0, FALSE},
        {"SIF_DISABLENOSCROLL keeps a shown bar with both arrows disabled", SB_VERT, TRUE, Info(0, 0, 100, 10, 30), 0,
         Info(SIF_RANGE | SIF_PAGE | DNS, 0, 9, 20, 0), TRUE, 0, Info(0, 0, 9, 10, 0), TRUE, ESB_DISABLE_BOTH, FALSE},
        {"SIF_DISABLENOSCROLL enables the arrows again once there is room", SB_HORZ, TRUE, Info(0, 0, 9, 10, 0),
         ESB_DISABLE_BOTH, Info(SIF_RANGE | SIF_PAGE | DNS, 0, 99, 10, 0), TRUE, 0, Info(0, 0, 99, 10, 0), TRUE, 0,
         FALSE},
        {"SIF_DISABLENOSCROLL on a hidden bar shows it with its frame", SB_VERT, FALSE, Info(0, 0, 0, 0, 0), 0,
         Info(SIF_RANGE | SIF_PAGE | DNS, 0, 99, 10, 0), TRUE, 0, Info(0, 0, 99, 10, 0), TRUE, 0, TRUE},
        {"SB_CTL is refused", SB_CTL, TRUE, Info(0, 0, 100, 10, 30), 0, Info(RPP, 0, 10, 1, 5), TRUE, 0,
         Info(0, 0, 100, 10, 30), TRUE, 0, FALSE},
    };
    // Each row gets its own window and block, so nothing carries over from one row to the next and
    // rows can be added or reordered freely.
    for (const SetInfoCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SB_CTL counts as vertical here, so the row that refuses it verifies that the vertical
        // bar's values, style and arrows stayed as they were.
        BOOL bVert = c.nBar != SB_HORZ;
        DWORD dwBit = bVert ? WS_VSCROLL : WS_HSCROLL;
        CProbeWindow wnd(100, 100, 212, 212, WS_VISIBLE | (c.bShownBefore ? dwBit : 0));
        ASSERT_TRUE(InitSkinScrollBar(wnd.Hwnd(), m_tiles.DC()));
        CSkinScrollWindow bar(&Block(wnd.Hwnd()));
        // A reference into the block, not a copy: the starting values are written through it, and
        // after the call it shows what the replacement stored.
        SCROLLINFO& stored = bar.Info(bVert);
        stored = c.stored;
        stored.cbSize = sizeof(SCROLLINFO);
        bar.SetDisableBits(bVert, c.dwDisableBits, FALSE);
        // Messages left over from creating and attaching are handled before the count is taken, so
        // a frame calculation they cause isn't credited to the call under test.
        uitest::PumpPending();
        int nCalcBefore = wnd.NcCalcSizeCount();

        // Goes through this program's patched import slot and so lands in the replacement.
        EXPECT_EQ(c.nResult, ::SetScrollInfo(wnd.Hwnd(), c.nBar, &c.si, c.bRedraw));

        EXPECT_EQ(c.expected.nMin, stored.nMin);
        EXPECT_EQ(c.expected.nMax, stored.nMax);
        EXPECT_EQ(c.expected.nPage, stored.nPage);
        EXPECT_EQ(c.expected.nPos, stored.nPos);
        EXPECT_EQ(c.expected.nTrackPos, stored.nTrackPos);
        EXPECT_EQ(c.bShownAfter, HasStyle(wnd.Hwnd(), dwBit));
        // The block keeps its own copy of the scroll style bits, and it has to agree with the real
        // window style after every call.
        EXPECT_EQ(c.bShownAfter, (Block(wnd.Hwnd()).dwStyleBits & dwBit) != 0);
        EXPECT_EQ(c.dwDisableAfter, bar.DisableBits(bVert));
        // One or more recalculations satisfy a TRUE row, while a FALSE row allows none at all.
        EXPECT_EQ(c.bFrameRecomputed, wnd.NcCalcSizeCount() > nCalcBefore);
    }
}

TEST_F(SkinScrollApiTest, GetAndSetCallsServeTheBlock)
{
    CProbeWindow wnd(100, 100, 212, 212, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    ASSERT_TRUE(InitSkinScrollBar(wnd.Hwnd(), m_tiles.DC()));
    HWND h = wnd.Hwnd();
    // Position 40 lies below the limit of 100 - 9 = 91, so it is stored unchanged and is the
    // previous position that the next call returns.
    SCROLLINFO si = Info(SIF_ALL, 0, 100, 10, 40);
    ::SetScrollInfo(h, SB_VERT, &si, TRUE);

    // Stored without clamping; the previous position comes back.
    EXPECT_EQ(40, ::SetScrollPos(h, SB_VERT, 5000, TRUE));
    EXPECT_EQ(5000, ::GetScrollPos(h, SB_VERT));
    // The block describes the two standard bars only, so SB_CTL is answered with 0 and the 3 is
    // stored nowhere; the read that follows gets 0 as well.
    EXPECT_EQ(0, ::SetScrollPos(h, SB_CTL, 3, TRUE));
    EXPECT_EQ(0, ::GetScrollPos(h, SB_CTL));

    SCROLLINFO out = {sizeof(SCROLLINFO), SIF_ALL};
    EXPECT_TRUE(::GetScrollInfo(h, SB_VERT, &out));
    EXPECT_EQ(0, out.nMin);
    EXPECT_EQ(100, out.nMax);
    EXPECT_EQ(10u, out.nPage);
    // The position beyond the range survives in the block: reading it back doesn't clamp it
    // either.
    EXPECT_EQ(5000, out.nPos);
    // Four bytes short is the structure without nTrackPos. For a skinned window only the full size
    // is accepted.
    SCROLLINFO wrongSize = {sizeof(SCROLLINFO) - 4, SIF_ALL};
    EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, &wrongSize));
    EXPECT_FALSE(::GetScrollInfo(h, SB_CTL, &out));
    EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, NULL));
    // This flag names no value to fetch, so a mask consisting of it alone counts as asking for
    // nothing and the call fails.
    SCROLLINFO nothing = {sizeof(SCROLLINFO), SIF_DISABLENOSCROLL};
    EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, &nothing));

    // A range is stored as given; 0 to 0 hides the bar and lays the frame out again.
    EXPECT_TRUE(::SetScrollRange(h, SB_HORZ, 50, 10, TRUE));
    // Unlike SetScrollInfo, which raises nMax to nMin, SetScrollRange keeps the reversed pair, so
    // 50 and 10 come back as they went in.
    int nMin = 0, nMax = 0;
    EXPECT_TRUE(::GetScrollRange(h, SB_HORZ, &nMin, &nMax));
    EXPECT_EQ(50, nMin);
    EXPECT_EQ(10, nMax);
    // Both output pointers are required; one NULL is enough for a refusal.
    EXPECT_FALSE(::GetScrollRange(h, SB_HORZ, &nMin, NULL));
    EXPECT_FALSE(::GetScrollRange(h, SB_CTL, &nMin, &nMax));
    EXPECT_FALSE(::SetScrollRange(h, SB_CTL, 0, 5, TRUE));
    // Taken right before the call, since the earlier range change may have laid the frame out too.
    int nCalc = wnd.NcCalcSizeCount();
    EXPECT_TRUE(::SetScrollRange(h, SB_HORZ, 0, 0, TRUE));
    EXPECT_FALSE(HasStyle(h, WS_HSCROLL));
    EXPECT_GT(wnd.NcCalcSizeCount(), nCalc);

    // ShowScrollBar flips the style bits and recomputes the frame only on a change.
    nCalc = wnd.NcCalcSizeCount();
    // The vertical bar is already shown, so the call succeeds without any change and the frame
    // count must stand still.
    EXPECT_TRUE(::ShowScrollBar(h, SB_VERT, TRUE));
    EXPECT_EQ(nCalc, wnd.NcCalcSizeCount());
    // The 0 to 0 range above hid the horizontal bar, so here SB_BOTH really changes one of the two
    // and the frame has to be recomputed.
    EXPECT_TRUE(::ShowScrollBar(h, SB_BOTH, TRUE));
    EXPECT_TRUE(HasStyle(h, WS_HSCROLL | WS_VSCROLL));
    EXPECT_GT(wnd.NcCalcSizeCount(), nCalc);
    EXPECT_TRUE(::ShowScrollBar(h, SB_BOTH, FALSE));
    // Asked one bar at a time, because HasStyle with both bits would already be false with a
    // single bar hidden.
    EXPECT_FALSE(HasStyle(h, WS_HSCROLL) || HasStyle(h, WS_VSCROLL));

    // EnableScrollBar adds arrow bits, 0 clears them, and answers whether anything changed.
    CSkinScrollWindow bar(&Block(h));
    // The bits add up across calls: up is 1 and down is 2, which gives 3, ESB_DISABLE_BOTH. A call
    // that replaced the old bits would leave only 2.
    EXPECT_TRUE(::EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP));
    EXPECT_TRUE(::EnableScrollBar(h, SB_VERT, ESB_DISABLE_DOWN));
    EXPECT_EQ((DWORD)ESB_DISABLE_BOTH, bar.DisableBits(TRUE));
    // Up is already disabled, so nothing changes and the answer is FALSE although the request
    // itself is valid.
    EXPECT_FALSE(::EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP));
    // The vertical bar has this bit already, but the horizontal one gains it; a change on either
    // bar is enough for TRUE.
    EXPECT_TRUE(::EnableScrollBar(h, SB_BOTH, ESB_DISABLE_LTUP));
    EXPECT_EQ((DWORD)ESB_DISABLE_LTUP, bar.DisableBits(FALSE));
    EXPECT_TRUE(::EnableScrollBar(h, SB_BOTH, ESB_ENABLE_BOTH));
    // One field of the block covers both bars, so a single comparison with 0 shows that neither
    // has a disabled arrow left.
    EXPECT_EQ(0u, Block(h).dwDisableBits);
    EXPECT_FALSE(::EnableScrollBar(h, SB_CTL, ESB_DISABLE_BOTH));

    // SB_CTL on a skinned window shows or hides the window itself.
    EXPECT_TRUE(::ShowScrollBar(h, SB_CTL, FALSE));
    // Has to stay the last check: from here on the window is hidden.
    EXPECT_FALSE(::IsWindowVisible(h));
}

// ---- windows without a block: Windows' own behaviour, call for call ----

namespace
{
// Everything observable about one call, so that a run with Windows' functions and a run through
// the replacements can be compared field by field.
struct CallOutcome
{
    LONG_PTR nResult;
    // Starts from a marker value, so a call that leaves the last error alone can be told from one
    // that sets it, even to 0.
    DWORD dwError;
    SCROLLINFO out;           // what a Get call wrote
    int nOutMin, nOutMax;
    SCROLLINFO vert, horz, ctl;   // Windows' scroll state after the call
    DWORD dwStyle;
    BOOL bVisible;

    // Compares member by member, not the whole structure with memcmp, because a 64-bit build may
    // add padding after the last member.
    bool operator==(const CallOutcome& o) const
    {
        return nResult == o.nResult && dwError == o.dwError && SameInfo(out, o.out) && nOutMin == o.nOutMin &&
               nOutMax == o.nOutMax && SameInfo(vert, o.vert) && SameInfo(horz, o.horz) && SameInfo(ctl, o.ctl) &&
               dwStyle == o.dwStyle && bVisible == o.bVisible;
    }
    // A byte comparison works here because SCROLLINFO is seven 4-byte fields without padding. It
    // includes cbSize, fMask and nTrackPos, so a Get call that altered those differently would be
    // noticed.
    static bool SameInfo(const SCROLLINFO& a, const SCROLLINFO& b) { return ::memcmp(&a, &b, sizeof(a)) == 0; }
};

// Text for the failure message only. It leaves out cbSize, fMask and the track position, which the
// comparison does look at.
std::string Describe(const CallOutcome& c)
{
    char sz[400];
    snprintf(sz, sizeof(sz),
             "result %lld error %lu out {%d %d %u %d} range %d..%d vert {%d %d %u %d} horz {%d %d %u %d} ctl {%d %d %u "
             "%d} style %08lx visible %d",
             (long long)c.nResult, c.dwError, c.out.nMin, c.out.nMax, c.out.nPage, c.out.nPos, c.nOutMin, c.nOutMax,
             c.vert.nMin, c.vert.nMax, c.vert.nPage, c.vert.nPos, c.horz.nMin, c.horz.nMax, c.horz.nPage, c.horz.nPos,
             c.ctl.nMin, c.ctl.nMax, c.ctl.nPage, c.ctl.nPos, c.dwStyle, c.bVisible);
    return sz;
}

// One call of the script: it may write into the outcome's out fields.
typedef std::function<LONG_PTR(HWND, CallOutcome&)> ScriptCall;

// Runs all calls on the same window, so each one starts from the state the earlier ones left.
// Inserting or moving a call changes what the later ones test.
std::vector<CallOutcome> RunScript(HWND hWnd, const std::vector<ScriptCall>& script)
{
    std::vector<CallOutcome> outcomes;
    for (const ScriptCall& call : script)
    {
        // Zeroed for every call, so fields that a call doesn't write are equal in both runs
        // instead of holding stack leftovers.
        CallOutcome o = {};
        o.out.cbSize = sizeof(SCROLLINFO);
        ::SetLastError(0xE0E0E0E0);
        o.nResult = call(hWnd, o);
        // Read before anything else: the state queries below are API calls themselves and could
        // overwrite the error.
        o.dwError = ::GetLastError();
        // Windows' own state is recorded for all three bar kinds after each call, whichever bar it
        // named, so a side effect on another bar shows up too.
        o.vert = WindowsScrollState(hWnd, SB_VERT);
        o.horz = WindowsScrollState(hWnd, SB_HORZ);
        o.ctl = WindowsScrollState(hWnd, SB_CTL);
        o.dwStyle = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
        o.bVisible = ::IsWindowVisible(hWnd);
        outcomes.push_back(o);
    }
    return outcomes;
}

// Captures its arguments by value, so the script stays valid after the temporaries that built it
// are gone. Because the API is called by name from this program, the same script reaches Windows
// or the replacements depending on the import slots.
ScriptCall SetInfo(int nBar, SCROLLINFO si, BOOL bRedraw = TRUE)
{
    return [=](HWND h, CallOutcome&) { return (LONG_PTR)::SetScrollInfo(h, nBar, &si, bRedraw); };
}
// cbSize can be given wrongly on purpose; the structure goes into the outcome, so whatever a
// refused call leaves in it is compared as well.
ScriptCall GetInfo(int nBar, UINT cbSize = sizeof(SCROLLINFO))
{
    return [=](HWND h, CallOutcome& o) {
        o.out.cbSize = cbSize;
        o.out.fMask = SIF_ALL;
        return (LONG_PTR)::GetScrollInfo(h, nBar, &o.out);
    };
}
ScriptCall SetPos(int nBar, int nPos) { return [=](HWND h, CallOutcome&) { return (LONG_PTR)::SetScrollPos(h, nBar, nPos, TRUE); }; }
ScriptCall GetPos(int nBar) { return [=](HWND h, CallOutcome&) { return (LONG_PTR)::GetScrollPos(h, nBar); }; }
ScriptCall SetRange(int nBar, int nMin, int nMax)
{
    return [=](HWND h, CallOutcome&) { return (LONG_PTR)::SetScrollRange(h, nBar, nMin, nMax, TRUE); };
}
ScriptCall GetRange(int nBar)
{
    // The two limits are written to the outcome and stay 0 if the call fails without touching
    // them.
    return [=](HWND h, CallOutcome& o) { return (LONG_PTR)::GetScrollRange(h, nBar, &o.nOutMin, &o.nOutMax); };
}
ScriptCall Show(int nBar, BOOL bShow) { return [=](HWND h, CallOutcome&) { return (LONG_PTR)::ShowScrollBar(h, nBar, bShow); }; }
ScriptCall Enable(UINT nBar, UINT nArrows)
{
    return [=](HWND h, CallOutcome&) { return (LONG_PTR)::EnableScrollBar(h, nBar, nArrows); };
}
// The same call on a handle that is no window.
ScriptCall OnDeadHandle(ScriptCall call)
{
    // Only the call gets the dead handle. RunScript still records the live window afterwards, so
    // the comparison also covers its state and the last error.
    return [=](HWND, CallOutcome& o) { return call((HWND)(UINT_PTR)0xDEAD0, o); };
}

// The order carries meaning: the repeated Show and Enable calls test the answer when nothing is
// left to change, and the Get calls read what the extreme values before them left behind. One
// range runs from INT_MIN to INT_MAX, whose 4294967296 units don't fit into 32 bits. SB_BOTH is
// also passed to functions that take a single bar.
std::vector<ScriptCall> WindowScript()
{
    return {
        SetInfo(SB_VERT, Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50)),
        SetInfo(SB_VERT, Info(SIF_RANGE, 10, 5, 0, 0)),
        SetInfo(SB_HORZ, Info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 20, 0), FALSE),
        SetInfo(SB_HORZ, Info(SIF_RANGE | SIF_PAGE | SIF_POS, INT_MIN, INT_MAX, 0x7FFFFFFF, INT_MAX)),
        SetInfo(SB_VERT, Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 2000)),
        SetInfo(SB_VERT, Info(SIF_POS | SIF_TRACKPOS, 0, 0, 0, -5, 99)),
        SetInfo(SB_BOTH, Info(SIF_RANGE, 0, 50, 0, 0)),
        GetInfo(SB_VERT),
        GetInfo(SB_HORZ),
        GetInfo(SB_VERT, sizeof(SCROLLINFO) - 4),
        GetInfo(SB_BOTH),
        SetPos(SB_VERT, 123456),
        SetPos(SB_VERT, -1),
        SetPos(SB_BOTH, 3),
        GetPos(SB_VERT),
        GetPos(SB_HORZ),
        GetPos(SB_BOTH),
        SetRange(SB_HORZ, -5, 5),
        SetRange(SB_HORZ, 9, 2),
        GetRange(SB_HORZ),
        GetRange(SB_VERT),
        SetRange(SB_HORZ, 0, 0),
        Show(SB_BOTH, FALSE),
        Show(SB_VERT, TRUE),
        Show(SB_HORZ, TRUE),
        Show(SB_VERT, TRUE),
        Enable(SB_VERT, ESB_DISABLE_UP),
        Enable(SB_VERT, ESB_DISABLE_UP),
        Enable(SB_BOTH, ESB_DISABLE_BOTH),
        Enable(SB_BOTH, ESB_ENABLE_BOTH),
        Enable(SB_HORZ, ESB_DISABLE_RTDN),
        OnDeadHandle(SetInfo(SB_VERT, Info(SIF_ALL, 0, 10, 1, 1))),
        OnDeadHandle(GetInfo(SB_VERT)),
        OnDeadHandle(SetPos(SB_VERT, 4)),
        OnDeadHandle(GetPos(SB_VERT)),
        OnDeadHandle(SetRange(SB_VERT, 0, 4)),
        OnDeadHandle(GetRange(SB_VERT)),
        OnDeadHandle(Show(SB_VERT, TRUE)),
        OnDeadHandle(Enable(SB_VERT, ESB_DISABLE_BOTH)),
    };
}

// The counterpart for a window that is a scroll bar itself. The last two calls name SB_VERT, a
// standard bar that the control was not created with.
std::vector<ScriptCall> ControlScript()
{
    return {
        SetInfo(SB_CTL, Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50)),
        SetInfo(SB_CTL, Info(SIF_RANGE, 10, 5, 0, 0)),
        SetInfo(SB_CTL, Info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 20, 0)),
        SetInfo(SB_CTL, Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 5000)),
        GetInfo(SB_CTL),
        GetInfo(SB_CTL, sizeof(SCROLLINFO) + 4),
        SetPos(SB_CTL, 77),
        SetPos(SB_CTL, INT_MIN),
        GetPos(SB_CTL),
        SetRange(SB_CTL, -5, 5),
        SetRange(SB_CTL, 9, 2),
        GetRange(SB_CTL),
        Enable(SB_CTL, ESB_DISABLE_BOTH),
        Enable(SB_CTL, ESB_DISABLE_BOTH),
        Enable(SB_CTL, ESB_ENABLE_BOTH),
        Show(SB_CTL, FALSE),
        Show(SB_CTL, TRUE),
        SetInfo(SB_VERT, Info(SIF_ALL, 0, 10, 1, 1)),
        GetPos(SB_VERT),
    };
}

// Runs the script on a fresh window from make(), once with Windows' functions and once through
// the replacements, and compares call by call.
void ExpectSameWithAndWithoutHooks(const std::function<HWND()>& make, const std::vector<ScriptCall>& script)
{
    // The first run is the reference, so it must reach Windows directly. With the replacements
    // already in place both runs would take the same route and prove nothing.
    ASSERT_FALSE(CScrollApiHooks::IsInstalled());
    HWND hPlain = make();
    std::vector<CallOutcome> plain = RunScript(hPlain, script);
    ::DestroyWindow(hPlain);

    // Lives outside the block below, so the comparison can run after the replacements are gone.
    std::vector<CallOutcome> hooked;
    {
        // The inner scope bounds how long the replacements are installed, and the second window is
        // created and destroyed entirely within it.
        CHooksInstalled hooks;
        ASSERT_TRUE(hooks.Ok());
        // The test program's own import of the functions now leads to the replacements.
        ASSERT_EQ((void*)&CScrollApiHooks::SetScrollInfo, Imported(g_impSetScrollInfo));
        ASSERT_EQ((void*)&CScrollApiHooks::EnableScrollBar, Imported(g_impEnableScrollBar));
        HWND hHooked = make();
        hooked = RunScript(hHooked, script);
        ::DestroyWindow(hHooked);
    }
    // A fatal check, because the loop below indexes both vectors with the size of the first.
    ASSERT_EQ(plain.size(), hooked.size());
    for (size_t i = 0; i < plain.size(); i++)
        EXPECT_TRUE(plain[i] == hooked[i]) << "call " << i << "\n  Windows:      " << Describe(plain[i])
                                           << "\n  replacements: " << Describe(hooked[i]);
}
} // namespace

TEST(SkinScrollPassThrough, UnskinnedWindowBehavesAsWithWindows)
{
    // The static control is never handed to InitSkinScrollBar, so it has no block. It starts with
    // a vertical bar only; the script makes the horizontal one appear.
    ExpectSameWithAndWithoutHooks(
        [] {
            return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 50, 50, 150, 150, HostWindow(),
                                     NULL, NULL, NULL);
        },
        WindowScript());
}

TEST(SkinScrollPassThrough, ScrollBarControlBehavesAsWithWindows)
{
    ExpectSameWithAndWithoutHooks(
        [] {
            return ::CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_VERT, 50, 50, 16, 150, HostWindow(),
                                     NULL, NULL, NULL);
        },
        ControlScript());
}

TEST(SkinScrollPassThrough, InstalledOncePerProcess)
{
    // Relies on no earlier test having left the replacements installed; the fixture and the
    // comparison helper both limit them to a scope.
    EXPECT_FALSE(RemoveSkinScrollHooks());
    ASSERT_TRUE(InstallSkinScrollHooks());
    EXPECT_FALSE(InstallSkinScrollHooks());
    EXPECT_EQ((void*)&CScrollApiHooks::GetScrollPos, Imported(g_impGetScrollPos));
    EXPECT_TRUE(RemoveSkinScrollHooks());
    EXPECT_FALSE(RemoveSkinScrollHooks());
    // After removal the slot must hold Windows' real function again, the same address that the
    // replacements keep for their own calls.
    EXPECT_EQ((void*)CWindowsScrollApi::Get().pfnGetScrollPos, Imported(g_impGetScrollPos));
}

// ---- attaching and detaching ----

TEST_F(SkinScrollApiTest, AttachTakesWindowsValuesAndDetachHandsThemBack)
{
    CProbeWindow wnd(10, 10, 212, 212, WS_VISIBLE | WS_VSCROLL, WS_EX_LEFTSCROLLBAR);
    HWND h = wnd.Hwnd();
    SCROLLINFO windowsValues = Info(SIF_ALL, 0, 50, 5, 20);
    // Called through the saved pointer, so the values go into Windows' own state and not through
    // the replacement; attaching then has something to take over.
    CWindowsScrollApi::Get().pfnSetScrollInfo(h, SB_VERT, &windowsValues, TRUE);
    LONG_PTR ownProc = ::GetWindowLongPtrW(h, GWLP_WNDPROC);

    ASSERT_TRUE(InitSkinScrollBar(h, m_tiles.DC()));
    SkinScrollBarState* p = CSkinScrollWindow::StateOf(h);
    ASSERT_TRUE(p != NULL);
    EXPECT_EQ(p, ::GetPropW(h, L"SkinScrollBar"));
    EXPECT_EQ(h, p->hWnd);
    EXPECT_EQ(m_tiles.DC(), p->hScrollDC);
    // The earlier window procedure is kept in the block, since detaching has to put exactly this
    // one back.
    EXPECT_EQ((WNDPROC)ownProc, p->pfnPrevWndProc);
    EXPECT_NE(ownProc, ::GetWindowLongPtrW(h, GWLP_WNDPROC));
    // Seven fields of 4 bytes, the same in 32-bit and 64-bit builds.
    EXPECT_EQ(28u, p->siVert.cbSize);
    EXPECT_EQ(50, p->siVert.nMax);
    EXPECT_EQ(5u, p->siVert.nPage);
    EXPECT_EQ(20, p->siVert.nPos);
    EXPECT_EQ(0, p->siHorz.nMax);   // no horizontal bar: nothing read
    EXPECT_EQ((DWORD)WS_VSCROLL, p->dwStyleBits);
    EXPECT_TRUE(p->bLeftScrollBar);
    EXPECT_FALSE(p->bRichEdit);
    // A second attach is refused and must leave the existing block in place; a new one would lose
    // the stored procedure and values.
    EXPECT_FALSE(InitSkinScrollBar(h, m_tiles.DC()));
    EXPECT_EQ(p, CSkinScrollWindow::StateOf(h));

    // While attached the values live in the block only.
    SCROLLINFO change = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 80, 8, 60);
    ::SetScrollInfo(h, SB_VERT, &change, TRUE);
    ::EnableScrollBar(h, SB_VERT, ESB_DISABLE_DOWN);
    // Windows still has the 50 from before attaching while the block already holds 80.
    EXPECT_EQ(50, WindowsScrollState(h, SB_VERT).nMax);

    ASSERT_TRUE(UninitSkinScrollBar(h));
    EXPECT_TRUE(::GetPropW(h, L"SkinScrollBar") == NULL);
    EXPECT_EQ(ownProc, ::GetWindowLongPtrW(h, GWLP_WNDPROC));
    SCROLLINFO back = WindowsScrollState(h, SB_VERT);
    // Detaching writes the block's values into Windows. Position 60 is below the limit of 80 - 7 =
    // 73, so Windows has no reason to clamp it.
    EXPECT_EQ(80, back.nMax);
    EXPECT_EQ(8u, back.nPage);
    EXPECT_EQ(60, back.nPos);
    SCROLLBARINFO sbi = {sizeof(sbi)};
    ASSERT_TRUE(::GetScrollBarInfo(h, OBJID_VSCROLL, &sbi));
    // In rgstate, index 0 is the bar itself, 1 the up arrow and 5 the down arrow.
    EXPECT_TRUE(sbi.rgstate[5] & STATE_SYSTEM_UNAVAILABLE) << "the down arrow stays disabled in Windows";
    EXPECT_FALSE(sbi.rgstate[1] & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_FALSE(UninitSkinScrollBar(h));
}

TEST_F(SkinScrollApiTest, AttachRefusesWithoutWindowOrScrollBitmapAndLeavesNothingBehind)
{
    CProbeWindow wnd(10, 10, 212, 212, WS_VISIBLE | WS_VSCROLL);
    HWND h = wnd.Hwnd();
    LONG_PTR ownProc = ::GetWindowLongPtrW(h, GWLP_WNDPROC);

    ::SetLastError(0);
    // The last error is cleared beforehand, so the expected code can only come from this call and
    // not from an earlier one.
    EXPECT_FALSE(InitSkinScrollBar(h, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, ::GetLastError());
    EXPECT_TRUE(CSkinScrollWindow::StateOf(h) == NULL);
    // A refused attach must not leave the window subclassed, so the procedure is compared with the
    // one read at the start.
    EXPECT_EQ(ownProc, ::GetWindowLongPtrW(h, GWLP_WNDPROC));

    ::SetLastError(0);
    EXPECT_FALSE(InitSkinScrollBar((HWND)(UINT_PTR)0xDEAD0, m_tiles.DC()));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, ::GetLastError());
    EXPECT_FALSE(UninitSkinScrollBar(h));
}

namespace
{
// What a window looked like right after its WM_NCDESTROY had been handled.
struct AfterNcDestroy
{
    HWND hWnd;
    // Separates "the message never came" from "the property was still there", which would
    // otherwise both read as false below.
    bool bSeen;
    bool bPropertyGone;
    // Windows' vertical bar as read inside the hook, since the window can't be asked any more once
    // it is destroyed.
    SCROLLINFO windows;
};
// Global because a hook procedure gets no context pointer of its own; hWnd selects the window to
// watch.
AfterNcDestroy g_after;

// This hook type is called after the window procedure has returned, so the skin's own handling of
// WM_NCDESTROY is finished by then. The handle is still usable at this point, which allows the
// property and the scroll state to be read.
LRESULT CALLBACK WatchNcDestroy(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // The hook sees every message sent to windows of this thread, so all but the one window's
    // final message are passed over.
    if (nCode == HC_ACTION && p->message == WM_NCDESTROY && p->hwnd == g_after.hWnd)
    {
        g_after.bSeen = true;
        g_after.bPropertyGone = ::GetPropW(p->hwnd, L"SkinScrollBar") == NULL;
        g_after.windows = WindowsScrollState(p->hwnd, SB_VERT);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
} // namespace

TEST_F(SkinScrollApiTest, DestroyingTheWindowDetachesTheBar)
{
    // Limited to the current thread and with a procedure in this process, so no module handle is
    // needed.
    HHOOK hHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, WatchNcDestroy, NULL, ::GetCurrentThreadId());
    ASSERT_TRUE(hHook != NULL);
    {
        // The inner scope destroys the window while the hook is still set; the results are checked
        // only after it has been removed.
        CProbeWindow wnd(10, 10, 212, 212, WS_VISIBLE | WS_VSCROLL);
        ASSERT_TRUE(InitSkinScrollBar(wnd.Hwnd(), m_tiles.DC()));
        SCROLLINFO si = Info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 70, 7, 33);
        ::SetScrollInfo(wnd.Hwnd(), SB_VERT, &si, TRUE);
        // Armed last, once the window is attached and its values are stored.
        g_after = AfterNcDestroy{wnd.Hwnd(), false, false, {}};
    }
    ::UnhookWindowsHookEx(hHook);
    ASSERT_TRUE(g_after.bSeen);
    EXPECT_TRUE(g_after.bPropertyGone);
    // The 70 and 33 were only ever given to the replacement, so finding them in Windows shows that
    // destruction hands the block back just as an explicit detach does.
    EXPECT_EQ(70, g_after.windows.nMax);
    EXPECT_EQ(33, g_after.windows.nPos);
}

// ---- a common control's own scroll calls ----

namespace
{
// A real tree view with the skin attached, whose scroll calls come from the common control library
// and not from this program.
class CSkinnedTree
{
public:
    // One row per item, so the expected scroll range is 0 to 199.
    static const int kItems = 200;

    CSkinnedTree(HDC hTiles)
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_hWnd = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_SHOWSELALWAYS,
                                   20, 20, 220, 240, HostWindow(), NULL, NULL, NULL);
        // Attached before the first item goes in, so the range and page the tree sets while it
        // fills land in the block from the start.
        m_bAttached = InitSkinScrollBar(m_hWnd, hTiles) != FALSE;
        for (int i = 0; i < kItems; i++)
        {
            wchar_t szText[32];
            wsprintfW(szText, L"Effect %03d", i);
            TVINSERTSTRUCTW tvi = {};
            tvi.hParent = TVI_ROOT;
            tvi.hInsertAfter = TVI_LAST;
            tvi.item.mask = TVIF_TEXT;
            tvi.item.pszText = szText;
            // Handles are kept in insertion order, so the index in this vector is the item's row
            // number.
            m_items.push_back((HTREEITEM)::SendMessageW(m_hWnd, TVM_INSERTITEMW, 0, (LPARAM)&tvi));
        }
        // The keyboard moves the selection; without one the tree ignores the keys.
        ::SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, (LPARAM)m_items[0]);
    }
    ~CSkinnedTree() { ::DestroyWindow(m_hWnd); }

    HWND Hwnd() const { return m_hWnd; }
    bool Attached() const { return m_bAttached; }
    // Looks the first visible item up among the stored handles and returns its row, or -1 if the
    // tree reports none of them.
    int FirstVisible() const
    {
        HTREEITEM h = (HTREEITEM)::SendMessageW(m_hWnd, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
        for (size_t i = 0; i < m_items.size(); i++)
            if (m_items[i] == h)
                return (int)i;
        return -1;
    }
    void ShowFrom(int nIndex) { ::SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)m_items[nIndex]); }

private:
    HWND m_hWnd;
    bool m_bAttached;
    std::vector<HTREEITEM> m_items;
};

// Captures hWnd three times side by side into one picture.
class CStrip
{
public:
    explicit CStrip(HWND hWnd) : m_hWnd(hWnd), m_image(1, 1) {}
    // Keeps a copy and returns the same picture, so the pixel a test examines is the one that ends
    // up in the saved strip.
    uitest::PngImage Add()
    {
        uitest::PngImage shot = uitest::CaptureWindow(m_hWnd);
        m_shots.push_back(shot);
        return shot;
    }
    // Lays the shots out from left to right, each followed by a 4-pixel gap, the last one
    // included: three shots 220 wide give a picture of 3 * 224 = 672.
    bool Save(LPCWSTR szName) const
    {
        int nWidth = 0;
        int nHeight = 0;
        for (const uitest::PngImage& shot : m_shots)
        {
            nWidth += shot.Width() + 4;
            nHeight = std::max(nHeight, shot.Height());
        }
        uitest::PngImage all(nWidth, nHeight);
        // White first, so the gaps and the space below shorter shots have a defined colour.
        for (int y = 0; y < nHeight; y++)
            for (int x = 0; x < nWidth; x++)
                all.SetPixel(x, y, RGB(255, 255, 255));
        int x0 = 0;
        for (const uitest::PngImage& shot : m_shots)
        {
            for (int y = 0; y < shot.Height(); y++)
                for (int x = 0; x < shot.Width(); x++)
                    all.SetPixel(x0 + x, y, shot.GetPixel(x, y));
            x0 += shot.Width() + 4;
        }
        return all.Save((uitest::TestOutputFolder() + L"\\" + szName + L".png").c_str());
    }

private:
    HWND m_hWnd;
    uitest::PngImage m_image;
    std::vector<uitest::PngImage> m_shots;
};
} // namespace

TEST_F(SkinScrollApiTest, TreeViewScrollsThroughTheReplacements)
{
    CSkinnedTree tree(m_tiles.DC());
    ASSERT_TRUE(tree.Attached());
    HWND h = tree.Hwnd();
    SkinScrollBarState& s = Block(h);
    // A reference into the live block: the wait conditions below see each new value without
    // fetching the block again.
    const SCROLLINFO& v = s.siVert;

    // The tree's own range and page went into the block, and Windows never saw them.
    ASSERT_TRUE(uitest::WaitFor([&] { return HasStyle(h, WS_VSCROLL) && v.nMax == CSkinnedTree::kItems - 1; }));
    EXPECT_EQ(0, v.nMin);
    // Copied as a number because v changes under the test. The page depends on the item height, so
    // only a rough span is checked and the later expectations are computed from it.
    const int nPage = (int)v.nPage;
    EXPECT_GT(nPage, 5);
    EXPECT_LT(nPage, 40);
    // Windows' own range must not show 199; if it did, the tree's call would have bypassed the
    // replacement.
    EXPECT_NE(CSkinnedTree::kItems - 1, WindowsScrollState(h, SB_VERT).nMax);
    SCROLLINFO wrongSize = {24, SIF_ALL};
    EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, &wrongSize));
    SCROLLINFO asked = {sizeof(SCROLLINFO), SIF_ALL};
    EXPECT_TRUE(::GetScrollInfo(h, SB_VERT, &asked));
    EXPECT_EQ(v.nMax, asked.nMax);

    // Wheel, keys and the bar move the tree, and the bar follows.
    RECT rc = ScreenRect(h);
    ::SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), MAKELPARAM(rc.left + 50, rc.top + 50));
    // The wheel message is sent, not posted, so the tree has scrolled by the time this runs. It
    // stands for one notch down and carries screen coordinates.
    EXPECT_GT(tree.FirstVisible(), 0);
    EXPECT_EQ(tree.FirstVisible(), v.nPos);

    uitest::PostKey(h, VK_END);
    // Posted keys are handled later, hence the wait. The last position is 199 - (nPage - 1), the
    // same as 200 - nPage; a page of 14 would give 186.
    ASSERT_TRUE(uitest::WaitFor([&] { return tree.FirstVisible() == CSkinnedTree::kItems - nPage; }));
    EXPECT_EQ(CSkinnedTree::kItems - nPage, v.nPos);
    uitest::PostKey(h, VK_HOME);
    ASSERT_TRUE(uitest::WaitFor([&] { return tree.FirstVisible() == 0; }));
    EXPECT_EQ(0, v.nPos);

    MouseMoveTo(PartCenter(h, SSB_PART_VERT | SSB_PART_SECOND_ARROW));
    MouseButton(true);
    MouseButton(false);
    // Also waits for the release to be handled, so the drag below doesn't begin while the arrow
    // still counts as held.
    ASSERT_TRUE(uitest::WaitFor([&] { return tree.FirstVisible() == 1 && !s.bButtonHeld; }));
    EXPECT_EQ(1, v.nPos);

    POINT ptThumb = PartCenter(h, SSB_PART_VERT | SSB_PART_THUMB);
    MouseMoveTo(ptThumb);
    MouseButton(true);
    // The press must have been handled before the pointer moves on, otherwise the move wouldn't
    // count as a drag of the thumb.
    ASSERT_TRUE(uitest::WaitFor([&] { return s.bButtonHeld != FALSE; }));
    // 40 pixels below the window, so the drag ends past the bar's end and must stop at the last
    // page. The pointer is outside the window by then, and the tree still has to follow it.
    MouseMoveTo({ptThumb.x, rc.bottom + 40});
    ASSERT_TRUE(uitest::WaitFor([&] { return tree.FirstVisible() == CSkinnedTree::kItems - nPage; }))
        << tree.FirstVisible() << " pos " << v.nPos << " track " << v.nTrackPos << " pressed " << s.nPressedPart << " capture " << (::GetCapture() == h) << " thumb at " << ptThumb.y;
    MouseButton(false);
    ASSERT_TRUE(uitest::WaitFor([&] { return !s.bButtonHeld; }));
    EXPECT_EQ(CSkinnedTree::kItems - nPage, v.nPos);

    // The thumb normal, hovered and pressed, in one picture.
    tree.ShowFrom(90);
    // Row 90 can be reached as the first visible one: with a page under 40 the last position is at
    // least 161.
    ASSERT_TRUE(uitest::WaitFor([&] { return v.nPos == 90; }));
    // Takes the pointer off the bar and waits until no part is hot, since the drag left it in a
    // state the first picture must not show.
    MouseMoveTo(NeutralPoint());
    ASSERT_TRUE(uitest::WaitFor([&] { return s.nHotPart == SSB_PART_NONE; }));
    CStrip strip(h);
    POINT ptBody = PartCenter(h, SSB_PART_VERT | SSB_PART_THUMB);
    // A point 2 pixels into the thumb. All three pictures are sampled here, so only the thumb's
    // state can change the colour: tile 8 normal, 9 hovered, 10 pressed.
    ptBody.y = BarLayout(h, TRUE).nThumbStart + 2;
    EXPECT_TRUE(SameColor(TileColor(8, 0), PixelAt(strip.Add(), h, ptBody)));
    MouseMoveTo(PartCenter(h, SSB_PART_VERT | SSB_PART_THUMB));
    ASSERT_TRUE(uitest::WaitFor([&] { return s.nHotPart == (SSB_PART_VERT | SSB_PART_THUMB); }));
    EXPECT_TRUE(SameColor(TileColor(9, 0), PixelAt(strip.Add(), h, ptBody)));
    MouseButton(true);
    // Waits for the press to register, or the picture could still show the hovered thumb.
    ASSERT_TRUE(uitest::WaitFor([&] { return s.bButtonHeld != FALSE; }));
    EXPECT_TRUE(SameColor(TileColor(10, 0), PixelAt(strip.Add(), h, ptBody)));
    MouseButton(false);
    ASSERT_TRUE(uitest::WaitFor([&] { return !s.bButtonHeld; }));
    EXPECT_TRUE(strip.Save(L"Veltaphon-scroll-tree"));
    // Pressing and releasing the thumb without moving it must not scroll.
    EXPECT_EQ(90, v.nPos);
}
