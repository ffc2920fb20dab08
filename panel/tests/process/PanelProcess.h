#pragma once
// A Strovane.exe process started by a test from a program folder with arguments, and its
// top-level windows; ended by the test if it still runs at the end.
#include <windows.h>

#include <cstdio>
#include <string>

#include "testsupport/WaitFor.h"

const DWORD kStartBoundMs = 30000;

class CPanelProcess
{
public:
    CPanelProcess(const std::wstring& folder, const std::wstring& arguments)
    {
        std::wstring command = L"\"" + folder + L"\\Strovane.exe\" " + arguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = ::CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &m_pi) != FALSE;
        // The failed assertion on Started() alone cannot say why the system refused the start.
        if (!m_bStarted)
            fwprintf(stderr, L"The panel could not be started (%ls): error %lu\n", command.c_str(), ::GetLastError());
    }
    ~CPanelProcess()
    {
        if (!m_bStarted)
            return;
        if (!Ended())
            ::TerminateProcess(m_pi.hProcess, 1);
        ::WaitForSingleObject(m_pi.hProcess, kStartBoundMs);
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_bStarted; }
    bool Ended() const { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }
    bool WaitEnded() const { return ::WaitForSingleObject(m_pi.hProcess, kStartBoundMs) == WAIT_OBJECT_0; }
    // Ends the process at once, as a crash or the task manager does.
    bool Kill() const { return ::TerminateProcess(m_pi.hProcess, 1) && WaitEnded(); }
    // The program's thread waits for input: its start is over.
    bool WaitIdle() const { return ::WaitForInputIdle(m_pi.hProcess, kStartBoundMs) == 0; }
    DWORD Id() const { return m_pi.dwProcessId; }
    // A top-level window of this process with the class (null: any) and title (null: any).
    HWND Window(const wchar_t* pszClass, const wchar_t* pszTitle) const
    {
        SSearch search = {m_pi.dwProcessId, pszClass, pszTitle, NULL};
        ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // A visible top-level window of this process with the class (null: any), or null.
    HWND VisibleWindow(const wchar_t* pszClass) const
    {
        SSearch search = {m_pi.dwProcessId, pszClass, NULL, NULL};
        ::EnumWindows(&MatchVisible, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    bool AnyWindowVisible() const { return VisibleWindow(NULL) != NULL; }
    HWND WaitWindow(const wchar_t* pszClass, const wchar_t* pszTitle) const
    {
        HWND hWnd = NULL;
        WaitFor([&] { return (hWnd = Window(pszClass, pszTitle)) != NULL || Ended(); }, kStartBoundMs);
        return hWnd;
    }

private:
    struct SSearch
    {
        DWORD pid;
        const wchar_t* cls;
        const wchar_t* title;
        HWND found;
    };
    static BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
    {
        SSearch& s = *reinterpret_cast<SSearch*>(lParam);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        wchar_t cls[64] = {}, title[64] = {};
        ::GetClassNameW(hWnd, cls, 64);
        ::GetWindowTextW(hWnd, title, 64);
        if (pid == s.pid && (!s.cls || !lstrcmpW(cls, s.cls)) && (!s.title || !lstrcmpW(title, s.title))) {
            s.found = hWnd;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK MatchVisible(HWND hWnd, LPARAM lParam)
    {
        SSearch& s = *reinterpret_cast<SSearch*>(lParam);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        wchar_t cls[64] = {};
        ::GetClassNameW(hWnd, cls, 64);
        if (pid == s.pid && ::IsWindowVisible(hWnd) && (!s.cls || !lstrcmpW(cls, s.cls))) {
            s.found = hWnd;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
};
