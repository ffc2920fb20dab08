#include "HandshakeThread.h"
#include <KernelHandle.h>

#include <atomic>

#include "Protocol.h"

namespace {

// The longest handshake of any card type that answers nothing runs about 13 s (the session's
// tries, each with its owed answer's wait, then the information, microphone and mode requests);
// past this bound its requests are aborted, and an aborted request ends at once.
constexpr DWORD kHandshakeBoundMs = 30000;
constexpr DWORD kHandshakeAbortGraceMs = 5000;
// Painting is answered at most this often: a window whose paint leaves its update region (a
// paint handler that never validates) would otherwise keep the waiting thread busy.
constexpr DWORD kHandshakePaintGapMs = 30;
constexpr int kHandshakePaintsPerPass = 32;

}  // namespace

// What the handshake thread works on; two holders, the thread and the UI thread.
struct CHandshakeThread::Shared {
    CProtocol* protocol;
    int mode;
    std::atomic<int> result;
    std::atomic<int> holders;
};

void CHandshakeThread::Release(Shared* shared)
{
    if (shared->holders.fetch_sub(1) == 1)
        delete shared;
}

DWORD WINAPI CHandshakeThread::ThreadProc(void* param)
{
    Shared* shared = static_cast<Shared*>(param);
    shared->result.store(shared->protocol->Handshake(shared->mode) ? 1 : 0);
    Release(shared);
    return 0;
}

CHandshakeThread::CHandshakeThread(CProtocol* protocol, int mode)
    : m_pProtocol(protocol), m_pShared(nullptr), m_dwStart(GetTickCount())
{
    if (!protocol)
        return;
    m_pShared = new Shared{protocol, mode, {0}, {2}};
    m_hThread.Reset(CreateThread(nullptr, 0, ThreadProc, m_pShared, 0, nullptr));
    if (!m_hThread.IsValid()) {
        delete m_pShared;
        m_pShared = nullptr;
    }
}

CHandshakeThread::~CHandshakeThread()
{
    if (m_pShared)
        Release(m_pShared);
}

DWORD CHandshakeThread::LeftOf(DWORD ms) const
{
    const DWORD spent = GetTickCount() - m_dwStart;
    return spent < ms ? ms - spent : 0;
}

CHandshakeThread::Outcome CHandshakeThread::Wait()
{
    if (!m_pShared)
        return FAILED;
    DWORD wait = WaitPainting(m_hThread, LeftOf(kHandshakeBoundMs));
    if (wait != WAIT_OBJECT_0) {
        m_pProtocol->AbortRequests();
        wait = WaitPainting(m_hThread, LeftOf(kHandshakeBoundMs + kHandshakeAbortGraceMs));
    }
    return wait != WAIT_OBJECT_0 ? STILL_RUNNING : m_pShared->result.load() ? DONE : FAILED;
}

// Only this thread's paint messages are taken from its queue; every other posted message stays.
void CHandshakeThread::PaintWindows()
{
    MSG msg;
    for (int n = 0; n < kHandshakePaintsPerPass && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
}

DWORD CHandshakeThread::WaitPainting(HANDLE handle, DWORD ms)
{
    const CModalLoop answering(CModalLoop::WAIT, nullptr);
    const DWORD start = GetTickCount();
    DWORD lastPaint = start - kHandshakePaintGapMs;
    for (;;) {
        const DWORD now = GetTickCount();
        const DWORD left = ms > now - start ? ms - (now - start) : 0;
        const bool paintDue = now - lastPaint >= kHandshakePaintGapMs;
        const DWORD step = paintDue || left < kHandshakePaintGapMs ? left : kHandshakePaintGapMs;
        // A window left to paint counts whether or not its paint was asked for before this wait.
        const DWORD result = paintDue ? MsgWaitForMultipleObjectsEx(1, &handle, step, QS_SENDMESSAGE | QS_PAINT, MWMO_INPUTAVAILABLE)
                                      : MsgWaitForMultipleObjects(1, &handle, FALSE, step, QS_SENDMESSAGE);
        if (result == WAIT_TIMEOUT && step == left)
            return WAIT_TIMEOUT;
        if (result != WAIT_OBJECT_0 + 1 && result != WAIT_TIMEOUT)
            return result;
        // Sent messages are answered inside PeekMessage.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (paintDue) {
            PaintWindows();
            lastPaint = GetTickCount();
        }
    }
}
