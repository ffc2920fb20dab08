// The skin background DCs of the resource manager: the faded skin, the screen-sized main-dialog
// background, the scroll-bar atlas, and the fallbacks when the picture is missing.
#include <Lumarel.h>
#include <gtest/gtest.h>

#include <math.h>
#include <string>

#include "DibCanvas.h"
#include "TestFiles.h"

namespace {

// Compares sizes and pixels of the drawing surfaces that the resource manager derives from one
// skin picture. The fixture creates the singleton manager and points it at the default skin
// library; a test then usually writes a small two-colour PNG, hands it over with SetSkinImage and
// reads pixels back from the DCs. Expected colours are computed here independently, from the
// average colour the manager reports and the fade and shade formulas, and are mostly compared
// within a small tolerance. The surfaces follow the image, so the tests call SetSkinImage before
// they read one. The build switch decides whether the fade tests or the compact build's own test
// are compiled.
const std::wstring kDefaultSkin = ProgramFolder() + L"\\SkinResDefault.skn";
const COLORREF kLeft = RGB(255, 0, 10);    // the first 100 columns of the synthetic skin
const COLORREF kRight = RGB(0, 128, 20);   // the rest
// Width in pixels of the faded strips for a picture at least this large on both sides. The 300 x
// 200 skin therefore stays untouched up to column 199 and row 99.
const int kFade = 100;

// The bitmap selected into a DC, and its size.
SIZE SizeOfDC(CDC* dc)
{
    BITMAP bm = {};
    // GetCurrentObject only lends the handle of the selected bitmap, so nothing is released here.
    GetObjectW(GetCurrentObject(dc->GetSafeHdc(), OBJ_BITMAP), sizeof(bm), &bm);
    return {bm.bmWidth, bm.bmHeight};
}

COLORREF PixelOf(CDC* dc, int x, int y)
{
    return GetPixel(dc->GetSafeHdc(), x, y);
}

// A constant-alpha blend of src over dst, as the fade's formulas give it.
[[maybe_unused]] COLORREF Blend(COLORREF src, COLORREF dst, int alpha)
{
    // Stays in floating point until the end, so the rounding happens once. With kRight over (85,
    // 85, 16) at alpha 127 the channels are 42.67, 106.4 and 17.99, which gives (43, 106, 18).
    auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255.0; };
    return RGB(int(lround(mix(GetRValue(src), GetRValue(dst)))), int(lround(mix(GetGValue(src), GetGValue(dst)))),
               int(lround(mix(GetBValue(src), GetBValue(dst)))));
}

::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance)
{
    // The channel macros give bytes that are promoted to int before the subtraction, so a negative
    // difference survives until abs.
    const int dr = abs(GetRValue(actual) - GetRValue(expected)), dg = abs(GetGValue(actual) - GetGValue(expected)),
              db = abs(GetBValue(actual) - GetBValue(expected));
    if (dr <= tolerance && dg <= tolerance && db <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    sprintf(text, "0x%06lX is not within %d of 0x%06lX", (unsigned long)actual, tolerance, (unsigned long)expected);
    return ::testing::AssertionFailure() << text;
}

// Gives each test a fresh manager with the default library loaded, and a scratch folder for its
// pictures.
class SkinBackground : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m = CResourceManager::CreateInstance();
        // A fatal failure here skips the test body, but TearDown still runs and deletes the
        // instance.
        ASSERT_TRUE(m->SetResourceDLLFileName(kDefaultSkin.c_str()));
    }
    void TearDown() override { CResourceManager::DeleteInstance(); }

    // A picture file of w x h pixels: the first split columns in one colour, the rest in another.
    std::wstring WriteSkin(const wchar_t* name, int w, int h, int split, COLORREF left, COLORREF right)
    {
        // A split equal to w leaves the second rectangle empty, and FillRect then draws nothing
        // for it: that is how a plain one-colour picture is made.
        DibCanvas canvas(w, h);
        HBRUSH a = CreateSolidBrush(left), b = CreateSolidBrush(right);
        RECT ra = {0, 0, split, h}, rb = {split, 0, w, h};
        FillRect(canvas.Dc(), &ra, a);
        FillRect(canvas.Dc(), &rb, b);
        DeleteObject(a);
        DeleteObject(b);
        std::wstring path = scratch.Path(name);
        // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(canvas.SavePng(path));
        return path;
    }

    // Borrowed from the singleton. A test that recreates the instance must assign this again,
    // since the old pointer dies with DeleteInstance.
    CResourceManager* m = nullptr;
    ScratchFolder scratch;
};

#ifndef QX47_COMPACT

