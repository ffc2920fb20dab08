// Where a skinned bar's parts lie, what a point hits and what a dragged thumb reports: tables
// over one 200-pixel bar (s = 100, e = 300, so the track is 176 pixels).
#include <gtest/gtest.h>
#include "SkinScrollBarState.h"
#include "SkinScrollGeometry.h"

namespace
{
// The bars lie outside this rectangle: kVertBar begins at its right edge and kHorzBar at its
// bottom edge, each 12 pixels thick.
const RECT kClient = {100, 100, 300, 300};
const RECT kVertBar = {300, 100, 312, 300};
const RECT kHorzBar = {100, 300, 300, 312};

// nPos is passed on unchecked, so a case can hold a position outside nMin..nMax. nPage is
// unsigned, which lets a case ask for 0x80000000.
SCROLLINFO Info(int nMin, int nMax, UINT nPage, int nPos)
{
    SCROLLINFO si = {sizeof(SCROLLINFO), SIF_ALL, nMin, nMax, nPage, nPos, 0};
    return si;
}

void ExpectRect(const RECT& expected, const RECT& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}
} // namespace

// HorzBarRect takes no left flag, because the horizontal strip keeps to the client area's width
// whichever side the vertical bar is on. The size box fills the corner where the two strips would
// meet, so it changes sides with the vertical bar.
TEST(SkinScrollGeometry, StripsSitBesideTheClientAreaAndVanishWithTheirStyleBit)
{
    const DWORD both = WS_HSCROLL | WS_VSCROLL;
    ExpectRect(kVertBar, CSkinScrollGeometry::VertBarRect(kClient, both, FALSE));
    ExpectRect({88, 100, 100, 300}, CSkinScrollGeometry::VertBarRect(kClient, both, TRUE));
    ExpectRect(kHorzBar, CSkinScrollGeometry::HorzBarRect(kClient, both));
    ExpectRect({300, 300, 312, 312}, CSkinScrollGeometry::SizeBoxRect(kClient, both, FALSE));
    ExpectRect({88, 300, 100, 312}, CSkinScrollGeometry::SizeBoxRect(kClient, both, TRUE));

    // Without its style bit a strip keeps its place and length but loses its thickness: left and
    // right are both 300 here. The size box needs both bits.
    ExpectRect({300, 100, 300, 300}, CSkinScrollGeometry::VertBarRect(kClient, WS_HSCROLL, FALSE));
    ExpectRect({100, 300, 300, 300}, CSkinScrollGeometry::HorzBarRect(kClient, WS_VSCROLL));
    RECT rcBox = CSkinScrollGeometry::SizeBoxRect(kClient, WS_VSCROLL, FALSE);
    EXPECT_TRUE(::IsRectEmpty(&rcBox));
}

struct ThumbCase
{
    const char* name;
    SCROLLINFO si;
    RECT rcBar;
    int nThumbStart;   // 0 and 0: no thumb
    int nThumbEnd;
};

// The expected values follow from three numbers: the range counts nMax - nMin + 1 positions, the
// last reachable position is nMax - nPage + 1, and the thumb travels over the track less its own
// length. For 0..99 with page 10 that is 100 positions, last position 90 and 176 - 18 = 158
// pixels.
TEST(SkinScrollGeometry, ThumbLengthAndOffset)
{
    // The 10-pixel minimum thumb wins over this track, so the expected end, 122, lies past the
    // track's end at 118.
    const RECT kShortBar = {300, 100, 312, 130};   // a 6-pixel track
    // In the last case the range has 2^32 positions, more than 32 bits can count. The page is half
    // of them, so the thumb is 88 pixels long and starts at 288 - 88 = 200.
    const ThumbCase cases[] = {
        {"top", Info(0, 99, 10, 0), kVertBar, 112, 130},               // L = 176 * 10 / 100 = 17.6 -> 18
        {"bottom", Info(0, 99, 10, 90), kVertBar, 270, 288},           // offset t - L = 158
        {"middle", Info(0, 99, 10, 45), kVertBar, 191, 209},           // 45 * 158 / 90 = 79
        {"nMin shifts the scale", Info(50, 149, 10, 95), kVertBar, 191, 209},
        {"at least 10 pixels", Info(0, 999, 1, 0), kVertBar, 112, 122},
        {"position beyond the range is clamped into the track", Info(0, 99, 10, 500), kVertBar, 270, 288},
        {"position below the range too", Info(0, 99, 10, -40), kVertBar, 112, 130},
        {"page covering the range fills the track", Info(0, 99, 100, 0), kVertBar, 112, 288},
        {"no page, no thumb", Info(0, 99, 0, 10), kVertBar, 0, 0},
        {"empty range, no thumb", Info(5, 5, 1, 5), kVertBar, 0, 0},
        {"track shorter than the minimum thumb", Info(0, 99, 10, 50), kShortBar, 112, 122},
        {"horizontal", Info(0, 99, 10, 90), kHorzBar, 270, 288},
        {"widest range does not overflow", Info(INT_MIN, INT_MAX, 0x80000000u, INT_MAX), kVertBar, 200, 288},
    };
    for (const ThumbCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table holds no direction. A bar 12 wide and not 12 high counts as vertical, which
        // also covers kShortBar (12 x 30).
        BOOL bVert = c.rcBar.right - c.rcBar.left == 12 && c.rcBar.bottom - c.rcBar.top != 12;
        SkinScrollLayout layout = CSkinScrollGeometry::Layout(c.rcBar, bVert, c.si);
        EXPECT_EQ(c.nThumbStart, layout.nThumbStart);
        EXPECT_EQ(c.nThumbEnd, layout.nThumbEnd);
        EXPECT_EQ(bVert ? c.rcBar.bottom - c.rcBar.top - 24 : c.rcBar.right - c.rcBar.left - 24, layout.nTrack);
    }
}

