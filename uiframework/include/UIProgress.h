/*
 * Holds a range, a position, display flags and three colours, and splits its drawing over separate
 * overrides for background, foreground and text. The GDI+ names used here arrive through
 * UIControl.h.
 */
#pragma once
// A progress bar drawn as a shaded cylinder (horizontal or vertical) with "n%" over it.
#include "UIControl.h"

class LUMAREL_API CUIProgress : public CUIControl
{
public:
    CUIProgress();
    ~CUIProgress() override;
    void* GetInterface(const wchar_t* pszName) override;
    void PaintBkImage(CDC* pDC) override;
    void PaintForeImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    void DoEvent(tagUIEvent& event) override;

    void ShowVertical(int bVertical);
    void SetShowText(int bShow);
    void SetShowOutline(int bShow);
    // GDI+ colours are ARGB. A COLORREF converts silently but is misread: RGB(255, 0, 0) is
    // 0x000000FF, which means blue with alpha 0.
    void SetColors(Gdiplus::Color clrFore, Gdiplus::Color clrBack, Gdiplus::Color clrLine);
    void SetRange(int nMin, int nMax);
    // Only stores the step; the position stays as it is and no repaint is asked for.
    void SetStep(int nStep) { m_nStep = nStep; }
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int GetPercent() const;
    // The state is inherited, a mask of UIMouseState bits.
    UINT GetMouseState() const { return m_nMouseState; }

    static CUIProgress* CreateObj();

    // Shading of a cylinder side: 0 -> 0.7, 1 -> 0.5, 2 -> 0.8, 3 -> 0.4, else 1.
    enum WallSide { WALL_SIDE = 0, WALL_DARK = 1, WALL_FAR = 2, WALL_NEAR = 3 };

protected:
    void CalcRange();
    static Gdiplus::Color GetSideColor(Gdiplus::Color clr, int nWallSide);
    void FillCylinderShadow(Gdiplus::Graphics& g, Gdiplus::GraphicsPath& body, const Gdiplus::RectF& rc) const;
    // The adjacent bool arguments can be swapped without a compile error, so check their order at
    // each call.
    void FillCylinder(Gdiplus::Graphics& g, bool bHorizontal, float x, float y, float w, float h,
                      Gdiplus::Color clrFill, Gdiplus::Color clrLine, bool bDrawNearCap, bool bOutlineBody,
                      bool bOutlineFarCap, bool bOutlineNearCap) const;

private:
    int m_nMin;
    int m_nMax;
    int m_nRange;
    int m_nStep;
    int m_nPos;
    int m_nVertical;
    int m_nShowText;
    int m_nShowOutline;
    Gdiplus::Color m_clrFore;
    Gdiplus::Color m_clrBack;
    Gdiplus::Color m_clrLine;
};
