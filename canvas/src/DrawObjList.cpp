/*
 * Fans each input event, selection request, move and paint pass out to the layers in m_pObjList,
 * mostly through ForEachLayer in index order. The layers are given the same window, graph,
 * transform and selection by InitDrawMulti, so a change made by one is seen by the next. After an
 * arrow key or the last step of a move, the canvas window is told with ID_PLUGINS_MOVED once the
 * layers are done.
 */
#include "DrawObjList.h"
#include "DrawObject.h"
#include "DrawObjListWrap.h"
#include "SelObjList.h"
#include "TesselIds.h"
#include "CanvasHelpers.h"

CDrawObjList::CDrawObjList()
    : m_pObjList(NULL), m_pSelObjList(NULL), m_pPlugInList(NULL), m_hWnd(NULL), m_pTransform(NULL), m_pUnRedo(NULL),
      m_pScrollHelper(NULL)
{
}

CDrawObjList::~CDrawObjList() {}

template <class FN> void CDrawObjList::ForEachLayer(FN fn)
{
    // A missing list means there is nothing to do, and null entries are skipped, so the callbacks
    // can use their pointer unchecked. The count is read again at each step.
    if (m_pObjList == NULL)
        return;
    for (int i = 0; i < m_pObjList->GetCount(); ++i)
        if (CDrawObject* pLayer = m_pObjList->GetAt(i))
            fn(pLayer);
}

void CDrawObjList::InitDrawMulti(HWND hWnd, CPlugInList* pPlugInList, CTransform* pTransform, CUnRedo* pUnRedo)
{
    m_hWnd = hWnd;
    m_pPlugInList = pPlugInList;
    m_pTransform = pTransform;
    m_pUnRedo = pUnRedo;
    // The selection and the scroll helper are not parameters: both members must be set before this
    // call, or the layers receive null.
    ForEachLayer([&](CDrawObject* p) {
        p->InitDrawMulti(m_hWnd, m_pPlugInList, m_pTransform, m_pSelObjList, m_pUnRedo, m_pScrollHelper);
    });
}

void CDrawObjList::OnMouseMove(UINT nFlags, CPoint point)
{
    ForEachLayer([&](CDrawObject* p) { p->OnMouseMove(nFlags, point); });
}

void CDrawObjList::OnLButtonDown(UINT nFlags, CPoint point)
{
    ForEachLayer([&](CDrawObject* p) { p->OnLButtonDown(nFlags, point); });
}

void CDrawObjList::OnLButtonUp(UINT nFlags, CPoint point)
{
    ForEachLayer([&](CDrawObject* p) { p->OnLButtonUp(nFlags, point); });
}

void CDrawObjList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    ForEachLayer([&](CDrawObject* p) { p->OnLButtonDblClk(nFlags, point); });
}

BOOL CDrawObjList::IsDirectionKey(UINT nChar)
{
    // VK_LEFT to VK_DOWN are the consecutive codes 0x25 to 0x28 (left, up, right, down). The
    // numeric pad digits 2, 4, 6 and 8 count as arrows too.
    return (nChar >= VK_LEFT && nChar <= VK_DOWN) || nChar == VK_NUMPAD2 || nChar == VK_NUMPAD4 ||
           nChar == VK_NUMPAD6 || nChar == VK_NUMPAD8;
}

void CDrawObjList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    ForEachLayer([&](CDrawObject* p) { p->OnKeyDown(nChar, nRepCnt, nFlags); });
    // Sent after the layers have handled the key, so the window sees their new state; it is sent
    // even if nothing moved.
    if (IsDirectionKey(nChar))
        TesselHelpers::SendCommand(m_hWnd, ID_PLUGINS_MOVED);
}

void CDrawObjList::SelectObjByPoint(const CPoint& point, int bShift, int bCtrl)
{
    ForEachLayer([&](CDrawObject* p) { p->SelectObjByPoint(point, bShift, bCtrl); });
}

void CDrawObjList::SelectObjByRect(const CRect& rect, int bShift, int bCtrl)
{
    if (m_pObjList == NULL)
        return;
    // Runs from the last layer to the first, the opposite of the point and reverse-rectangle
    // forms. Keep this in mind when a layer depends on what another has already selected.
    for (int i = m_pObjList->GetCount() - 1; i >= 0; --i)
        if (CDrawObject* pLayer = m_pObjList->GetAt(i))
            pLayer->SelectObjByRect(rect, bShift, bCtrl);
}

void CDrawObjList::SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl)
{
    ForEachLayer([&](CDrawObject* p) { p->SelectObjByReverseRect(rect, bShift, bCtrl); });
}

void CDrawObjList::DeleteObj()
{
    if (m_pSelObjList == NULL || m_pSelObjList->GetCount() == 0)
        return;
    ForEachLayer([](CDrawObject* p) { p->DeleteObj(); });
}

void CDrawObjList::OnSelectAll()
{
    // Emptied once, before the first layer runs; clearing between layers would drop what earlier
    // ones had added.
    if (m_pSelObjList != NULL)
        m_pSelObjList->CancleSelect();
    ForEachLayer([](CDrawObject* p) { p->OnSelectAll(); });
}

void CDrawObjList::Move(CPoint delta, int bFinal)
{
    ForEachLayer([&](CDrawObject* p) { p->Move(delta, bFinal); });
    // Intermediate steps, with bFinal 0, move the layers without sending the command.
    if (bFinal)
        TesselHelpers::SendCommand(m_hWnd, ID_PLUGINS_MOVED);
}

void CDrawObjList::PaintSingle(HDC hDC)
{
    ForEachLayer([&](CDrawObject* p) { p->PaintSingle(hDC); });
}

void CDrawObjList::PaintMulti(HDC hDC)
{
    ForEachLayer([&](CDrawObject* p) { p->PaintMulti(hDC); });
}

void CDrawObjList::PaintSelObj(HDC hDC)
{
    ForEachLayer([&](CDrawObject* p) { p->PaintSelObj(hDC); });
}

CRect CDrawObjList::CalViewSizeByPlugin()
{
    // UnionOfEffects leaves its argument alone when there is no effect, so an empty or null graph
    // yields this zero rectangle.
    CRect rc(0, 0, 0, 0);
    TesselHelpers::UnionOfEffects(m_pPlugInList, rc);
    return rc;
}
