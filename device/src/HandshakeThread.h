#pragma once
// A card's connect handshake run on a thread of its own, so that the UI thread that connects
// keeps answering what other threads and programs send to its windows, and keeps painting them,
// for the handshake's whole length (a card that does not answer takes all its tries).
//
// Threads: Run is called on the UI thread, which meanwhile answers sent messages and paints its
// windows, nothing else: posted messages (timers, input, a second start's project) wait until the
// connect has ended. The handshake runs on a short-lived thread that uses the protocol object and,
// through it, the object's owner.
// Ownership: what the thread works on is shared by the two threads and freed by whichever lets
// go last. The protocol object stays the caller's; when Run answers STILL_RUNNING the thread
// still uses it, and the caller must leave it to the process.
#include <windows.h>

class CProtocol;

class CHandshakeThread {
public:
    enum Outcome { FAILED = 0, DONE = 1, STILL_RUNNING = 2 };

    // The protocol object's Handshake(mode) on a thread of its own. A handshake that outlives its
    // bound has its requests aborted and gets a short while more to end.
    static Outcome Run(CProtocol* protocol, int mode);
    // Waits at most ms for the handle, answering meanwhile the messages other threads send to this
    // thread's windows and painting them; WaitForSingleObject's answer.
    static DWORD WaitPainting(HANDLE handle, DWORD ms);

private:
    struct Shared;
    static DWORD WINAPI ThreadProc(void* param);
    static void Release(Shared* shared);
    static void PaintWindows();
};
