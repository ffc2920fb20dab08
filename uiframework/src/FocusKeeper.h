#pragma once
// Remembers the window with the keyboard focus and gives the focus back to it when the scope
// ends, if that window still exists (a modal box's run takes the focus away from its owner).
#include <windows.h>

class CFocusKeeper
{
public:
    CFocusKeeper() : m_hWnd(::GetFocus()) {}
    ~CFocusKeeper()
    {
        if (m_hWnd && ::IsWindow(m_hWnd))
            ::SetFocus(m_hWnd);
    }
    CFocusKeeper(const CFocusKeeper&) = delete;
    CFocusKeeper& operator=(const CFocusKeeper&) = delete;

private:
    HWND m_hWnd;
};
