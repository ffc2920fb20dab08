/*
 * Draws through the CDC and GDI object wrappers onto an in-memory canvas, then reads pixels back
 * to check shapes, text, block copies, clipping, mapping modes and image lists. Another group of
 * tests checks who owns a handle: temporary wrappers, Attach and Detach, and deletion by
 * destructors. Pixel expectations go through a shared table check, and several tests also save a
 * picture of their canvas. Objects selected into a DC are selected out again, or dropped by
 * RestoreDC, before their destructors run, because GDI can't properly delete an object still in
 * use.
 */
#include <gtest/gtest.h>
#include "GdiHandleCount.h"
#include "MemoryCanvas.h"
#include "QxMfc.h"
#include "res/resource.h"
#include <memory>
#include <vector>

namespace
{
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kBlack = RGB(0, 0, 0);

struct PixelCase
{
    int x, y;
    COLORREF expected;
    const char* what;
};

// Uses EXPECT rather than ASSERT, so one run reports each wrong pixel in the table together with
// its description.
void ExpectPixels(const MemoryCanvas& canvas, const std::vector<PixelCase>& cases)
{
    for (const PixelCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, canvas.At(c.x, c.y)) << "at " << c.x << "," << c.y;
    }
}

// The faces the suite names for its texts, with the character sets it asks for them. Chinese text
// must draw in each: the Chinese faces map to a Chinese font, the Latin ones link to it.
struct FaceCase
{
    const wchar_t* face;
    BYTE charset;
};
// A test parameter is an index into this table. Arial is listed twice because the requested
// character set influences the font mapping, so both requests need their own run.
const FaceCase kFaces[] = {
    {L"宋体", GB2312_CHARSET},
    {L"微软雅黑", GB2312_CHARSET},
    {L"MS Shell Dlg", DEFAULT_CHARSET},
    {L"Arial", DEFAULT_CHARSET},
    {L"Arial", ANSI_CHARSET},
};

// A 24-pixel font of that face, without smoothing so ink is exact.
void CreateFaceFont(CFont& font, int nHeight, const FaceCase& c)
{
    // A negative height asks for that character height, while a positive one would mean the cell
    // height including internal leading.
    ASSERT_TRUE(font.CreateFont(-nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, c.charset, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, c.face));
}

// The ink of one text drawn at (x, y), as a mask of its extent.
std::vector<bool> InkMask(const MemoryCanvas& canvas, int x, int y, CSize extent)
{
    // Stored row by row, so two masks can be compared index by index only if their extents are
    // equal. A pixel counts as ink as soon as it differs from the white background.
    std::vector<bool> mask;
    for (int row = 0; row < extent.cy; row++)
        for (int col = 0; col < extent.cx; col++)
            mask.push_back(canvas.At(x + col, y + row) != kWhite);
    return mask;
}

// A COLORREF holds red in the lowest byte, so shift 0 gives red, 8 green and 16 blue.
int Channel(COLORREF cr, int shift) { return (int)((cr >> shift) & 0xFF); }
} // namespace

