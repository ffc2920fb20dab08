/*
 * Converts between physical and logical coordinates with one zoom factor and a pair of origins.
 * Going to logical takes off the physical origin, multiplies by m_dZoom and adds the logical
 * origin; going back divides instead. Scale and UnScale apply the factor alone, without the
 * origins. The constructor starts with a factor of 1, and SetCurrZoomLayer derives a new one from
 * the layer.
 */
#include "Transform.h"
#include <stdlib.h>

CTransform::CTransform() : m_dZoom(1.0), m_ptPhyOrg(0, 0), m_rcPhy(0, 0, 0, 0), m_ptLogOrg(0, 0), m_nZoomLayer(0) {}

float CTransform::LayerBase(int nLayer)
{
    const float fStep = 1.1f;
    float fBase = 1.0f;
    for (int i = 0; i < abs(nLayer); ++i)
        fBase *= fStep;
    return fBase;
}

void CTransform::SetCurrZoomLayer(int nLayer)
{
    if (nLayer < MIN_ZOOM_LAYER)
        nLayer = MIN_ZOOM_LAYER;
    m_nZoomLayer = nLayer;
    const float fBase = LayerBase(nLayer);
    // Layers above 0 take the reciprocal: 1.1 squared is 1.21, so layer 2 gives about 0.826.
    m_dZoom = nLayer <= 0 ? (double)fBase : 1.0 / (double)fBase;
}

void CTransform::SetPhyOrigin(int x, int y)
{
    m_ptPhyOrg = CPoint(x, y);
    // The rectangle keeps its size, and its top left corner stays equal to m_ptPhyOrg.
    m_rcPhy.MoveToXY(x, y);
}

void CTransform::SetPhyRect(CRect rc)
{
    m_rcPhy = rc;
    m_ptPhyOrg = rc.TopLeft();
}

int CTransform::Round(double d)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return d > -0.5 ? (int)(d + 0.5) : (int)(d - 0.5);
}

int CTransform::Trunc(double d)
{
    return (int)(d + 0.5);
}

int CTransform::PhyToLogX(int x) const
{
    return m_ptLogOrg.x + Round((x - m_ptPhyOrg.x) * m_dZoom);
}

int CTransform::PhyToLogY(int y) const
{
    return m_ptLogOrg.y + Round((y - m_ptPhyOrg.y) * m_dZoom);
}

CPoint CTransform::PhyToLog(const CPoint& pt) const
{
    return CPoint(PhyToLogX(pt.x), PhyToLogY(pt.y));
}

CRect CTransform::PhyToLog(const CRect& rc) const
{
    return CRect(PhyToLogX(rc.left), PhyToLogY(rc.top), PhyToLogX(rc.right), PhyToLogY(rc.bottom));
}

int CTransform::LogToPhyX(int x) const
{
    return m_ptPhyOrg.x + Round((x - m_ptLogOrg.x) / m_dZoom);
}

int CTransform::LogToPhyY(int y) const
{
    return m_ptPhyOrg.y + Round((y - m_ptLogOrg.y) / m_dZoom);
}

CPoint CTransform::LogToPhy(CPoint pt) const
{
    return CPoint(LogToPhyX(pt.x), LogToPhyY(pt.y));
}

CRect CTransform::LogToPhy(CRect rc) const
{
    return CRect(LogToPhyX(rc.left), LogToPhyY(rc.top), LogToPhyX(rc.right), LogToPhyY(rc.bottom));
}

int CTransform::Scale(int v) const
{
    return Trunc(v * m_dZoom);
}

CPoint CTransform::Scale(CPoint pt) const
{
    return CPoint(Scale(pt.x), Scale(pt.y));
}

int CTransform::UnScale(int v) const
{
    return Round(v / m_dZoom);
}

CPoint CTransform::UnScale(CPoint pt) const
{
    return CPoint(Trunc(pt.x / m_dZoom), Trunc(pt.y / m_dZoom));
}

CRect CTransform::UnScale(CRect rc) const
{
    return CRect(UnScale(rc.TopLeft()), UnScale(rc.BottomRight()));
}
