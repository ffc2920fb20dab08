// The main window's numbers without a window: where views, panes and the progress bar go in each
// layout, the track limits, when the background is prepared again, and the small rules of the
// window (project trees by extension, the other card's ASIO driver, the caption).
#include <gtest/gtest.h>

#include "MainFrmLayout.h"
#include "MainFrmRules.h"

namespace {

::testing::AssertionResult SameRect(const CRect& expected, const CRect& actual)
{
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both rectangles' edges
    // when they differ.
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.left << "," << expected.top << ")-("
                                         << expected.right << "," << expected.bottom << ") got (" << actual.left << ","
                                         << actual.top << ")-(" << actual.right << "," << actual.bottom << ")";
}

} // namespace

// The expected rectangles share fixed margins: in the 800 x 600 case the view ends 1 short of the
// right edge (799) and 35 above the bottom (565), and starts 1 past the 200 wide panel (201).
TEST(MainFrmLayoutTest, ViewsPanesAndProgressBarInEachLayout)
{
    const struct
    {
        const char* pszWhat;
        CMainFrmLayout::Kind kind;
        CSize client;
        int nPanel;
        // Folded keeps the same pane rectangle as normal, so view and pane overlap there. Compact
        // gives the pane the client width less 1 on each side (1 to 219 of 220) and a view whose
        // left equals its right.
        CRect view, pane;
    } cases[] = {
        {"normal 800 x 600", CMainFrmLayout::NORMAL, CSize(800, 600), 200, CRect(201, 105, 799, 565), CRect(1, 105, 201, 565)},
        {"normal, a wider panel", CMainFrmLayout::NORMAL, CSize(1024, 700), 350, CRect(351, 105, 1023, 665), CRect(1, 105, 351, 665)},
        {"folded: the whole width", CMainFrmLayout::FOLDED, CSize(800, 600), 200, CRect(1, 105, 799, 565), CRect(1, 105, 201, 565)},
        {"compact: no view width", CMainFrmLayout::COMPACT, CSize(220, 550), 200, CRect(201, 105, 201, 515), CRect(1, 105, 219, 515)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_TRUE(SameRect(c.view, CMainFrmLayout::ViewRect(c.kind, c.client, c.nPanel)));
        EXPECT_TRUE(SameRect(c.pane, CMainFrmLayout::PaneRect(c.kind, c.client, c.nPanel)));
        // The bar depends on the client height alone: at 600 it spans 570 to 594, below the views'
        // bottom edge at 565.
        EXPECT_TRUE(SameRect(CRect(10, c.client.cy - 30, 150, c.client.cy - 6), CMainFrmLayout::ProgressRect(c.client)));
    }
}

// A part of a track size given as 0 is open: an open maximum comes from the work area, an open
// minimum from the client rectangle.
TEST(MainFrmLayoutTest, TrackLimitsFillTheirOpenPartsFromWorkAreaAndClient)
{
    const CRect work(0, 0, 1280, 1000);
    const CRect client(0, 0, 800, 600);
    const struct
    {
        const char* pszWhat;
        CMainFrmLayout::Kind kind;
        // These are the values after filling. Compact fixes only the maximum width, so its 1000 is
        // the work area's height, while normal takes both 1280 and 1000 from there.
        CPoint minTrack, maxTrack;
        bool bMaximise;
    } cases[] = {
        {"normal: 740 x 500, no maximum", CMainFrmLayout::NORMAL, CPoint(740, 500), CPoint(1280, 1000), true},
        {"compact: 220 x 400, at most 600 wide", CMainFrmLayout::COMPACT, CPoint(220, 400), CPoint(600, 1000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        MINMAXINFO info = {};
        CMainFrmLayout::FillMinMax(info, CMainFrmLayout::MinTrackSize(c.kind), CMainFrmLayout::MaxTrackSize(c.kind),
                                   client, work);
        EXPECT_EQ(c.minTrack, CPoint(info.ptMinTrackSize));
        EXPECT_EQ(c.maxTrack, CPoint(info.ptMaxTrackSize));
        // The maximised size is the whole work area for both kinds, even for compact, which
        // CanMaximise refuses.
        EXPECT_EQ(CPoint(1280, 1000), CPoint(info.ptMaxSize));
        EXPECT_EQ(CPoint(0, 0), CPoint(info.ptMaxPosition));
        EXPECT_EQ(c.bMaximise, CMainFrmLayout::CanMaximise(c.kind));
    }
    // A minimum left open is the client rectangle's part.
    MINMAXINFO info = {};
    // Only the width is open here, so 800 comes from the client while the given 450 stays,
    // although the client is 600 high.
    CMainFrmLayout::FillMinMax(info, CSize(0, 450), CSize(0, 0), client, work);
    EXPECT_EQ(CPoint(800, 450), CPoint(info.ptMinTrackSize));
}

TEST(MainFrmLayoutTest, BackgroundIsPreparedAgainOnlyForAWindowLargerThanItsScreen)
{
    const CSize prepared(1024, 768);
    // An equal size still fits; one pixel more in either direction is enough, even when the other
    // dimension is smaller.
    EXPECT_FALSE(CMainFrmLayout::OutgrowsBackground(CSize(1024, 768), prepared));
    EXPECT_TRUE(CMainFrmLayout::OutgrowsBackground(CSize(1025, 700), prepared));
    EXPECT_TRUE(CMainFrmLayout::OutgrowsBackground(CSize(800, 769), prepared));
}

TEST(MainFrmRulesTest, ProjectTreesAndViewsByExtensionAndEntryNames)
{
    const CMainFrmRules::PrjKind VST = CMainFrmRules::PRJ_VST, KX = CMainFrmRules::PRJ_KX, NONE = CMainFrmRules::PRJ_NONE;
    const struct
    {
        const wchar_t* pszPath;
        // The two kinds differ for .rack files: they belong to no project tree, yet open in the
        // VST view.
        CMainFrmRules::PrjKind tree, view;
        // The name is the last path part without its extension. Only a dot in that part counts, so
        // the folder p.hpj gives notes no kind, and the extension must match whole, in either
        // case.
        const wchar_t* pszName;
    } cases[] = {
        {L"C:\\p\\Live.spj", VST, VST, L"Live"},
        {L"C:\\p\\Live.SPJ", VST, VST, L"Live"},
        {L"C:\\p\\a.b\\Room.hpj", KX, KX, L"Room"},
        {L"C:\\p\\Old.rack", NONE, VST, L"Old"},
        {L"C:\\p\\Old.RACK", NONE, VST, L"Old"},
        {L"C:\\p.hpj\\notes", NONE, NONE, L"notes"},
        {L"C:\\p\\x.hpjx", NONE, NONE, L"x"},
        {L"C:\\p\\x.rackx", NONE, NONE, L"x"},
        {L"", NONE, NONE, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.pszPath).GetString());
        EXPECT_EQ(c.tree, CMainFrmRules::TreeKindOf(c.pszPath));
        EXPECT_EQ(c.view, CMainFrmRules::OpenKindOf(c.pszPath));
        EXPECT_EQ(CString(c.pszName), CMainFrmRules::EntryName(c.pszPath));
    }
}

TEST(MainFrmRulesTest, AsioDriverOfAnotherCardByClassIdAndProtocolType)
{
    // A driver that is neither of the two known ones is not another card's, whatever the type.
    const GUID other = {0x10D6F443, 0x8A74, 0x45A7, {0x9E, 0xF8, 0x03, 0x9E, 0x42, 0xB4, 0x67, 0x4A}};
    const struct
    {
        const GUID* pDriver;
        int nType;
        // Types 14 and 17 share the protocol 14 driver, so it is foreign only to type 11, while
        // the protocol 11 driver is foreign to both.
        bool bOther;
    } cases[] = {
        {&CMainFrmRules::kProtocol11Driver, 11, false}, {&CMainFrmRules::kProtocol11Driver, 14, true},
        {&CMainFrmRules::kProtocol11Driver, 17, true},  {&CMainFrmRules::kProtocol14Driver, 14, false},
        {&CMainFrmRules::kProtocol14Driver, 17, false}, {&CMainFrmRules::kProtocol14Driver, 11, true},
        {&other, 11, false},                            {&other, 14, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        EXPECT_EQ(c.bOther, CMainFrmRules::IsOtherCardsDriver(*c.pDriver, c.nType));
    }
}

TEST(MainFrmRulesTest, CaptionIsTheProgramsNameAndTheViewsText)
{
    EXPECT_EQ(CString(L"Rack - Live"), CMainFrmRules::FrameTitle(L"Rack", L"Live"));
    // Without a view text the separator goes too, leaving the bare program name.
    EXPECT_EQ(CString(L"Rack"), CMainFrmRules::FrameTitle(L"Rack", L""));
}
