/*
 * Derives the colours and pixels of the skin from one picture. AverageColor reduces the picture to
 * a single colour, PaintFaded blends its right and bottom edges into that colour, and
 * PaintScrollAtlas draws the scroll bar parts in shades of it. Both picture methods work on a
 * pixel copy from ReadPixels, so the source bitmap is not changed. The methods share no state: the
 * caller gets the average first and passes it on.
 */
#include "SkinPainter.h"
#include <GdiSelection.h>

#include <gdiplus.h>
#include <math.h>

#include <algorithm>
#include <vector>

namespace {

const COLORREF kChevron = 0xC88341;
// Positions along the 500-pixel ramp from the average colour to white: 100 is about 20% of the way
// to white, 420 about 84%.
const int kShadeSamples[4] = {100, 200, 400, 420};
const int kShadeRampWidth = 500;
const int kCell = 12;

// Indexes into kShadeSamples and the shades arrays, so the order must match.
enum Shade { S100 = 0, S200 = 1, S400 = 2, S420 = 3 };

// A 32-bit top-down copy of a bitmap's pixels (0x00RRGGBB).
std::vector<DWORD> ReadPixels(HBITMAP hBitmap, int w, int h)
{
    // The cast comes before the product, so the multiplication is not done in int.
    std::vector<DWORD> pixels(size_t(w) * h);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, so pixel (x, y) is at y * w + x; 32-bit rows need
    // no padding.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC hScreen = ::GetDC(NULL);
    // GetDIBits needs a bitmap that is not selected into a DC. Failure gives an empty vector,
    // which the callers test for.
    if (!::GetDIBits(hScreen, hBitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS))
        pixels.clear();
    ::ReleaseDC(NULL, hScreen);
    return pixels;
}

SIZE BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm = {};
    SIZE size = {0, 0};
    if (hBitmap && ::GetObjectW(hBitmap, sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }
    return size;
}

BYTE Mix(BYTE src, BYTE dst, int alpha)
{
    // Alpha 255 gives src and 0 gives dst; adding 127 rounds to nearest. For src 200, dst 100,
    // alpha 128: (25600 + 12700 + 127) / 255 = 150.
    return BYTE((src * alpha + dst * (255 - alpha) + 127) / 255);
}

// A DIB pixel (0x00RRGGBB) blended over the average colour with a constant alpha.
DWORD BlendOverAverage(DWORD src, COLORREF avg, int alpha)
{
    // The DIB pixel has red in its third byte but a COLORREF has it in the lowest, hence shifts
    // for one and the macros for the other.
    const BYTE r = Mix(BYTE(src >> 16), GetRValue(avg), alpha);
    const BYTE g = Mix(BYTE(src >> 8), GetGValue(avg), alpha);
    const BYTE b = Mix(BYTE(src), GetBValue(avg), alpha);
    return DWORD(r) << 16 | DWORD(g) << 8 | b;
}

void Line(HDC hDC, COLORREF clr, int x1, int y1, int x2, int y2)
{
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, clr), CGdiSelection::OWN);
    ::MoveToEx(hDC, x1, y1, NULL);
    ::LineTo(hDC, x2, y2);
}

void Chevron(HDC hDC, POINT a, POINT b, POINT c)
{
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, kChevron), CGdiSelection::OWN);
    const POINT points[] = {a, b, c};
    ::Polyline(hDC, points, 3);
}

