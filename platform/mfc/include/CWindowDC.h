// The DC of a whole window, frame included (GetWindowDC in the constructor, ReleaseDC in the
// destructor); a NULL window means the whole screen.
#pragma once
#include "CDC.h"

class CWnd;

class QXMFC_API CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* pWnd);   // throws CResourceException when Windows gives no DC
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
