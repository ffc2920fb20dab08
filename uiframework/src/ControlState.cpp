/*
 * Applies one setting to a control's normal, hover, pressed and disabled attributes together. The
 * setters wrap the value in a small lambda, and ForAll runs it on the four in turn.
 */
#include "ControlState.h"
#include "ResourceManager.h"

template <class Fn>
void ControlState::ForAll(Fn fn)
{
    fn(normal);
    fn(hover);
    fn(pressed);
    fn(disabled);
}

void ControlState::SetAllBkColor(COLORREF clr)
{
    ForAll([clr](ControlAttribute& a) { a.SetBkColor(clr); });
}

void ControlState::SetAllBorderColor(COLORREF clr)
{
    ForAll([clr](ControlAttribute& a) { a.SetBorderColor(clr); });
}

void ControlState::SetAllTextColor(COLORREF clr)
{
    ForAll([clr](ControlAttribute& a) { a.SetTextColor(clr); });
}

void ControlState::SetAllBkImage(const wchar_t* pszName)
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    // The name is looked up once and the four states share the cached image. The argument has type
    // Gdiplus::Image* even when NULL, so the pointer overload is called.
    SetAllBkImage(pResources ? pResources->GetImage(pszName, FALSE) : NULL);
}

void ControlState::SetAllBkImage(Gdiplus::Image* pImage)
{
    ForAll([pImage](ControlAttribute& a) { a.SetBkImage(pImage); });
}

void ControlState::SetAllBkImageRect(const CRect& rc)
{
    ForAll([&rc](ControlAttribute& a) { a.SetBkImageRect(rc); });
}

void ControlState::SetAllStretchBkImage(bool bStretch)
{
    ForAll([bStretch](ControlAttribute& a) { a.SetStretchBkImage(bStretch); });
}

void ControlState::EnableAllDrawBkColor(bool bEnable)
{
    ForAll([bEnable](ControlAttribute& a) { a.EnableDrawBkColor(bEnable); });
}

void ControlState::EnableAllDrawBorder(bool bEnable)
{
    ForAll([bEnable](ControlAttribute& a) { a.EnableDrawBorder(bEnable); });
}

ControlState ControlState::Swapped() const
{
    // Values are read from this object, which stays unchanged, so the exchange needs no temporary;
    // hover and disabled are copied as they are.
    ControlState swapped(*this);
    swapped.normal = pressed;
    swapped.pressed = normal;
    return swapped;
}
