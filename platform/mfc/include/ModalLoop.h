// The one rule for what arrives while a modal loop runs on a thread.
//
// A modal loop is a box, a dialog or a chooser that runs a message loop of its own (every one
// the layer opens: CDialog::DoModal and what is built on it, property sheets, the common
// dialogs, AfxMessageBox, CWnd::MessageBox and CModalLoop::ShowMessageBox), or a wait that
// answers messages sent from other threads (a card request, a driver's stop, a tray icon's
// removal). The code under it still holds what it was working on, so while any runs on a thread:
// - a box keeps every other visible top-level window of the thread disabled, as a task-modal box
//   does (its owner is disabled by the box itself), and so a window that was there before it and
//   is shown while it is up (a hidden main window a second start brings back); they come back
//   when the box ends;
// - the ways in are put off: commands, closes, device, power and session-end notices, dropped
//   files, hot keys and every application message posted to a window that existed before the
//   box (the box's own windows run), and commands, closes, device and power notices sent by other
//   threads to any window of the thread (answered at once: TRUE for device and power notices,
//   else 0). Timers
//   of those windows skip their ticks; the next tick after the loop runs them. The messages put
//   off are posted again, in the order they came, once no loop runs any more (or, for windows of
//   an outer box, once the inner box has ended), so they run from a message loop, never inside
//   the code that opened the box;
// - a window may name a message that under a box only brings the box to the front (a tray icon's
//   callback), and messages of its own that other threads send and that are put off too (a
//   library's notices).
// A box whose own code is made for what arrives under it (the firmware update's dialog: its worker
// connects the card again across the card's restarts, and the program's exit ends it and waits for
// the write) is opened inside a COpenBoxes scope: such a box holds nothing.
// What must be answered at once (the query for the end of the session and the end itself, after
// which the process may be ended at any time; a question about state) looks at IsRunning, answers
// without opening a box, and leaves the rest to a message it posts itself.
//
// Threads: every function works on the calling thread's loops; nothing crosses threads. The
// posted messages are caught by a message-filter hook of the thread (installed while a box runs)
// and by RunModalLoop, the sent ones by AfxWndProc.
// Ownership: a CModalLoop lives on the stack of the code that runs the loop. The thread's state
// (levels, put-off messages with copies of what their parameters point to, the windows' named
// messages) belongs to the thread and is freed when it ends.
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CModalLoop
{
public:
    enum Kind
    {
        BOX,    // a window with a message loop of its own: the user answers it
        WAIT,   // a wait that answers messages sent from other threads, no window
    };

    // Enters the loop on the calling thread. hOwner: the window the box is given (its top-level
    // window is left to the box, which disables it itself); NULL for none, or for a wait.
    CModalLoop(Kind kind, HWND hOwner);
    // Leaves it, unless Leave did.
    ~CModalLoop();
    CModalLoop(const CModalLoop&) = delete;
    CModalLoop& operator=(const CModalLoop&) = delete;

    // Leaves before the object goes (a box whose owner must be active again before it is destroyed).
    void Leave();

    // For its scope on the calling thread, the boxes opened (and their waits) hold nothing: what
    // arrives runs as it comes, and IsRunning does not count them.
    class QXMFC_API COpenBoxes
    {
    public:
        COpenBoxes();
        ~COpenBoxes();
        COpenBoxes(const COpenBoxes&) = delete;
        COpenBoxes& operator=(const COpenBoxes&) = delete;
    };

    // A box run through the layer: the system's message box under the rule (it stands in for
    // MessageBoxW wherever that is called).
    static int WINAPI ShowMessageBox(HWND hOwner, LPCWSTR pszText, LPCWSTR pszCaption, UINT nType);

    // On the calling thread: whether any loop or answering wait that holds what arrives runs;
    // whether a box does.
    static bool IsRunning();
    static bool IsBoxUp();
    // Whether the message being handled is one that was put off and is now delivered.
    static bool IsDeliveringPutOff();
    // The innermost box's window in front of the others (nothing when no box is up).
    static void BringBoxToFront();

    // Under a box, nMessage to hWnd only brings the box to the front (the window's tray icon).
    static void SetFrontMessage(HWND hWnd, UINT nMessage);
    // nMessage sent to hWnd by another thread is put off too while a loop runs (answered 0).
    static void AddPutOffMessage(HWND hWnd, UINT nMessage);

    // The gates (the layer's own): a message sent to hWnd by another thread, and a message
    // taken from the queue by a modal loop. true: put off (or answered); *pResult: the answer.
    static bool PutOffSent(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static bool PutOffPosted(const MSG& msg);
    // The layer's message that delivers a put-off message again (AfxWndProc); true when handled.
    static bool DeliverPutOff(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A top-level window just shown (AfxWndProc): disabled till the end of the box it is under.
    static void HoldShownWindow(HWND hWnd);

private:
    bool m_bEntered;
};
