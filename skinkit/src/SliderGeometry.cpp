/*
 * Converts between a slider's positions and pixels along one axis, horizontal or vertical. A pixel
 * here means the centre of the thumb, so PosToPixel adds half a thumb to the near edge and
 * PixelToPos takes it off again. Neither conversion limits its result; ClampPixel and ClampPos do
 * that as separate steps.
 */
#include "SliderGeometry.h"

#include <cstdlib>

CSliderGeometry::CSliderGeometry()
    : m_nMin(0), m_nMax(100), m_nWidth(0), m_nHeight(0), m_nThumbWidth(0), m_nThumbHeight(0), m_nMarginLeft(0),
      m_nMarginRight(0), m_nMarginTop(0), m_nMarginBottom(0), m_bVertical(false), m_bMaxAtTop(false)
{
}

int CSliderGeometry::NearEdge() const
{
    return m_bVertical ? m_nMarginTop : m_nMarginLeft;
}

int CSliderGeometry::ThumbAlong() const
{
    return m_bVertical ? m_nThumbHeight : m_nThumbWidth;
}

int CSliderGeometry::TrackLength() const
{
    // The travel of the thumb, not the full track: width 200, margins of 10 and a thumb of 20
    // leave 160.
    if (m_bVertical)
        return m_nHeight - m_nMarginBottom - m_nThumbHeight - m_nMarginTop;
    return m_nWidth - m_nMarginRight - m_nThumbWidth - m_nMarginLeft;
}

int CSliderGeometry::PosToPixel(int nPos) const
{
    const long long range = (long long)m_nMax - m_nMin;
    // With that travel of 160 and a range of 0 to 100, position 25 lies 40 along, at pixel 10 + 40
    // + 10 = 60.
    const long long track = TrackLength();
    const bool bInverted = m_bVertical && m_bMaxAtTop;
    long long offset;
    if (range == 0)
        offset = bInverted ? track : 0;   // where the minimum sits
    else
        offset = (bInverted ? m_nMax - (long long)nPos : nPos - (long long)m_nMin) * track / range;
    return NearEdge() + (int)offset + ThumbAlong() / 2;
}

int CSliderGeometry::PixelToPos(int nPixel) const
{
    const long long range = (long long)m_nMax - m_nMin;
    const long long track = TrackLength();
    // Both divisions below divide by the track, so an empty one must leave here.
    if (range == 0 || track == 0)
        return m_nMin;
    if (m_bVertical && m_bMaxAtTop) {
        // maximum - (pixel - top - thumb / 2) * range / track, with the half thumb kept exact:
        // doubled, everything is an integer.
        const long long twiceAlong = 2LL * (nPixel - NearEdge()) - ThumbAlong();
        // In the same numbers, pixel 60 gives twiceAlong 80 and (32000 - 8000) / 320 = 75.
        const long long numerator = 2LL * track * m_nMax - twiceAlong * range;
        return (int)(numerator / (2LL * track));
    }
    const long long along = (long long)nPixel - ThumbAlong() / 2 - NearEdge();
    return (int)((along * range + (long long)m_nMin * track) / track);
}

int CSliderGeometry::ClampPixel(int nPixel) const
{
    const int nLow = NearEdge() + ThumbAlong() / 2;
    const int nFar = m_bVertical ? m_nHeight - m_nMarginBottom : m_nWidth - m_nMarginRight;
    const int nHigh = nFar - ThumbAlong() / 2;
    if (nPixel < nLow)
        return nLow;
    if (nPixel > nHigh)
        return nHigh;
    return nPixel;
}

int CSliderGeometry::GripOffset(int nPixel, int nPos) const
{
    // A press on the thumb keeps its distance from the centre; one further off counts as 0.
    const int d = nPixel - PosToPixel(nPos);
    return std::abs(d) <= ThumbAlong() / 2 ? d : 0;
}

int CSliderGeometry::ClampPos(int nPos) const
{
    if (nPos > m_nMax)
        nPos = m_nMax;
    // Tested last, so the minimum wins if the range is reversed.
    if (nPos < m_nMin)
        nPos = m_nMin;
    return nPos;
}
