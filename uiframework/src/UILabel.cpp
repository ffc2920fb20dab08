/*
 * Paints a text caption inside its padded rectangle and, only while visible and mouse-enabled,
 * runs mouse events through the shared label tracking.
 */
#include "UILabel.h"

#include <string.h>

CUILabel::CUILabel() = default;

CUILabel::~CUILabel() = default;

CUILabel* CUILabel::CreateObj()
{
    return new CUILabel;
}

void* CUILabel::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Label") == 0)
        return this;
    return CUIControl::GetInterface(pszName);
}

void CUILabel::PaintText(CDC* pDC)
{
    CRect rc = PaddedRect();
    // A press shifts the text one pixel, but not once the mouse is disabled.
    if (m_bMouseEnabled && (m_nMouseState & UISTATE_PRESSED))
        rc.OffsetRect(1, 1);
    PaintTextIn(pDC, m_strText, rc, m_nTextAlign);
}

void CUILabel::DoEvent(tagUIEvent& event)
{
    if (!m_bMouseEnabled || !m_bVisible) {
        CUIControl::DoEvent(event);
        return;
    }
    TrackMouseLikeLabel(event);
}
