#pragma once
// A visible top-level window with an edit control that holds the keyboard focus: the owner of a
// modal box in tests, which can tell whether the focus came back after the run. Owns both
// windows.
#include <windows.h>

class BoxOwner
{
public:
    explicit BoxOwner(const RECT& rc)
    {
        m_hWnd = CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                                 rc.bottom - rc.top, NULL, NULL, NULL, NULL);
        m_hEdit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, m_hWnd, NULL, NULL, NULL);
        SetForegroundWindow(m_hWnd);
        SetFocus(m_hEdit);
    }
    ~BoxOwner() { DestroyWindow(m_hWnd); }
    BoxOwner(const BoxOwner&) = delete;
    BoxOwner& operator=(const BoxOwner&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    HWND Edit() const { return m_hEdit; }

private:
    HWND m_hWnd;
    HWND m_hEdit;
};
