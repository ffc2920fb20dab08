// The anchor layout, the gradient fill and the tracking tool tip.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include "DibCanvas.h"
#include "MfcPrinters.h"
#include "TestFiles.h"
#include "uitest/MessagePump.h"

namespace {

// One row of the table below: the layout built from style and m1 to m4 is asked to place own
// inside parent, and the answer must equal expected.
struct LayoutCase
{
    const char* what;
    bool enabled;
    UINT style;
    // In m1 and m3 a value strictly between -1 and 1 is a share of the parent's width, so 0.5 of
    // 300 gives 150 pixels, while 1.0 is one pixel. In m2 a fraction is cut to whole pixels, so
    // 0.9 gives 0.
    float m1, m2, m3, m4;
    CRect parent;
    CRect own;
    CRect expected;
};

// The origin is away from zero, so a result that forgot to add the parent's position would show:
// left is 100 + 10 = 110, not 10.
const CRect kParent(100, 100, 400, 300);   // 300 x 200
const CRect kBand(0, 0, 400, 300);
const CRect kOwn(5, 6, 55, 36);            // 50 x 30

// Style 2 measures from the right: 400 - 10 = 390, less the width 50 gives 340. With -0.001, 300 *
// -0.001 = -0.3 becomes 0, so the right edge stays at 400. Style 5 ignores the margins: (100 - 51)
// / 2 = 24.5 becomes 24. Style 6 takes m3 and m4 off the right and bottom: 400 - 30 = 370, 300 -
// 40 = 260. In style 7 m2 is the top and m4 the height, 70 + 35 = 105; in style 8 m2 is the height
// and m4 the gap below, 300 - 2 = 298 and 298 - 35 = 263.
const LayoutCase kLayoutCases[] = {
    {"style 1 at whole pixels", true, 1, 10, 20, 0, 0, kParent, kOwn, CRect(110, 120, 160, 150)},
    {"style 2 from the right edge", true, 2, 10, 20, 0, 0, kParent, kOwn, CRect(340, 120, 390, 150)},
    {"style 3 bottom-right", true, 3, 10, 20, 0, 0, kParent, kOwn, CRect(340, 250, 390, 280)},
    {"style 4 bottom-left", true, 4, 10, 20, 0, 0, kParent, kOwn, CRect(110, 250, 160, 280)},
    {"style 1, m1 0.5 is half the width", true, 1, 0.5f, 0, 0, 0, kParent, kOwn, CRect(250, 100, 300, 130)},
    {"style 1, m1 1 is one pixel", true, 1, 1.0f, 0, 0, 0, kParent, kOwn, CRect(101, 100, 151, 130)},
    {"style 1, negative fraction", true, 1, -0.25f, 0, 0, 0, kParent, kOwn, CRect(25, 100, 75, 130)},
    {"style 2, fraction truncates toward zero", true, 2, -0.001f, 0, 0, 0, kParent, kOwn, CRect(350, 100, 400, 130)},
    {"style 1, m2 fraction is no pixel", true, 1, 0, 0.9f, 0, 0, kParent, kOwn, CRect(100, 100, 150, 130)},
    {"style 5 centres, halves truncate", true, 5, 99, 99, 99, 99, CRect(0, 0, 100, 50), CRect(0, 0, 51, 21),
     CRect(24, 14, 75, 35)},
    {"style 6 stretches with margins", true, 6, 10, 20, 30, 40, kParent, kOwn, CRect(110, 120, 370, 260)},
    {"style 6 with fractional side margins", true, 6, 0.1f, 0, -0.1f, 0, kParent, kOwn, CRect(130, 100, 430, 300)},
    {"style 7 top band", true, 7, 2, 70, 2, 35, kBand, kOwn, CRect(2, 70, 398, 105)},
    {"style 8 bottom band", true, 8, 2, 35, 2, 2, kBand, kOwn, CRect(2, 263, 398, 298)},
    {"style 0 keeps the rectangle", true, 0, 10, 20, 30, 40, kParent, kOwn, kOwn},
    {"style 9 keeps the rectangle", true, 9, 10, 20, 30, 40, kParent, kOwn, kOwn},
    {"disabled keeps the rectangle", false, 1, 10, 20, 0, 0, kParent, kOwn, kOwn},
};

TEST(UILayout, CalcRectPlacesByStyleAndMargins)
{
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.what);
        CUILayout layout(c.style, c.m1, c.m2, c.m3, c.m4);
        // Set explicitly for each row, so the result does not depend on the state the constructor
        // leaves.
        layout.EnableLayout(c.enabled);
        EXPECT_EQ(layout.CalcRect(c.parent, c.own), c.expected);
    }
}

