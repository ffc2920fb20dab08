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
#include "CObject.h"

class CWnd;

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class QXMFC_API CWinThread : public CObject
{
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
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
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
// Ends the calling framework thread (from inside its function) with nExitCode; deletes its
// CWinThread when bDelete and m_bAutoDelete.
[[noreturn]] QXMFC_API void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The CWinThread of the calling thread (the application object on the main thread), or NULL.
QXMFC_API CWinThread* AFXAPI AfxGetThread();
