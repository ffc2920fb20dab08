// A static control: a label, an icon, a bitmap or a frame.
#pragma once
#include "CWnd.h"

class QXMFC_API CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();

    // Statics usually need no id: IDC_STATIC (0xFFFF) unless one is given.
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
};
