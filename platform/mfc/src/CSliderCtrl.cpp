/*
 * Drives a trackbar window by sending it messages, so the range, position and step sizes live in
 * the control and not in this object. Create must succeed before the other methods have a window
 * to talk to.
 */
#include "CSliderCtrl.h"
#include "AfxHelpers.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::CSliderCtrl() {}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The trackbar window class comes from the common controls library, which must be initialized
    // before a window of that class can be created.
    AfxInitCommonControls();
    return CWnd::Create(TRACKBAR_CLASSW, NULL, dwStyle, rect, pParentWnd, nID);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // Two messages, not TBM_SETRANGE: its words would cut ranges beyond 16 bits.
    ::SendMessageW(m_hWnd, TBM_SETRANGEMIN, FALSE, nMin);
    ::SendMessageW(m_hWnd, TBM_SETRANGEMAX, bRedraw, nMax);
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { ::SendMessageW(m_hWnd, TBM_SETRANGEMIN, bRedraw, nMin); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { ::SendMessageW(m_hWnd, TBM_SETRANGEMAX, bRedraw, nMax); }
int CSliderCtrl::GetRangeMin() const { return (int)::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0); }
int CSliderCtrl::GetRangeMax() const { return (int)::SendMessageW(m_hWnd, TBM_GETRANGEMAX, 0, 0); }
void CSliderCtrl::SetPos(int nPos) { ::SendMessageW(m_hWnd, TBM_SETPOS, TRUE, nPos); }
int CSliderCtrl::GetPos() const { return (int)::SendMessageW(m_hWnd, TBM_GETPOS, 0, 0); }
void CSliderCtrl::SetTicFreq(int nFreq) { ::SendMessageW(m_hWnd, TBM_SETTICFREQ, (WPARAM)nFreq, 0); }
// The control answers with the previous page size, which a caller can keep to restore it;
// SetLineSize does the same.
int CSliderCtrl::SetPageSize(int nSize) { return (int)::SendMessageW(m_hWnd, TBM_SETPAGESIZE, 0, nSize); }
int CSliderCtrl::SetLineSize(int nSize) { return (int)::SendMessageW(m_hWnd, TBM_SETLINESIZE, 0, nSize); }
