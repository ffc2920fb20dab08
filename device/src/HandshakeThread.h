#pragma once
// A card's connect handshake run on a thread of its own, so that the UI thread that connects
// keeps answering what other threads and programs send to its windows, and keeps painting them,
// for the handshake's whole length (a card that does not answer takes all its tries).
//
// Threads: made, waited for and deleted on the UI thread, which meanwhile answers sent messages
// and paints its windows, nothing else: posted messages (timers, input, a second start's project)
// wait until the connect has ended. A message answered there may wait for the same handshake
// again (the end of the session lets it finish first): every waiter gets the one outcome, within
// the one bound counted from the start. The handshake runs on a short-lived thread that uses the
// protocol object and, through it, the object's owner.
// Ownership: what the thread works on is shared by the thread and this object and freed by
// whichever lets go last. The protocol object stays the caller's; when Wait answers
// STILL_RUNNING the thread still uses it, and the caller must leave it to the process.
#include <windows.h>

#include <KernelHandle.h>

class CProtocol;

class CHandshakeThread {
public:
    enum Outcome { FAILED = 0, DONE = 1, STILL_RUNNING = 2 };

    // Starts the protocol object's Handshake(mode) on a thread of its own.
    CHandshakeThread(CProtocol* protocol, int mode);
    ~CHandshakeThread();
    CHandshakeThread(const CHandshakeThread&) = delete;
    CHandshakeThread& operator=(const CHandshakeThread&) = delete;

    // Waits until the handshake ended; one that outlives its bound has its requests aborted and
    // gets a short while more to end.
    Outcome Wait();
    // Waits at most ms for the handle, answering meanwhile the messages other threads send to this
    // thread's windows and painting them; WaitForSingleObject's answer.
    static DWORD WaitPainting(HANDLE handle, DWORD ms);

private:
    struct Shared;
    static DWORD WINAPI ThreadProc(void* param);
    static void Release(Shared* shared);
    static void PaintWindows();
    // What is left of the span `ms` counted from the start.
    DWORD LeftOf(DWORD ms) const;

    CProtocol* m_pProtocol;
    Shared* m_pShared;  // null when the thread did not start
    CKernelHandle m_hThread;
    DWORD m_dwStart;
};
