#pragma once
// A text control. With the mouse enabled it tracks hover and press and raises a click (event 12)
// when the button is released over it; otherwise it hands every event to its parent.
#include "UIControl.h"

class LUMAREL_API CUILabel : public CUIControl
{
public:
    CUILabel();
    ~CUILabel() override;
    void* GetInterface(const wchar_t* pszName) override;
    void PaintText(CDC* pDC) override;
    void DoEvent(tagUIEvent& event) override;

    UINT GetMouseState() const { return m_nMouseState; }

    static CUILabel* CreateObj();
};