// A default layout hands back the control's own rectangle; SetLayout switches it on without a
// separate EnableLayout call.
TEST(UILayout, DefaultIsDisabledAndSetLayoutEnables)
{
    CUILayout layout;
    EXPECT_FALSE(layout.IsEnableLayout());
    EXPECT_EQ(layout.CalcRect(kParent, kOwn), kOwn);

    layout.SetLayout(1, 10, 20, 0, 0);
    EXPECT_TRUE(layout.IsEnableLayout());
    EXPECT_EQ(layout.CalcRect(kParent, kOwn), CRect(110, 120, 160, 150));

    // The copy is taken while the layout is enabled and carries its own flag, style and margins,
    // so disabling the source afterwards must not reach it.
    CUILayout copy = layout;
    layout.EnableLayout(FALSE);
    EXPECT_EQ(copy.CalcRect(kParent, kOwn), CRect(110, 120, 160, 150));
    EXPECT_EQ(layout.CalcRect(kParent, kOwn), kOwn);
}

// GDI+ runs while a resource manager exists.
class GdiplusTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override { ASSERT_NE(CResourceManager::CreateInstance(), nullptr); }
    void TearDown() override { CResourceManager::DeleteInstance(); }
};

// Pixels are read as 0xRRGGBB, with red in the high byte, the reverse of a GDI COLORREF: 0xFF8000
// gives 255, 128, 0.
int Red(DWORD rgb) { return int((rgb >> 16) & 0xFF); }
int Green(DWORD rgb) { return int((rgb >> 8) & 0xFF); }
int Blue(DWORD rgb) { return int(rgb & 0xFF); }

using Gradient = GdiplusTest;

// Over black, white at alpha a reads back as grey a.
TEST_F(Gradient, DefaultFillsWhiteFromAlpha200ToAlpha100TopToBottom)
{
    CUILinearGradient gradient;
    // The flag is off and the fill below still happens: DrawLinearGradient does not consult it, so
    // testing it is up to the caller.
    EXPECT_FALSE(gradient.IsEnable());
    // With 101 rows the alpha falls by about one per row, so row 50 is the exact middle: 200 - 50
    // = 150.
    DibCanvas canvas(40, 101);
    gradient.DrawLinearGradient(canvas.Dc(), CRect(0, 0, 40, 101));

    DWORD top = canvas.Pixel(20, 0), middle = canvas.Pixel(20, 50), bottom = canvas.Pixel(20, 100);
    EXPECT_NEAR(Red(top), 200, 3);
    EXPECT_NEAR(Red(middle), 150, 3);
    EXPECT_NEAR(Red(bottom), 100, 3);
    EXPECT_EQ(Red(top), Blue(top));   // grey: white's channels alike
    EXPECT_EQ(canvas.Pixel(0, 0), canvas.Pixel(39, 0));   // vertical: rows are even
}

