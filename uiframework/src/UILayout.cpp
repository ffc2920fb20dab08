/*
 * Works out where a child rectangle lands in its parent from a style number and four margins.
 * Styles 1 to 4 keep the child's size and pin it to a corner, 5 centres it, and 6 to 8 stretch it
 * across the parent. A disabled layout or an unknown style returns the child's rectangle
 * unchanged.
 */
#include "UILayout.h"

namespace {

// m1 and m3 strictly between -1 and 1 are fractions of the parent's width; any other value, and
// every m2 and m4, is a pixel count. Both truncate toward zero.
int WidthPixels(float v, int nParentWidth)
{
    // In a parent 200 wide, 0.25 gives 50 pixels, while 1.0 is one pixel and not the full width.
    if (v > -1.0f && v < 1.0f)
        return int(nParentWidth * v);
    return int(v);
}

int Pixels(float v)
{
    return int(v);
}

} // namespace

CUILayout::CUILayout()
    : m_nStyle(0), m_fM1(0), m_fM2(0), m_fM3(0), m_fM4(0), m_bEnable(FALSE)
{
}

CUILayout::CUILayout(UINT nStyle, float m1, float m2, float m3, float m4)
    : m_nStyle(nStyle), m_fM1(m1), m_fM2(m2), m_fM3(m3), m_fM4(m4), m_bEnable(TRUE)
{
}

CUILayout::~CUILayout() = default;

CRect CUILayout::CalcRect(const CRect& rcParent, const CRect& rcOwn) const
{
    if (!m_bEnable)
        return rcOwn;
    const int pl = rcParent.left, pt = rcParent.top, pr = rcParent.right, pb = rcParent.bottom;
    const int pw = pr - pl, ph = pb - pt;
    const int w = rcOwn.Width(), h = rcOwn.Height();
    const int m1 = WidthPixels(m_fM1, pw), m3 = WidthPixels(m_fM3, pw);
    const int m2 = Pixels(m_fM2), m4 = Pixels(m_fM4);

    switch (m_nStyle) {
    case 1: return CRect(CPoint(pl + m1, pt + m2), CSize(w, h));
    case 2: return CRect(CPoint(pr - m1 - w, pt + m2), CSize(w, h));
    case 3: return CRect(CPoint(pr - m1 - w, pb - m2 - h), CSize(w, h));
    case 4: return CRect(CPoint(pl + m1, pb - m2 - h), CSize(w, h));
    case 5: return CRect(CPoint(pl + (pw - w) / 2, pt + (ph - h) / 2), CSize(w, h));
    case 6: return CRect(pl + m1, pt + m2, pr - m3, pb - m4);
    // Here m4 is a height: m2 = 10 and m4 = 30 span pt + 10 to pt + 40.
    case 7: return CRect(pl + m1, pt + m2, pr - m3, pt + m2 + m4);
    // Here m2 is the height: pb = 100, m2 = 30 and m4 = 10 span 60 to 90.
    case 8: return CRect(pl + m1, pb - m4 - m2, pr - m3, pb - m4);
    default: return rcOwn;
    }
}

void CUILayout::SetLayout(UINT nStyle, float m1, float m2, float m3, float m4)
{
    m_nStyle = nStyle;
    m_fM1 = m1;
    m_fM2 = m2;
    m_fM3 = m3;
    m_fM4 = m4;
    m_bEnable = TRUE;
}

void CUILayout::EnableLayout(BOOL bEnable)
{
    m_bEnable = bEnable;
}

BOOL CUILayout::IsEnableLayout() const
{
    return m_bEnable;
}
