#pragma once
// A control that draws an icon over its rectangle. The icon belongs to the caller.
#include "UIControl.h"

class LUMAREL_API CUIIcon : public CUIControl
{
public:
    CUIIcon();
    ~CUIIcon() override;
    void* GetInterface(const wchar_t* pszName) override;
    void PaintBkImage(CDC* pDC) override;

    void SetIcon(HICON hIcon) { m_hIcon = hIcon; }
    HICON GetIcon() const { return m_hIcon; }

    static CUIIcon* CreateObj();

private:
    HICON m_hIcon;
};
