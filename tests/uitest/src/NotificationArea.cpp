#include "uitest/NotificationArea.h"

#include <shellapi.h>

namespace uitest {

namespace {
const wchar_t kTrayClass[] = L"Shell_TrayWnd";

// The stand-in's window: topmost and last made, above the shell's own area in the order the search
// takes.
HWND CreateAreaWindow(WNDPROC pfnProc, void* pStandIn)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = kTrayClass;
    ::RegisterClassW(&wc);
    // The user data is set only after this returns, so messages sent during creation find no
    // object; both window procedures allow for that.
    const HWND hWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTrayClass, NULL, WS_POPUP, 0, 0, 1, 1, NULL,
                                       NULL, wc.hInstance, NULL);
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pStandIn));
    return hWnd;
}

// The order matters: a class cannot be unregistered while a window of it exists. A NULL window, as
// after Arrive, skips only the first step.
void DestroyAreaWindow(HWND hWnd)
{
    if (hWnd)
        ::DestroyWindow(hWnd);
    ::UnregisterClassW(kTrayClass, ::GetModuleHandleW(NULL));
}

bool IsAreaInPlace(HWND hWnd) { return hWnd && ::FindWindowExW(NULL, NULL, kTrayClass, NULL) == hWnd; }
} // namespace

MissingNotificationArea::MissingNotificationArea() : m_hWnd(CreateAreaWindow(WndProc, this)) {}

MissingNotificationArea::~MissingNotificationArea() { DestroyAreaWindow(m_hWnd); }

bool MissingNotificationArea::InPlace() const { return IsAreaInPlace(m_hWnd); }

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
        // FALSE tells the sender that the icon call was not taken.
        return FALSE;
    }
    return ::DefWindowProcW(hWnd, nMessage, wParam, lParam);
}

HoldingNotificationArea::HoldingNotificationArea() : m_hWnd(CreateAreaWindow(WndProc, this)) {}

HoldingNotificationArea::~HoldingNotificationArea() { DestroyAreaWindow(m_hWnd); }

bool HoldingNotificationArea::InPlace() const { return IsAreaInPlace(m_hWnd); }

// Removals count for this owner only, from zero at each call; steps already set are left as they
// are.
void HoldingNotificationArea::Watch(HWND hOwner)
{
    m_hOwner = hOwner;
    m_nRemovals = 0;
}

// Every icon is taken. The icon call comes as the data's kind, its owner as the sender's window.
LRESULT CALLBACK HoldingNotificationArea::WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    auto* pThis = reinterpret_cast<HoldingNotificationArea*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (nMessage != WM_COPYDATA || !pThis)
        return ::DefWindowProcW(hWnd, nMessage, wParam, lParam);
    const auto* pData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (pData && pData->dwData == NIM_DELETE && reinterpret_cast<HWND>(wParam) == pThis->m_hOwner)
        pThis->OnRemoval();
    return TRUE;
}

void HoldingNotificationArea::OnRemoval()
{
    ++m_nRemovals;
    if (!m_Steps)
        return;
    // The steps are taken out and the member emptied before they run, so a second removal that
    // arrives while they run is counted but does not start them again.
    const std::function<void()> steps = std::move(m_Steps);
    m_Steps = nullptr;
    m_bHeld = true;
    // Runs inside the handling of WM_COPYDATA: the sender's call does not return until the steps
    // have ended.
    steps();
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

// The class names are those of Wine's X11 driver; where no such tray window exists the list is
// empty. Hidden icons are left out.
std::vector<HWND> ShownTrayIcons()
{
    std::vector<HWND> icons;
    for (HWND hTray = ::FindWindowExW(NULL, NULL, L"__winex11_standalone_tray", NULL); hTray;
         hTray = ::FindWindowExW(NULL, hTray, L"__winex11_standalone_tray", NULL))
        for (HWND hIcon = ::FindWindowExW(hTray, NULL, L"__winex11_tray_icon", NULL); hIcon;
             hIcon = ::FindWindowExW(hTray, hIcon, L"__winex11_tray_icon", NULL))
            if (::IsWindowVisible(hIcon))
                icons.push_back(hIcon);
    return icons;
}

} // namespace uitest
