#pragma once
// A two-state button (0 unchecked, 1 checked) whose text stands right of the box picture or in a
// text rectangle of its own, which also takes clicks.
#include "UIButton.h"

class LUMAREL_API CUICheckBox : public CUIButton
{
public:
    CUICheckBox();
    ~CUICheckBox() override;
    void* GetInterface(const wchar_t* pszName) override;
    void PaintText(CDC* pDC) override;
    void OnSize(int cx, int cy) override;
    CUIControl* FindControlByPoint(CPoint pt) override;

    void SetTextRect(const CRect& rc) { m_rcText = rc; }
    CRect GetTextRect() const { return m_rcText; }

    static CUICheckBox* CreateObj();

    static const int kBoxWidth = 16;

private:
    CRect m_rcText;
};
