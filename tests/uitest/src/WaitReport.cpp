/*
 * Builds the text that is printed when a wait runs out. The pump hands each message to
 * NoteDispatched before dispatching it, which keeps a short history for each thread; the Describe
 * functions turn that history, the shown windows and a thread's input state into indented lines.
 * ReportRunOut joins the caller's place, the windows and the messages of its own thread, so it
 * must run on the thread that waited.
 */
#include "uitest/WaitReport.h"

#include <stdio.h>

#include <deque>

namespace uitest
{
namespace
{
// A message as plain values: the window may be destroyed by the time the entry is printed.
struct Dispatched
{
    HWND hWnd;
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    int nRepeats;
};

const size_t kKeptMessages = 24;
// Caps one walk over the windows, so that a process with many controls does not flood the log.
const int kMaxWindowLines = 80;
// Top-level windows are depth 0, so four levels are printed at most.
const int kMaxDepth = 3;

// Each thread has its own history, so no lock is needed and another thread's messages do not mix
// in.
thread_local std::deque<Dispatched> t_lastMessages;

std::string Utf8(const wchar_t* szText)
{
    char szBuffer[256];
    // Fails when the text does not fit and then gives an empty string. Describe passes at most 63
    // characters, which need no more than 63 * 3 + 1 = 190 bytes.
    if (::WideCharToMultiByte(CP_UTF8, 0, szText, -1, szBuffer, sizeof(szBuffer), NULL, NULL) == 0)
        szBuffer[0] = 0;
    szBuffer[sizeof(szBuffer) - 1] = 0;
    return szBuffer;
}

std::string Hex(ULONG_PTR nValue)
{
    char szBuffer[24];
    snprintf(szBuffer, sizeof(szBuffer), "0x%llx", (unsigned long long)nValue);
    return szBuffer;
}

// A window as "0x1a2 Button "OK" id 1 process 12": enough to tell windows apart in a log.
std::string Describe(HWND hWnd)
{
    if (hWnd == NULL)
        return "none";
    // A kept message can name a window that has since been destroyed; its handle is still worth
    // printing.
    if (!::IsWindow(hWnd))
        return Hex((ULONG_PTR)hWnd) + " (gone)";
    wchar_t szClass[64] = L"", szText[64] = L"";
    ::GetClassNameW(hWnd, szClass, 64);
    ::GetWindowTextW(hWnd, szText, 64);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    std::string text = Hex((ULONG_PTR)hWnd) + " " + Utf8(szClass) + " \"" + Utf8(szText) + "\"";
    // Only a child window has a control id; for other windows that place holds the menu.
    if (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)
        text += " id " + std::to_string(::GetDlgCtrlID(hWnd));
    if (dwProcess != ::GetCurrentProcessId())
        text += " of process " + std::to_string(dwProcess);
    return text;
}

// Answers NULL for a message without a name here, and the caller prints its number instead.
// WM_USER matches that one value only: WM_USER + 1 appears as 0x401.
const char* MessageName(UINT nMessage)
{
    switch (nMessage)
    {
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MOUSELEAVE: return "WM_MOUSELEAVE";
    case WM_MOUSEHOVER: return "WM_MOUSEHOVER";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_TIMER: return "WM_TIMER";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_QUIT: return "WM_QUIT";
    case WM_DEVICECHANGE: return "WM_DEVICECHANGE";
    case WM_USER: return "WM_USER";
    default: return NULL;
    }
}

// Adds a line such as "... at 10,20 100x30" for a rectangle from (10, 20) to (110, 50) on the
// screen, two spaces deeper for each level, and counts it toward the cap.
void AddWindowLine(std::string& text, HWND hWnd, int nDepth, int& nLines)
{
    text += "  " + std::string(2 * nDepth, ' ') + Describe(hWnd);
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    text += " at " + std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.right - rc.left) +
            "x" + std::to_string(rc.bottom - rc.top);
    if (!::IsWindowEnabled(hWnd))
        text += " disabled";
    text += "\n";
    nLines++;
}

// Goes depth first, with siblings in Z order from the top. A hidden child is skipped together with
// all below it.
void AddShownTree(std::string& text, HWND hWnd, int nDepth, int& nLines)
{
    // Checked on entry, so once the cap is reached the calls still to come from the loops above
    // add nothing.
    if (nLines >= kMaxWindowLines)
        return;
    AddWindowLine(text, hWnd, nDepth, nLines);
    if (nDepth >= kMaxDepth)
        return;
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::IsWindowVisible(hChild))
            AddShownTree(text, hChild, nDepth + 1, nLines);
}

// The state of one walk, handed to the EnumWindows callback through its LPARAM.
struct TreeWalk
{
    std::string text;
    int nLines;
    DWORD dwProcess;
};

BOOL CALLBACK AddProcessTopLevel(HWND hWnd, LPARAM lParam)
{
    TreeWalk* pWalk = (TreeWalk*)lParam;
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == pWalk->dwProcess && ::IsWindowVisible(hWnd))
        AddShownTree(pWalk->text, hWnd, 0, pWalk->nLines);
    // FALSE ends the enumeration once the cap is reached.
    return pWalk->nLines < kMaxWindowLines;
}

