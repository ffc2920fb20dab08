// The shell's notification area as a program meets it, played by a window of the test's thread:
// the shell finds its area as the first window of the tray's class, and the stand-in's is topmost
// and made last, so every Shell_NotifyIcon of the session comes to it while it lives. The thread
// pumps messages while it waits (uitest::WaitFor), so a program's call returns. A test using one
// needs the session to itself (no other program may lose its icon).
//
// An area the programs started before (at a log-on the shell may make its area after the programs
// of the Run key have started):
//
//   uitest::MissingNotificationArea area;      // every Shell_NotifyIcon of the session refused
//   ... start the program, see what it does without its icon ...
//   area.Arrive();                             // the area is back; "TaskbarCreated" to all
//   uitest::WaitFor([&] { return uitest::HasTrayIcon(hWnd, 128); });
//
// An area that takes every icon and lets a test act while a program waits in its icon's removal:
//
//   uitest::HoldingNotificationArea area;      // before the program starts
//   area.Watch(hProgramsWindow);
//   area.HoldNextRemoval([&] { ... what meets the program inside its call ... });
#pragma once
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

namespace uitest {

class MissingNotificationArea
{
public:
    MissingNotificationArea();
    ~MissingNotificationArea();
    MissingNotificationArea(const MissingNotificationArea&) = delete;
    MissingNotificationArea& operator=(const MissingNotificationArea&) = delete;

    // The session's icon calls reach this stand-in.
    bool InPlace() const;
    // Icon calls refused so far.
    int Refused() const { return m_nRefused; }
    // The stand-in goes and every top-level window hears "TaskbarCreated", as from a shell that
    // has just made its area.
    void Arrive();

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = NULL;
    int m_nRefused = 0;
};

class HoldingNotificationArea
{
public:
    HoldingNotificationArea();
    ~HoldingNotificationArea();
    HoldingNotificationArea(const HoldingNotificationArea&) = delete;
    HoldingNotificationArea& operator=(const HoldingNotificationArea&) = delete;

    // The session's icon calls reach this stand-in.
    bool InPlace() const;
    // The removals of hOwner's icons, counted from now on.
    void Watch(HWND hOwner);
    int Removals() const { return m_nRemovals; }
    // The next removal of the watched window's icon waits for the steps, run inside it (once; a
    // removal asked while they run is counted and answered at once).
    void HoldNextRemoval(std::function<void()> steps) { m_Steps = std::move(steps); }
    bool Held() const { return m_bHeld; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    void OnRemoval();

    HWND m_hWnd = NULL;
    HWND m_hOwner = NULL;
    int m_nRemovals = 0;
    bool m_bHeld = false;
    std::function<void()> m_Steps;
};

// Whether the session's notification area holds the window's icon of that id.
bool HasTrayIcon(HWND hWnd, UINT nID);
// Wine's notification area on a display without a shell is a top-level window of its own with one
// child per icon, where a click through the display reaches the icon's program as its callback:
// the icons it shows now.
std::vector<HWND> ShownTrayIcons();

} // namespace uitest