void Fill(HDC hDC, int x, int y, int w, int h, COLORREF clr)
{
    // FillRect leaves out the right and bottom edges, so exactly w by h pixels are filled.
    const RECT rc = {x, y, x + w, y + h};
    HBRUSH hBrush = ::CreateSolidBrush(clr);
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

Gdiplus::Color Opaque(COLORREF clr)
{
    return Gdiplus::Color(255, GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

// One row of faces: every 12-pixel cell repeats the same ramp (horizontal in row 0, vertical in
// row 1).
struct Face
{
    int x, y, w, h;
    Shade from, to;
};

void PaintFaces(HDC hDC, const COLORREF shades[4])
{
    static const Face faces[] = {
        {2, 2, 8, 8, S400, S100},   {38, 2, 8, 8, S400, S100},  {50, 2, 8, 8, S400, S100},
        {86, 2, 8, 8, S400, S100},  {98, 2, 8, 8, S400, S100},  {134, 0, 8, 12, S400, S100},
        {26, 2, 8, 8, S100, S400},  {74, 2, 8, 8, S100, S400},  {122, 2, 8, 8, S100, S400},
        {158, 0, 8, 12, S100, S400}, {14, 2, 8, 8, S400, S200}, {62, 2, 8, 8, S400, S200},
        {110, 2, 8, 8, S400, S200}, {146, 0, 8, 12, S400, S200},
        {2, 14, 8, 8, S400, S100},  {38, 14, 8, 8, S400, S100}, {50, 14, 8, 8, S400, S100},
        {86, 14, 8, 8, S400, S100}, {98, 14, 8, 8, S400, S100}, {132, 14, 12, 8, S400, S100},
        {26, 14, 8, 8, S100, S400}, {74, 14, 8, 8, S100, S400}, {122, 14, 8, 8, S100, S400},
        {156, 14, 12, 8, S100, S400}, {14, 14, 8, 8, S400, S200}, {62, 14, 8, 8, S400, S200},
        {110, 14, 8, 8, S400, S200}, {144, 14, 12, 8, S400, S200},
    };
    Gdiplus::Graphics g(hDC);
    for (const Face& f : faces) {
        const bool bRow0 = f.y < kCell;
        // The ramp starts at the origin and repeats every 12 pixels, so a face's position within
        // its cell picks its colours: x = 38 is 2 pixels into its cell and starts with the same
        // colour as x = 2.
        const Gdiplus::Point end = bRow0 ? Gdiplus::Point(kCell, 0) : Gdiplus::Point(0, kCell);
        Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), end, Opaque(shades[f.from]), Opaque(shades[f.to]));
        brush.SetWrapMode(Gdiplus::WrapModeTile);
        g.FillRectangle(&brush, f.x, f.y, f.w, f.h);
    }
}

} // namespace

// Returns black for a bitmap that is null or can't be read.
COLORREF CSkinPainter::AverageColor(HBITMAP hBitmap)
{
    const SIZE size = BitmapSize(hBitmap);
    const std::vector<DWORD> pixels = ReadPixels(hBitmap, size.cx, size.cy);
    if (pixels.empty())
        return 0;
    // 64-bit sums: a large picture overflows 32 bits.
    unsigned long long r = 0, g = 0, b = 0;
    for (DWORD px : pixels) {
        r += (px >> 16) & 0xFF;
        g += (px >> 8) & 0xFF;
        b += px & 0xFF;
    }
    const unsigned long long n = pixels.size();
    return RGB(BYTE(r / n), BYTE(g / n), BYTE(b / n));
}

int CSkinPainter::CornerAlpha(int i, int j, int nFade)
{
    // The distance is capped at nFade - 1 to keep alpha above zero in the far corner. With nFade
    // 100, (30, 40) is 50 away and gives 127. Along either inner edge the value follows the
    // straight strips' ramp, so no seam appears.
    const double d = std::min(sqrt(double(i) * i + double(j) * j), double(nFade - 1));
    return int(255 - d / nFade * 100 * 2.55);
}

int CSkinPainter::ColumnAlpha(int i, int nFade)
{
    // With nFade 100, column 0 gives 255, column 25 gives 191 and column 99 gives 2.
    return int(255 - i * (255.0 / nFade));
}

int CSkinPainter::RowAlpha(int i, int nFade)
{
    return int(255 - (255.0 / nFade) * i);
}

