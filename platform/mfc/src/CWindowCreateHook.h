// Attaches a window to its CWnd as Windows creates it, before its first message (WM_NCCREATE,
// WM_CREATE, WM_INITDIALOG reach the object's map), by a CBT hook on the creating thread.
//
// Hook(pWnd) names the object for the thread's next window; the hook is installed while at
// least one creation is pending on the thread and removed when the last one is done. Nested
// creations (a child made inside OnCreate) each name their own object after the outer window
// was attached.
#pragma once
#include "QxMfcBase.h"

class CWnd;

class CWindowCreateHook
{
public:
    static void Hook(CWnd* pWnd);
    // FALSE when no window was attached to the object named by Hook.
    static BOOL Unhook();

    // Makes pWnd the owner of hWnd and routes hWnd's messages through AfxWndProc.
    static void AttachAndSubclass(CWnd* pWnd, HWND hWnd);

private:
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam);
};
