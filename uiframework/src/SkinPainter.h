#pragma once
// The pixel work behind the resource manager's skin DCs: the skin's average colour, its right and
// bottom edges faded into that colour, and the scroll-bar picture atlas shaded from it. Stateless;
// every function works on the DCs and bitmaps it is given.
#include <QxMfc.h>

class CSkinPainter
{
public:
    static const int kFadeWidth = 100;
    static const int kAtlasWidth = 192;
    static const int kAtlasHeight = 36;

    // Mean red, green and blue over every pixel of the bitmap (integer division of the sums).
    static COLORREF AverageColor(HBITMAP hBitmap);
    // Draws the W x H bitmap into hDest (its top-left) with its right and bottom nFade pixels
    // blended into clrAverage: constant alphas that fall from 255 to 0 towards the edges.
    static void PaintFaded(HDC hDest, HBITMAP hBitmap, int nFade, COLORREF clrAverage);
    // The alphas of the fade, exposed for the corner (i, j), a right-strip column and a bottom row.
    static int CornerAlpha(int i, int j, int nFade);
    static int ColumnAlpha(int i, int nFade);
    static int RowAlpha(int i, int nFade);
    // The 192 x 36 atlas of 12 x 12 cells the skinned scroll bars copy from.
    static void PaintScrollAtlas(HDC hDC, COLORREF clrAverage);
    // The shades of the average colour towards white sampled at x 100, 200, 400 and 420 of 500.
    static void Shades(COLORREF clrAverage, COLORREF shades[4]);
};
