#pragma once
// The DSP resource line in the top right corner of the hardware canvas: what the graph uses of the
// card's instruction memory, registers and internal delay lines. Red when the graph does not
// fit; otherwise one colour with a card connected and another without.
//
// Ownership: a member of the editor facade; borrows the device manager, the canvas window and the
// DSP context's two counter blocks (all null until the facade's Init), owns its font.
// UI thread only.
#include <QxMfc.h>
#include <LinkDataCount.h>
#include "BrennetExport.h"

class CDeviceManager;

class BRENNET_API CResCountOverlay
{
public:
    CResCountOverlay();
    ~CResCountOverlay();
    CResCountOverlay(const CResCountOverlay&) = delete;
    CResCountOverlay& operator=(const CResCountOverlay&) = delete;

    void Init(CDeviceManager* pDevice, HWND hWnd, LinkDataCount* pUsed, LinkDataCount* pTotal);
    // Draws nothing before Init.
    void Paint(HDC hDC);
    // Red when a counter in use exceeds its total, else the connected or unconnected colour.
    COLORREF TextColor() const;
    // A counter in use above its total (the control addresses are not compared).
    BOOL IsOverflow() const;

    CDeviceManager* m_pDevice;
    HWND m_hWnd;
    LinkDataCount* m_pUsed;
    LinkDataCount* m_pTotal;
    CString m_strFormat;
    CString m_strText;
    HFONT m_font;
};