TEST_F(Gradient, ColoursAndModeAsSet)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(CUILinearGradient&);
        POINT start, end;   // where the start and the end colour land in a 64 x 64 fill
        // Without alpha, since each colour in the table is opaque and the black canvas does not
        // show through.
        DWORD startRgb, endRgb;
    } cases[] = {
        {"bytes compose alpha, red, green, blue",
         [](CUILinearGradient& g) { g.SetColor1(255, 255, 0, 0); g.SetColor2(255, 0, 0, 255); },
         {32, 0}, {32, 63}, 0xFF0000, 0x0000FF},
        {"words are ARGB",
         [](CUILinearGradient& g) { g.SetColor1(0xFF00FF00); g.SetColor2(0xFFFF0000); },
         {32, 0}, {32, 63}, 0x00FF00, 0xFF0000},
        {"SetGradient with horizontal mode",
         [](CUILinearGradient& g) { g.SetGradient(0xFF0000FF, 0xFFFFFFFF, Gdiplus::LinearGradientModeHorizontal); },
         {0, 32}, {63, 32}, 0x0000FF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new gradient per row keeps the horizontal mode or the colours of one row out of the
        // next.
        CUILinearGradient gradient;
        c.set(gradient);
        DibCanvas canvas(64, 64);
        gradient.DrawLinearGradient(canvas.Dc(), CRect(0, 0, 64, 64));
        // The tolerance of 6 covers the first and last pixel not being the pure colour: over 64
        // pixels a channel moves by 255 / 64, about 4, per pixel.
        for (auto [pt, rgb] : {std::pair{c.start, c.startRgb}, std::pair{c.end, c.endRgb}}) {
            DWORD got = canvas.Pixel(pt.x, pt.y);
            EXPECT_NEAR(Red(got), Red(rgb), 6);
            EXPECT_NEAR(Green(got), Green(rgb), 6);
            EXPECT_NEAR(Blue(got), Blue(rgb), 6);
        }
    }
}

TEST_F(Gradient, CopyTakesColoursButNotTheEnableFlag)
{
    CUILinearGradient red;
    // Both ends have the same opaque colour, so every pixel is the same and the check below can be
    // exact.
    red.SetGradient(0xFFFF0000, 0xFFFF0000, Gdiplus::LinearGradientModeVertical);
    red.SetEnable(true);

    CUILinearGradient copied;
    // Copy leaves the target's enable flag as it was, here off, whereas assignment and the copy
    // constructor take it along.
    copied.Copy(red);
    EXPECT_FALSE(copied.IsEnable());
    CUILinearGradient assigned;
    assigned = red;
    EXPECT_TRUE(assigned.IsEnable());
    CUILinearGradient constructed(red);
    EXPECT_TRUE(constructed.IsEnable());

    for (CUILinearGradient* g : {&copied, &assigned, &constructed}) {
        DibCanvas canvas(8, 8);
        g->DrawLinearGradient(canvas.Dc(), CRect(0, 0, 8, 8));
        EXPECT_EQ(canvas.Pixel(4, 4), 0xFF0000u);
    }
}

TEST_F(Gradient, EmptyRectangleDrawsNothing)
{
    CUILinearGradient gradient;
    DibCanvas canvas(8, 8);
    // The first rectangle has no width, the second is upside down with its top at 6 and its bottom
    // at 2.
    gradient.DrawLinearGradient(canvas.Dc(), CRect(2, 2, 2, 6));
    gradient.DrawLinearGradient(canvas.Dc(), CRect(2, 6, 6, 2));
    // This pixel would be covered if either rectangle were widened or turned the right way up, so
    // black shows that neither call painted.
    EXPECT_EQ(canvas.Pixel(2, 3), 0u);
}

// A tool tip over a plain owner window.
class ToolTip : public GdiplusTest
{
protected:
    // The resource manager comes first and goes last. The tips are locals of the test bodies, so
    // they are gone before the owner window is destroyed.
    void SetUp() override
    {
        GdiplusTest::SetUp();
        m_owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                                  NULL, NULL, GetModuleHandleW(NULL), NULL);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_owner);
        GdiplusTest::TearDown();
    }

    // Where the tip's content starts on the screen (a border, if the tip has one, lies outside).
    static CPoint TopLeft(HWND hWnd)
    {
        POINT origin = {0, 0};
        ClientToScreen(hWnd, &origin);
        return origin;
    }

    // The text the tip window holds for the owner's tool.
    CString Text(HWND hTip) const
    {
        // The buffer starts empty, so a tip that does not answer gives an empty string. The 80
        // passed with the message counts characters, including the terminator.
        wchar_t text[80] = L"";
        TOOLINFOW info = {};
        // The V2 size leaves out the last member of the structure, which older common controls do
        // not accept.
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.hwnd = m_owner;
        // The tool is found by the pair of window and id; both must be the owner's handle, as they
        // were when the tool was added.
        info.uId = reinterpret_cast<UINT_PTR>(m_owner);
        info.lpszText = text;
        SendMessageW(hTip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
        return text;
    }

    HWND m_owner = NULL;
};

