/*
 * Draws a percentage bar as a cylinder, lying or standing. The setters store a value and
 * invalidate; painting turns m_nPos, m_nMin and m_nRange into a percentage, splits the body there
 * and draws an empty and a filled cylinder with FillCylinder. m_nRange is derived from the two
 * limits, so they have to change through SetRange, which also pulls the position back between
 * them. The percentage text is painted separately and uses the same GetPercent, so bar and number
 * agree.
 */
#include "UIProgress.h"
#include "UIManager.h"

#include <algorithm>
#include <string.h>

namespace {

const float kCapDepth = 10.0f;            // depth of a cylinder's end-cap ellipse
// One more than kCapDepth, which keeps the far cap inside the control: at a width of 200 the body
// takes 189 and the cap ends at 189 + 10 = 199.
const int kHorizontalBodyInset = 11;      // room for the far cap right of the body
const int kVerticalBodyInset = 11;
const Gdiplus::ARGB kShadowDark = 0x64808080;
const Gdiplus::ARGB kShadowLight = 0x64FFFFFF;

// Brightness of a wall relative to the fill colour. FillCylinder asks for side 2 at the far cap
// and for the darker side 3 at the near cap.
float WallFactor(int nWallSide)
{
    switch (nWallSide) {
    case 0: return 0.7f;
    case 1: return 0.5f;
    case 2: return 0.8f;
    case 3: return 0.4f;
    default: return 1.0f;
    }
}

BYTE Shade(BYTE c, float f)
{
    // Half of the channel is kept and the factor scales the other half, so the result stays
    // between c / 2 and c and cannot overflow a byte: c = 200 with f = 0.5 gives 50 + 100 = 150.
    return BYTE(int(c * f * 0.5 + (c >> 1)));
}

} // namespace

CUIProgress::CUIProgress()
    : m_nMin(0), m_nMax(100), m_nRange(100), m_nStep(1), m_nPos(0), m_nVertical(0), m_nShowText(1),
      m_nShowOutline(1), m_clrFore(0xFF0000FF), m_clrBack(0xFFADD8E6), m_clrLine(0xFF808080)
{
    m_nTextAlign = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

CUIProgress::~CUIProgress() = default;

CUIProgress* CUIProgress::CreateObj()
{
    return new CUIProgress;
}

void* CUIProgress::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Progress") == 0)
        return this;
    return CUIControl::GetInterface(pszName);
}

void CUIProgress::DoEvent(tagUIEvent& event)
{
    if (!m_bMouseEnabled || !m_bVisible)
        CUIControl::DoEvent(event);
    else
        TrackMouseLikeLabel(event);
}

void CUIProgress::ShowVertical(int bVertical)
{
    m_nVertical = bVertical;
    Invalidate();
}

void CUIProgress::SetShowText(int bShow)
{
    m_nShowText = bShow;
    Invalidate();
}

void CUIProgress::SetShowOutline(int bShow)
{
    m_nShowOutline = bShow;
    Invalidate();
}

void CUIProgress::SetColors(Gdiplus::Color clrFore, Gdiplus::Color clrBack, Gdiplus::Color clrLine)
{
    m_clrFore = clrFore;
    m_clrBack = clrBack;
    m_clrLine = clrLine;
    Invalidate();
}

void CUIProgress::CalcRange()
{
    // Equal limits count as a range of 1, because GetPercent divides by it; the position then
    // equals the minimum and the result is 0 percent.
    m_nRange = m_nMax == m_nMin ? 1 : std::abs(m_nMax - m_nMin);
}

void CUIProgress::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    CalcRange();
    // A narrowed range must not leave the bar drawn beyond its body.
    m_nPos = std::clamp(m_nPos, std::min(nMin, nMax), std::max(nMin, nMax));
    Invalidate();
}

void CUIProgress::SetPos(int nPos)
{
    // std::clamp requires the lower bound first, so the limits are ordered before they are passed.
    m_nPos = std::clamp(nPos, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax));
    // Without a manager there is no window to repaint, but the position is already stored and
    // shows at the first painting.
    if (!m_pManager)
        return;
    Invalidate();
    if (HWND hWnd = m_pManager->GetHwnd())
        ::UpdateWindow(hWnd);   // the new position shows at once, even inside a long job
}

int CUIProgress::GetPercent() const
{
    // The cast truncates: with limits 0 and 3, position 2 gives 66, not 67.
    return int((m_nPos - m_nMin) * (100.0 / m_nRange));
}

// Nothing is left to paint here, because PaintBkImage draws both the empty and the filled part.
void CUIProgress::PaintForeImage(CDC* /*pDC*/)
{
}

void CUIProgress::PaintText(CDC* pDC)
{
    if (!m_nShowText)
        return;
    CString strPercent;
    strPercent.Format(L"%d%%", GetPercent());
    PaintTextIn(pDC, strPercent, PaddedRect(), m_nTextAlign);
}