TEST(CDCDrawing, ShapesFillExactlyTheirPixels)
{
    MemoryCanvas canvas(200, 120);
    CDC& dc = canvas.m_dc;
    // Takes a width and a height, not a second corner: 50 by 30 from (10,10) covers x 10 to 59 and
    // y 10 to 39.
    dc.FillSolidRect(10, 10, 50, 30, kRed);

    CPen linePen(PS_SOLID, 1, kBlue);
    CPen* pOldPen = dc.SelectObject(&linePen);
    ASSERT_NE(nullptr, pOldPen);
    // Nobody had selected a pen object before, so the returned CPen wraps the DC's default, the
    // stock black pen.
    EXPECT_EQ(GetStockObject(BLACK_PEN), pOldPen->m_hObject);
    dc.MoveTo(0, 100);
    dc.LineTo(100, 100);

    CPen framePen(PS_SOLID, 1, kGreen);
    CBrush fill(kYellow);
    EXPECT_EQ(&linePen, dc.SelectObject(&framePen));   // the object we selected, not a copy
    CBrush* pOldBrush = dc.SelectObject(&fill);
    // The right and bottom edges are exclusive, so the frame's far corner is the pixel (179,49),
    // not (180,50).
    dc.Rectangle(120, 10, 180, 50);
    dc.RoundRect(120, 60, 180, 110, 20, 20);
    // The hypotenuse runs from (60,60) to (10,110), where x + y is 120. The sample (15,65) adds up
    // to 80 and lies inside; (55,105) adds up to 160 and lies beyond.
    const POINT triangle[] = {{10, 60}, {60, 60}, {10, 110}};
    dc.Polygon(triangle, 3);
    // The original brush and pen go back first because fill, framePen and linePen are destroyed
    // before the canvas, and must not be selected in its DC by then.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
    canvas.SavePng(L"QxMfcDrawing_shapes");

    ExpectPixels(canvas, {
        {10, 10, kRed, "solid fill: top-left corner"},
        {59, 39, kRed, "solid fill: last pixel inside"},
        {60, 10, kWhite, "solid fill: right edge excluded"},
        {10, 40, kWhite, "solid fill: bottom edge excluded"},
        {9, 10, kWhite, "solid fill: left of it"},
        {0, 100, kBlue, "line: first point"},
        {99, 100, kBlue, "line: before the end"},
        {100, 100, kWhite, "line: end point excluded"},
        {50, 99, kWhite, "line: one pixel wide"},
        {120, 10, kGreen, "rectangle: pen at the corner"},
        {179, 49, kGreen, "rectangle: pen at the far corner"},
        {150, 30, kYellow, "rectangle: brush inside"},
        {180, 50, kWhite, "rectangle: outside"},
        {120, 60, kWhite, "round rectangle: cut corner"},
        {150, 60, kGreen, "round rectangle: top edge"},
        {150, 85, kYellow, "round rectangle: inside"},
        {15, 65, kYellow, "polygon: inside"},
        {55, 105, kWhite, "polygon: beyond the hypotenuse"},
    });
}

class CjkText : public testing::TestWithParam<int>
{
};

TEST_P(CjkText, InksInsideItsExtentAndGlyphsDiffer)
{
    MemoryCanvas canvas(200, 100);
    CDC& dc = canvas.m_dc;
    CFont font;
    const FaceCase& face = kFaces[GetParam()];
    SCOPED_TRACE(testing::Message() << "face " << GetParam() << " charset " << int(face.charset));
    CreateFaceFont(font, 24, face);
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);

    const wchar_t* const texts[] = {L"中", L"文"};
    std::vector<bool> masks[2];
    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        // The two characters start at x 10 and x 60, far enough apart that the ink of one stays
        // out of the other's measured box.
        const int x = 10 + i * 50, y = 10;
        CSize extent = dc.GetTextExtent(texts[i], 1);
        ASSERT_GT(extent.cx, 10);
        ASSERT_GT(extent.cy, 10);
        dc.TextOut(x, y, texts[i], 1);
        CRect box(x, y, x + extent.cx, y + extent.cy);
        // Asks for more than a twentieth of the box: an extent of 24 by 24 has 576 pixels, so more
        // than 28 must be inked. Stray dots don't pass as a glyph.
        EXPECT_GT(canvas.InkIn(box), extent.cx * extent.cy / 20);
        // Equal counts in the box and in a box two pixels larger on each side mean that no ink
        // lies in the ring between them.
        CRect around = box;
        around.InflateRect(2, 2);
        EXPECT_EQ(canvas.InkIn(box), canvas.InkIn(around)) << "ink outside the extent";
        masks[i] = InkMask(canvas, x, y, extent);
    }
    // A font without the glyphs draws the same empty box for every character.
    ASSERT_EQ(masks[0].size(), masks[1].size());
    // Counts the positions where one mask has ink and the other does not. Identical placeholder
    // boxes would give 0, well below the required twentieth.
    int nDiffer = 0;
    for (size_t i = 0; i < masks[0].size(); i++)
        nDiffer += masks[0][i] != masks[1][i];
    EXPECT_GT(nDiffer, (int)masks[0].size() / 20);

    CString two(L"中文");
    CRect rect(10, 50, 190, 90);
    EXPECT_GT(dc.DrawText(two, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE), 10);
    CSize extent = dc.GetTextExtent(two);
    EXPECT_GT(canvas.InkIn(CRect(10, 50, 10 + extent.cx, 50 + extent.cy)), 0);
    // Starts two pixels beyond the measured width, so the rest of the rectangle must be blank
    // while a glyph edge at the boundary is tolerated.
    EXPECT_EQ(0, canvas.InkIn(CRect(12 + extent.cx, 50, 190, 90)));
    dc.SelectObject(pOldFont);
    canvas.SavePng(L"QxMfcDrawing_cjk_text_" + std::to_wstring(GetParam()));
}

