/*
 * Creates a popup window without showing it and routes its messages back to the owning object. The
 * object's address travels through CreateWindowExW into the window's user data, where the window
 * procedure looks it up for each message.
 */
#include "TestHostWindow.h"

namespace {

const wchar_t kClassName[] = L"LumarelTestHost";

ATOM RegisterHostClass(WNDPROC proc)
{
    // A class name can be registered only once per process, so later windows reuse the first
    // registration.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
        wc.lpszClassName = kClassName;
        atom = RegisterClassW(&wc);
    }
    return atom;
}

} // namespace

TestHostWindow::TestHostWindow(int width, int height) : m_hWnd(NULL)
{
    RegisterHostClass(&WndProc);
    m_hWnd = CreateWindowExW(0, kClassName, L"", WS_POPUP, 40, 30, width, height, NULL, NULL,
                             GetModuleHandleW(NULL), this);
}

TestHostWindow::~TestHostWindow()
{
    if (IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

POINT TestHostWindow::ToScreen(int x, int y) const
{
    POINT pt = {x, y};
    ClientToScreen(m_hWnd, &pt);
    return pt;
}

LRESULT CALLBACK TestHostWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TestHostWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // self is still null for messages that arrive before WM_NCCREATE.
    if (msg == WM_NCLBUTTONDOWN && self) {
        self->m_ncDowns.push_back(wParam);
        // Passing the press on would let DefWindowProcW start a modal move or size loop and block
        // the test.
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
