#pragma once
// One look of a control: colours, borrowed pictures (from the resource manager's cache, never
// freed here), what to draw, and the optional background gradient.
#include <QxMfc.h>
#include <gdiplus.h>
#include "LumarelExport.h"
#include "UILinearGradient.h"

class LUMAREL_API ControlAttribute
{
public:
    ControlAttribute();
    ControlAttribute(const ControlAttribute& other) = default;
    ControlAttribute& operator=(const ControlAttribute& other) = default;

    COLORREF GetBkColor() const { return m_clrBk; }
    void SetBkColor(COLORREF clr) { m_clrBk = clr; }
    COLORREF GetTextColor() const { return m_clrText; }
    void SetTextColor(COLORREF clr) { m_clrText = clr; }
    COLORREF GetBorderColor() const { return m_clrBorder; }
    void SetBorderColor(COLORREF clr) { m_clrBorder = clr; }
    bool IsDrawBkColor() const { return m_bDrawBkColor; }
    void EnableDrawBkColor(bool bEnable) { m_bDrawBkColor = bEnable; }
    bool IsDrawBorder() const { return m_bDrawBorder; }
    void EnableDrawBorder(bool bEnable) { m_bDrawBorder = bEnable; }
    bool IsStretchBkImage() const { return m_bStretchBkImage; }
    void SetStretchBkImage(bool bStretch) { m_bStretchBkImage = bStretch; }
    bool IsStretchForeImage() const { return m_bStretchForeImage; }
    void SetStretchForeImage(bool bStretch) { m_bStretchForeImage = bStretch; }
    void SetBkImageRect(const CRect& rc) { m_rcBkImage = rc; }
    CRect GetBkImageRect() const { return m_rcBkImage; }
    void SetForeImageRect(const CRect& rc) { m_rcForeImage = rc; }
    CRect GetForeImageRect() const { return m_rcForeImage; }

    // By name: from the skin resource library through the resource manager's cache.
    void SetBkImage(const wchar_t* pszName);
    void SetForeImage(const wchar_t* pszName);
    void SetBkImage(Gdiplus::Image* pImage) { m_pBkImage = pImage; }
    void SetForeImage(Gdiplus::Image* pImage) { m_pForeImage = pImage; }
    Gdiplus::Image* GetBkImage() const { return m_pBkImage; }
    Gdiplus::Image* GetForeImage() const { return m_pForeImage; }

    // The colours are ARGB values, as the gradient's defaults (0xC8FFFFFF to 0x64FFFFFF).
    void SetGradient(COLORREF clrStart, COLORREF clrEnd, Gdiplus::LinearGradientMode mode);
    void SetGradient(const CUILinearGradient& gradient);   // colours and mode, not the switch
    CUILinearGradient& GetGradient() { return m_gradient; }
    void EnableBkGradient(bool bEnable) { m_gradient.SetEnable(bEnable); }
    bool IsEnableBkGradient() const { return m_gradient.IsEnable(); }
    void DrawLinearGradient(HDC hDC, const CRect& rc) const { m_gradient.DrawLinearGradient(hDC, rc); }

private:
    COLORREF m_clrBk;
    COLORREF m_clrText;
    COLORREF m_clrBorder;
    Gdiplus::Image* m_pBkImage;
    Gdiplus::Image* m_pForeImage;
    CRect m_rcBkImage;
    CRect m_rcForeImage;
    bool m_bDrawBkColor;
    bool m_bDrawBorder;
    bool m_bStretchBkImage;
    bool m_bStretchForeImage;
    CUILinearGradient m_gradient;
};
