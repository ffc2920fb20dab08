// A program built on the framework's application object, started by AppProgramTest:
//   QxMfcTestProgram.exe <exit code> <report file>
// It makes a main window with a child, posts keys to them, lets the message loop and its idle
// work run, closes the main window from idle, and writes what it saw into the report file; the
// exit code must come back as the process's.
#include "QxMfc.h"
#include <stdio.h>
#include <wchar.h>

namespace
{
class CMainWnd : public CWnd
{
public:
    CWnd m_child;
    int m_nKeysTaken = 0;
    int m_nChildKeys = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Keys for the child pass here first on their way up the window chain.
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F3)
        {
            m_nKeysTaken++;
            return TRUE;
        }
        return CWnd::PreTranslateMessage(pMsg);
    }
};

class CChildWnd : public CWnd
{
public:
    int* m_pKeys = NULL;

protected:
    afx_msg void OnKeyDown(UINT, UINT, UINT) { (*m_pKeys)++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChildWnd, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CTestProgramApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        wchar_t* pRest = NULL;
        m_nExitCode = (int)wcstol(m_lpCmdLine, &pRest, 10);
        while (*pRest == L' ')
            pRest++;
        lstrcpynW(m_szReport, pRest, 260);
        if (m_szReport[0] == 0)
            return FALSE;
        m_pMain = new CMainWnd;
        if (!m_pMain->CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL))
            return FALSE;
        m_child.m_pKeys = &m_pMain->m_nChildKeys;
        m_child.Create(NULL, L"child", WS_VISIBLE, CRect(0, 0, 50, 50), m_pMain, 1);
        m_pMainWnd = m_pMain;
        CWnd::FromHandle(::GetDesktopWindow());   // a temporary object for idle to free
        AfxGetWindowMapCounts(NULL, &m_nTempsAtStart);
        m_child.PostMessage(WM_KEYDOWN, VK_F3, 1);   // taken by the main window on the way up
        m_child.PostMessage(WM_KEYDOWN, VK_F4, 1);   // reaches the child's handler
        return TRUE;
    }

    BOOL OnIdle(LONG lCount) override
    {
        BOOL bMore = CWinApp::OnIdle(lCount);
        if (!bMore && !m_bClosing && m_pMain->m_nChildKeys > 0)
        {
            AfxGetWindowMapCounts(NULL, &m_nTempsAfterIdle);
            m_bClosing = true;
            m_pMain->DestroyWindow();   // the main window's end ends the message loop
        }
        return bMore;
    }

    int ExitInstance() override
    {
        FILE* pFile = m_pMain != NULL ? _wfopen(m_szReport, L"w") : NULL;
        if (pFile != NULL)
        {
            fprintf(pFile, "taken=%d child=%d temps=%d/%d main=%s\n", m_pMain->m_nKeysTaken, m_pMain->m_nChildKeys,
                    (int)m_nTempsAtStart, (int)m_nTempsAfterIdle, m_pMainWnd == NULL ? "cleared" : "left");
            fclose(pFile);
        }
        delete m_pMain;
        CWinApp::ExitInstance();
        return m_nExitCode;
    }

private:
    CMainWnd* m_pMain = NULL;
    CChildWnd m_child;
    int m_nExitCode = 0;
    wchar_t m_szReport[260] = {};
    INT_PTR m_nTempsAtStart = -1;
    INT_PTR m_nTempsAfterIdle = -1;
    bool m_bClosing = false;
};

CTestProgramApp theApp;
} // namespace

IMPLEMENT_QXMFC_WINMAIN()
