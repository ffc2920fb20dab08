#pragma once
// The cuts of a nine-grid draw: an image of W x H with margins (l, t, r, b) is cut at l and W - r
// across and t and H - b down, the destination likewise; corners keep their size, edges stretch
// along their length, the centre both ways. Pieces whose source or destination is empty are left
// out, so zero margins leave only the centre (a plain stretch) and a destination smaller than the
// margins loses the pieces that have no room.
#include <windows.h>

#include <vector>

struct SNineGridPiece
{
    RECT src;   // in image pixels
    RECT dst;   // in destination coordinates
};

class CNineGrid
{
public:
    // The pieces to draw, in row order (top-left to bottom-right).
    static std::vector<SNineGridPiece> Cut(int imageWidth, int imageHeight, const RECT& margins, const RECT& dest);
};
