/*
 * Makes a static label act as a link: it changes colour with the mouse, shows the hand cursor and
 * opens its own text through the shell when pressed. Mouse moves arm the tracking, the hover and
 * leave notices set m_crText, and the repaint they force picks that colour up in CtlColor.
 */
#include "LinkStatic.h"

#include <shellapi.h>

// Clicks go through this pointer, which starts as the real ShellExecuteW.
CTestHook<CLinkStatic::PFN_SHELL_EXECUTE> CLinkStatic::s_pfnShellExecute(&::ShellExecuteW);

BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CLinkStatic::CLinkStatic() : m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_lf(), m_pParentBkDC(NULL), m_bHovering(FALSE)
{
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_lf), &m_lf);
    m_font.CreateFontIndirect(&m_lf);
}

HBRUSH CLinkStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

// The text is drawn transparently (null brush): the parent's picture goes under it first, or the
// parent's clipped-out rectangle would show.
BOOL CLinkStatic::OnEraseBkgnd(CDC* pDC)
{
    if (!m_pParentBkDC)
        return CStatic::OnEraseBkgnd(pDC);
    // The copy is taken at the first erase that has a parent DC and reused afterwards.
    if (!m_bk.HasCopy())
        m_bk.Take(this, m_pParentBkDC);
    m_bk.PaintOnto(pDC);
    return TRUE;
}

void CLinkStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    // Tracking is armed once per visit; OnMouseLeave clears the flag so that the next entry arms
    // it again. The 1 is the hover delay in milliseconds.
    if (!m_bHovering) {
        m_bHovering = TRUE;
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        ::TrackMouseEvent(&tme);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CLinkStatic::OnMouseHover(UINT, CPoint)
{
    Recolor(RGB(0, 255, 0));
}

void CLinkStatic::OnMouseLeave()
{
    m_bHovering = FALSE;
    Recolor(RGB(0, 162, 233));
}

void CLinkStatic::Recolor(COLORREF crText)
{
    m_crText = crText;
    // The erase is needed because the text is drawn transparently: the new colour would otherwise
    // go on top of the old text's smoothed edges.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CLinkStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(NULL, IDC_HAND));
    return TRUE;
}

// Opens the text shown at the moment of the click.
void CLinkStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    CString strText;
    GetWindowText(strText);
    s_pfnShellExecute(m_hWnd, L"open", strText, NULL, NULL, SW_SHOWNORMAL);
    CStatic::OnLButtonDown(nFlags, point);
}
