#pragma once
// A progress bar that paints itself: a bar in one colour over a background in another, and the
// percentage centred on it, in one text colour above 47 % (over the bar) and another below.
// Horizontal bars grow from the left, vertical ones (PBS_VERTICAL) from the bottom.
// UI thread only; the parent owns the control.
#include <QxMfc.h>

class CProgressCtrlX : public CProgressCtrl
{
public:
    CProgressCtrlX(COLORREF clrBk, COLORREF clrBar, COLORREF clrTextOnBar, COLORREF clrText);
    ~CProgressCtrlX() override;

    // What a position shows: the percentage of the range (0 for an empty range, the position
    // clamped to the range) and the bar's extent along a side of the given length.
    static int Percent(int nPos, int nLower, int nUpper);
    static int BarExtent(int nPos, int nLower, int nUpper, int nLength);
    // The text colour of the percentage.
    COLORREF TextColorFor(int nPercent) const;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC& dc, const CRect& rc);

    COLORREF m_clrBk;
    COLORREF m_clrBar;
    COLORREF m_clrTextOnBar;
    COLORREF m_clrText;
};
