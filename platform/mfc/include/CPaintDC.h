// The DC of a WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor. Make one, on
// the stack, in every OnPaint handler, even one that draws nothing, or the window is painted again
// and again.
#pragma once
#include "CDC.h"

class CWnd;

class QXMFC_API CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);   // throws CResourceException when Windows gives no DC
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};
