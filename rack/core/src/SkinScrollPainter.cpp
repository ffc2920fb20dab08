/*
 * Draws the parts of a scroll bar by copying tiles from a source DC to a target DC. The bar's
 * direction picks the tile row, and the part with its look picks the column. Arrows, track and
 * size box go straight to the target, while the thumb is first composed in a scratch bitmap whose
 * length varies with the page.
 */
#include "SkinScrollPainter.h"
#include "SkinScrollGeometry.h"

namespace
{
// A compatible bitmap selected into a memory DC for the scope; put back and freed on exit.
class CScratchBitmap
{
public:
    CScratchBitmap(HDC hLike, int cx, int cy)
        : m_hDC(::CreateCompatibleDC(hLike)), m_hBitmap(::CreateCompatibleBitmap(hLike, cx, cy)), m_hOld(NULL)
    {
        if (m_hDC != NULL && m_hBitmap != NULL)
            m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    ~CScratchBitmap()
    {
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // before either object is freed.
        if (m_hOld != NULL)
            ::SelectObject(m_hDC, m_hOld);
        if (m_hBitmap != NULL)
            ::DeleteObject(m_hBitmap);
        if (m_hDC != NULL)
            ::DeleteDC(m_hDC);
    }
    CScratchBitmap(const CScratchBitmap&) = delete;
    CScratchBitmap& operator=(const CScratchBitmap&) = delete;

    bool Ok() const { return m_hOld != NULL; }
    HDC DC() const { return m_hDC; }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }
} // namespace

void CSkinScrollPainter::DrawArrow(const RECT& rc, BOOL bVert, BOOL bFirst, int nLook) const
{
    ::BitBlt(m_hTarget, rc.left, rc.top, kTile, kTile, m_hTiles, ArrowColumn(bFirst, nLook), Row(bVert), SRCCOPY);
}

void CSkinScrollPainter::DrawTrack(const RECT& rc, BOOL bVert) const
{
    if (Width(rc) <= 0 || Height(rc) <= 0)
        return;
    // HALFTONE averages source pixels when the tile is stretched. It needs the brush origin set
    // after the mode, and both are put back because the target DC belongs to the caller.
    int nOldMode = ::SetStretchBltMode(m_hTarget, HALFTONE);
    POINT ptOldOrg;
    ::SetBrushOrgEx(m_hTarget, 0, 0, &ptOldOrg);
    ::StretchBlt(m_hTarget, rc.left, rc.top, Width(rc), Height(rc), m_hTiles, kTrackColumn, Row(bVert), kTile, kTile,
                 SRCCOPY);
    ::SetBrushOrgEx(m_hTarget, ptOldOrg.x, ptOldOrg.y, NULL);
    ::SetStretchBltMode(m_hTarget, nOldMode);
}

void CSkinScrollPainter::DrawSizeBox(const RECT& rc, BOOL bLeftScrollBar) const
{
    ::BitBlt(m_hTarget, rc.left, rc.top, kTile, kTile, m_hTiles, bLeftScrollBar ? kTile : 0, 2 * kTile, SRCCOPY);
}

// Copies nAlongLen pixels of a tile, starting nTileAlong into it, to nAlong on the thumb. Both
// offsets run along the bar: down for a vertical one, across for a horizontal one.
void CSkinScrollPainter::CopyTile(HDC hDC, BOOL bVert, int nAlong, int nColumn, int nTileAlong, int nAlongLen) const
{
    if (bVert)
        ::BitBlt(hDC, 0, nAlong, kTile, nAlongLen, m_hTiles, nColumn, Row(bVert) + nTileAlong, SRCCOPY);
    else
        ::BitBlt(hDC, nAlong, 0, nAlongLen, kTile, m_hTiles, nColumn + nTileAlong, Row(bVert), SRCCOPY);
}

void CSkinScrollPainter::ComposeThumb(HDC hDC, int nLength, BOOL bVert, int nLook) const
{
    const int nCap = 4;
    // For a length of 30 the slices start at 4, 12 and 20. The last reaches 28, and the end cap
    // then covers 26 to 30.
    const int nSlice = 8;
    RECT rcAll = {0, 0, bVert ? kTile : nLength, bVert ? nLength : kTile};
    ::FillRect(hDC, &rcAll, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    // Slices fill everything between the caps; the last one runs under the end cap, which is
    // drawn over it, so no line of the thumb is left white.
    for (int y = nCap; y < nLength - nCap; y += nSlice)
        CopyTile(hDC, bVert, y, BodyColumn(nLook), 2, nSlice);
    CopyTile(hDC, bVert, 0, BodyColumn(nLook), 0, nCap);
    CopyTile(hDC, bVert, nLength - nCap, BodyColumn(nLook), kTile - nCap, nCap);
    // The grip is drawn last, centred over the slices, and is left out on a thumb too short for
    // it.
    if (nLength > CSkinScrollGeometry::kGripMinThumb)
        CopyTile(hDC, bVert, (nLength - kTile) / 2, GripColumn(nLook), 0, kTile);
}

void CSkinScrollPainter::DrawThumb(const RECT& rc, BOOL bVert, int nLook) const
{
    int nLength = bVert ? Height(rc) : Width(rc);
    if (nLength <= 0)
        return;
    // Composing off screen lets the finished thumb reach the window in one copy, so the white fill
    // and the separate slices never show.
    CScratchBitmap scratch(m_hTarget, Width(rc), Height(rc));
    if (!scratch.Ok())
        return;
    ComposeThumb(scratch.DC(), nLength, bVert, nLook);
    ::BitBlt(m_hTarget, rc.left, rc.top, Width(rc), Height(rc), scratch.DC(), 0, 0, SRCCOPY);
}
