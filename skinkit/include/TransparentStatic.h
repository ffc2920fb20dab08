#pragma once
// A text label that shows through to its parent's skin: it erases from a copy of the parent's
// background DC and lets the system draw only the text, in the hot or the normal colour. A hot
// label (create it with SS_NOTIFY so it sees the mouse) shows the I-beam cursor and tells its
// parent when the mouse arrives and leaves (WM_TRANSPARENT_STATIC_CLICK).
//
// Ownership: the background copy is the label's; the parent's background DC and the font are
// borrowed.
#include "QxMfc.h"

#include "ParentBkCopy.h"

class CTransparentStatic : public CStatic
{
public:
    CTransparentStatic();
    ~CTransparentStatic() override;

    BOOL m_bHot;
    CDC* m_pParentBkDC;           // borrowed
    COLORREF m_crHot;
    COLORREF m_crNormal;
#ifdef QX47_COMPACT
    CFont* m_pFont;               // borrowed
#endif

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseLeave();
    afx_msg void OnWindowPosChanged(WINDOWPOS* pPos);
    DECLARE_MESSAGE_MAP()

    COLORREF CurrentTextColor() const { return m_bHot ? m_crHot : m_crNormal; }
    // Paints the background copy onto pDC, taking it from the parent's DC the first time.
    void PaintBackground(CDC* pDC);
    void PostToParent(LPARAM lParam);

    BOOL m_bHovering;
    CParentBkCopy m_bk;
};
