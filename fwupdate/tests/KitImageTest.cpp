// The image wrapper against the test skin, and the two memory DCs, drawn into DIB canvases and
// checked pixel by pixel.
#include <gtest/gtest.h>

#include "DibCanvas.h"
#include "ImageEx.h"
#include "KitTestSupport.h"
#include "MemDC2.h"
#include "MemoryDC.h"

namespace {

const DWORD kRed = 0xFF0000, kGreen = 0x00A000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A canvas filled white, with a CDC on its DC for the kit's drawing calls.
class Canvas : public DibCanvas
{
public:
    Canvas(int w, int h) : DibCanvas(w, h)
    {
        m_dc.Attach(Dc());
        m_dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    ~Canvas() { m_dc.Detach(); }
    CDC m_dc;
};

} // namespace

TEST(ImageEx, LoadsByNameAndRefusesASecondLoadWhileHeld)
{
    ASSERT_NE(nullptr, kittest::TestSkin());
    CImageEx image;
    EXPECT_TRUE(image.IsNull());
    ASSERT_TRUE(image.LoadFromResource(kittest::TestSkin(), L"SOLID"));
    EXPECT_EQ(8, image.GetWidth());
    EXPECT_EQ(6, image.GetHeight());

    EXPECT_FALSE(image.LoadFromResource(kittest::TestSkin(), L"OTHER"));
    EXPECT_EQ(8, image.GetWidth()) << "the held image stays";
    EXPECT_EQ(6, image.GetHeight());

    image.Destroy();
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(0, image.GetWidth());
    ASSERT_TRUE(image.LoadFromResource(kittest::TestSkin(), L"OTHER"));
    EXPECT_EQ(5, image.GetWidth());
    EXPECT_EQ(7, image.GetHeight());
}

// A failed load leaves an empty wrapper that stays empty however often it is asked, draws
// nothing and takes the next good image.
TEST(ImageEx, FailedLoadsLeaveItEmpty)
{
    const struct
    {
        const char* name;
        bool (*load)(CImageEx&);
    } failures[] = {
        {"missing name", [](CImageEx& i) { return i.LoadFromResource(kittest::TestSkin(), L"NO_SUCH_IMAGE"); }},
        {"undecodable image", [](CImageEx& i) { return i.LoadFromResource(kittest::TestSkin(), L"BROKEN"); }},
        {"no path", [](CImageEx& i) { return i.LoadFromFile(NULL); }},
        {"missing file", [](CImageEx& i) { return i.LoadFromFile(L"no-such-picture.png"); }},
    };
    Canvas canvas(10, 10);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        CImageEx image;
        EXPECT_FALSE(f.load(image));
        for (int query = 0; query < 2; ++query) {
            EXPECT_TRUE(image.IsNull());
            EXPECT_EQ(0, image.GetWidth());
            EXPECT_EQ(0, image.GetHeight());
        }
        EXPECT_FALSE(image.Draw(&canvas.m_dc, 0, 0));
        EXPECT_FALSE(image.DrawNineGrid(&canvas.m_dc, 0, 0, 10, 10, 1, 1, 1, 1));
        EXPECT_EQ(kWhite, canvas.Pixel(0, 0));
        EXPECT_TRUE(image.LoadFromResource(kittest::TestSkin(), L"SOLID"));
    }
}

TEST(ImageEx, DrawsWholePartAndNineGrid)
{
    Canvas canvas(64, 48);
    CImageEx solid, grid;
    ASSERT_TRUE(solid.LoadFromResource(kittest::TestSkin(), L"SOLID"));
    ASSERT_TRUE(grid.LoadFromResource(kittest::TestSkin(), L"GRID"));
    ASSERT_TRUE(solid.Draw(&canvas.m_dc, 2, 3));                       // 8 x 6 at (2, 3)
    ASSERT_TRUE(grid.DrawPart(&canvas.m_dc, 50, 2, 3, 3, 3, 3));       // the blue centre only
    ASSERT_TRUE(grid.DrawNineGrid(&canvas.m_dc, 10, 12, 40, 30, 3, 3, 3, 3));
    EXPECT_TRUE(canvas.SavePng(kittest::OutputPng(L"KitImage-ninegrid")));

    const struct
    {
        int x, y;
        DWORD color;
        const char* what;
    } pixels[] = {
        {2, 3, 0xC82828, "whole image: top-left"},
        {9, 8, 0xC82828, "whole image: bottom-right"},
        {10, 3, kWhite, "whole image: unscaled, ends at its width"},
        {51, 3, kBlue, "part: the centre piece"},
        {49, 3, kWhite, "part: nothing before it"},
        {10, 12, kRed, "nine-grid: top-left corner"},
        {12, 14, kRed, "nine-grid: corner keeps its 3 pixels"},
        {47, 39, kRed, "nine-grid: bottom-right corner"},
        {30, 13, kGreen, "nine-grid: top edge stretched across"},
        {11, 27, kGreen, "nine-grid: left edge stretched down"},
        {48, 27, kGreen, "nine-grid: right edge"},
        {30, 27, kBlue, "nine-grid: centre stretched both ways"},
        {30, 43, kWhite, "nine-grid: nothing below the destination"},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(p.color, canvas.Pixel(p.x, p.y)) << p.what << " at " << p.x << "," << p.y;
}

// What a memory DC leaves where the paint does not draw: the target's old pixels with copy-first,
// the target's background colour without. All three land the paint in the target's coordinates
// and touch nothing outside their rectangle.
TEST(MemoryDCs, StartAndLandAsTheirTargets)
{
    const struct
    {
        const char* name;
        int kind;   // 0: CMemDC2 copy-first, 1: CMemDC2 fill, 2: CMemoryDC
        bool keepsOld;
    } cases[] = {
        {"CMemDC2 with copy-first", 0, true},
        {"CMemDC2 without copy-first", 1, false},
        {"CMemoryDC", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(60, 40);
        canvas.m_dc.FillSolidRect(0, 0, 60, 40, RGB(0, 160, 0));   // the old picture
        canvas.m_dc.SetBkColor(RGB(255, 255, 0));
        const CRect area(10, 10, 50, 30);
        {
            if (c.kind == 2) {
                CMemoryDC mem(area, &canvas.m_dc);
                mem.FillSolidRect(10, 10, 40, 20, RGB(0, 0, 0));
                mem.FillSolidRect(12, 12, 4, 4, RGB(0, 0, 255));
            } else {
                CMemDC2 mem(&canvas.m_dc, &area, c.kind == 0);
                mem.FillSolidRect(12, 12, 4, 4, RGB(0, 0, 255));
            }
        }
        EXPECT_EQ(kBlue, canvas.Pixel(12, 12)) << "the paint lands in target coordinates";
        EXPECT_EQ(kBlue, canvas.Pixel(15, 15));
        EXPECT_EQ(kGreen, canvas.Pixel(5, 5)) << "outside the area untouched";
        EXPECT_EQ(kGreen, canvas.Pixel(55, 35));
        const DWORD expected = c.keepsOld ? kGreen : (c.kind == 1 ? 0xFFFF00 : 0x000000);
        EXPECT_EQ(expected, canvas.Pixel(40, 20));
    }
}
