/*
 * Holds a row of buttons whose icons are chosen by index from one strip image, with the cell width
 * given in SetIconImage.
 */
#pragma once
// A row of icon buttons cut from one picture strip of equal cells.
#include "UIItemContainer.h"

class LUMAREL_API CUIToolBar : public CUIItemContainer
{
public:
    CUIToolBar();
    ~CUIToolBar() override;
    void* GetInterface(const wchar_t* pszName) override;

    void SetIconImage(const wchar_t* pszImage, const wchar_t* pszDisabledImage, int nIconWidth);
    // Declaring this overload hides the inherited ones, so the using-declaration below keeps them
    // callable.
    void InsertItem(int nIndex, int nIconIndex, int nID, int nButtonStateCount, const wchar_t* pszText,
                    const wchar_t* pszToolTip);
    using CUIContainer::InsertItem;
    int GetIconCount() const { return m_nIconCount; }

    static CUIToolBar* CreateObj();

private:
    Gdiplus::Image* m_pIconImage;
    int m_nIconWidth;
    int m_nIconCount;
};
