// The shell's notification area as a program started before it meets it (at a log-on the shell
// may make its area after the programs of the Run key have started).
//
//   uitest::MissingNotificationArea area;      // every Shell_NotifyIcon of the session refused
//   ... start the program, see what it does without its icon ...
//   area.Arrive();                             // the area is back; "TaskbarCreated" to all
//   uitest::WaitFor([&] { return uitest::HasTrayIcon(hWnd, 128); });
//
// The shell finds its area as the first window of the tray's class: while the object lives, that
// is a window of this test's thread, which answers every icon with a refusal; the thread pumps
// messages while it waits (uitest::WaitFor), so a program's call returns. A test using it needs
// the session to itself (no other program may lose its icon).
#pragma once
#include <windows.h>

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

// Whether the session's notification area holds the window's icon of that id.
bool HasTrayIcon(HWND hWnd, UINT nID);

} // namespace uitest
