/*
 * Builds a row of buttons whose icons are cut from one strip image. SetIconImage has to come
 * before InsertItem, since it supplies the icon width and count that the cell is computed from.
 * Both work on the shared m_itemTemplate: the image stays the same while the source rectangle is
 * rewritten for each new button.
 */
#include "UIToolBar.h"
#include "ResourceManager.h"
#include "UIButton.h"

#include <string.h>

CUIToolBar::CUIToolBar() : m_pIconImage(NULL), m_nIconWidth(0), m_nIconCount(0)
{
    m_attribute.EnableDrawBkColor(false);
    m_state.EnableAllDrawBkColor(false);
    m_nItemSpace = 1;
}

CUIToolBar::~CUIToolBar() = default;

CUIToolBar* CUIToolBar::CreateObj()
{
    return new CUIToolBar;
}

void* CUIToolBar::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"ToolBar") == 0)
        return static_cast<IUIContainer*>(this);
    return CUIItemContainer::GetInterface(pszName);
}

void CUIToolBar::SetIconImage(const wchar_t* pszImage, const wchar_t* pszDisabledImage, int nIconWidth)
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    m_pIconImage = pResources ? pResources->GetImage(pszImage, FALSE) : NULL;
    // Besides a missing image this stops a width of zero, which the division below could not take.
    if (!m_pIconImage || nIconWidth <= 0)
        return;
    m_nIconWidth = nIconWidth;
    // An incomplete icon at the end is not counted: a strip of 100 with icons of 16 holds 6.
    m_nIconCount = int(m_pIconImage->GetWidth()) / nIconWidth;
    m_itemTemplate.SetAllBkImage(m_pIconImage);
    m_itemTemplate.disabled.SetBkImage(pszDisabledImage);
}

void CUIToolBar::InsertItem(int nIndex, int nIconIndex, int nID, int nButtonStateCount, const wchar_t* pszText,
                            const wchar_t* pszToolTip)
{
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetID(nID);
    pButton->SetText(pszText);
    pButton->SetButtonStateCount(nButtonStateCount > 2 ? 2 : nButtonStateCount);
    pButton->SetToolTip(pszToolTip ? pszToolTip : pszText);

    CRect rcCell(0, 0, 0, 0);
    // Icon 2 at a width of 16 covers 32 to 48. An index outside the strip keeps the empty
    // rectangle.
    if (m_pIconImage && nIconIndex >= 0 && nIconIndex < m_nIconCount)
        rcCell.SetRect(nIconIndex * m_nIconWidth, 0, (nIconIndex + 1) * m_nIconWidth, int(m_pIconImage->GetHeight()));
    // Must precede ApplyLooks, or the button would get the cell of the one inserted before it.
    m_itemTemplate.SetAllBkImageRect(rcCell);
    ApplyLooks(pButton, m_itemTemplate);

    InsertOwned(nIndex, pButton);
    if (IndexOf(pButton) >= 0 && m_bInitialized && m_pManager)
        CalcRect();
}
