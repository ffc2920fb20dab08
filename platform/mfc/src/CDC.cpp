/*
 * Wraps a GDI device context handle and forwards drawing, mapping, clipping and text calls to it.
 * Attach and Detach keep the handle in step with the current thread's handle map, which FromHandle
 * uses to get from a raw handle to an object, so both should run on the same thread. Selecting an
 * object returns the previous one, which the caller selects again before deleting its own.
 */
#include "CDC.h"
#include "CBitmap.h"
#include "CBrush.h"
#include "CFont.h"
#include "CPen.h"
#include "CRgn.h"
#include "ThreadHandleMaps.h"

namespace
{
// A null source is passed on as a NULL handle, which suits raster operations that read no source,
// such as BLACKNESS.
HDC SourceDC(CDC* pSrcDC)
{
    return pSrcDC != NULL ? pSrcDC->m_hDC : NULL;
}
} // namespace

CDC::CDC() : m_hDC(NULL) {}

CDC::~CDC()
{
    // Deletes whatever handle is still attached. One that came from GetDC has to be released with
    // ReleaseDC instead, so detach it first.
    DeleteDC();
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (hDC == NULL)
        return NULL;
    return ThreadHandleMaps::Current().m_dcs.FromHandle(hDC, MakeTempWrapper<CDC, HDC, &CDC::m_hDC>);
}

// Pointers that FromHandle gave out for handles with no attached object must not be kept beyond
// this call.
void PASCAL CDC::DeleteTempMap()
{
    ThreadHandleMaps::Current().m_dcs.DeleteTemp();
}

BOOL CDC::Attach(HDC hDC)
{
    // A second handle is refused, because overwriting the first would lose it without deleting it.
    if (hDC == NULL || m_hDC != NULL)
        return FALSE;
    m_hDC = hDC;
    ThreadHandleMaps::Current().m_dcs.SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    // The map entry goes before the member is cleared, and the caller then owns the handle. On an
    // empty object this does nothing and returns NULL.
    HDC hDC = m_hDC;
    if (hDC != NULL)
        ThreadHandleMaps::Current().m_dcs.RemoveHandle(hDC);
    m_hDC = NULL;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // With no model context, GDI makes one that matches the screen. A new memory context holds a
    // bitmap of one monochrome pixel, so select a real bitmap before drawing.
    HDC hDC = ::CreateCompatibleDC(pDC != NULL ? pDC->m_hDC : NULL);
    // Attach fails if this object already has a handle; the new context is then deleted here,
    // since nobody else knows of it.
    if (Attach(hDC))
        return TRUE;
    if (hDC != NULL)
        ::DeleteDC(hDC);
    return FALSE;
}

BOOL CDC::DeleteDC()
{
    // Detached first, so the map does not keep an entry for a handle value that Windows may give
    // out again.
    HDC hDC = Detach();
    return hDC != NULL && ::DeleteDC(hDC);
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// A positive value is one returned by SaveDC, and states saved after it are dropped as well. A
// negative value counts back, so -1 is the latest.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

// Objects

CPen* CDC::SelectObject(CPen* pPen) { return (CPen*)SelectObject((CGdiObject*)pPen); }
// GDI returns the previously selected object of the same kind, and the cast back to the derived
// type rests on that.
CBrush* CDC::SelectObject(CBrush* pBrush) { return (CBrush*)SelectObject((CGdiObject*)pBrush); }
CFont* CDC::SelectObject(CFont* pFont) { return (CFont*)SelectObject((CGdiObject*)pFont); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return (CBitmap*)SelectObject((CGdiObject*)pBitmap); }

// Regions differ from the other objects: GDI copies the region, and the result is a region type
// code, not a previous object.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    // An absent or empty object leaves the current selection alone.
    if (pObject == NULL || pObject->m_hObject == NULL)
        return NULL;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return hObject == NULL ? NULL : ::SelectObject(m_hDC, hObject); }

// Stock objects need no deleting, so selecting one is a simple way to free the caller's own object
// from the context.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    return hObject == NULL ? NULL : CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

