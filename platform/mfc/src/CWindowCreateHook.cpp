/*
 * Catches a window at the moment of its creation and binds it to the object waiting for it. Hook
 * and Unhook bracket one creation call, and CbtProc does the binding in between. All three share
 * t_hook, which can be thread-local because the hook is set for the current thread only.
 */
#include "CWindowCreateHook.h"
#include "CWnd.h"

namespace
{
struct HookState
{
    HHOOK hHook = NULL;
    int nDepth = 0;
    CWnd* pWndInit = NULL;
};
thread_local HookState t_hook;

// Windows the system makes for the thread on the side (input method windows) while the
// creation we wait for runs.
bool IsSystemSideWindow(HWND hWnd)
{
    wchar_t szClass[32];
    if (::GetClassNameW(hWnd, szClass, 32) == 0)
        return false;
    return lstrcmpiW(szClass, L"IME") == 0 || lstrcmpiW(szClass, L"MSCTFIME UI") == 0;
}
} // namespace

void CWindowCreateHook::Hook(CWnd* pWnd)
{
    if (t_hook.hHook == NULL)
        t_hook.hHook = ::SetWindowsHookExW(WH_CBT, &CWindowCreateHook::CbtProc, NULL, ::GetCurrentThreadId());
    t_hook.nDepth++;
    t_hook.pWndInit = pWnd;
}

BOOL CWindowCreateHook::Unhook()
{
    // CbtProc clears pWndInit when it attaches, so a pointer still set means no window came.
    BOOL bAttached = t_hook.pWndInit == NULL;
    t_hook.pWndInit = NULL;
    if (--t_hook.nDepth <= 0 && t_hook.hHook != NULL)
    {
        ::UnhookWindowsHookEx(t_hook.hHook);
        t_hook.hHook = NULL;
        t_hook.nDepth = 0;
    }
    return bAttached;
}

void CWindowCreateHook::AttachAndSubclass(CWnd* pWnd, HWND hWnd)
{
    pWnd->Attach(hWnd);
    pWnd->PreSubclassWindow();
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    if (pfnOld != &AfxWndProc)
        pWnd->m_pfnSuper = pfnOld;
}

LRESULT CALLBACK CWindowCreateHook::CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && t_hook.pWndInit != NULL && !IsSystemSideWindow((HWND)wParam))
    {
        CWnd* pWnd = t_hook.pWndInit;
        // Cleared first, so a window created from PreSubclassWindow is not bound to the same
        // object.
        t_hook.pWndInit = NULL;
        AttachAndSubclass(pWnd, (HWND)wParam);
    }
    return ::CallNextHookEx(t_hook.hHook, nCode, wParam, lParam);
}
