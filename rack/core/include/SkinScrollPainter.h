// Draws the parts of a skinned scroll bar from the 12 x 12 tiles of the scroll skin bitmap
// (192 x 36): row 0 serves the vertical bar, row 1 the horizontal bar, row 2 the size box.
// Columns: first arrow 0/12/24/36 and second arrow 48/60/72/84 in the looks normal, hover,
// pressed, disabled; thumb body 96/108/120 and grip 132/144/156 in the first three looks;
// track 168. Rectangles are in the target DC's coordinates. Holds nothing between calls.
#pragma once
#include <windows.h>

class CSkinScrollPainter
{
public:
    static const int kTile = 12;
    static const int kTrackColumn = 168;

    static int ArrowColumn(BOOL bFirst, int nLook) { return (bFirst ? 0 : 48) + nLook * kTile; }
    static int BodyColumn(int nLook) { return 96 + nLook * kTile; }
    static int GripColumn(int nLook) { return 132 + nLook * kTile; }
    static int Row(BOOL bVert) { return bVert ? 0 : kTile; }

    CSkinScrollPainter(HDC hTarget, HDC hTiles) : m_hTarget(hTarget), m_hTiles(hTiles) {}

    void DrawArrow(const RECT& rc, BOOL bVert, BOOL bFirst, int nLook) const;
    void DrawTrack(const RECT& rc, BOOL bVert) const;
    // The thumb, composed off-screen: caps from the body tile's first and last four lines, the
    // body's middle eight lines repeated between them, and the grip centred on a long thumb.
    void DrawThumb(const RECT& rc, BOOL bVert, int nLook) const;
    void DrawSizeBox(const RECT& rc, BOOL bLeftScrollBar) const;

private:
    void ComposeThumb(HDC hDC, int nLength, BOOL bVert, int nLook) const;
    // Copies nAlongLen lines of a tile, starting nTileAlong into it along the bar, to nAlong
    // in hDC; "along" is down for the vertical bar and right for the horizontal one.
    void CopyTile(HDC hDC, BOOL bVert, int nAlong, int nColumn, int nTileAlong, int nAlongLen) const;

    HDC m_hTarget;
    HDC m_hTiles;
};
