#pragma once
// The anchor layout every skinned control carries: places the control against its parent's
// rectangle whenever the parent is resized.
//
// Styles: 1 top-left at (m1, m2); 2 top-right, m1 from the right edge; 3 bottom-right; 4
// bottom-left; 5 centred (values unused); 6 stretched with the margins m1..m4; 7 a band at the top
// (m4 its height); 8 a band at the bottom (m2 its height, m4 its distance from the bottom); any
// other style leaves the control where it is. m1 and m3 strictly between -1 and 1 are fractions of
// the parent's width; every other value is a pixel count (truncated toward zero).
#include <QxMfc.h>
#include "LumarelExport.h"

class LUMAREL_API CUILayout
{
public:
    CUILayout();                                                    // disabled
    CUILayout(UINT nStyle, float m1, float m2, float m3, float m4); // enabled
    CUILayout(const CUILayout& other) = default;
    CUILayout& operator=(const CUILayout& other) = default;

    virtual ~CUILayout();
    virtual CRect CalcRect(const CRect& rcParent, const CRect& rcOwn) const;
    virtual void SetLayout(UINT nStyle, float m1, float m2, float m3, float m4);
    virtual void EnableLayout(BOOL bEnable);
    virtual BOOL IsEnableLayout() const;

private:
    UINT m_nStyle;
    float m_fM1;
    float m_fM2;
    float m_fM3;
    float m_fM4;
    BOOL m_bEnable;
};
