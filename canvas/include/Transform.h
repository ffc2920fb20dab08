#pragma once
// The mapping between canvas units (where effect boxes live) and window pixels: a zoom layer
// with its factor, the canvas point shown at the window origin, and the visible canvas
// rectangle. In this library "Log" means window pixels and "Phy" canvas units.
//
// Two roundings are used and each conversion names its own: R rounds half away from zero,
// T adds one half and truncates toward zero (so T(-1.2) is 0).
//
// Ownership: the view owns one per canvas; the controller, the object list, the layers and
// the edit states borrow it and all change the same object. UI thread only.
#include <QxMfc.h>
#include "TesselExport.h"

class TESSEL_API CTransform
{
public:
    enum { MIN_ZOOM_LAYER = -10, MAX_ZOOM_LAYER = 10 };

    CTransform();
    CTransform(const CTransform&) = default;
    CTransform& operator=(const CTransform&) = default;
    ~CTransform() {}

    int GetCurrZoomLayer() const { return m_nZoomLayer; }
    // Layer n <= 0 magnifies by 1.1^|n|, n > 0 reduces by it; below -10 is taken as -10, the
    // upper end is the caller's to keep.
    void SetCurrZoomLayer(int nLayer);
    double GetZoom() const { return m_dZoom; }
    void SetZoom(double dZoom) { m_dZoom = dZoom; }
    // 1.1^|n| multiplied in single precision, as the layers are defined.
    static float LayerBase(int nLayer);

    // The canvas origin; the visible rectangle keeps its size and moves with it.
    void SetPhyOrigin(int x, int y);
    CPoint GetPhyOrigin() const { return m_ptPhyOrg; }
    void SetLogOrigin(int x, int y) { m_ptLogOrg = CPoint(x, y); }
    CPoint GetLogOrigin() const { return m_ptLogOrg; }
    // The visible rectangle; its top-left corner becomes the canvas origin.
    void SetPhyRect(CRect rc);
    CRect GetPhyRect() const { return m_rcPhy; }
    const CRect GetShowRect() const { return m_rcPhy; }

    int PhyToLogX(int x) const;
    int PhyToLogY(int y) const;
    CPoint PhyToLog(const CPoint& pt) const;
    CRect PhyToLog(const CRect& rc) const;
    int LogToPhyX(int x) const;
    int LogToPhyY(int y) const;
    CPoint LogToPhy(CPoint pt) const;
    CRect LogToPhy(CRect rc) const;

    int Scale(int v) const;          // T(v * zoom)
    CPoint Scale(CPoint pt) const;
    int UnScale(int v) const;        // R(v / zoom)
    CPoint UnScale(CPoint pt) const; // T(c / zoom) per coordinate, unlike the int form
    CRect UnScale(CRect rc) const;
    static int Round(double d);      // R
    static int Trunc(double d);      // T

    double m_dZoom;
    CPoint m_ptPhyOrg;
    CRect m_rcPhy;
    CPoint m_ptLogOrg;
    int m_nZoomLayer;
};
