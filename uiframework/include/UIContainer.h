#pragma once
// A control that holds and owns child controls (deleted with the container), paints them over
// its own background, lays them out when it is resized and finds the one under a point.
#include "UIControl.h"
#include "IUIContainer.h"
#include "UIControlList.h"

class LUMAREL_API CUIContainer : public CUIControl, public IUIContainer
{
public:
    CUIContainer();
    ~CUIContainer() override;

    void Init() override;
    void* GetInterface(const wchar_t* pszName) override;
    void OnDraw(CDC* pDC) override;
    void OnSize(int cx, int cy) override;
    void SetUIManager(CUIManager* pManager) override;
    CUIControl* FindControlByPoint(CPoint pt) override;
    CUIControl* FindControlById(int nID) override;

    CUIControl* GetItem(int nIndex) const override;
    int GetCount() const override;
    int Add(CUIControl* pControl) override;
    void InsertItem(int nIndex, CUIControl* pControl) override;
    void RemoveAt(int nIndex) override;
    void Remove(CUIControl* pControl) override;
    void RemoveAll() override;
    CUIControl* Detach(CUIControl* pControl) override;

    static CUIContainer* CreateObj();

protected:
    void SizeChildren(int cx, int cy);
    int IndexOf(const CUIControl* pControl) const { return m_items.Find(pControl); }

    CUIControlList m_items;
};
