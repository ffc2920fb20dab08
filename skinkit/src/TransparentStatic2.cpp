/*
 * Paints background and text together through a memory DC instead of in separate erase and draw
 * steps. The text drawn is m_strText, set by SetText and independent of the window text.
 */
#include "TransparentStatic2.h"

#include "MemoryDC.h"

BEGIN_MESSAGE_MAP(CTransparentStatic2, CTransparentStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTransparentStatic2::CTransparentStatic2()
    : m_nFormat(0)
{
}

void CTransparentStatic2::SetText(LPCTSTR pszText)
{
    m_strText = pszText ? pszText : _T("");
    Invalidate(FALSE);
}

BOOL CTransparentStatic2::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTransparentStatic2::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CMemoryDC mem(rcClient, &dc);
    // This colour stays visible wherever PaintBackground puts nothing.
    mem.FillSolidRect(rcClient, RGB(35, 35, 42));
    PaintBackground(&mem);
    // Without m_pFont the DC keeps its current font.
    CFont* pOldFont = m_pFont ? mem.SelectObject(m_pFont) : NULL;
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(CurrentTextColor());
    mem.DrawText(m_strText, &rcClient, m_nFormat | DT_NOPREFIX);
    if (pOldFont)
        mem.SelectObject(pOldFont);
}
