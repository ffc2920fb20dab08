// A slider (track bar). Moves reach the parent as WM_HSCROLL or WM_VSCROLL with the slider as
// the scroll-bar argument (ON_WM_HSCROLL: cast it to CSliderCtrl*).
#pragma once
#include "CWnd.h"
#include <commctrl.h>

class QXMFC_API CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void GetRange(int& nMin, int& nMax) const;
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int nPos);
    int GetPos() const;
    void SetTicFreq(int nFreq);
    int SetPageSize(int nSize);   // each answers the previous size
    int SetLineSize(int nSize);
};
