/*
 * A two-state button whose text lies in m_rcText or, when that is empty, in a rectangle derived
 * from the control's own. Drawing, resizing and hit testing all consult m_rcText.
 */
#include "UICheckBox.h"

#include <string.h>

CUICheckBox::CUICheckBox() : m_rcText(0, 0, 0, 0)
{
    m_nButtonStateCount = 2;
    m_nTextAlign = DT_SINGLELINE | DT_VCENTER;
}

CUICheckBox::~CUICheckBox() = default;

CUICheckBox* CUICheckBox::CreateObj()
{
    return new CUICheckBox;
}

void* CUICheckBox::GetInterface(const wchar_t* pszName)
{
    // A check box answers for its own class, never for a tab bar's.
    if (pszName && wcscmp(pszName, L"CheckBox") == 0)
        return this;
    return CUIButton::GetInterface(pszName);
}

void CUICheckBox::PaintText(CDC* pDC)
{
    CRect rc = m_rcText;
    if (rc.IsRectEmpty())
        rc.SetRect(m_rect.left + kBoxWidth, m_rect.top - 1, m_rect.right, m_rect.bottom);
    PaintTextIn(pDC, m_strText, rc, m_nTextAlign);
}

void CUICheckBox::OnSize(int cx, int cy)
{
    // Taken before the base class moves the control, so the text shifts by the same distance: left
    // going from 10 to 30 moves it by 20.
    const CPoint before = m_rect.TopLeft();
    CUIButton::OnSize(cx, cy);
    if (!m_rcText.IsRectEmpty())
        m_rcText.OffsetRect(m_rect.left - before.x, m_rect.top - before.y);
}

CUIControl* CUICheckBox::FindControlByPoint(CPoint pt)
{
    if (!m_bVisible)
        return NULL;
    // A point on the text counts even outside m_rect; an empty m_rcText contains no point.
    return m_rect.PtInRect(pt) || m_rcText.PtInRect(pt) ? this : NULL;
}