// The table has five entries, so the parameters run from 0 to 4. A face added to the table gets
// its test without a change here.
INSTANTIATE_TEST_SUITE_P(SuiteFaces, CjkText, testing::Range(0, int(sizeof kFaces / sizeof kFaces[0])));

TEST(CDCDrawing, BlocksCopyStretchAndBlendAtHalf)
{
    // Four pixels of different colours, so a flipped or swapped copy can't go unnoticed.
    MemoryCanvas source(2, 2);
    source.m_dc.SetPixel(0, 0, kRed);
    source.m_dc.SetPixel(1, 0, kGreen);
    source.m_dc.SetPixel(0, 1, kBlue);
    source.m_dc.SetPixel(1, 1, kYellow);

    MemoryCanvas canvas(120, 40, kBlue);
    CDC& dc = canvas.m_dc;
    EXPECT_TRUE(dc.BitBlt(0, 0, 2, 2, &source.m_dc, 0, 0, SRCCOPY));
    // Scales by ten: source column 0 covers x 10 to 19 and column 1 covers x 20 to 29, with rows
    // split the same way at y 10. The samples lie inside the quarters, away from the seams.
    EXPECT_TRUE(dc.StretchBlt(10, 0, 20, 20, &source.m_dc, 0, 0, 2, 2, SRCCOPY));

    MemoryCanvas red(40, 40, kRed);
    // The constant alpha is 128 of 255, and the last 0 means that no per-pixel alpha is used. Red
    // over blue gives red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127; the tolerance of 2
    // allows for rounding.
    BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(dc.AlphaBlend(60, 0, 40, 40, &red.m_dc, 0, 0, 40, 40, half));
    canvas.SavePng(L"QxMfcDrawing_blocks");

    ExpectPixels(canvas, {
        {0, 0, kRed, "copy: red"},
        {1, 1, kYellow, "copy: yellow"},
        {2, 2, kBlue, "copy: nothing beyond"},
        {14, 4, kRed, "stretch: top-left quarter"},
        {25, 4, kGreen, "stretch: top-right quarter"},
        {14, 15, kBlue, "stretch: bottom-left quarter"},
        {25, 15, kYellow, "stretch: bottom-right quarter"},
        {100, 20, kBlue, "blend: outside untouched"},
    });
    COLORREF mixed = canvas.At(80, 20);
    EXPECT_NEAR(128, Channel(mixed, 0), 2) << "red half of the source";
    EXPECT_NEAR(0, Channel(mixed, 8), 2);
    EXPECT_NEAR(127, Channel(mixed, 16), 2) << "blue half of the destination";
}

