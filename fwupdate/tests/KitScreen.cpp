/*
 * Injects mouse input into the system queue and reads colours back from window captures. Presses
 * carry no position, so a test moves the pointer first; pixel reads shift client points into the
 * captured picture.
 */
#include "KitScreen.h"

namespace kittest {

void SendMouseMove(POINT ptScreen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute moves run from 0 to 65535 across the primary screen, so the last pixel must map to
    // 65535: at 1280 wide, x 1275 gives 65330.
    input.mi.dx = (LONG)(ptScreen.x * 65535LL / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = (LONG)(ptScreen.y * 65535LL / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}

void MoveMouseTo(POINT ptScreen)
{
    SendMouseMove(ptScreen);
    // SendInput only queues the move, so the cursor is polled until it arrives.
    uitest::WaitFor([&] {
        POINT pt;
        ::GetCursorPos(&pt);
        return pt.x == ptScreen.x && pt.y == ptScreen.y;
    });
}

void MoveMouseTo(CWnd& wnd, CPoint ptClient)
{
    wnd.ClientToScreen(&ptClient);
    MoveMouseTo(POINT{ptClient.x, ptClient.y});
}

namespace {

void SendButton(DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof(input));
}

} // namespace

void PressLeft()
{
    SendButton(MOUSEEVENTF_LEFTDOWN);
}

void ReleaseLeft()
{
    SendButton(MOUSEEVENTF_LEFTUP);
}

COLORREF ScreenPixel(CWnd& wnd, CPoint ptClient)
{
    const uitest::PngImage shot = uitest::CaptureWindow(wnd.m_hWnd);
    CRect rcWindow;
    wnd.GetWindowRect(&rcWindow);
    // The capture starts at the window's corner, not the client area's, hence the detour through
    // screen coordinates.
    wnd.ClientToScreen(&ptClient);
    return shot.GetPixel(ptClient.x - rcWindow.left, ptClient.y - rcWindow.top);
}

bool HasInk(CWnd& wnd, const CRect& rcClient, COLORREF color)
{
    const uitest::PngImage shot = uitest::CaptureWindow(wnd.m_hWnd);
    CRect rcWindow;
    wnd.GetWindowRect(&rcWindow);
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    const int dx = origin.x - rcWindow.left, dy = origin.y - rcWindow.top;
    // Right and bottom are exclusive; an empty rectangle yields false.
    for (int y = rcClient.top; y < rcClient.bottom; ++y)
        for (int x = rcClient.left; x < rcClient.right; ++x)
            if (shot.GetPixel(x + dx, y + dy) == color)
                return true;
    return false;
}

} // namespace kittest
