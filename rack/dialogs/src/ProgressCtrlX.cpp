/*
 * Paints a progress control in its own colours with a centred percentage. OnPaint lets Draw make
 * the whole picture in a memory bitmap and copies it to the window in one step, so no half-drawn
 * state shows. Draw reads range and position from the base control and gets the bar length, figure
 * and text colour from the helpers.
 */
#include "ProgressCtrlX.h"

#include <commctrl.h>

namespace {
const int kTextOnBarAbove = 47;   // from 48 % on the text stands on the bar
} // namespace

BEGIN_MESSAGE_MAP(CProgressCtrlX, CProgressCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CProgressCtrlX::CProgressCtrlX(COLORREF clrBk, COLORREF clrBar, COLORREF clrTextOnBar, COLORREF clrText)
    : m_clrBk(clrBk), m_clrBar(clrBar), m_clrTextOnBar(clrTextOnBar), m_clrText(clrText)
{
}

CProgressCtrlX::~CProgressCtrlX() = default;

// Positions outside the range are clamped and the division truncates: in a range of 0 to 200,
// position 95 gives 9500 / 200 = 47. The product is taken in long long because it can exceed an
// int.
int CProgressCtrlX::Percent(int nPos, int nLower, int nUpper)
{
    // An empty range shows 0 % instead of dividing by zero.
    if (nUpper <= nLower)
        return 0;
    const int nClamped = nPos < nLower ? nLower : (nPos > nUpper ? nUpper : nPos);
    return int((long long)(nClamped - nLower) * 100 / (nUpper - nLower));
}

int CProgressCtrlX::BarExtent(int nPos, int nLower, int nUpper, int nLength)
{
    if (nUpper <= nLower)
        return 0;
    const int nClamped = nPos < nLower ? nLower : (nPos > nUpper ? nUpper : nPos);
    return int((long long)(nClamped - nLower) * nLength / (nUpper - nLower));
}

// One colour serves the whole text: 47 still takes m_clrText, 48 takes m_clrTextOnBar.
COLORREF CProgressCtrlX::TextColorFor(int nPercent) const
{
    return nPercent > kTextOnBarAbove ? m_clrTextOnBar : m_clrText;
}

BOOL CProgressCtrlX::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint covers every pixel
}

void CProgressCtrlX::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    Draw(memDC, rc);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // before the destructors run.
    memDC.SelectObject(pOld);
}

void CProgressCtrlX::Draw(CDC& dc, const CRect& rc)
{
    int nLower = 0, nUpper = 0;
    GetRange(nLower, nUpper);
    const int nPos = GetPos();
    dc.FillSolidRect(rc, m_clrBk);
    CRect rcBar(rc);
    if (GetStyle() & PBS_VERTICAL)
        rcBar.top = rc.bottom - BarExtent(nPos, nLower, nUpper, rc.Height());
    else
        rcBar.right = rc.left + BarExtent(nPos, nLower, nUpper, rc.Width());
    dc.FillSolidRect(rcBar, m_clrBar);
    const int nPercent = Percent(nPos, nLower, nUpper);
    CString strText;
    strText.Format(L"%d%%", nPercent);
    CFont* pFont = GetFont();
    CFont* pOldFont = pFont ? dc.SelectObject(pFont) : NULL;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TextColorFor(nPercent));
    CRect rcText(rc);
    dc.DrawText(strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (pOldFont)
        dc.SelectObject(pOldFont);
}
