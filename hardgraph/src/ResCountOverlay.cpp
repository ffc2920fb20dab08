/*
 * Draws one line of used/total resource counts in the top right corner of a window's client area.
 * Init keeps pointers to the counts, not copies, so each Paint shows their current values and the
 * objects must outlive the painting. The colour comes from TextColor, where overflow outranks the
 * connection state.
 */
#include "ResCountOverlay.h"
#include <GdiSelection.h>
#include <DeviceManager.h>
#include <Sonafer.h>
#include "GraphHelpers.h"

namespace
{
// "宋体"
const wchar_t kFace[] = L"\x5B8B\x4F53";
const int kRightMargin = 5;
const int kTopMargin = 2;
} // namespace

CResCountOverlay::CResCountOverlay()
    : m_pDevice(nullptr), m_hWnd(nullptr), m_pUsed(nullptr), m_pTotal(nullptr),
      m_strFormat(L"ISRAM:%d/%d  GPR:%d/%d  iTram:%d/%d  iTramSize:%d/%d "), m_font(nullptr)
{
    LOGFONTW lf = {};
    // A positive height makes GDI match 11 against the cell height, not the character height.
    lf.lfHeight = 11;
    lf.lfWidth = 6;
    lf.lfWeight = 500;
    wcscpy(lf.lfFaceName, kFace);
    m_font = ::CreateFontIndirectW(&lf);
}

CResCountOverlay::~CResCountOverlay()
{
    if (m_font != nullptr)
        ::DeleteObject(m_font);
}

void CResCountOverlay::Init(CDeviceManager* pDevice, HWND hWnd, LinkDataCount* pUsed, LinkDataCount* pTotal)
{
    m_pDevice = pDevice;
    m_hWnd = hWnd;
    m_pUsed = pUsed;
    m_pTotal = pTotal;
}

// Strict comparison: 10 used of 10 is no overflow. The two xTram counts also take part, though the
// text leaves them out. Both pointers must be set, which Paint checks first.
BOOL CResCountOverlay::IsOverflow() const
{
    const LinkDataCount& u = *m_pUsed;
    const LinkDataCount& t = *m_pTotal;
    return u.m_nISRAM > t.m_nISRAM || u.m_nGPR > t.m_nGPR || u.m_niTram > t.m_niTram || u.m_nxTram > t.m_nxTram ||
           u.m_nItramSize > t.m_nItramSize || u.m_nXtramSize > t.m_nXtramSize;
}

COLORREF CResCountOverlay::TextColor() const
{
    if (IsOverflow())
        return RGB(255, 0, 0);
    const CConfigData& c = CSettingConfig::m_ConfigData;
    const bool bConnected = m_pDevice->m_RealTimeSender.IsConnectDevice() != 0;
    return (COLORREF)(bConnected ? c.m_ColorResCountConnect : c.m_ColorResCount);
}

void CResCountOverlay::Paint(HDC hDC)
{
    if (m_pDevice == nullptr || m_pUsed == nullptr || m_pTotal == nullptr)
        return;
    CRect rcClient(0, 0, 0, 0);
    ::GetClientRect(m_hWnd, rcClient);
    const LinkDataCount& u = *m_pUsed;
    const LinkDataCount& t = *m_pTotal;
    m_strText.Format(m_strFormat, u.m_nISRAM, t.m_nISRAM, u.m_nGPR, t.m_nGPR, u.m_niTram, t.m_niTram,
                     u.m_nItramSize, t.m_nItramSize);
    ::SetTextColor(hDC, TextColor());
    // Selected before measuring, since the width depends on the font: text 300 wide in an 800 wide
    // client area starts at 495.
    CGdiSelection font(hDC, m_font);
    SIZE size = {};
    ::GetTextExtentPoint32W(hDC, m_strText, m_strText.GetLength(), &size);
    ::TextOutW(hDC, rcClient.right - size.cx - kRightMargin, rcClient.top + kTopMargin, m_strText,
               m_strText.GetLength());
}
