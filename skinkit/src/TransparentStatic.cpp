/*
 * Draws a label over its parent's picture. Once m_pParentBkDC is set, the first erase takes a copy
 * into m_bk, and later erases reuse it until a move or resize drops it. While m_bHot is set, the
 * label also shows an I-beam cursor and tells the parent when the mouse enters (lParam 1) and
 * leaves (lParam 0).
 */
#include "TransparentStatic.h"

#include "KitVariant.h"

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_SETCURSOR()
    ON_WM_MOUSELEAVE()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CTransparentStatic::CTransparentStatic()
    : m_bHot(TRUE), m_pParentBkDC(NULL), m_crHot(RGB(29, 194, 250)), m_crNormal(RGB(103, 106, 116)),
#ifdef QX47_COMPACT
      m_pFont(NULL),
#endif
      m_bHovering(FALSE)
{
}

CTransparentStatic::~CTransparentStatic()
{
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(CurrentTextColor());
    pDC->SetBkMode(TRANSPARENT);
#ifdef QX47_COMPACT
    if (m_pFont)
        pDC->SelectObject(m_pFont);
#endif
    // A hollow brush leaves the background painted by OnEraseBkgnd in place behind the text.
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

// A label that moved or changed size shows what now lies under it: its copy is taken again at the
// next paint.
void CTransparentStatic::OnWindowPosChanged(WINDOWPOS* pPos)
{
    CStatic::OnWindowPosChanged(pPos);
    // A mere change of z-order or visibility carries both flags and keeps the copy.
    if (!(pPos->flags & SWP_NOMOVE) || !(pPos->flags & SWP_NOSIZE))
        m_bk.Release();
}

void CTransparentStatic::PaintBackground(CDC* pDC)
{
    if (!m_bk.HasCopy() && m_pParentBkDC)
        m_bk.Take(this, m_pParentBkDC);
    m_bk.PaintOnto(pDC);
}

BOOL CTransparentStatic::OnEraseBkgnd(CDC* pDC)
{
    PaintBackground(pDC);
    return TRUE;
}

// The system draws a new text over the old one without erasing; erase first.
LRESULT CTransparentStatic::OnSetText(WPARAM, LPARAM)
{
    Invalidate(TRUE);
    return Default();
}

BOOL CTransparentStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_bHot)
        return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
    // WM_SETCURSOR repeats as the mouse moves, so the flag lets one post through per visit. Leave
    // tracking ends with each WM_MOUSELEAVE, which is why OnMouseLeave clears the flag to have it
    // armed again.
    if (!m_bHovering) {
        m_bHovering = TRUE;
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        PostToParent(1);
    }
    return TRUE;
}

void CTransparentStatic::OnMouseLeave()
{
    m_bHovering = FALSE;
    PostToParent(0);
}

void CTransparentStatic::PostToParent(LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->PostMessage(WM_TRANSPARENT_STATIC_CLICK, GetDlgCtrlID(), lParam);
}
