#pragma once
// Where a bitmap slider's thumb sits: the mapping between a position in [minimum, maximum] and
// the pixel of the thumb's centre along the track, and the limits a dragged thumb is kept in.
// Plain arithmetic, so both builds' mappings can be checked side by side.
//
// The track runs from the near margin plus half a thumb to the far end less the far margin and
// half a thumb. Vertical sliders put the minimum at the top, unless bMaxAtTop (the compact
// program's faders). Quotients are exact and truncated toward zero. A range or a track of zero
// length maps everything to the minimum.
class CSliderGeometry
{
public:
    CSliderGeometry();

    int PosToPixel(int nPos) const;
    int PixelToPos(int nPixel) const;
    // A thumb-centre pixel kept on the track.
    int ClampPixel(int nPixel) const;
    // The grip of a press at nPixel on a thumb at nPos: the offset from the thumb's centre when
    // the press is on the thumb (which keeps its grip), 0 when beside it (the centre jumps).
    int GripOffset(int nPixel, int nPos) const;
    int ClampPos(int nPos) const;

    int m_nMin;
    int m_nMax;
    int m_nWidth;
    int m_nHeight;
    int m_nThumbWidth;
    int m_nThumbHeight;
    int m_nMarginLeft;
    int m_nMarginRight;
    int m_nMarginTop;
    int m_nMarginBottom;
    bool m_bVertical;
    bool m_bMaxAtTop;   // vertical only

private:
    int NearEdge() const;     // the margin where the track starts
    int ThumbAlong() const;   // the thumb's size along the track
    int TrackLength() const;
};