struct HitCase
{
    const char* name;
    int nPos;          // the thumb: 0 -> 112..130, 45 -> 191..209
    POINT pt;
    BOOL bDisabled;
    UINT nPart;
};

TEST(SkinScrollGeometry, HitTestAlongTheVerticalBar)
{
    const UINT V = SSB_PART_VERT;
    const HitCase cases[] = {
        {"top edge", 0, {305, 100}, FALSE, V | SSB_PART_FIRST_ARROW},
        {"last line of the first arrow", 0, {305, 111}, FALSE, V | SSB_PART_FIRST_ARROW},
        {"thumb start right after the arrow", 0, {305, 112}, FALSE, V | SSB_PART_THUMB},
        {"thumb end is inside", 0, {305, 130}, FALSE, V | SSB_PART_THUMB},
        {"track after the thumb", 0, {305, 131}, FALSE, V | SSB_PART_TRACK_AFTER},
        {"last track line", 0, {305, 287}, FALSE, V | SSB_PART_TRACK_AFTER},
        {"second arrow", 0, {305, 288}, FALSE, V | SSB_PART_SECOND_ARROW},
        {"bottom edge is included", 0, {305, 300}, FALSE, V | SSB_PART_SECOND_ARROW},
        {"right edge is included", 0, {312, 150}, FALSE, V | SSB_PART_TRACK_AFTER},
        {"beside the bar", 0, {313, 150}, FALSE, SSB_PART_NONE},
        {"below the bar", 0, {305, 301}, FALSE, SSB_PART_NONE},
        {"track before the thumb", 45, {305, 150}, FALSE, V | SSB_PART_TRACK_BEFORE},
        {"first track line after the arrow is no part", 45, {305, 112}, FALSE, SSB_PART_NONE},
        {"disabled arrow", 0, {305, 105}, TRUE, SSB_PART_NONE},
        {"disabled track", 45, {305, 150}, TRUE, SSB_PART_NONE},
        {"disabled second arrow", 45, {305, 295}, TRUE, SSB_PART_NONE},
        {"the thumb stays grabbable on a disabled bar", 45, {305, 200}, TRUE, V | SSB_PART_THUMB},
    };
    for (const HitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SkinScrollLayout layout = CSkinScrollGeometry::Layout(kVertBar, TRUE, Info(0, 99, 10, c.nPos));
        EXPECT_EQ(c.nPart, CSkinScrollGeometry::HitTest(layout, c.pt, c.bDisabled));
    }
}

// The thumb lies at 191..209 along x. A horizontal part is the bare part value, so SSB_PART_VERT
// alone tells the two bars apart.
TEST(SkinScrollGeometry, HitTestOnTheHorizontalBarCarriesNoVerticalFlag)
{
    SkinScrollLayout layout = CSkinScrollGeometry::Layout(kHorzBar, FALSE, Info(0, 99, 10, 45));
    EXPECT_EQ((UINT)SSB_PART_FIRST_ARROW, CSkinScrollGeometry::HitTest(layout, {105, 305}, FALSE));
    EXPECT_EQ((UINT)SSB_PART_TRACK_BEFORE, CSkinScrollGeometry::HitTest(layout, {150, 305}, FALSE));
    EXPECT_EQ((UINT)SSB_PART_THUMB, CSkinScrollGeometry::HitTest(layout, {200, 305}, FALSE));
    EXPECT_EQ((UINT)SSB_PART_SECOND_ARROW, CSkinScrollGeometry::HitTest(layout, {295, 305}, FALSE));
}

struct DragCase
{
    const char* name;
    SCROLLINFO si;
    int nCursor;       // the thumb was pressed 5 pixels below its start
    int nPos;
};

// This is Layout in reverse: the cursor less the 5-pixel grab offset is the thumb's start, and its
// distance from the track's start is scaled back. Cursor 196 gives 196 - 5 - 112 = 79, and 79 * 90
// / 158 = 45. Results stay within nMin..nMax - nPage + 1. A thumb that fills the track has no
// travel to divide by, hence nMin.
TEST(SkinScrollGeometry, DraggedThumbPosition)
{
    const DragCase cases[] = {
        {"at the start", Info(0, 99, 10, 0), 117, 0},
        {"above the track", Info(0, 99, 10, 0), 40, 0},
        {"half way", Info(0, 99, 10, 0), 117 + 79, 45},
        {"the end of the track gives nMax - nPage + 1", Info(0, 99, 10, 0), 117 + 158, 90},
        {"beyond the end too", Info(0, 99, 10, 0), 900, 90},
        {"with nMin", Info(50, 149, 10, 0), 900, 140},
        {"negative range", Info(-100, -1, 10, 0), 117 + 158, -10},
        {"a thumb that fills the track reports nMin", Info(7, 99, 93, 7), 200, 7},
    };
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SkinScrollLayout layout = CSkinScrollGeometry::Layout(kVertBar, TRUE, c.si);
        EXPECT_EQ(c.nPos, CSkinScrollGeometry::DragPosition(layout, c.si, c.nCursor, 5));
    }
}