TEST_F(SkinBackground, AverageIsTheExactMeanOfTheChannels)
{
    m->SetSkinImage(WriteSkin(L"two.png", 300, 200, 100, kLeft, kRight).c_str(), TRUE);
    // (255*100 + 0*200) / 300 = 85, (0 + 128*200) / 300 = 85.33, (10*100 + 20*200) / 300 = 16.67:
    // integer division, not rounding.
    EXPECT_EQ(m->GetAverageColor(), RGB(85, 85, 16));
    // Each channel is 255 minus the truncated average: 255 - 85 = 170 and 255 - 16 = 239.
    EXPECT_EQ(m->GetReverseAverageColor(), RGB(170, 170, 239));
}

TEST_F(SkinBackground, ImageKeptInsideAndFadedAlongRightAndBottom)
{
    m->SetSkinImage(WriteSkin(L"two.png", 300, 200, 100, kLeft, kRight).c_str(), TRUE);
    const COLORREF avg = m->GetAverageColor();
    CDC* skin = m->GetSkinMemDC();
    const SIZE size = SizeOfDC(skin);
    // Fatal, because the coordinates below assume a 300 x 200 surface.
    ASSERT_EQ(size.cx, 300);
    ASSERT_EQ(size.cy, 200);

    // The last point, (199, 99), is the final pixel before both strips. Comparison is exact here,
    // as the fade must not touch this part.
    for (POINT p : {POINT{0, 0}, POINT{99, 99}, POINT{100, 0}, POINT{199, 99}}) {
        SCOPED_TRACE(testing::Message() << "image part at " << p.x << ", " << p.y);
        EXPECT_EQ(PixelOf(skin, p.x, p.y), p.x < 100 ? kLeft : kRight);
    }
    // Row 40 lies above the bottom strip, so only the horizontal distance counts. Alpha falls from
    // 255 at column 0 through 127 at column 50 to 2 at column 99, so the edge is nearly but not
    // wholly the average colour.
    for (int i : {0, 1, 37, 50, 99}) {
        SCOPED_TRACE(testing::Message() << "right strip column " << i);
        EXPECT_TRUE(Near(PixelOf(skin, 200 + i, 40), Blend(kRight, avg, int(255 - i * 2.55)), 1));
    }
    // Column 20 is in the left colour and outside the right strip, so the vertical distance alone
    // sets alpha.
    for (int i : {0, 1, 37, 50, 99}) {
        SCOPED_TRACE(testing::Message() << "bottom strip row " << i);
        EXPECT_TRUE(Near(PixelOf(skin, 20, 100 + i), Blend(kLeft, avg, int(255 - (255.0 / kFade) * i)), 1));
    }
    // Where the strips meet, the fade follows the distance from (200, 100). The point (3, 4) is 5
    // away and gets alpha 242; (60, 80) is 100 away and (99, 99) about 140, and both are capped at
    // 99, which gives alpha 2.
    for (POINT c : {POINT{0, 0}, POINT{3, 4}, POINT{60, 80}, POINT{10, 90}, POINT{99, 99}}) {
        SCOPED_TRACE(testing::Message() << "corner " << c.x << ", " << c.y);
        const double d = std::min(sqrt(double(c.x * c.x + c.y * c.y)), 99.0);
        EXPECT_TRUE(Near(PixelOf(skin, 200 + c.x, 100 + c.y), Blend(kRight, avg, int(255 - d / kFade * 100 * 2.55)), 1));
    }
}

