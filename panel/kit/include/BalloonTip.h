#pragma once
// The main dialog's balloon tip: one tracking tooltip through which every page shows a short
// notice at a screen point for a few seconds. A new notice while one is shown moves and retexts
// the tip and runs its own full time.
//
// Ownership: the main dialog owns the record and creates the tip once (CreateBalloonTip); the
// tooltip window is a child of the dialog's and goes with it. The text is referenced, not copied:
// callers pass texts that outlive the tip. UI thread only; the timer runs on the tip's thread.
#include <windows.h>
#include <commctrl.h>

struct SBalloonTip
{
    TOOLINFOW ti;
    HWND hTip;
};

enum { BALLOON_TIP_TIMER = 10231 };

// Creates the tooltip window owned by hOwner and fills the record.
BOOL CreateBalloonTip(HWND hOwner, HINSTANCE hInstance, SBalloonTip* pTip);
// Shows the tip with its tail at the screen point (x, y) for nDurationMs; with x or y -1 at the
// cursor moved by (15, 25). pszText null keeps the text shown last.
void ShowBalloonTip(LPCWSTR pszText, int y, SBalloonTip* pTip, int x, UINT nDurationMs);
// Hides the tip when its time is up.
void CALLBACK BalloonTipTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
