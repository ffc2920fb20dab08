/*
 * Cuts an image and its destination into up to nine matching pieces, so that corners keep their
 * size while edges and centre stretch.
 */
#include "NineGrid.h"

namespace {

// The three spans of one axis: [start, a), [a, b), [b, end).
struct Spans
{
    int edge[4];
};

Spans Split(int start, int length, int nearMargin, int farMargin)
{
    // With margins of 10, a length of 30 gives edges 0, 10, 20, 30 and a length of 100 gives 0,
    // 10, 90, 100.
    return Spans{{start, start + nearMargin, start + length - farMargin, start + length}};
}

bool IsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

} // namespace

std::vector<SNineGridPiece> CNineGrid::Cut(int imageWidth, int imageHeight, const RECT& margins, const RECT& dest)
{
    const Spans srcX = Split(0, imageWidth, margins.left, margins.right);
    const Spans srcY = Split(0, imageHeight, margins.top, margins.bottom);
    const Spans dstX = Split(dest.left, dest.right - dest.left, margins.left, margins.right);
    const Spans dstY = Split(dest.top, dest.bottom - dest.top, margins.top, margins.bottom);

    std::vector<SNineGridPiece> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SNineGridPiece piece;
            piece.src = RECT{srcX.edge[col], srcY.edge[row], srcX.edge[col + 1], srcY.edge[row + 1]};
            piece.dst = RECT{dstX.edge[col], dstY.edge[row], dstX.edge[col + 1], dstY.edge[row + 1]};
            // Zero margins give empty spans, and a destination shorter than its margins gives a
            // reversed one: length 15 with margins of 10 yields 0, 10, 5, 15. Such pieces are
            // dropped.
            if (!IsEmpty(piece.src) && !IsEmpty(piece.dst))
                pieces.push_back(piece);
        }
    }
    return pieces;
}
