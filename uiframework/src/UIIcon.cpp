/*
 * Draws an icon stretched over the control's rectangle, and nothing while no icon is set.
 */
#include "UIIcon.h"

#include <string.h>

CUIIcon::CUIIcon() : m_hIcon(NULL)
{
}

CUIIcon::~CUIIcon() = default;

CUIIcon* CUIIcon::CreateObj()
{
    return new CUIIcon;
}

void* CUIIcon::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Icon") == 0)
        return this;
    return CUIControl::GetInterface(pszName);
}

void CUIIcon::PaintBkImage(CDC* pDC)
{
    // With a zero width or height, Windows uses the icon's own size.
    if (m_hIcon)
        ::DrawIconEx(pDC->GetSafeHdc(), m_rect.left, m_rect.top, m_hIcon, m_rect.Width(), m_rect.Height(), 0, NULL,
                     DI_NORMAL | DI_COMPAT);
}
