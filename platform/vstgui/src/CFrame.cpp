/*
 * Shows views in a child window of the given parent and deletes them along with itself. The window
 * procedure finds the frame through the window's user data and passes messages to handle, which
 * paints the views in the order they were added and offers a press to the topmost one under the
 * cursor. A view that accepts the press is kept in m_mouseView, with the mouse captured, until
 * release or loss of capture.
 */
#include "CFrame.h"

#include <windowsx.h>

namespace VSTGUI {

namespace {

const wchar_t kFrameClass[] = L"QX47VstguiFrame";
// Frames alive in this module: the window class lives exactly as long as one does, so that a
// library unloaded and loaded again never finds a class pointing at its old code.
int g_frameCount = 0;

bool RegisterFrameClass(WNDPROC proc)
{
    if (g_frameCount > 0)
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = CBitmap::kitModule();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    wc.lpszClassName = kFrameClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CPoint PointOf(LPARAM lParam)
{
    // The coordinates are signed: during a capture the cursor may be left of or above the window,
    // giving negative values.
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

} // namespace

CFrame::CFrame(const CRect& size, void* parentWindow) : m_size(size)
{
    HWND parent = static_cast<HWND>(parentWindow);
    if (!parent || !IsWindow(parent) || !RegisterFrameClass(&CFrame::windowProc))
        return;
    ++g_frameCount;
    // The last argument hands this frame to windowProc, which stores it on WM_NCCREATE.
    m_window = CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                               size.left, size.top, size.width(), size.height(), parent, nullptr,
                               CBitmap::kitModule(), this);
}

CFrame::~CFrame()
{
    // The window goes while the views still exist. Its WM_NCDESTROY unhooks the frame, so no
    // message can reach a view being deleted.
    if (m_window)
        DestroyWindow(m_window);
    m_mouseView = nullptr;
    for (CView* view : m_views)
        delete view;
    if (g_frameCount > 0 && --g_frameCount == 0)
        UnregisterClassW(kFrameClass, CBitmap::kitModule());
}

void CFrame::addView(CView* view)
{
    if (!view)
        return;
    // Set before invalid(), which does nothing for a view without a frame.
    view->setFrame(this);
    m_views.push_back(view);
    view->invalid();
}

void CFrame::invalidRect(const CRect& r)
{
    if (!m_window)
        return;
    RECT rc{(LONG)r.left, (LONG)r.top, (LONG)r.right, (LONG)r.bottom};
    InvalidateRect(m_window, &rc, FALSE);
}

void CFrame::paint(HDC target)
{
    // Drawn off screen first, so the sliders never flicker while dragged.
    int w = m_size.width(), h = m_size.height();
    HDC buffer = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ old = SelectObject(buffer, bitmap);
    {
        // The inner scope ends the context before the buffer is deleted, because its destructor
        // still selects the old font into it.
        CDrawContext context(buffer);
        context.setFillColor(CColor{m_background.red, m_background.green, m_background.blue, 0xFF});
        context.fillRect(CRect(0, 0, w, h));
        for (CView* view : m_views)
            view->draw(&context);
    }
    BitBlt(target, 0, 0, w, h, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
}

CView* CFrame::viewAt(const CPoint& where) const
{
    // Searched backwards, as views added later are painted over earlier ones.
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it)
        if ((*it)->getViewSize().pointInside(where))
            return *it;
    return nullptr;
}

LRESULT CALLBACK CFrame::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto frame = reinterpret_cast<CFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // While CreateWindowExW is still running, m_window is not yet set, so messages sent during
    // creation take the default path.
    if (frame && frame->m_window == window)
        return frame->handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CFrame::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_window, &ps);
        paint(dc);
        EndPaint(m_window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // Answers that erasing is done; paint covers the whole area itself.
        return 1;
    // With CS_DBLCLKS the second of two quick presses arrives as a double click, so it is treated
    // as a press too.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        CPoint where = PointOf(lParam);
        CView* view = viewAt(where);
        // The topmost view under the cursor may decline; the ones beneath it are not asked.
        if (view && view->onMouseDown(where)) {
            m_mouseView = view;
            SetCapture(m_window);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_mouseView)
            m_mouseView->onMouseMoved(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (m_mouseView) {
            // ReleaseCapture sends WM_CAPTURECHANGED at once, which clears m_mouseView; the local
            // copy keeps the view for onMouseUp.
            CView* view = m_mouseView;
            m_mouseView = nullptr;
            ReleaseCapture();
            view->onMouseUp(PointOf(lParam));
        }
        return 0;
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the drag ends without onMouseUp.
        m_mouseView = nullptr;
        return 0;
    case WM_NCDESTROY: {
        // The parent may go first; the frame then has no window left to destroy.
        HWND window = m_window;
        // The local handle serves DefWindowProcW after m_window is cleared.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_window = nullptr;
        m_mouseView = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace VSTGUI
