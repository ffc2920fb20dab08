/*
 * Free functions that programs call for debug output, message boxes and the start and end of OLE.
 * Assertion and trace text is cut to a fixed buffer and goes to the debugger; prompts given as
 * text or as a resource id meet in one message box call.
 */
#include "AfxHelpers.h"
#include "ModalLoop.h"
#include "CWinApp.h"
#include "CWnd.h"
#include <stdio.h>
#include <stdarg.h>
#include <ole2.h>
#include <commctrl.h>

void AFXAPI AfxAssertFailed(const char* pszFile, int nLine)
{
    char szMessage[512];
    _snprintf(szMessage, sizeof(szMessage) - 1, "Assertion failed: %s(%d)\n", pszFile, nLine);
    szMessage[sizeof(szMessage) - 1] = 0;
    OutputDebugStringA(szMessage);
    // Without a debugger the program carries on after the message.
    if (IsDebuggerPresent())
        DebugBreak();
}

void AFX_CDECL AfxTrace(LPCTSTR pszFormat, ...)
{
    wchar_t szBuffer[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szBuffer, 1023, pszFormat, args);
    va_end(args);
    szBuffer[1023] = 0;
    OutputDebugStringW(szBuffer);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* pOwner = CWnd::GetSafeOwner(NULL, NULL);
    // With no owner window found, the thread's active window is used, so the box still blocks the
    // right one.
    HWND hOwner = pOwner != NULL ? pOwner->m_hWnd : ::GetActiveWindow();
    return CModalLoop::ShowMessageBox(hOwner, lpszText, AfxGetAppName(), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    CString strPrompt;
    strPrompt.LoadString(nIDPrompt);
    return AfxMessageBox(strPrompt, nType);
}

BOOL AFXAPI AfxOleInit()
{
    // S_FALSE, for a thread already initialized, also counts as success.
    return SUCCEEDED(OleInitialize(NULL));
}

void AFXAPI AfxOleTerm(BOOL bJustRevoke)
{
    if (!bJustRevoke)
        OleUninitialize();
}

void AFXAPI AfxEnableControlContainer()
{
}

void AFXAPI AfxInitCommonControls()
{
    static const BOOL s_bDone = [] {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        return ::InitCommonControlsEx(&init);
    }();
    (void)s_bDone;
}