TEST_F(SkinBackground, ScreenSizedBackgroundFilledBeyondTheImage)
{
    m->SetSkinImage(WriteSkin(L"two.png", 300, 200, 100, kLeft, kRight).c_str(), TRUE);
    CDC* bk = m->GetMainDlgBkDC();
    const SIZE size = SizeOfDC(bk);
    EXPECT_EQ(size.cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(size.cy, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(m->GetPreScreenWidth(), size.cx);
    EXPECT_EQ(PixelOf(bk, 10, 10), kLeft);
    // This point is inside the faded corner, so equality shows that the background holds the faded
    // skin and not the raw picture.
    EXPECT_EQ(PixelOf(bk, 250, 150), PixelOf(m->GetSkinMemDC(), 250, 150));
    // Column 300 is the first one past the picture, where the average colour takes over without a
    // gap.
    EXPECT_EQ(PixelOf(bk, 300, 10), m->GetAverageColor());
    EXPECT_EQ(PixelOf(bk, size.cx - 1, size.cy - 1), m->GetAverageColor());
}

TEST_F(SkinBackground, ReverseAverageOfBlackAndWhite)
{
    const struct { COLORREF colour, reverse; } cases[] = {{RGB(0, 0, 0), RGB(255, 255, 255)},
                                                           {RGB(255, 255, 255), RGB(0, 0, 0)}};
    // The extremes catch a channel that wraps or is off by one. The second pass also shows that a
    // new image replaces the average computed for the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        m->SetSkinImage(WriteSkin(L"plain.png", 150, 120, 150, c.colour, c.colour).c_str(), TRUE);
        EXPECT_EQ(m->GetAverageColor(), c.colour);
        EXPECT_EQ(m->GetReverseAverageColor(), c.reverse);
    }
}

TEST_F(SkinBackground, SmallSkinFadesOverItsSmallerSide)
{
    // 60 x 40: the fade covers 40 pixels, so the last column is almost the average colour.
    m->SetSkinImage(WriteSkin(L"small.png", 60, 40, 30, kLeft, kRight).c_str(), TRUE);
    // With a fade of 40 the untouched part is 20 columns wide and has no rows at all. Pixel (59,
    // 0) is therefore 39 steps into the fade, and its alpha is 255 - 39 * 6.375 = 6.375, cut to 6.
    CDC* skin = m->GetSkinMemDC();
    const SIZE size = SizeOfDC(skin);
    EXPECT_EQ(size.cx, 60);
    EXPECT_EQ(size.cy, 40);
    const COLORREF avg = m->GetAverageColor();
    EXPECT_TRUE(Near(PixelOf(skin, 59, 0), Blend(kRight, avg, int(255 - 39 * (255.0 / 40))), 1));
    EXPECT_TRUE(Near(PixelOf(skin, 0, 39), Blend(kLeft, avg, int(255 - (255.0 / 40) * 39)), 1));
}

TEST_F(SkinBackground, MissingFileFallsBackToTheLibraryDefault)
{
    // The path is inside the scratch folder but no file was written there, so the load from file
    // has to fail.
    m->SetSkinImage(scratch.Path(L"gone.png").c_str(), TRUE);
    EXPECT_STREQ(m->GetSkinImageFile(), L"bg0020151107.png");
    const SIZE size = SizeOfDC(m->GetSkinMemDC());
    EXPECT_EQ(size.cx, 600);   // the default skin's picture
    EXPECT_EQ(size.cy, 400);
}

#else

TEST_F(SkinBackground, CompactBuildAlwaysShowsItsOwnSkin)
{
    // Asks once with a picture file and once with a library name; both requests must end in the
    // same built-in picture.
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile);
        // The temporary string from WriteSkin lives until the end of the full statement, so its
        // pointer stays valid during the call.
        m->SetSkinImage(fromFile ? WriteSkin(L"two.png", 300, 200, 100, kLeft, kRight).c_str() : L"bg0020151107.png",
                        fromFile);
        EXPECT_STREQ(m->GetSkinImageFile(), L"bg0820151107.png");
        // This is the average the two-colour file would give, so a match would mean that the file
        // had been used.
        EXPECT_NE(m->GetAverageColor(), RGB(85, 85, 16));
        EXPECT_EQ(SizeOfDC(m->GetSkinMemDC()).cx, 600);
    }
}

#endif

TEST_F(SkinBackground, NoPictureAtAllGivesTheFixedColour)
{
    // The library set in SetUp goes away with the old instance, and TearDown later deletes the new
    // one.
    CResourceManager::DeleteInstance();
    m = CResourceManager::CreateInstance();   // no skin library
    m->SetSkinImage(L"whatever.png", FALSE);
    // A COLORREF keeps red in its low byte, so this is red 0xB3, green 0xA2, blue 0x84.
    EXPECT_EQ(m->GetAverageColor(), COLORREF(0x84A2B3));
    const SIZE size = SizeOfDC(m->GetSkinMemDC());
    EXPECT_EQ(size.cx, 100);
    EXPECT_EQ(size.cy, 100);
    EXPECT_EQ(PixelOf(m->GetSkinMemDC(), 99, 99), COLORREF(0x84A2B3));
    EXPECT_EQ(PixelOf(m->GetMainDlgBkDC(), 500, 500), COLORREF(0x84A2B3));
}

// The shade of the average colour towards white at x of a 500-pixel ramp.
COLORREF ShadeAt(COLORREF avg, int x)
{
    // Samples the ramp at the middle of pixel x and truncates. For a channel of 85, x = 100 gives
    // 85 + 170 * 0.201 = 119.17, so 119, and x = 400 gives 221.
    auto ch = [x](int c) { return int(c + (255 - c) * (x + 0.5) / 500.0); };
    return RGB(ch(GetRValue(avg)), ch(GetGValue(avg)), ch(GetBValue(avg)));
}

