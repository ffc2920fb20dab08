#include "uitest/NotificationArea.h"

#include <shellapi.h>

namespace uitest {

namespace {
const wchar_t kTrayClass[] = L"Shell_TrayWnd";
}

MissingNotificationArea::MissingNotificationArea()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = kTrayClass;
    ::RegisterClassW(&wc);
    // Topmost and last made: above the shell's own area in the order the search takes.
    m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTrayClass, NULL, WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                               wc.hInstance, NULL);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MissingNotificationArea::~MissingNotificationArea()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    ::UnregisterClassW(kTrayClass, ::GetModuleHandleW(NULL));
}

bool MissingNotificationArea::InPlace() const
{
    return m_hWnd && ::FindWindowExW(NULL, NULL, kTrayClass, NULL) == m_hWnd;
}

void MissingNotificationArea::Arrive()
{
    ::DestroyWindow(m_hWnd);
    m_hWnd = NULL;
    ::SendNotifyMessageW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

LRESULT CALLBACK MissingNotificationArea::WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_COPYDATA) {
        if (auto* pThis = reinterpret_cast<MissingNotificationArea*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA)))
            ++pThis->m_nRefused;
        return FALSE;
    }
    return ::DefWindowProcW(hWnd, nMessage, wParam, lParam);
}

bool HasTrayIcon(HWND hWnd, UINT nID)
{
    // A change of nothing is taken only for an icon the area holds.
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = hWnd;
    nid.uID = nID;
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

} // namespace uitest
