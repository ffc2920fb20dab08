#pragma once
// A two-colour GDI+ linear gradient fill, the optional background of every control's look.
// Defaults: white at alpha 200 to white at alpha 100, top to bottom, disabled. The fill itself
// does not look at the enable flag; callers test IsEnable.
#include <QxMfc.h>
#include <gdiplus.h>
#include "LumarelExport.h"

class LUMAREL_API CUILinearGradient
{
public:
    CUILinearGradient();
    CUILinearGradient(const CUILinearGradient& other);            // all four members
    CUILinearGradient& operator=(const CUILinearGradient& other); // all four members
    virtual ~CUILinearGradient();

    void Copy(const CUILinearGradient& other);   // colours and mode, not the enable flag
    void SetColor1(BYTE a, BYTE r, BYTE g, BYTE b);
    void SetColor1(DWORD argb);
    void SetColor2(BYTE a, BYTE r, BYTE g, BYTE b);
    void SetColor2(DWORD argb);
    void SetGradient(DWORD argbStart, DWORD argbEnd, Gdiplus::LinearGradientMode mode);
    void SetMode(Gdiplus::LinearGradientMode mode);
    void SetEnable(bool bEnable);
    bool IsEnable() const;

    void DrawLinearGradient(HDC hDC, const CRect& rc) const;

private:
    Gdiplus::Color m_clrStart;
    Gdiplus::Color m_clrEnd;
    Gdiplus::LinearGradientMode m_mode;
    bool m_bEnable;
};