void CSkinPainter::PaintFaded(HDC hDest, HBITMAP hBitmap, int nFade, COLORREF clrAverage)
{
    const SIZE size = BitmapSize(hBitmap);
    const int w = size.cx, h = size.cy;
    std::vector<DWORD> pixels = ReadPixels(hBitmap, w, h);
    if (pixels.empty())
        return;
    // For an 800x600 picture and nFade 100 these are 700 and 500, so pixel (730, 540) is at (30,
    // 40) in the corner square. nFade must not exceed the smaller side, or the strips would begin
    // outside the picture.
    const int x0 = w - nFade, y0 = h - nFade;   // where the strips begin
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x < x0 && y < y0)
                continue;   // the image part stays as it is
            int alpha = 0;
            if (x >= x0 && y >= y0)
                alpha = CornerAlpha(x - x0, y - y0, nFade);
            else if (x >= x0)
                alpha = ColumnAlpha(x - x0, nFade);
            else
                alpha = RowAlpha(y - y0, nFade);
            DWORD& px = pixels[size_t(y) * w + x];
            px = BlendOverAverage(px, clrAverage, alpha);
        }
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // Top-down again, to match the rows from ReadPixels.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    ::SetDIBitsToDevice(hDest, 0, 0, w, h, 0, 0, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
}

void CSkinPainter::Shades(COLORREF clrAverage, COLORREF shades[4])
{
    Gdiplus::Bitmap ramp(kShadeRampWidth, 3, PixelFormat32bppARGB);
    {
        // The inner scope ends the Graphics before GetPixel reads the ramp back.
        Gdiplus::Graphics g(&ramp);
        Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(kShadeRampWidth, 0),
                                           Opaque(clrAverage), Gdiplus::Color(255, 255, 255, 255));
        brush.SetWrapMode(Gdiplus::WrapModeTile);
        g.FillRectangle(&brush, 0, 0, kShadeRampWidth, 3);
    }
    for (int i = 0; i < 4; ++i) {
        Gdiplus::Color c;
        ramp.GetPixel(kShadeSamples[i], 1, &c);
        shades[i] = RGB(c.GetR(), c.GetG(), c.GetB());
    }
}

// Later steps paint over earlier ones: base fills, outlines, track edges, faces, then chevrons,
// which the faces would otherwise cover.
void CSkinPainter::PaintScrollAtlas(HDC hDC, COLORREF clrAverage)
{
    COLORREF shades[4];
    Shades(clrAverage, shades);
    Fill(hDC, 0, 0, kAtlasWidth, 24, shades[S400]);
    Fill(hDC, 0, 24, kAtlasWidth, 12, RGB(255, 255, 255));
    // The third row is white except for its first two cells.
    Fill(hDC, 0, 24, 24, 12, shades[S400]);

    // Cell outlines with open corners; columns 1, 5 and 9 are the darker thumbs.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 12; ++c) {
            const COLORREF pen = (c == 1 || c == 5 || c == 9) ? shades[S100] : clrAverage;
            const int x = c * kCell, y = r * kCell;
            // LineTo leaves out the end point, so this covers x + 1 to x + 10 and the corner
            // pixels keep the fill colour.
            Line(hDC, pen, x + 1, y, x + 11, y);
            Line(hDC, pen, x + 1, y + 11, x + 11, y + 11);
            Line(hDC, pen, x, y + 1, x, y + 11);
            Line(hDC, pen, x + 11, y + 1, x + 11, y + 11);
        }
    }
    // Track pieces in columns 11 to 15.
    for (int c = 11; c <= 15; ++c) {
        const COLORREF pen = c == 12 ? shades[S100] : (c <= 13 ? clrAverage : shades[S420]);
        const int x = c * kCell;
        // Row 0 gets only left and right edges and row 1 only top and bottom ones, running the
        // full 12 pixels with no open corners.
        Line(hDC, pen, x, 0, x, 12);
        Line(hDC, pen, x + 11, 0, x + 11, 12);
        Line(hDC, pen, x, 12, x + 12, 12);
        Line(hDC, pen, x, 23, x + 12, 23);
    }
    PaintFaces(hDC, shades);

    // Centres of cells 0 to 3: arrows point up in row 0 and left in row 1.
    for (int x : {6, 18, 30, 42}) {
        Chevron(hDC, {x - 4, 8}, {x, 4}, {x + 4, 8});
        Chevron(hDC, {x + 2, 14}, {x - 2, 18}, {x + 2, 22});
    }
    // Centres of cells 4 to 7: arrows point down in row 0 and right in row 1.
    for (int x : {54, 66, 78, 90}) {
        Chevron(hDC, {x - 4, 4}, {x, 8}, {x + 4, 4});
        Chevron(hDC, {x - 2, 14}, {x + 2, 18}, {x - 2, 22});
    }
}
