#pragma once
// The four looks a control switches between: normal, hover (also a focused control), pressed,
// disabled.
#include "ControlAttribute.h"

class LUMAREL_API ControlState
{
public:
    ControlAttribute normal;
    ControlAttribute hover;
    ControlAttribute pressed;
    ControlAttribute disabled;

    void SetAllBkColor(COLORREF clr);
    void SetAllBorderColor(COLORREF clr);
    void SetAllTextColor(COLORREF clr);
    void SetAllBkImage(const wchar_t* pszName);   // one lookup shared by the four
    void SetAllBkImage(Gdiplus::Image* pImage);
    void SetAllBkImageRect(const CRect& rc);
    void SetAllStretchBkImage(bool bStretch);
    void EnableAllDrawBkColor(bool bEnable);
    void EnableAllDrawBorder(bool bEnable);

    // The same four looks with normal and pressed exchanged (the second state of an item).
    ControlState Swapped() const;

private:
    template <class Fn> void ForAll(Fn fn);
};
