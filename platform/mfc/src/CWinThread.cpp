/*
 * Runs a worker function or a message loop on a thread and ties a CWinThread object to it.
 * AfxBeginThread makes the object, CreateThread starts the thread suspended, and ThreadEntry puts
 * the object into the thread's slot, where AfxGetThread finds it, before it chooses between the
 * worker function and InitInstance with Run. Run alternates OnIdle with PumpMessage, which leaves
 * the current message in m_msgCur, and ExitInstance takes the exit code from there. With
 * m_bAutoDelete set the object deletes itself when the thread ends, so a pointer held elsewhere is
 * good only until then.
 */
#include "CWinThread.h"
#include "ThreadSlots.h"
#include "CWnd.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CImageList.h"
#include "CUserException.h"
#include "AfxHelpers.h"
#include <process.h>
#include <string.h>

CWinThread::CWinThread()
    : m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(TRUE), m_hThread(NULL), m_nThreadID(0),
      m_pThreadParams(NULL), m_pfnThreadProc(NULL)
{
    // Zeroed so that ExitInstance answers 0 when InitInstance fails before a message was read.
    memset(&m_msgCur, 0, sizeof(m_msgCur));
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread()
{
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread()
{
    // The object owns the handle: a thread made by _beginthreadex does not close it when it ends.
    if (m_hThread != NULL)
        CloseHandle(m_hThread);
    // The destructor can run on a thread other than the object's own, whose slot names another
    // object; that slot must stay as it is.
    if (ThreadSlotGetWinThread() == this)
        ThreadSlotSetWinThread(NULL);
}

unsigned __stdcall CWinThread::ThreadEntry(void* pParam)
{
    CWinThread* pThread = (CWinThread*)pParam;
    // Set before the worker function or InitInstance runs, so AfxGetThread already answers inside
    // them.
    ThreadSlotSetWinThread(pThread);
    UINT nResult;
    if (pThread->m_pfnThreadProc != NULL)
    {
        nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    }
    else if (!pThread->InitInstance())
    {
        nResult = (UINT)pThread->ExitInstance();
    }
    else
    {
        nResult = (UINT)pThread->Run();
    }
    // From here on the object may be gone (auto-delete): touch nothing of it.
    ThreadSlotSetWinThread(NULL);
    pThread->Delete();
    return nResult;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // Always start suspended, so m_hThread and m_nThreadID are set before the thread runs.
    unsigned nThreadID = 0;
    // Only the suspend and stack reservation flags get through; other creation flags are dropped
    // by the mask.
    uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                                 (dwCreateFlags | CREATE_SUSPENDED) & (CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION),
                                 &nThreadID);
    if (h == 0)
        return FALSE;
    m_hThread = (HANDLE)h;
    m_nThreadID = nThreadID;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance() { return FALSE; }
// After Run, m_msgCur is the WM_QUIT message, so PostQuitMessage(3) makes this 3.
int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == NULL)
        return FALSE;   // thread messages have no window to offer them to
    CWnd* pMainWnd = GetMainWnd();
    HWND hWndMain = pMainWnd != NULL ? pMainWnd->m_hWnd : NULL;
    // The walk runs window code that may destroy the main window. That is why the test below first
    // compares the pointer with the map's entry for the saved handle, and calls through it only
    // when they still match.
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // A message for another top-level window (a modeless dialog) still reaches the main window.
    if (hWndMain != NULL && pMainWnd == CWnd::FromHandlePermanent(hWndMain) &&
        !::IsChild(hWndMain, pMsg->hwnd) && pMsg->hwnd != hWndMain)
        return pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        return TRUE;
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CImageList::DeleteTempMap();
    AfxDeleteTempGdiObjects();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Timers, paints and empty wake-ups come by themselves; idle work follows only what the user
    // did or what was posted.
    return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT && pMsg->message != 0x0118 &&
           pMsg->message != WM_NULL;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    // Answered before the message box opens: the box pumps messages, and a window still invalid
    // after a failed WM_PAINT would be painted, and fail, again behind it.
    LRESULT lResult = AfxAnswerAfterException(pMsg);
    if (e == NULL)
        AfxMessageBox(L"An unexpected error occurred.", MB_ICONSTOP);
    else if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONSTOP);
    return lResult;
}
CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd != NULL ? m_pActiveWnd : m_pMainWnd; }

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageW(&m_msgCur, NULL, 0, 0))
        return FALSE;   // WM_QUIT: m_msgCur.wParam holds the exit code
    if (!PreTranslateMessage(&m_msgCur))
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    LONG lIdleCount = 0;
    for (;;)
    {
        // Idle work runs while the queue is empty, until OnIdle says there is no more.
        MSG msg;
        // With the base OnIdle, an empty queue gives two calls: OnIdle(0) returns TRUE, OnIdle(1)
        // deletes the temporary objects and returns FALSE. PumpMessage then blocks until a message
        // comes.
        while (!::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE) && OnIdle(lIdleCount++))
        {
        }
        if (!PumpMessage())
            return ExitInstance();
        if (IsIdleMessage(&m_msgCur))
            lIdleCount = 0;
    }
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pfnThreadProc == NULL)
        return NULL;
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    // Suspended whatever the caller asked, so the priority is set before the thread runs. A caller
    // that wants to keep the object passes CREATE_SUSPENDED and clears m_bAutoDelete before
    // resuming.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
    {
        delete pThread;
        return NULL;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    // Ends the calling thread at once: ThreadEntry is not returned to, so its clean-up is repeated
    // here, and destructors of locals still on the stack do not run.
    CWinThread* pThread = ThreadSlotGetWinThread();
    ThreadSlotSetWinThread(NULL);
    if (pThread != NULL && bDelete)
        pThread->Delete();
    _endthreadex(nExitCode);
    for (;;)
    {
    }
}

CWinThread* AFXAPI AfxGetThread()
{
    return ThreadSlotGetWinThread();
}
