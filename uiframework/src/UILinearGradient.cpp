/*
 * Holds two ARGB colours, a direction and an on/off flag, and fills a rectangle with the blend
 * through GDI+. Drawing does not look at the flag, so a caller that wants it respected tests
 * IsEnable itself. GDI+ must have been started before anything is drawn.
 */
#include "UILinearGradient.h"

namespace {

const DWORD kDefaultStart = 0xC8FFFFFF;   // white at alpha 200
const DWORD kDefaultEnd = 0x64FFFFFF;     // white at alpha 100

DWORD Argb(BYTE a, BYTE r, BYTE g, BYTE b)
{
    // Alpha goes into the top byte: 200, 255, 255, 255 gives 0xC8FFFFFF. Each byte is widened to
    // DWORD first, because a BYTE promotes to a signed int that a shift by 24 could overflow.
    return DWORD(a) << 24 | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b);
}

} // namespace

CUILinearGradient::CUILinearGradient()
    : m_clrStart(kDefaultStart), m_clrEnd(kDefaultEnd),
      m_mode(Gdiplus::LinearGradientModeVertical), m_bEnable(false)
{
}

CUILinearGradient::CUILinearGradient(const CUILinearGradient& other)
    : m_clrStart(other.m_clrStart), m_clrEnd(other.m_clrEnd), m_mode(other.m_mode),
      m_bEnable(other.m_bEnable)
{
}

CUILinearGradient& CUILinearGradient::operator=(const CUILinearGradient& other)
{
    Copy(other);
    m_bEnable = other.m_bEnable;
    return *this;
}

CUILinearGradient::~CUILinearGradient() = default;

// Takes over the look but leaves the enabled flag alone; operator= adds the flag.
void CUILinearGradient::Copy(const CUILinearGradient& other)
{
    m_clrStart = other.m_clrStart;
    m_clrEnd = other.m_clrEnd;
    m_mode = other.m_mode;
}

void CUILinearGradient::SetColor1(BYTE a, BYTE r, BYTE g, BYTE b)
{
    SetColor1(Argb(a, r, g, b));
}

void CUILinearGradient::SetColor1(DWORD argb)
{
    m_clrStart.SetValue(argb);
}

void CUILinearGradient::SetColor2(BYTE a, BYTE r, BYTE g, BYTE b)
{
    SetColor2(Argb(a, r, g, b));
}

void CUILinearGradient::SetColor2(DWORD argb)
{
    m_clrEnd.SetValue(argb);
}

void CUILinearGradient::SetGradient(DWORD argbStart, DWORD argbEnd, Gdiplus::LinearGradientMode mode)
{
    SetColor1(argbStart);
    SetColor2(argbEnd);
    m_mode = mode;
}

void CUILinearGradient::SetMode(Gdiplus::LinearGradientMode mode)
{
    m_mode = mode;
}

void CUILinearGradient::SetEnable(bool bEnable)
{
    m_bEnable = bEnable;
}

bool CUILinearGradient::IsEnable() const
{
    return m_bEnable;
}

void CUILinearGradient::DrawLinearGradient(HDC hDC, const CRect& rc) const
{
    // A brush over an empty rectangle has no direction; there is nothing to fill anyway.
    if (!hDC || rc.Width() <= 0 || rc.Height() <= 0)
        return;
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::Rect area(rc.left, rc.top, rc.Width(), rc.Height());
    // The brush spans the same rectangle that is filled, so the blend runs once from start to end.
    Gdiplus::LinearGradientBrush brush(area, m_clrStart, m_clrEnd, m_mode);
    brush.SetWrapMode(Gdiplus::WrapModeTile);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.FillRectangle(&brush, area);
}