TEST_F(ToolTip, TracksBesideTheCursorOrAtTheGivenPoint)
{
    static const wchar_t kFirst[] = L"Close the window";
    static const wchar_t kSecond[] = L"Maximise";
    CUIToolTip tip(GetModuleHandleW(NULL), m_owner, kFirst);
    HWND hTip = tip.GetHwnd();
    ASSERT_NE(hTip, nullptr);
    EXPECT_FALSE(IsWindowVisible(hTip));

    ASSERT_TRUE(SetCursorPos(300, 200));
    // Track reads the cursor position itself, so the test goes on only once the system reports the
    // new one.
    ASSERT_TRUE(uitest::WaitFor([] { POINT pt; return GetCursorPos(&pt) && pt.x == 300 && pt.y == 200; }));
    tip.Track(NULL, -1, -1);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hTip) != FALSE; }));
    // The tip stands 15 pixels right of the cursor and 25 below it: 300 + 15 and 200 + 25.
    EXPECT_EQ(TopLeft(hTip), CPoint(315, 225));
    EXPECT_EQ(Text(hTip), CString(kFirst));

    DibCanvas shot(260, 80);
    shot.CopyFromScreen(280, 190);
    EXPECT_TRUE(shot.SavePng(TestOutPath(L"Lumarel-tooltip.png")));

    tip.Track(kSecond, 40, -1);   // either value -1: at the cursor
    EXPECT_EQ(TopLeft(hTip), CPoint(315, 225));
    EXPECT_EQ(Text(hTip), CString(kSecond));

    // A null text keeps the one set before, so the tip moves but still reads kSecond.
    tip.Track(NULL, 40, 60);
    EXPECT_EQ(TopLeft(hTip), CPoint(40, 60));
    EXPECT_EQ(Text(hTip), CString(kSecond));

    tip.Hide();
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(hTip); }));
}

TEST_F(ToolTip, LongTextWrapsAtTheMaximumWidth)
{
    static const wchar_t kShort[] = L"Short";
    static const wchar_t kLong[] =
        L"A tool tip text long enough to need several lines: it names the control, says what a click "
        L"does and what the user should know before clicking, and then goes on a little further.";
    CUIToolTip tip(GetModuleHandleW(NULL), m_owner, kShort);
    HWND hTip = tip.GetHwnd();
    ASSERT_NE(hTip, nullptr);
    // The short text is shown first to measure the height of one line, which the wrapped height is
    // compared with.
    tip.Track(NULL, 20, 20);
    CRect oneLine;
    GetClientRect(hTip, &oneLine);
    tip.Track(kLong, 20, 20);
    CRect wrapped;
    GetClientRect(hTip, &wrapped);
    EXPECT_LE(wrapped.Width(), 350 + 16);   // the width plus the tip's own margins
    // Two lines share one set of margins, so doubling the one-line height counts the margins
    // twice; the 8 makes up for that. A one-line height of 20 asks for at least 32.
    EXPECT_GE(wrapped.Height(), 2 * oneLine.Height() - 8);

    DibCanvas shot(wrapped.Width() + 20, wrapped.Height() + 20);
    shot.CopyFromScreen(10, 10);
    EXPECT_TRUE(shot.SavePng(TestOutPath(L"Lumarel-tooltip-long.png")));
}

// The window is destroyed behind the tip object's back. Track and Hide, and the destructor at the
// end of the test, must then cope without it.
TEST_F(ToolTip, WindowGoneAnswersNullAndMessagesGoNowhere)
{
    CUIToolTip tip(GetModuleHandleW(NULL), m_owner, L"text");
    ASSERT_NE(tip.GetHwnd(), nullptr);
    DestroyWindow(tip.GetHwnd());
    EXPECT_EQ(tip.GetHwnd(), nullptr);
    tip.Track(L"more", 10, 10);
    tip.Hide();
}

} // namespace
