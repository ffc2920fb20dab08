/*
 * Paints a caption bar: a gradient with an engraved constant text at the right, and the window
 * text over it at the left. The background is drawn into a bitmap when an erase finds none, and is
 * copied from there for as long as the bitmap exists. OnPaint adds only the window text, drawn
 * transparently, so it depends on the erase having wiped the previous text.
 */
#include "CPrefsStatic.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CPrefsStatic, CStatic)

BEGIN_MESSAGE_MAP(CPrefsStatic, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETTEXT, &CPrefsStatic::OnSetText)
END_MESSAGE_MAP()

namespace
{
const int kTextMargin = 5;
const int kLargeFontHeight = 18;
const int kBoldWeight = 700;

// Darkens a colour channel by the square of the distance, from c at d = 0 down to 0 at d = w. With
// c = 240, d = 50 and w = 100 it gives 240 - 240 * 2500 / 10000 = 180. The long long operands keep
// the products from overflowing an int.
int Shade(int c, long long d, long long w)
{
    return c - (int)(c * d * d / (w * w));
}
}

CPrefsStatic::CPrefsStatic()
    : m_nFontHeight(12), m_nFontWeight(400), m_crText(::GetSysColor(COLOR_BTNFACE))
{
}

CPrefsStatic::~CPrefsStatic() = default;

int CPrefsStatic::StripWidth(int nWidth)
{
    // A width of 640 gives strips of 5 pixels. Below 128 the division gives 0, and with a zero
    // strip the loop in DrawGradient would never end, hence the minimum of 1.
    return std::max(1, nWidth / 128);
}

COLORREF CPrefsStatic::StripColor(COLORREF crFace, int nDistance, int nWidth)
{
    // Shade divides by the square of the width, so an empty one has to be turned away here.
    if (nWidth <= 0)
        return crFace;
    return RGB(Shade(GetRValue(crFace), nDistance, nWidth), Shade(GetGValue(crFace), nDistance, nWidth),
               Shade(GetBValue(crFace), nDistance, nWidth));
}

BOOL CPrefsStatic::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    if (m_Background.GetSafeHandle() == NULL)
    {
        // Made compatible with the target DC, because a fresh memory DC holds a monochrome bitmap
        // and would yield another one.
        m_Background.CreateCompatibleBitmap(pDC, rcClient.Width(), rcClient.Height());
        CBitmap* pOld = memDC.SelectObject(&m_Background);
        BuildBackground(&memDC, rcClient);
        memDC.SelectObject(pOld);
    }
    CBitmap* pOld = memDC.SelectObject(&m_Background);
    pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
    return TRUE;
}

void CPrefsStatic::BuildBackground(CDC* pDC, const CRect& rcClient)
{
    DrawGradient(pDC, rcClient);
    DrawConstantText(pDC, rcClient);
}

void CPrefsStatic::DrawGradient(CDC* pDC, const CRect& rcClient)
{
    const int nWidth = rcClient.Width();
    const int nStrip = StripWidth(nWidth);
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    int nRight = rcClient.right;
    // Fills strips from the right edge leftwards, darker with each step. At width 640 the first
    // strip covers 635 to 640 with distance 5, and the loop stops when 5 pixels are left.
    for (int k = 1; nRight - rcClient.left > nStrip; ++k, nRight -= nStrip)
        pDC->FillSolidRect(nRight - nStrip, rcClient.top, nStrip, rcClient.Height(),
                           StripColor(crFace, k * nStrip, nWidth));
    // The rest is at most one strip wide; black is also what the shading reaches at full width.
    pDC->FillSolidRect(rcClient.left, rcClient.top, nRight - rcClient.left, rcClient.Height(), RGB(0, 0, 0));
}

void CPrefsStatic::DrawConstantText(CDC* pDC, const CRect& rcClient)
{
    if (m_LargeFont.GetSafeHandle() == NULL)
        m_LargeFont.CreateFont(kLargeFontHeight, 0, 0, 0, kBoldWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                               m_strFontName);
    CFont* pOldFont = pDC->SelectObject(&m_LargeFont);
    pDC->SetBkMode(TRANSPARENT);
    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    // An engraved look: the highlight one pixel down and right, the shadow in place.
    CRect rcText(rcClient);
    rcText.right -= kTextMargin;
    CRect rcHighlight(rcText);
    rcHighlight.OffsetRect(1, 1);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    pDC->DrawText(m_strConstantText, &rcHighlight, nFormat);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    pDC->DrawText(m_strConstantText, &rcText, nFormat);
    pDC->SelectObject(pOldFont);
}

CFont* CPrefsStatic::GetCaptionFont()
{
    // With no face name set the parent's font serves. The result can be NULL, and OnPaint then
    // keeps the font already in the DC.
    if (m_strFontName.IsEmpty())
        return GetParent() != NULL ? GetParent()->GetFont() : NULL;
    if (m_CaptionFont.GetSafeHandle() == NULL)
        m_CaptionFont.CreateFont(m_nFontHeight, 0, 0, 0, m_nFontWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                 m_strFontName);
    return &m_CaptionFont;
}

void CPrefsStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rcText;
    GetClientRect(&rcText);
    rcText.left += kTextMargin;
    CString strText;
    GetWindowText(strText);
    CFont* pFont = GetCaptionFont();
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    // The captions are Chinese texts: a face that lacks their letters gives way to the dialog's.
    CFont* pParentFont = GetParent() != NULL ? GetParent()->GetFont() : NULL;
    // Only the control's own font is checked. The font replaced here needs no saving, as pOldFont
    // already holds the DC's original one.
    if (pFont == &m_CaptionFont && pParentFont != NULL && !HasGlyphs(&dc, strText))
        dc.SelectObject(pParentFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    dc.DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

bool CPrefsStatic::HasGlyphs(CDC* pDC, const CString& strText)
{
    if (strText.IsEmpty())
        return true;
    std::vector<WORD> glyphs(strText.GetLength());
    // If the query itself fails, the answer is yes, so the chosen font stays in use.
    if (GetGlyphIndicesW(pDC->GetSafeHdc(), strText, strText.GetLength(), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return true;
    // The flag passed above marks each character without a glyph as 0xFFFF; a single one is enough
    // to reject the face.
    return std::find(glyphs.begin(), glyphs.end(), (WORD)0xFFFF) == glyphs.end();
}

LRESULT CPrefsStatic::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // The default handling stores the new text first. Invalidate then also asks for an erase,
    // without which the old caption would show through the transparent new one.
    LRESULT lResult = Default();
    Invalidate();
    return lResult;
}
