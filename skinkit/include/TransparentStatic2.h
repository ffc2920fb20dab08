#pragma once
// The compact program's label (compact build only) that paints its own text (with a DrawText format) over a copy of
// its parent's background; otherwise a CTransparentStatic: colours, the hot cursor and the
// arrival and departure notices.
#include "TransparentStatic.h"

class CTransparentStatic2 : public CTransparentStatic
{
public:
    CTransparentStatic2();

    // Stores the text and repaints without erasing (the paint starts from the background copy).
    void SetText(LPCTSTR pszText);

    UINT m_nFormat;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CString m_strText;
};
