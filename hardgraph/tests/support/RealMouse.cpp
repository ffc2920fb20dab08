/*
 * Sends input through the system and waits until its effect shows, so calls can follow one another
 * without sleeps. Moves and buttons note what the canvas has received, send, then wait for
 * something newer; where another window takes the input, the pointer position or button state
 * decides instead. The place and time of the last left press are kept so that separate presses do
 * not merge into a double click.
 */
#include "RealMouse.h"
#include "uitest/MessagePump.h"

namespace
{
void SendMouse(DWORD dwFlags, POINT ptScreen = POINT{0, 0})
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE)
    {
        // Absolute input runs from 0 to 65535 across the primary screen: at a width of 1920, x
        // 1919 becomes 65535 and x 960 becomes 32784.
        input.mi.dx = (LONG)(ptScreen.x * 65535LL / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        input.mi.dy = (LONG)(ptScreen.y * 65535LL / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    }
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof(input));
}
} // namespace

bool CRealMouse::MoveTo(POINT ptScreen)
{
    POINT ptNow;
    ::GetCursorPos(&ptNow);
    if (ptNow.x == ptScreen.x && ptNow.y == ptScreen.y)
        return true;   // already there: no move to wait for
    // Counted before sending, so an older move to the same point cannot end the wait.
    const size_t nBefore = m_Host.MouseEvents().size();
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ptScreen);
    return uitest::WaitFor([&] {
        POINT pt;
        ::GetCursorPos(&pt);
        if (pt.x != ptScreen.x || pt.y != ptScreen.y)
            return false;
        // With another window at this point the canvas gets no move, so the pointer position is
        // enough.
        if (::WindowFromPoint(ptScreen) != m_Host.CanvasWnd())
            return true;
        const std::vector<SMouseEvent>& events = m_Host.MouseEvents();
        for (size_t i = nBefore; i < events.size(); ++i)
        {
            const POINT at = m_Host.ScreenOfCanvas(events[i].point);
            if (events[i].nMsg == WM_MOUSEMOVE && at.x == ptScreen.x && at.y == ptScreen.y)
                return true;
        }
        return false;
    });
}

bool CRealMouse::MoveToCanvas(POINT ptCanvas)
{
    return MoveTo(m_Host.ScreenOfCanvas(ptCanvas));
}

bool CRealMouse::DragToCanvas(POINT ptCanvas)
{
    POINT ptNow;
    ::GetCursorPos(&ptNow);
    const POINT ptEnd = m_Host.ScreenOfCanvas(ptCanvas);
    const int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
    {
        // Each point is worked out from the start, so rounding does not add up: from x 100 to 110
        // the moves go to 102, 105, 107 and 110.
        const POINT pt = {ptNow.x + (ptEnd.x - ptNow.x) * i / kSteps, ptNow.y + (ptEnd.y - ptNow.y) * i / kSteps};
        if (!MoveTo(pt))
            return false;
    }
    return true;
}

bool CRealMouse::Button(DWORD dwFlags, UINT nMsg)
{
    POINT pt;
    ::GetCursorPos(&pt);
    // Looked up before sending, as handling the button could change which window lies under the
    // pointer.
    const bool bOnCanvas = ::WindowFromPoint(pt) == m_Host.CanvasWnd();
    const int nBefore = m_Host.CountEvents(nMsg);
    SendMouse(dwFlags);
    if (!bOnCanvas)
    {
        // The strip or another window takes it: wait for the button state to settle.
        const int vk = (dwFlags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP)) ? VK_LBUTTON : VK_RBUTTON;
        const bool bDown = (dwFlags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN)) != 0;
        return uitest::WaitFor([&] {
            uitest::PumpPending();
            return (::GetAsyncKeyState(vk) < 0) == bDown;
        });
    }
    return uitest::WaitFor([&] { return m_Host.CountEvents(nMsg) > nBefore; });
}

void CRealMouse::WaitOutDoubleClick()
{
    POINT pt;
    ::GetCursorPos(&pt);
    if (abs(pt.x - m_ptLastDown.x) > ::GetSystemMetrics(SM_CXDOUBLECLK) ||
        abs(pt.y - m_ptLastDown.y) > ::GetSystemMetrics(SM_CYDOUBLECLK))
        return;
    const DWORD dwSince = m_dwLastDown;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    uitest::WaitFor([&] { return ::GetTickCount() - dwSince > ::GetDoubleClickTime() + 50; });
}

bool CRealMouse::LeftDown()
{
    // Without this, a press close to the last one would arrive as WM_LBUTTONDBLCLK and the wait
    // for WM_LBUTTONDOWN would fail.
    WaitOutDoubleClick();
    const bool bDone = Button(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN);
    ::GetCursorPos(&m_ptLastDown);
    // Taken after the press was handled, so the next wait errs on the long side.
    m_dwLastDown = ::GetTickCount();
    return bDone;
}
bool CRealMouse::LeftUp() { return Button(MOUSEEVENTF_LEFTUP, WM_LBUTTONUP); }
bool CRealMouse::RightDown() { return Button(MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN); }
bool CRealMouse::RightUp() { return Button(MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP); }

bool CRealMouse::Click(POINT ptCanvas)
{
    return MoveToCanvas(ptCanvas) && LeftDown() && LeftUp();
}

bool CRealMouse::DoubleClick(POINT ptCanvas)
{
    if (!MoveToCanvas(ptCanvas))
        return false;
    WaitOutDoubleClick();
    const int nBefore = m_Host.CountEvents(WM_LBUTTONDBLCLK);
    // Sent without waits between them, so handling the first click cannot stretch the pair past
    // the double-click time.
    for (DWORD dwFlags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP})
        SendMouse(dwFlags);
    ::GetCursorPos(&m_ptLastDown);
    m_dwLastDown = ::GetTickCount();
    // The double click arrives with the second press, so the release is waited for as well.
    return uitest::WaitFor([&] { return m_Host.CountEvents(WM_LBUTTONDBLCLK) > nBefore && (::GetAsyncKeyState(VK_LBUTTON) >= 0); });
}

void CRealMouse::WithKey(UINT vk, const std::function<void()>& fn)
{
    BYTE saved[256], held[256];
    ::GetKeyboardState(saved);
    memcpy(held, saved, sizeof(held));
    // The high bit means down; for Shift and Control the left key is set too, so code asking for
    // either sees it.
    held[vk] |= 0x80;
    if (vk == VK_SHIFT)
        held[VK_LSHIFT] |= 0x80;
    if (vk == VK_CONTROL)
        held[VK_LCONTROL] |= 0x80;
    ::SetKeyboardState(held);
    fn();
    ::SetKeyboardState(saved);
}

namespace
{
bool SendKeyAndWait(UINT vk, bool bDown)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = (WORD)vk;
    input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
    return ::SendInput(1, &input, sizeof(input)) == 1 &&
           uitest::WaitFor([&] { return (::GetAsyncKeyState((int)vk) < 0) == bDown; });
}
} // namespace

bool CRealMouse::WithKeyOnKeyboard(UINT vk, const std::function<void()>& fn)
{
    const bool bDown = SendKeyAndWait(vk, true);
    if (bDown)
        fn();
    // The release is sent even if the press was not confirmed, so the key does not stay down after
    // the call.
    return SendKeyAndWait(vk, false) && bDown;
}

void CRealMouse::Park()
{
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
}