TEST_F(SkinBackground, ScrollAtlasCellsWhereTheScrollBarsCopyThem)
{
    m->SetSkinImage(WriteSkin(L"two.png", 300, 200, 100, kLeft, kRight).c_str(), TRUE);
    CDC* atlas = m->GetScrollMemDC();
    const SIZE size = SizeOfDC(atlas);
    ASSERT_EQ(size.cx, 192);
    ASSERT_EQ(size.cy, 36);
    // The outlines and cell backgrounds are shades of the average, so they change with the skin,
    // while the chevron colour is a constant: red 0x41, green 0x83, blue 0xC8.
    const COLORREF avg = m->GetAverageColor(), s100 = ShadeAt(avg, 100), s400 = ShadeAt(avg, 400),
                   s420 = ShadeAt(avg, 420), white = RGB(255, 255, 255), chevron = 0xC88341;
    // Cells are 12 pixels square, 16 to a row, so x / 12 gives the column: 132 is the first pixel
    // of column 11 and 191 the last of column 15. Two rows of cells end at y = 23, and the block
    // with the white area fills rows 24 to 35.
    const struct { int x, y; COLORREF expected; const char* what; } cases[] = {
        {0, 0, s400, "open corner of cell (0, 0)"},
        {11, 11, s400, "open corner of cell (0, 0)"},
        {13, 1, s400, "background between outline and face"},
        {100, 30, white, "white rows"},
        {191, 35, white, "white rows"},
        {5, 30, s400, "block (0, 24, 24, 12)"},
        {23, 35, s400, "block (0, 24, 24, 12)"},
        {24, 30, white, "right of the block"},
        {5, 0, avg, "top edge of cell 0"},
        {0, 5, avg, "left edge of cell 0"},
        {11, 17, avg, "right edge of cell (0, 1)"},
        {17, 0, s100, "thumb outline, column 1"},
        {65, 23, s100, "thumb outline, column 5"},
        {132, 5, avg, "track line, column 11"},
        {144, 5, s100, "track line, column 12"},
        {150, 12, s100, "track line, column 12"},
        {167, 11, avg, "track line, column 13"},
        {168, 5, s420, "track line, column 14"},
        {191, 23, s420, "track line, column 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.x << ", " << c.y);
        EXPECT_TRUE(Near(PixelOf(atlas, c.x, c.y), c.expected, 2));
    }
    // The values are the centres of cells 0 to 3. For x = 6 the up chevron has its tip at (6, 4)
    // and an arm end at (2, 8); one row lower the left chevron has its tip at (4, 18) and an arm
    // end at (8, 14).
    for (int x : {6, 18, 30, 42}) {
        SCOPED_TRACE(testing::Message() << "up and left chevrons at " << x);
        EXPECT_EQ(PixelOf(atlas, x, 4), chevron);
        EXPECT_EQ(PixelOf(atlas, x - 4, 8), chevron);
        EXPECT_EQ(PixelOf(atlas, x - 2, 18), chevron);
        EXPECT_EQ(PixelOf(atlas, x + 2, 14), chevron);
    }
    // Cells 4 to 7 mirror the first four: for x = 54 the down tip is at (54, 8) with an arm end at
    // (50, 4), and the right tip at (56, 18) with an arm end at (52, 14).
    for (int x : {54, 66, 78, 90}) {
        SCOPED_TRACE(testing::Message() << "down and right chevrons at " << x);
        EXPECT_EQ(PixelOf(atlas, x, 8), chevron);
        EXPECT_EQ(PixelOf(atlas, x - 4, 4), chevron);
        EXPECT_EQ(PixelOf(atlas, x + 2, 18), chevron);
        EXPECT_EQ(PixelOf(atlas, x - 2, 14), chevron);
    }
}

TEST_F(SkinBackground, PictureOfTheFadedSkinAndTheAtlas)
{
    m->SetSkinImage(WriteSkin(L"two.png", 300, 200, 100, kLeft, kRight).c_str(), TRUE);
    // Room for the skin on top and, from row 210, the atlas enlarged four times: 192 x 36 becomes
    // 768 x 144.
    DibCanvas canvas(768, 360);
    BitBlt(canvas.Dc(), 0, 0, 300, 200, m->GetSkinMemDC()->GetSafeHdc(), 0, 0, SRCCOPY);
    StretchBlt(canvas.Dc(), 0, 210, 768, 144, m->GetScrollMemDC()->GetSafeHdc(), 0, 0, 192, 36, SRCCOPY);
    const COLORREF skinPixel = PixelOf(m->GetSkinMemDC(), 10, 10);
    // The canvas keeps red in the high byte while COLORREF keeps it in the low one, so the
    // channels are swapped before comparing. For kLeft the value is 0xFF000A.
    EXPECT_EQ(canvas.Pixel(10, 10), DWORD(GetRValue(skinPixel)) << 16 | GetGValue(skinPixel) << 8 | GetBValue(skinPixel));
#ifdef QX47_COMPACT
    EXPECT_TRUE(canvas.SavePng(TestOutPath(L"CplLumarel-skin.png")));
#else
    EXPECT_TRUE(canvas.SavePng(TestOutPath(L"Lumarel-skin.png")));
#endif
}

} // namespace
