#pragma once
// A tab bar: a row of tab items in one of four layout styles; selecting another item raises
// event 16 (wParam the bar, lParam the previously selected item).
#include "UIItemContainer.h"

class CUITabItem;

class LUMAREL_API CUITab : public CUIItemContainer
{
public:
    CUITab();
    ~CUITab() override;
    void* GetInterface(const wchar_t* pszName) override;
protected:
    void CalcRect() override;
public:
    virtual void InsertItem(int nIndex, const wchar_t* pszText, ControlState& looks, int nID, int nTag,
                            const wchar_t* pszToolTip);
    virtual void InsertItem(int nIndex, const wchar_t* pszText, int nID, int nTag, const wchar_t* pszToolTip);
    using CUIContainer::InsertItem;

    void SwitchTab(int nIndex);
    void SwitchTab(CUIControl* pItem);
    void TabChangedNotify(CUITabItem* pItem);
    CUITabItem* GetSelectedItem();
    int GetSelectedItemIndex();
    void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    UINT GetStyle() const { return m_nStyle; }

    static CUITab* CreateObj();

protected:
    int GetAllTabWidth(CDC* pDC);

private:
    CUITabItem* NewItem(const wchar_t* pszText, int nID, int nTag, const wchar_t* pszToolTip);
    void InsertNewItem(int nIndex, CUITabItem* pItem, const ControlState& looks);
    void LayoutRow(CDC* pDC);
    void ForgetRemovedSelection();

    CUITabItem* m_pSelected;
    CUITabItem* m_pPrevSelected;
    UINT m_nStyle;
};