void CUIProgress::PaintBkImage(CDC* pDC)
{
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const int nPercent = GetPercent();
    const bool bOutline = m_nShowOutline != 0;
    const float l = float(m_rect.left), t = float(m_rect.top);
    if (!m_nVertical) {
        const int bw = m_rect.Width() - kHorizontalBodyInset, bh = m_rect.Height() - 1;
        // A control 211 wide has a body of 200; at 25 percent the filled part takes 50 and the
        // empty part starts at l + 50 with a width of 150.
        const int filled = bw * nPercent / 100;
        // The empty part goes first, so that the far cap of the filled part can cover the place
        // where the two meet. Its near cap is wanted just at 0 percent, when no filled part hides
        // that end.
        FillCylinder(g, true, l + filled, t, float(bw - filled), float(bh), m_clrBack, m_clrLine, nPercent == 0,
                     bOutline, false, bOutline);
        if (nPercent != 0)
            FillCylinder(g, true, l, t, float(filled), float(bh), m_clrFore, m_clrLine, false, bOutline, bOutline, false);
        // Neither cylinder above is sure to outline the far end of the whole body, so its line is
        // drawn last, over both fills.
        if (bOutline) {
            Gdiplus::Pen pen(m_clrLine, 1.0f);
            g.DrawEllipse(&pen, l + bw, t, kCapDepth, float(bh));
        }
        return;
    }
    const int bw = m_rect.Width() - 1, bh = m_rect.Height() - kVerticalBodyInset;
    // The bar grows upwards from the bottom: with a height of 111 the body is 100, and 30 percent
    // fills the 30 rows starting at top + 70.
    const int filled = bh * nPercent / 100;
    const float top = t + kCapDepth;
    FillCylinder(g, false, l, top, float(bw), float(bh - filled), m_clrBack, m_clrLine, nPercent == 0, bOutline,
                 false, bOutline);
    if (nPercent != 0)
        FillCylinder(g, false, l, top + bh - filled, float(bw), float(filled), m_clrFore, m_clrLine, false, bOutline,
                     bOutline, false);
    if (bOutline) {
        Gdiplus::Pen pen(m_clrLine, 1.0f);
        g.DrawEllipse(&pen, l, t, float(bw), kCapDepth);
    }
}

Gdiplus::Color CUIProgress::GetSideColor(Gdiplus::Color clr, int nWallSide)
{
    const float f = WallFactor(nWallSide);
    return Gdiplus::Color(clr.GetA(), Shade(clr.GetR(), f), Shade(clr.GetG(), f), Shade(clr.GetB(), f));
}

void CUIProgress::FillCylinderShadow(Gdiplus::Graphics& g, Gdiplus::GraphicsPath& body, const Gdiplus::RectF& rc) const
{
    // GDI+ cannot build a gradient over a rectangle without area, and at 100 percent the empty
    // part has no length.
    if (rc.Width <= 0 || rc.Height <= 0)
        return;
    Gdiplus::LinearGradientBrush brush(rc, Gdiplus::Color(kShadowDark), Gdiplus::Color(kShadowLight),
                                       m_nVertical ? -180.0f : -90.0f, FALSE);
    brush.SetBlendBellShape(0.7f, 1.0f);
    g.FillPath(&brush, &body);
}

// The far cap is the right end of a lying cylinder and the top end of a standing one. The body
// runs from x to x + w or from y to y + h, and the far cap lies just beyond it, so the caller has
// to leave kCapDepth free there.
void CUIProgress::FillCylinder(Gdiplus::Graphics& g, bool bHorizontal, float x, float y, float w, float h,
                               Gdiplus::Color clrFill, Gdiplus::Color clrLine, bool bDrawNearCap, bool bOutlineBody,
                               bool bOutlineFarCap, bool bOutlineNearCap) const
{
    const Gdiplus::RectF farCap = bHorizontal ? Gdiplus::RectF(x + w, y, kCapDepth, h)
                                              : Gdiplus::RectF(x, y - kCapDepth, w, kCapDepth);
    const Gdiplus::RectF nearCap = bHorizontal ? Gdiplus::RectF(x, y, kCapDepth, h)
                                               : Gdiplus::RectF(x, y + h - kCapDepth, w, kCapDepth);
    Gdiplus::GraphicsPath body;
    // Both ends of the body curve the same way, to the left when lying and downwards when
    // standing. The second arc sweeps against the first, which joins them into one outline that
    // does not cross itself.
    if (bHorizontal) {
        body.AddArc(farCap, 90.0f, 180.0f);
        body.AddArc(nearCap, 270.0f, -180.0f);
    } else {
        body.AddArc(farCap, 0.0f, 180.0f);
        body.AddArc(nearCap, 180.0f, -180.0f);
    }
    body.CloseFigure();

    Gdiplus::SolidBrush fill(clrFill);
    Gdiplus::Pen line(clrLine, 1.0f);
    g.FillPath(&fill, &body);
    FillCylinderShadow(g, body, Gdiplus::RectF(x, y, w, h));
    if (bOutlineBody)
        g.DrawPath(&line, &body);
    if (bDrawNearCap) {
        Gdiplus::SolidBrush nearFill(GetSideColor(clrFill, 3));
        g.FillEllipse(&nearFill, nearCap);
        if (bOutlineNearCap)
            g.DrawEllipse(&line, nearCap);
    }
    Gdiplus::SolidBrush farFill(GetSideColor(clrFill, 2));
    // This ellipse reaches past the body; for the filled part it lies on the beginning of the
    // empty part.
    g.FillEllipse(&farFill, farCap);
    if (bOutlineFarCap)
        g.DrawEllipse(&line, farCap);
}
