// What a wait that ran out saw, printed with it: a failure seen once on a busy machine is then read
// from its log. The pump keeps the last messages it dispatched on each thread; a report adds this
// process's shown windows (with the thread's active, focus and capture windows) and the display's
// foreground window, which another program on the shared display may hold.
#pragma once
#include <windows.h>
#include <source_location>
#include <string>

namespace uitest
{
// Keeps the message among the calling thread's last dispatched ones (repeats are counted).
void NoteDispatched(const MSG& msg);
// The calling thread's last dispatched messages, oldest first, one a line.
std::string DescribeLastMessages();
// The display's foreground window, the thread's active, focus and capture windows, and this
// process's shown top-level windows with their shown children, one a line.
std::string DescribeWindows();
// Another process's shown top-level windows with their shown children, one a line.
std::string DescribeWindowsOf(DWORD dwProcess);
// The window a press at the screen point would reach (WindowFromPoint passes over hidden and
// disabled windows) and its top-level window, with whether that one takes input.
std::string DescribeWindowAt(POINT ptScreen);
// The window's thread as input sees it: its active, focus and capture windows and whether it is
// moving or sizing a window, in a menu or not looking at its message queue (another process's
// thread too).
std::string DescribeThreadOf(HWND hWnd);
// Prints to the error output that a wait of the caller at `where` ran out after boundMs, with the
// windows and the last messages.
void ReportRunOut(const char* szWait, DWORD boundMs, const std::source_location& where);
} // namespace uitest
