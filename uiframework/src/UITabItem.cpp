/*
 * A button that acts as one tab of a CUITab. Pressing it asks the parent to switch to it and then
 * to send the notification; the parent answers by calling Select on the old and the new item. The
 * selected look is the UISTATE_PRESSED bit of m_nMouseState, so the bit stands for the selection
 * and not for a held mouse button.
 */
#include "UITabItem.h"
#include "UITab.h"

#include <string.h>

CUITabItem::CUITabItem() = default;

CUITabItem::~CUITabItem() = default;

CUITabItem* CUITabItem::CreateObj()
{
    return new CUITabItem;
}

void* CUITabItem::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"TabItem") == 0)
        return this;
    return CUIButton::GetInterface(pszName);
}

void CUITabItem::PaintText(CDC* pDC)
{
    PaintTextIn(pDC, m_strText, m_rect, m_nTextAlign);
}

void CUITabItem::PaintBorder(CDC* pDC)
{
    if (!m_attribute.IsDrawBorder())
        return;
    // Top, right and left; the bottom stays open towards the page.
    const POINT topRight[] = {{m_rect.left, m_rect.top}, {m_rect.right - 1, m_rect.top}, {m_rect.right - 1, m_rect.bottom}};
    const POINT left[] = {{m_rect.left, m_rect.bottom}, {m_rect.left, m_rect.top}};
    PaintOutline(pDC, topRight, 3);
    PaintOutline(pDC, left, 2);
}

void CUITabItem::SetVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    m_bVisible = bVisible;
    NeedRepaint(true);
    // The parent gets its present size once more, as if it had been resized, because the places of
    // the neighbouring tabs depend on which items are visible.
    if (m_pParent) {
        const CRect rcParent = m_pParent->GetRect();
        m_pParent->OnSize(rcParent.Width(), rcParent.Height());
    }
}

void CUITabItem::DoEvent(tagUIEvent& event)
{
    if (!m_bMouseEnabled || !m_bVisible)
        return;
    // A tab that is already selected skips this branch, so pressing it again sends no second
    // notification.
    if (m_bEnabled && event.Type == UIEVENT_BUTTONDOWN && !(m_nMouseState & UISTATE_PRESSED)) {
        CUITab* pTab = dynamic_cast<CUITab*>(m_pParent);
        if (pTab) {
            pTab->SwitchTab(this);
            pTab->TabChangedNotify(this);   // last: the receiver may rebuild the tree
        }
        return;
    }
    // The press has done the work; the release is dropped before the button class sees it.
    if (m_bEnabled && event.Type == UIEVENT_BUTTONUP)
        return;
    CUIButton::DoEvent(event);
}

void CUITabItem::Select(bool bSelected)
{
    const UINT nBefore = m_nMouseState;
    if (bSelected)
        m_nMouseState |= UISTATE_PRESSED;
    else
        m_nMouseState &= ~UISTATE_PRESSED;
    if (m_nMouseState == nBefore)
        return;
    OnMouseStateChanged();
    MarkChanged();
}
