// A thread of the framework.
//
// Worker threads: AfxBeginThread(pfn, param, ...) runs pfn(param) on a new thread and returns
// its CWinThread. With CREATE_SUSPENDED the thread waits for ResumeThread, which leaves the
// caller time to clear m_bAutoDelete. With m_bAutoDelete TRUE (the default) the object deletes
// itself (closing m_hThread) when the thread ends, so the caller must not touch it after the
// thread may have ended; with FALSE the caller deletes it, typically after waiting on m_hThread.
//
// The application object (CWinApp) is a CWinThread whose Run is the message loop.
#pragma once
#include "CCmdTarget.h"

class CWnd;
class CException;

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class QXMFC_API CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    DWORD SuspendThread();
    DWORD ResumeThread();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    operator HANDLE() const { return m_hThread; }

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();                                 // the message loop
    // Offers a message to the windows from its target up to the main window, then to the main
    // window; TRUE when one of them took it (it is then neither translated nor dispatched).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // Idle work while the queue is empty: lCount 0 and up; answers whether more work is left.
    // The framework's own work (freeing temporary window, DC and GDI objects) is done at lCount 1.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // A handler of a window of this thread threw e (deleted by the caller); answers the message's
    // result. Reports the error to the user, except CUserException (already told).
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual CWnd* GetMainWnd();
    virtual void Delete();                             // deletes this when m_bAutoDelete

    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    DWORD m_nThreadID;

    // Worker-thread start-up data.
    LPVOID m_pThreadParams;
    AFX_THREADPROC m_pfnThreadProc;

protected:
    MSG m_msgCur;

private:
    static unsigned __stdcall ThreadEntry(void* pThis);
};

QXMFC_API CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                            int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                            DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Reports an exception that left a window's handler (through the thread's
// ProcessWndProcException when the thread has a CWinThread) and answers the message's result.
QXMFC_API LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg);
// The result a message gets when its handler failed: -1 for WM_CREATE, a validated WM_PAINT.
QXMFC_API LRESULT AFXAPI AfxAnswerAfterException(const MSG* pMsg);

// Ends the calling framework thread (from inside its function) with nExitCode; deletes its
// CWinThread when bDelete and m_bAutoDelete.
[[noreturn]] QXMFC_API void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The CWinThread of the calling thread (the application object on the main thread), or NULL.
QXMFC_API CWinThread* AFXAPI AfxGetThread();
