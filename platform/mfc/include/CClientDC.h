// The DC of a window's client area for drawing outside WM_PAINT (GetDC in the constructor,
// ReleaseDC in the destructor); a NULL window means the whole screen.
#pragma once
#include "CDC.h"

class CWnd;

class QXMFC_API CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* pWnd);   // throws CResourceException when Windows gives no DC
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