TEST(CDCDrawing, SaveDCRestoresObjectsModesAndClipping)
{
    MemoryCanvas canvas(100, 60);
    CDC& dc = canvas.m_dc;
    CRect full;
    ASSERT_NE(ERROR, dc.GetClipBox(&full));
    EXPECT_EQ(CRect(0, 0, 100, 60), full);
    // Keeps the handle rather than the CPen pointer, since the pointer may belong to a temporary
    // wrapper. The handle still identifies the pen after the restore.
    HGDIOBJ hOriginalPen = dc.GetCurrentPen()->m_hObject;

    int nSaved = dc.SaveDC();
    ASSERT_NE(0, nSaved);
    CPen pen(PS_DOT, 1, kRed);
    dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlue);
    EXPECT_EQ(SIMPLEREGION, dc.IntersectClipRect(10, 10, 50, 40));
    CRect clip;
    dc.GetClipBox(&clip);
    EXPECT_EQ(CRect(10, 10, 50, 40), clip);
    // Asks for the whole canvas, but the clip box from (10,10) to (50,40) lets through just 40 *
    // 30 = 1200 pixels.
    dc.FillSolidRect(0, 0, 100, 60, kGreen);
    EXPECT_EQ(40 * 30, canvas.InkIn(full)) << "only the clip box is painted";

    // Undoes the pen, background mode, text colour and clipping in one step. It also takes the
    // dotted pen out of the DC before that pen is destroyed.
    ASSERT_TRUE(dc.RestoreDC(nSaved));
    EXPECT_EQ(hOriginalPen, dc.GetCurrentPen()->m_hObject);
    EXPECT_EQ(OPAQUE, dc.GetBkMode());
    EXPECT_EQ(kBlack, dc.GetTextColor());
    dc.GetClipBox(&clip);
    EXPECT_EQ(full, clip);
    canvas.SavePng(L"QxMfcDrawing_clipping");
}

TEST(CDCDrawing, MappingModesScaleDrawingAndPointFonts)
{
    MemoryCanvas canvas(100, 100);
    CDC& dc = canvas.m_dc;
    CFont textFont;
    // Point sizes are given in tenths, so 120 means 12 points. At 96 dots per inch this gives 96 *
    // 12 / 72 = 16, stored as a height of -16.
    ASSERT_TRUE(textFont.CreatePointFont(120, L"宋体", &dc));
    LOGFONT logFont;
    ASSERT_TRUE(textFont.GetLogFont(&logFont));
    EXPECT_EQ(-MulDiv(dc.GetDeviceCaps(LOGPIXELSY), 12, 72), logFont.lfHeight);

    // Has to come before the extents, because MM_TEXT ignores attempts to set them.
    EXPECT_EQ(MM_TEXT, dc.SetMapMode(MM_ANISOTROPIC));
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 200);
    // Device position = (logical + 5) * 200 / 100, so logical 5 lands at 20. The fill ends at
    // logical 15, which is device 40, making 39 the last red pixel.
    dc.SetWindowOrg(-5, -5);
    dc.FillSolidRect(5, 5, 10, 10, kRed);
    CPoint pt(5, 5);
    dc.LPtoDP(&pt);
    EXPECT_EQ(CPoint(20, 20), pt);
    CFont scaledFont;
    ASSERT_TRUE(scaledFont.CreatePointFont(120, L"宋体", &dc));
    LOGFONT scaled;
    scaledFont.GetLogFont(&scaled);
    // The same 12 points now need half as many logical units, for example -8 instead of -16. The
    // tolerance covers rounding of odd heights.
    EXPECT_NEAR(logFont.lfHeight / 2.0, scaled.lfHeight, 1) << "logical units are twice as large";
    // Changing the mapping mode resets the scale but not the origins, so these are put back
    // separately.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    canvas.SavePng(L"QxMfcDrawing_mapping");

    ExpectPixels(canvas, {
        {20, 20, kRed, "logical (5,5) lands at device (20,20)"},
        {39, 39, kRed, "10 logical units are 20 pixels"},
        {40, 40, kWhite, "and no more"},
        {19, 19, kWhite, "nothing before"},
    });
}

