#pragma once
// A tab header: selects itself on button down (through its tab bar), swallows button up, and
// shows the pressed look while selected.
#include "UIButton.h"

class LUMAREL_API CUITabItem : public CUIButton
{
public:
    CUITabItem();
    ~CUITabItem() override;
    void* GetInterface(const wchar_t* pszName) override;
    void PaintText(CDC* pDC) override;
    void PaintBorder(CDC* pDC) override;
    void SetVisible(bool bVisible) override;
    void DoEvent(tagUIEvent& event) override;
    virtual void Select(bool bSelected);

    static CUITabItem* CreateObj();
};
