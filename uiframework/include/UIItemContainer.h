#pragma once
// A panel of equal button items laid out in a row, each given two looks from the container's
// template (the second with normal and pressed exchanged). Accepts only buttons.
#include "UIPanel.h"

class LUMAREL_API CUIItemContainer : public CUIPanel
{
public:
    CUIItemContainer();
    ~CUIItemContainer() override;
    void Init() override;
    void OnSize(int cx, int cy) override;
    int Add(CUIControl* pControl) override;

    virtual void SetItemUI(CUIControl* pItem);
    virtual void SetItemSpace(int nSpace) { m_nItemSpace = nSpace; }
    virtual int GetItemSpace() const { return m_nItemSpace; }
    virtual void UpdateUI();
    virtual void SetItemVisible(int nID, bool bVisible);
protected:
    virtual void CalcRect();
public:
    void SetItemSize(const CSize& size) { m_itemSize = size; }
    CSize GetItemSize() const { return m_itemSize; }
    ControlState& GetItemTemplate() { return m_itemTemplate; }

    static CUIItemContainer* CreateObj();

protected:
    static bool IsButton(CUIControl* pControl);
    // Gives the item the two looks made from looks and applies the first.
    static void ApplyLooks(CUIControl* pItem, const ControlState& looks);
    void InsertOwned(int nIndex, CUIControl* pItem);

    CSize m_itemSize;
    int m_nItemSpace;
    ControlState m_itemTemplate;
};
