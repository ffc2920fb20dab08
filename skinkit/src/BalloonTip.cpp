/*
 * Shows a tracking balloon tooltip at a given point or near the cursor and hides it again when a
 * timer runs out. CreateBalloonTip must come first: it stores the caller's SBalloonTip pointer in
 * the tooltip window's user data, where the timer callback finds it, so the structure must stay at
 * the same address as long as that window can receive the timer.
 */
#include "BalloonTip.h"

BOOL CreateBalloonTip(HWND hOwner, HINSTANCE hInstance, SBalloonTip* pTip)
{
    ZeroMemory(pTip, sizeof(*pTip));
    pTip->hTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hOwner, NULL, hInstance, NULL);
    if (!pTip->hTip)
        return FALSE;
    TOOLINFOW& ti = pTip->ti;
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = hOwner;
    // With TTF_IDISHWND the tool id is a window handle, here the owner itself.
    ti.uId = reinterpret_cast<UINT_PTR>(hOwner);
    ::GetClientRect(hOwner, &ti.rect);
    ti.hinst = hInstance;
    ti.lpszText = NULL;
    ::SendMessageW(pTip->hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    ::SendMessageW(pTip->hTip, TTM_SETMAXTIPWIDTH, 0, 350);
    ::SetWindowLongPtrW(pTip->hTip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pTip));
    return TRUE;
}

void ShowBalloonTip(LPCWSTR pszText, int y, SBalloonTip* pTip, int x, UINT nDurationMs)
{
    if (!pTip || !pTip->hTip)
        return;
    if (pszText) {
        // Longer text is cut to TEXT_CHARS - 1 characters plus the terminator; a NULL pszText
        // keeps the previous text.
        lstrcpynW(pTip->szText, pszText, SBalloonTip::TEXT_CHARS);
        pTip->ti.lpszText = pTip->szText;
        ::SendMessageW(pTip->hTip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&pTip->ti));
    }
    // A -1 in either coordinate selects the cursor position, so x = 200 with y = -1 drops the 200
    // too.
    if (x == -1 || y == -1) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        x = cursor.x + 15;
        y = cursor.y + 25;
    }
    ::SendMessageW(pTip->hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    ::SendMessageW(pTip->hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&pTip->ti));
    ::SetTimer(pTip->hTip, BALLOON_TIP_TIMER, nDurationMs, &BalloonTipTimerProc);
}

void CALLBACK BalloonTipTimerProc(HWND hWnd, UINT, UINT_PTR idEvent, DWORD)
{
    if (idEvent != BALLOON_TIP_TIMER)
        return;
    ::KillTimer(hWnd, BALLOON_TIP_TIMER);
    SBalloonTip* pTip = reinterpret_cast<SBalloonTip*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pTip)
        ::SendMessageW(hWnd, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&pTip->ti));
}
