/*
 * Runs a Win32 tool-tip window in tracking mode, where the program and not the control decides
 * when and where the tip shows. The constructor creates the window and registers one tool for the
 * owner; Track then sets text and position and switches the tip on, and Hide switches it off. The
 * messages about the tool pass the same m_toolInfo, whose hwnd and uId identify it.
 */
#include "UIToolTip.h"

#include <stddef.h>

namespace {

const int kMaxTipWidth = 350;
const int kCursorOffsetX = 15;   // a tip at the cursor stays clear of the cursor's picture
const int kCursorOffsetY = 25;

#ifndef _WIN64
// Four fields of 4 bytes, 16 for the rectangle and two more fields of 4 put lParam at 40; its own
// 4 make 44.
static_assert(offsetof(TTTOOLINFOW, lParam) + sizeof(LPARAM) == 44,
              "the 32-bit tool record without the newer fields is 44 bytes");
#endif

} // namespace

CUIToolTip::CUIToolTip(HINSTANCE hModule, HWND hOwner, const wchar_t* pszText)
    : m_toolInfo(), m_hWnd(NULL)
{
    // The tool-tip class lives in the common controls; make sure it is registered.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);

    m_hWnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             hOwner, NULL, hModule, NULL);

    // The record without the fields newer common controls added, so any version accepts it.
    m_toolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND declares uId to be a window handle, and TTF_ABSOLUTE places the tip exactly at
    // the coordinates sent by Track.
    m_toolInfo.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    m_toolInfo.hwnd = hOwner;
    m_toolInfo.uId = reinterpret_cast<UINT_PTR>(hOwner);
    if (hOwner)
        ::GetClientRect(hOwner, &m_toolInfo.rect);
    m_toolInfo.hinst = hModule;
    m_toolInfo.lpszText = const_cast<LPWSTR>(pszText);

    ::SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
    ::SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
}

CUIToolTip::~CUIToolTip()
{
    // The tip is owned by hOwner, and Windows destroys owned windows together with their owner, so
    // the handle may be dead by now.
    if (::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CUIToolTip::Track(const wchar_t* pszText, int x, int y)
{
    // Null keeps the text that was set before.
    if (pszText) {
        m_toolInfo.lpszText = const_cast<LPWSTR>(pszText);
        ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
    }
    // A -1 in either coordinate replaces both by the cursor position: a cursor at (100, 200) puts
    // the tip at (115, 225).
    if (x == -1 || y == -1) {
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        x = pt.x + kCursorOffsetX;
        y = pt.y + kCursorOffsetY;
    }
    ::SendMessageW(m_hWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    ::SendMessageW(m_hWnd, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_toolInfo));
}

void CUIToolTip::Hide()
{
    ::SendMessageW(m_hWnd, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_toolInfo));
}

HWND CUIToolTip::GetHwnd() const
{
    return ::IsWindow(m_hWnd) ? m_hWnd : NULL;
}