// Colours and modes

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
// With TA_UPDATECP set, text output ignores its x and y and starts at the current position, which
// it then moves.
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetROP2() const { return ::GetROP2(m_hDC); }
// After choosing HALFTONE, GDI expects the brush origin to be set again with SetBrushOrgEx, or
// brush patterns may be misaligned.
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }

// Coordinates

int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }

CPoint CDC::SetWindowOrg(int x, int y)
{
    // Zeroed so that a failed call returns (0, 0), which a caller can't tell from a real old
    // origin at that point.
    POINT old = {};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }

CPoint CDC::GetWindowOrg() const
{
    POINT point = {};
    ::GetWindowOrgEx(m_hDC, &point);
    return point;
}

// Extents take effect only in MM_ISOTROPIC and MM_ANISOTROPIC; the other mapping modes fix them.
CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE old = {};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}

CSize CDC::SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }

CSize CDC::GetWindowExt() const
{
    SIZE size = {};
    ::GetWindowExtEx(m_hDC, &size);
    return size;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old = {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }

CPoint CDC::GetViewportOrg() const
{
    POINT point = {};
    ::GetViewportOrgEx(m_hDC, &point);
    return point;
}

// The ratio of the two extents is the scale: a window of 1000 on a viewport of 200 puts logical
// 500 at device 100, with both origins at 0. In MM_ISOTROPIC set the window extent first, because
// GDI trims the viewport to keep both axes equal.
CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE old = {};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}

CSize CDC::SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }

CSize CDC::GetViewportExt() const
{
    SIZE size = {};
    ::GetViewportExtEx(m_hDC, &size);
    return size;
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
// A RECT has the layout of two POINTs, left-top and right-bottom, so a count of 2 converts both
// corners. If the mapping flips an axis, the result is not normalized.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, (LPPOINT)lpRect, 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, (LPPOINT)lpRect, 2); }

// Clipping

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
// Takes the region in device units, unlike the rectangle calls below, which use logical ones. GDI
// keeps a copy, so the caller may delete its region; a null pointer removes the clipping region.
int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn != NULL ? (HRGN)pRgn->m_hObject : NULL); }
// Can only shrink the clipping area. To widen it again, select a new region or restore a saved
// state.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

// Lines and shapes

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
// Draws up to but not including the end point, then makes that point the current position.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }

CPoint CDC::GetCurrentPosition() const
{
    POINT point = {};
    ::GetCurrentPositionEx(m_hDC, &point);
    return point;
}

// Neither uses nor moves the current position, unlike LineTo.
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
// Closes the figure from the last point to the first and fills it with the current brush.
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
// Right and bottom edges are excluded: in device units, (0, 0, 10, 10) covers pixels 0 to 9 each
// way.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point)
{
    return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

// Areas

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
// The border is one logical unit wide and is drawn with the brush, not the pen.
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }

// Leaves clr as the background colour of the context, which later opaque text will show. A caller
// that needs the old colour must save it first.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // An opaque empty text output fills with the background colour without making a brush.
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Sizes become edges: x 10 and cx 5 give left 10 and right 15, and since the right edge is
    // excluded, 10 to 14 is filled.
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
}

// Returns the colour really drawn, which may be an approximation, or -1 if the point lies outside
// the clipping region.
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return GetPixel(point.x, point.y); }

// Block transfers

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, SourceDC(pSrcDC), xSrc, ySrc, dwRop);
}

// If source and destination sizes differ in sign, the image is mirrored along that axis.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, SourceDC(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

// The source rectangle must lie wholly inside the source bitmap. With AC_SRC_ALPHA, colour values
// must already be multiplied by their alpha.
BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, SourceDC(pSrcDC), xSrc, ySrc, nSrcWidth,
                        nSrcHeight, blend);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

// Text

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // With DT_CALCRECT nothing is drawn and lpRect receives the size needed. A count of -1 means
    // the text ends at its terminator.
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    // A failed measurement returns a zero size. Line breaks are not interpreted, so this suits
    // single lines.
    SIZE size = {};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
