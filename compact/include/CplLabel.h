#pragma once
// A label of the compact main dialog: the kit's label, whose painted text is also its window text
// (so the label can be read like any static).
#include "TransparentStatic2.h"

class CCplLabel : public CTransparentStatic2
{
public:
    BOOL Create(CWnd* pParent, UINT nID, const RECT& rc, LPCWSTR pszText, UINT nFormat, CFont* pFont, CDC* pParentBk,
                COLORREF crText)
    {
        m_nFormat = nFormat | DT_SINGLELINE | DT_VCENTER;
        m_pFont = pFont;
        m_pParentBkDC = pParentBk;
        m_crNormal = m_crHot = crText;
        m_bHot = FALSE;
        if (!CTransparentStatic2::Create(pszText, WS_CHILD | WS_VISIBLE, rc, pParent, nID))
            return FALSE;
        SetText(pszText);
        return TRUE;
    }
    void Show(LPCWSTR pszText)
    {
        SetWindowText(pszText);
        SetText(pszText);
    }
};
