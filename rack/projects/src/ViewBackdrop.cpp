/*
 * Paints a window by composing the whole client area in a 24-bit memory bitmap and copying just
 * the invalid part to the screen. InitHeader fills the fixed fields of the bitmap header and Paint
 * sets the size fields on each pass, so a header must go through InitHeader before its first
 * Paint. The layers build on one another in order: the main window's background, the gradient in
 * the configured colours, then what the caller's paintCanvas draws.
 */
#include "ViewBackdrop.h"
#include <GdiSelection.h>
#include <CompatibleDC.h>

#include <Lumarel.h>
#include <SettingConfig.h>

void CViewBackdrop::InitHeader(BITMAPINFOHEADER& header)
{
    header = BITMAPINFOHEADER();
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
}

void CViewBackdrop::Paint(HWND hWnd, BITMAPINFOHEADER& header, CUILinearGradient& gradient,
                          const std::function<void(CDC*)>& paintCanvas)
{
    PAINTSTRUCT ps;
    const HDC hDC = ::BeginPaint(hWnd, &ps);
    CRect rcClient;
    ::GetClientRect(hWnd, rcClient);
    const CRect rcUpdate(ps.rcPaint);
    // BeginPaint and EndPaint run even with nothing to draw, because they validate the window.
    if (!rcUpdate.IsRectEmpty() && !rcClient.IsRectEmpty())
    {
        // One pixel more on each side: a 200 by 100 client area becomes (-1, -1, 201, 101), so the
        // bitmap is 202 by 102.
        rcClient.InflateRect(1, 1);
        header.biWidth = rcClient.Width();
        header.biHeight = rcClient.Height();
        void* pBits = nullptr;
        CCompatibleDC hMem(hDC);
        CGdiSelection bitmap(hMem, ::CreateDIBSection(hDC, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &pBits, nullptr, 0),
                             CGdiSelection::OWN);
        // The memory context's origin is the enlarged rectangle's top-left corner.
        ::SetViewportOrgEx(hMem, -rcClient.left, -rcClient.top, nullptr);
        CResourceManager* pResources = CResourceManager::GetInstance();
        const HWND hMain = CResourceManager::GetMainHWND();
        if (pResources != nullptr && hMain != nullptr && pResources->GetMainDlgBkDC()->GetSafeHdc() != nullptr)
        {
            // The same corner in the main window's coordinates, so that the copied background
            // lines up with its surroundings.
            POINT ptOrigin = {rcClient.left, rcClient.top};
            ::MapWindowPoints(hWnd, hMain, &ptOrigin, 1);
            ::BitBlt(hMem, rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height(),
                     pResources->GetMainDlgBkDC()->GetSafeHdc(), ptOrigin.x, ptOrigin.y, SRCCOPY);
        }
        const CConfigData& config = CSettingConfig::m_ConfigData;
        gradient.SetColor1((DWORD)config.m_ColorBK);
        gradient.SetColor2((DWORD)config.m_ColorBK2);
        gradient.DrawLinearGradient(hMem, rcClient);
        // The editors draw their labels and tips in the mode the context has: over the canvas,
        // never on a box of the context's background colour.
        ::SetBkMode(hMem, TRANSPARENT);
        paintCanvas(CDC::FromHandle(hMem));
        ::BitBlt(hDC, rcUpdate.left, rcUpdate.top, rcUpdate.Width(), rcUpdate.Height(), hMem, rcUpdate.left,
                 rcUpdate.top, SRCCOPY);
    }
    ::EndPaint(hWnd, &ps);
}
