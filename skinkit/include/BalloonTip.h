#pragma once
// The main dialog's balloon tip: one tracking tooltip through which every page shows a short
// notice at a screen point for a few seconds. A new notice while one is shown moves and retexts
// the tip and runs its own full time.
//
// Ownership: the main dialog owns the record and creates the tip once (CreateBalloonTip); the
// tooltip window is a child of the dialog's and goes with it. The record keeps its own copy of the
// text shown, so a caller may pass a text that goes before the tip does. UI thread only; the timer
// runs on the tip's thread.
#include <windows.h>
#include <commctrl.h>

struct SBalloonTip
{
    enum { TEXT_CHARS = 256 };
    TOOLINFOW ti;
    HWND hTip;
    wchar_t szText[TEXT_CHARS];  // what ti.lpszText points at once a text was shown
};

enum { BALLOON_TIP_TIMER = 10231 };

// Creates the tooltip window owned by hOwner and fills the record.
BOOL CreateBalloonTip(HWND hOwner, HINSTANCE hInstance, SBalloonTip* pTip);
// Shows the tip with its tail at the screen point (x, y) for nDurationMs; with x or y -1 at the
// cursor moved by (15, 25). pszText null keeps the text shown last.
void ShowBalloonTip(LPCWSTR pszText, int y, SBalloonTip* pTip, int x, UINT nDurationMs);
// Hides the tip when its time is up.
void CALLBACK BalloonTipTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