// The process's shown top-level windows with their shown children, after the text given.
std::string WalkShownWindows(std::string text, DWORD dwProcess)
{
    TreeWalk walk = {std::move(text), 0, dwProcess};
    ::EnumWindows(&AddProcessTopLevel, (LPARAM)&walk);
    // An explicit line for an empty walk, so that the log does not look cut off; "..." marks a
    // walk that stopped at the cap.
    if (walk.nLines == 0)
        walk.text += "  no shown window of the process\n";
    else if (walk.nLines >= kMaxWindowLines)
        walk.text += "  ...\n";
    return walk.text;
}
} // namespace

void NoteDispatched(const MSG& msg)
{
    if (!t_lastMessages.empty())
    {
        Dispatched& last = t_lastMessages.back();
        // lParam is not compared, so a run of mouse moves at changing positions stays one entry
        // and does not push older messages out. Only neighbours are merged: move, move, key, move
        // gives three entries, the first with 2 repeats.
        if (last.hWnd == msg.hwnd && last.nMessage == msg.message && last.wParam == msg.wParam)
        {
            // The entry shows the newest position or data of the run.
            last.lParam = msg.lParam;
            last.nRepeats++;
            return;
        }
    }
    // At 24 entries the oldest makes room for the new one.
    if (t_lastMessages.size() == kKeptMessages)
        t_lastMessages.pop_front();
    t_lastMessages.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam, 1});
}

std::string DescribeLastMessages()
{
    std::string text;
    for (const Dispatched& message : t_lastMessages)
    {
        const char* szName = MessageName(message.nMessage);
        // Describe looks at the window now, so the caption printed is the present one and may
        // differ from that at dispatch.
        text += "  " + (szName != NULL ? std::string(szName) : Hex(message.nMessage)) + " " + Hex(message.wParam) +
                " " + Hex(message.lParam) + " to " + Describe(message.hWnd);
        if (message.nRepeats > 1)
            text += " (" + std::to_string(message.nRepeats) + " times)";
        text += "\n";
    }
    return text.empty() ? "  none\n" : text;
}

std::string DescribeWindows()
{
    // The size must be set before the call; the other fields start as zero, so if the call fails
    // the windows read as "none".
    GUITHREADINFO thread = {sizeof(thread)};
    ::GetGUIThreadInfo(::GetCurrentThreadId(), &thread);
    return WalkShownWindows("  foreground " + Describe(::GetForegroundWindow()) + "\n  this thread's active " +
                                Describe(thread.hwndActive) + ", focus " + Describe(thread.hwndFocus) + ", capture " +
                                Describe(thread.hwndCapture) + "\n",
                            ::GetCurrentProcessId());
}

std::string DescribeWindowsOf(DWORD dwProcess)
{
    return WalkShownWindows(std::string(), dwProcess);
}

std::string DescribeWindowAt(POINT ptScreen)
{
    const HWND hWnd = ::WindowFromPoint(ptScreen);
    const HWND hRoot = hWnd != NULL ? ::GetAncestor(hWnd, GA_ROOT) : NULL;
    std::string text = "at (" + std::to_string(ptScreen.x) + ", " + std::to_string(ptScreen.y) + ") " + Describe(hWnd);
    // Names the top-level window only when the point hit something inside it.
    if (hRoot != NULL && hRoot != hWnd)
        text += " in " + Describe(hRoot);
    // A disabled top-level window, as under a modal box, is worth a note, since it takes no press.
    if (hRoot != NULL && !::IsWindowEnabled(hRoot))
        text += " (disabled)";
    return text;
}

std::string DescribeThreadOf(HWND hWnd)
{
    const DWORD dwThread = ::GetWindowThreadProcessId(hWnd, NULL);
    GUITHREADINFO info = {sizeof(info)};
    // A window that no longer exists gives thread 0, which GetGUIThreadInfo would take as the
    // foreground thread and so describe the wrong one.
    if (dwThread == 0 || !::GetGUIThreadInfo(dwThread, &info))
        return "thread of " + Describe(hWnd) + ": no input state";
    std::string text = "thread " + std::to_string(dwThread) + ": active " + Describe(info.hwndActive) + ", focus " +
                       Describe(info.hwndFocus) + ", capture " + Describe(info.hwndCapture);
    if (info.flags & GUI_INMOVESIZE)
        text += ", moving or sizing";
    // Covers a menu opened from a menu bar as well as a popup menu.
    if (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE))
        text += ", in a menu";
    // Input is posted: a thread that has not looked at its queue for 5 s takes none of it.
    if (::IsHungAppWindow(::GetAncestor(hWnd, GA_ROOT)))
        text += ", not looking at its queue (hung)";
    return text;
}

void ReportRunOut(const char* szWait, DWORD boundMs, const std::source_location& where)
{
    // The text is put together before anything is printed and goes out in one call, which helps
    // keep it in one piece beside other output.
    const std::string text = std::string(szWait) + " at " + where.file_name() + ":" + std::to_string(where.line()) +
                             " (" + where.function_name() + ") ran out after " + std::to_string(boundMs) +
                             " ms.\nWindows:\n" + DescribeWindows() + "Last messages the pump dispatched on this thread:\n" +
                             DescribeLastMessages();
    fputs(text.c_str(), stderr);
    // Flushed at once, so the report is out even if the test program ends abruptly afterwards.
    fflush(stderr);
}
} // namespace uitest
