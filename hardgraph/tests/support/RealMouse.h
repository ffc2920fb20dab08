#pragma once
// Real mouse input through the display (SendInput): the pointer moves and the buttons go down
// and up as a person's would, and each call pumps this thread's messages until the canvas host
// has handled what it made (bounded), so a test reads the state right after. Any canvas host that
// tells where its window is and what it received can be driven.
#include <windows.h>
#include <functional>
#include <vector>

// One mouse message as the canvas received it (canvas units).
struct SMouseEvent
{
    UINT nMsg;
    UINT nFlags;
    POINT point;
};

// The canvas window a test drives: where it is on the screen and what it received.
class IMouseHost
{
public:
    virtual ~IMouseHost() {}
    virtual HWND CanvasWnd() const = 0;
    // Screen point of a canvas point.
    virtual POINT ScreenOfCanvas(POINT canvas) const = 0;
    virtual const std::vector<SMouseEvent>& MouseEvents() const = 0;
    int CountEvents(UINT nMsg) const
    {
        int n = 0;
        for (const SMouseEvent& e : MouseEvents())
            n += e.nMsg == nMsg;
        return n;
    }
};

class CRealMouse
{
public:
    explicit CRealMouse(IMouseHost& host) : m_Host(host) {}

    // Moves to a screen point; true once the canvas saw a move there (or the point is off it).
    bool MoveTo(POINT ptScreen);
    bool MoveToCanvas(POINT ptCanvas);
    // Several moves along the way, as a hand drags.
    bool DragToCanvas(POINT ptCanvas);
    bool LeftDown();
    bool LeftUp();
    bool RightDown();
    bool RightUp();
    bool Click(POINT ptCanvas);
    // Two clicks within the double-click time at a canvas point; true once the canvas saw the
    // double click.
    bool DoubleClick(POINT ptCanvas);
    // The key held in this thread's keyboard state while the lambda runs (what the mouse
    // messages' key flags and GetKeyState read; the display's keyboard goes to the foreground
    // window, which the test windows never are).
    static void WithKey(UINT vk, const std::function<void()>& fn);
    // The key pressed on the display's keyboard while the lambda runs: what GetAsyncKeyState
    // reads (the key's messages go to the foreground window, as the display's keyboard sends
    // them); false when the keyboard did not take the key down and up within the bound.
    static bool WithKeyOnKeyboard(UINT vk, const std::function<void()>& fn);
    // Moves the pointer off every test window.
    static void Park();

private:
    bool Button(DWORD dwFlags, UINT nMsg);
    // A second press where the last one was, within the double-click time, would be a double
    // click: waits until it is a press of its own.
    void WaitOutDoubleClick();
    IMouseHost& m_Host;
    POINT m_ptLastDown = {-1000, -1000};
    DWORD m_dwLastDown = 0;
};