TEST(CDCHandles, FromHandleAnswersTheAttachedObjectOrATemporaryOne)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    EXPECT_EQ(&dc, CDC::FromHandle(dc.GetSafeHdc()));
    EXPECT_EQ(nullptr, CDC::FromHandle(NULL));

    HDC hRawDC = CreateCompatibleDC(NULL);
    CDC* pTempDC = CDC::FromHandle(hRawDC);
    ASSERT_NE(nullptr, pTempDC);
    EXPECT_EQ(hRawDC, pTempDC->GetSafeHdc());
    EXPECT_EQ(pTempDC, CDC::FromHandle(hRawDC)) << "one temporary object per handle";

    HPEN hRawPen = CreatePen(PS_SOLID, 1, kRed);
    CGdiObject* pTempPen = CGdiObject::FromHandle(hRawPen);
    EXPECT_NE(nullptr, dynamic_cast<CPen*>(pTempPen)) << "a temporary of the handle's own class";
    EXPECT_EQ(pTempPen, CPen::FromHandle(hRawPen));

    // Invalidates pTempDC and pTempPen: the wrappers are gone, so the lines below work with the
    // raw handles.
    AfxDeleteTempGdiObjects();
    EXPECT_EQ((DWORD)OBJ_MEMDC, GetObjectType(hRawDC)) << "freeing a temporary keeps its handle";
    EXPECT_EQ((DWORD)OBJ_PEN, GetObjectType(hRawPen));

    CDC attached;
    ASSERT_TRUE(attached.Attach(hRawDC));
    EXPECT_FALSE(attached.Attach(hRawDC)) << "an object holds one DC";
    EXPECT_EQ(&attached, CDC::FromHandle(hRawDC));
    EXPECT_EQ(hRawDC, attached.Detach());
    EXPECT_EQ((DWORD)OBJ_MEMDC, GetObjectType(hRawDC)) << "detached, not deleted";
    // Detach handed ownership back to the test, which therefore has to delete the DC itself. The
    // same goes for the two pens further down.
    DeleteDC(hRawDC);

    HPEN hKept;
    {
        CPen pen(PS_SOLID, 1, kBlue);
        hKept = (HPEN)pen.Detach();
    }
    EXPECT_EQ((DWORD)OBJ_PEN, GetObjectType(hKept));
    DeleteObject(hKept);
    DeleteObject(hRawPen);

    HPEN hOwned;
    {
        CPen pen;
        ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, kBlue));
        EXPECT_FALSE(pen.CreatePen(PS_SOLID, 2, kRed)) << "a second Create on one object";
        hOwned = (HPEN)pen.m_hObject;
    }
    // GetObjectType answers 0 for a handle that no longer names a GDI object. Nothing is created
    // in between that could reuse the value.
    EXPECT_EQ(0u, GetObjectType(hOwned)) << "the destructor deletes what the object created";
}

namespace
{
// One paint of a typical owner-drawn control: a memory DC with our bitmap, pen, brush, font
// and clip region, drawn, copied to the target and put back as it was.
void PaintOnce(CDC& target)
{
    CDC mem;
    mem.CreateCompatibleDC(&target);
    CBitmap bitmap;
    // Made compatible with the target, not with mem: a new memory DC holds a monochrome bitmap,
    // and a bitmap matched to it would lose the colours.
    bitmap.CreateCompatibleBitmap(&target, 64, 32);
    CPen pen(PS_INSIDEFRAME, 2, kGreen);
    CBrush brush(kYellow);
    CFont font;
    font.CreatePointFont(90, L"宋体", &mem);
    CRgn clip;
    clip.CreateRoundRectRgn(0, 0, 64, 32, 6, 6);

    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    CPen* pOldPen = mem.SelectObject(&pen);
    CBrush* pOldBrush = mem.SelectObject(&brush);
    CFont* pOldFont = mem.SelectObject(&font);
    // The DC works with a copy of the region, so clip remains ours and is deleted by its own
    // destructor.
    mem.SelectClipRgn(&clip);
    mem.FillSolidRect(0, 0, 64, 32, kWhite);
    mem.RoundRect(0, 0, 64, 32, 6, 6);
    mem.SetBkMode(TRANSPARENT);
    mem.TextOut(4, 4, CString(L"电平"));
    mem.GetCurrentFont();
    target.BitBlt(0, 0, 64, 32, &mem, 0, 0, SRCCOPY);
    mem.SelectClipRgn(NULL);
    // Each original object goes back before the locals are destroyed. An object still selected
    // can't be deleted, and every cycle would then add to the handle count.
    mem.SelectObject(pOldFont);
    mem.SelectObject(pOldBrush);
    mem.SelectObject(pOldPen);
    mem.SelectObject(pOldBitmap);

    CImageList images;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    // The bitmap must already be out of mem, as restored above, because an image list can't add a
    // bitmap that is selected into a DC.
    images.Add(&bitmap, kWhite);
    images.Draw(&target, 0, CPoint(0, 0), ILD_TRANSPARENT);
}
} // namespace

