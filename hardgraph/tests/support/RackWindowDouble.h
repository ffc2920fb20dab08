#pragma once
// The rack window's stand-in for the plug-in window tests of both editors: a window of the
// shell's class that counts the toggles (1139) it is sent.
#include <windows.h>
#include <PluginWindowKit.h>

class CRackWindowDouble
{
public:
    CRackWindowDouble()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = CPluginWindowKit::kRackWindowClass;
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(0, CPluginWindowKit::kRackWindowClass, L"rack", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        s_nToggles = 0;
    }
    ~CRackWindowDouble() { ::DestroyWindow(m_hWnd); }
    CRackWindowDouble(const CRackWindowDouble&) = delete;
    CRackWindowDouble& operator=(const CRackWindowDouble&) = delete;
    HWND m_hWnd;
    static inline int s_nToggles = 0;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg == CPluginWindowKit::WM_RACK_TOGGLE)
            ++s_nToggles;
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    }
};