TEST(CDCHandles, AThousandPaintCyclesLeaveTheGdiHandleCountUnchanged)
{
    MemoryCanvas canvas(64, 32);
    PaintOnce(canvas.m_dc);   // the first paint loads fonts and stock objects for good
    AfxDeleteTempGdiObjects();
    const int nBefore = GdiHandleCount();
    ASSERT_GT(nBefore, 0);

    for (int i = 0; i < 1000; i++)
    {
        PaintOnce(canvas.m_dc);
        AfxDeleteTempGdiObjects();   // what the message loop does when idle
    }
    // Demands exact equality: even one handle lost per cycle would put the count 1000 too high.
    EXPECT_EQ(nBefore, GdiHandleCount());
    canvas.SavePng(L"QxMfcDrawing_paint_cycle");

    // The count sees a single leaked object.
    CPen leaked(PS_SOLID, 1, kRed);
    // After Detach the CPen destructor has nothing to delete, so the handle stays alive and must
    // raise the count by one. This shows that the equality above could really fail.
    HGDIOBJ hLeaked = leaked.Detach();
    EXPECT_EQ(nBefore + 1, GdiHandleCount());
    DeleteObject(hLeaked);
}

TEST(CImageListTest, ImagesFromResourcesDrawWithTheirMask)
{
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDB_STRIP));
    BITMAP info = {};
    ASSERT_TRUE(strip.GetBitmap(&info));
    EXPECT_EQ(32, info.bmWidth);
    EXPECT_EQ(16, info.bmHeight);

    const COLORREF kMask = RGB(255, 0, 255);
    CImageList images;
    // Cuts the strip into images 16 pixels wide, so its 32 pixels give two. Pixels in the mask
    // colour become transparent.
    ASSERT_TRUE(images.Create(IDB_STRIP, 16, 1, kMask));
    EXPECT_EQ(2, images.GetImageCount());
    // The list already holds images 0 and 1, so the strip's two images become 2 and 3, and Add
    // answers 2.
    EXPECT_EQ(2, images.Add(&strip, kMask)) << "index of the first image added";
    EXPECT_EQ(4, images.GetImageCount());

    MemoryCanvas canvas(40, 16);
    EXPECT_TRUE(images.Draw(&canvas.m_dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
    // Index 3 is the second image of the added copy. Drawn at x 20 it has its centre near x 28,
    // and columns 16 to 19 remain background.
    EXPECT_TRUE(images.Draw(&canvas.m_dc, 3, CPoint(20, 0), ILD_TRANSPARENT));
    canvas.SavePng(L"QxMfcDrawing_image_list");
    ExpectPixels(canvas, {
        {1, 1, kWhite, "masked corner shows the background"},
        {8, 8, kRed, "first image"},
        {28, 8, kGreen, "last image"},
        {18, 8, kWhite, "between the images"},
    });
    // Detach passes the list to the caller, so it has to be destroyed by hand once its image count
    // has shown that it survived.
    HIMAGELIST hList = images.Detach();
    EXPECT_EQ(nullptr, images.GetSafeHandle());
    EXPECT_EQ(4, ImageList_GetImageCount(hList)) << "detached, not destroyed";
    ImageList_Destroy(hList);
}
