/*
 * Serves a simulated card over a message-mode named pipe with overlapped I/O on one thread. Run
 * repeats a fixed round: apply a plug change, end a stall that is over, queue the reports that are
 * due, start writes, top up the listening instances, wait, then service what completed. A report
 * read from a client goes through OnReport to the card state; its answer enters m_Timed by Send,
 * moves to the clients' queues when due, and leaves by StartWrite. Other threads change the shared
 * fields under m_cs and set m_hWake; the instances belong to the server thread, so no lock guards
 * them.
 */
#include "SimCardPort.h"

#include <algorithm>
#include <cstring>

#include "SimCardState.h"

namespace {

// Idle instances kept listening, so that the three quick opens of a HID open never find the
// pipe busy.
constexpr size_t kListening = 4;
// A listening instance waits on one event and a connected one on up to two (read and write), so
// the list holds at most 1 + 28 * 2 = 57 handles, below the limit of 64.
constexpr size_t kMaxInstances = 28;  // keeps the wait list under MAXIMUM_WAIT_OBJECTS
// Input reports a handle keeps while nobody reads it; the oldest go first, as on a HID device.
constexpr size_t kQueueDepth = 32;
constexpr DWORD kOutBuffer = CardConstants::kReportLen * 64;

#ifndef PIPE_REJECT_REMOTE_CLIENTS
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008
#endif

}  // namespace

// Held by pointer so that it stays put while I/O runs: the system writes to the OVERLAPPEDs and
// ReadBuf by address, and a vector of plain Instances would move them as it grows. The flags for
// listening, reading and writing must be tested before an OVERLAPPED is looked at, because a
// zeroed one already looks completed.
struct CSimCardPort::Instance {
    HANDLE hPipe = INVALID_HANDLE_VALUE;
    OVERLAPPED ovConnect{};
    OVERLAPPED ovRead{};
    OVERLAPPED ovWrite{};
    bool bListening = false;
    bool bConnected = false;
    bool bReading = false;
    bool bWriting = false;
    bool bDiscarding = false;  // inside an over-long message
    bool bReadHeld = false;    // a read not started because the card stalls
    bool bReportHeld = false;  // the report its last read took, left unread while it stalls
    bool bHeldWhole = false;
    DWORD nHeldGot = 0;
    // Larger than a report, so a message slightly too long arrives whole and is refused by its
    // length; one above 64 bytes arrives in pieces.
    uint8_t ReadBuf[64];
    // The report being written. It is a copy because the queue may drop its front while the write
    // is still under way.
    Report WriteBuf;
    std::deque<Report> Queue;

    Instance()
    {
        // Manual-reset, so that the wait in Run does not use up the signal; starting the next
        // operation on the OVERLAPPED resets it.
        for (OVERLAPPED* ov : {&ovConnect, &ovRead, &ovWrite})
            ov->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~Instance()
    {
        for (OVERLAPPED* ov : {&ovConnect, &ovRead, &ovWrite})
            if (ov->hEvent)
                CloseHandle(ov->hEvent);
    }
};

CSimCardPort::CSimCardPort(CSimCardState* state, const wchar_t* pipeName, int inBufferReports)
    : m_pState(state), m_hThread(nullptr), m_bStop(false), m_bWantPlugged(true), m_bControlPending(true), m_bPlugged(false),
      m_nConnections(0), m_dwInBuffer(static_cast<DWORD>(inBufferReports > 0 ? inBufferReports : 1) * CardConstants::kReportLen),
      m_dwStallUntil(0), m_bStalled(false)
{
    // Copies at most 159 characters and the terminator; a longer name is cut.
    lstrcpynW(m_szPipe, pipeName, 160);
    m_hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hApplied = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    InitializeCriticalSection(&m_cs);
}

CSimCardPort::~CSimCardPort()
{
    if (m_hThread) {
        EnterCriticalSection(&m_cs);
        m_bStop = true;
        LeaveCriticalSection(&m_cs);
        SetEvent(m_hWake);
        // The thread releases every instance itself before it ends, so the events and the lock
        // must outlive it and are closed after this wait.
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
    CloseHandle(m_hWake);
    CloseHandle(m_hApplied);
    DeleteCriticalSection(&m_cs);
}

bool CSimCardPort::Start()
{
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!m_hThread)
        return false;
    WaitForSingleObject(m_hApplied, INFINITE);  // listening before anyone is told the path
    return true;
}

void CSimCardPort::SetPlugged(bool plugged)
{
    EnterCriticalSection(&m_cs);
    m_bWantPlugged = plugged;
    m_bControlPending = true;
    LeaveCriticalSection(&m_cs);
    SetEvent(m_hWake);
    // Waits without a time limit, so the server thread must be running, and the call must not come
    // from that thread, which would wait for itself.
    WaitForSingleObject(m_hApplied, INFINITE);
}

void CSimCardPort::Send(const uint8_t* payload, DWORD delayMs)
{
    Timed t;
    // The due time is fixed here, so time spent waiting for the server thread counts towards the
    // delay. Byte 0 of the report is the report ID, 0, and the payload follows it.
    t.dwDue = GetTickCount() + delayMs;
    t.report[0] = 0;
    memcpy(t.report.data() + 1, payload, CardConstants::kPayloadLen);
    EnterCriticalSection(&m_cs);
    m_Timed.push_back(t);
    LeaveCriticalSection(&m_cs);
    SetEvent(m_hWake);
}

void CSimCardPort::StallReading(DWORD ms)
{
    EnterCriticalSection(&m_cs);
    m_dwStallUntil = GetTickCount() + ms;
    // The flag is needed beside the time: a deadline more than about 24.8 days old would look like
    // a future one again in the signed difference. Zero ms ends a stall at once.
    m_bStalled = ms > 0;
    LeaveCriticalSection(&m_cs);
    SetEvent(m_hWake);
}

DWORD CSimCardPort::StallLeft()
{
    EnterCriticalSection(&m_cs);
    const LONG left = static_cast<LONG>(m_dwStallUntil - GetTickCount());
    if (m_bStalled && left <= 0)
        m_bStalled = false;
    const DWORD result = m_bStalled ? static_cast<DWORD>(left) : 0;
    LeaveCriticalSection(&m_cs);
    // Runs with m_cs released, since OnReport calls into the card state, which has its own lock.
    // It touches the instances, so StallLeft belongs to the server thread.
    if (!result)
        for (auto& inst : m_Instances)
            if (inst->bReadHeld) {
                // A report held back is handled before the next read starts, because that read
                // would overwrite ReadBuf.
                inst->bReadHeld = false;
                if (inst->bReportHeld) {
                    inst->bReportHeld = false;
                    OnReport(*inst, inst->nHeldGot, inst->bHeldWhole);
                }
                StartRead(*inst);
            }
    return result;
}

int CSimCardPort::GetConnections() const
{
    EnterCriticalSection(&m_cs);
    const int n = m_nConnections;
    LeaveCriticalSection(&m_cs);
    return n;
}

DWORD WINAPI CSimCardPort::ThreadProc(void* self)
{
    static_cast<CSimCardPort*>(self)->Run();
    return 0;
}

void CSimCardPort::Run()
{
    for (;;) {
        EnterCriticalSection(&m_cs);
        const bool stop = m_bStop;
        LeaveCriticalSection(&m_cs);
        if (stop)
            break;
        ApplyControl();
        // Comes before FlushDue so that an answer without delay to a report just resumed goes out
        // in the same round.
        const DWORD stall = StallLeft();
        DWORD timeout = FlushDue();
        if (stall && stall < timeout)
            timeout = stall;
        for (auto& inst : m_Instances)
            StartWrite(*inst);
        Listen();
        std::vector<HANDLE> waits{m_hWake};
        for (auto& inst : m_Instances) {
            if (inst->bListening)
                waits.push_back(inst->ovConnect.hEvent);
            if (inst->bReading)
                waits.push_back(inst->ovRead.hEvent);
            if (inst->bWriting)
                waits.push_back(inst->ovWrite.hEvent);
        }
        // Wakes for posted work, a completed operation, the next due answer or the end of a stall,
        // whichever comes first. With neither an answer nor a stall pending the timeout is
        // INFINITE.
        WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, timeout);
        for (auto& inst : m_Instances)
            Service(*inst);
        // Release only marks an instance by its invalid handle; it is erased here, outside the
        // loops over m_Instances, which an erase would upset.
        auto gone = std::remove_if(m_Instances.begin(), m_Instances.end(),
                                   [](const std::unique_ptr<Instance>& i) { return i->hPipe == INVALID_HANDLE_VALUE; });
        m_Instances.erase(gone, m_Instances.end());
        EnterCriticalSection(&m_cs);
        m_nConnections = static_cast<int>(std::count_if(m_Instances.begin(), m_Instances.end(),
                                                        [](const std::unique_ptr<Instance>& i) { return i->bConnected; }));
        LeaveCriticalSection(&m_cs);
    }
    ReleaseAll();
}

void CSimCardPort::ApplyControl()
{
    EnterCriticalSection(&m_cs);
    const bool pending = m_bControlPending;
    const bool want = m_bWantPlugged;
    m_bControlPending = false;
    if (!want)
        m_Timed.clear();  // answers still on their way are lost with the card
    LeaveCriticalSection(&m_cs);
    if (!pending)
        return;
    if (!want)
        ReleaseAll();
    m_bPlugged = want;
    Listen();
    // Set only after the pipes are closed or listening, since Start and SetPlugged return on this
    // signal. The first round gets here without a SetPlugged call because the constructor sets
    // both m_bWantPlugged and m_bControlPending.
    SetEvent(m_hApplied);
}

void CSimCardPort::Listen()
{
    if (!m_bPlugged)
        return;
    size_t listening = 0;
    for (auto& inst : m_Instances)
        listening += inst->bListening ? 1 : 0;
    // Gives up quietly when a pipe cannot be created; Run calls this again in its next round.
    while (listening < kListening && m_Instances.size() < kMaxInstances) {
        auto inst = std::make_unique<Instance>();
        inst->hPipe = CreateNamedPipeW(m_szPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                       PIPE_UNLIMITED_INSTANCES, kOutBuffer, m_dwInBuffer, 0, nullptr);
        if (inst->hPipe == INVALID_HANDLE_VALUE)
            return;
        if (ConnectNamedPipe(inst->hPipe, &inst->ovConnect) || GetLastError() == ERROR_IO_PENDING) {
            inst->bListening = true;
            ++listening;
        } else if (GetLastError() == ERROR_PIPE_CONNECTED) {
            // A client got in between the creation of the pipe and the connect call. No completion
            // will follow for it, so it is taken as connected and its first read starts here.
            inst->bConnected = true;
            StartRead(*inst);
        } else {
            CloseHandle(inst->hPipe);
            return;
        }
        m_Instances.push_back(std::move(inst));
    }
}

void CSimCardPort::Service(Instance& inst)
{
    DWORD got = 0;
    if (inst.bListening && HasOverlappedIoCompleted(&inst.ovConnect)) {
        inst.bListening = false;
        if (!GetOverlappedResult(inst.hPipe, &inst.ovConnect, &got, FALSE)) {
            Release(inst);
            return;
        }
        inst.bConnected = true;
        StartRead(inst);
    }
    if (inst.bReading && HasOverlappedIoCompleted(&inst.ovRead)) {
        inst.bReading = false;
        bool whole = true;
        if (GetOverlappedResult(inst.hPipe, &inst.ovRead, &got, FALSE))
            whole = true;
        else if (GetLastError() == ERROR_MORE_DATA)
            whole = false;
        else {
            Release(inst);  // the client closed its handle
            return;
        }
        if (StallLeft()) {
            // A stalled card leaves even the report its read under way took unread until it
            // reads again, as a device leaves it in its buffer.
            inst.bReadHeld = true;
            inst.bReportHeld = true;
            inst.bHeldWhole = whole;
            inst.nHeldGot = got;
        } else {
            OnReport(inst, got, whole);
            StartRead(inst);
        }
    }
    if (inst.bWriting && HasOverlappedIoCompleted(&inst.ovWrite)) {
        inst.bWriting = false;
        if (!GetOverlappedResult(inst.hPipe, &inst.ovWrite, &got, FALSE))
            Release(inst);
    }
}

void CSimCardPort::StartRead(Instance& inst)
{
    // A held read may be resumed on an instance that a failed write has already released.
    if (inst.hPipe == INVALID_HANDLE_VALUE)
        return;
    // ERROR_MORE_DATA also counts as a started read: the piece of the long message is in ReadBuf,
    // and Service picks it up as a completion.
    if (ReadFile(inst.hPipe, inst.ReadBuf, sizeof(inst.ReadBuf), nullptr, &inst.ovRead) ||
        GetLastError() == ERROR_IO_PENDING || GetLastError() == ERROR_MORE_DATA)
        inst.bReading = true;
    else
        Release(inst);
}

void CSimCardPort::StartWrite(Instance& inst)
{
    if (!inst.bConnected || inst.bWriting || inst.Queue.empty())
        return;
    inst.WriteBuf = inst.Queue.front();
    inst.Queue.pop_front();
    if (WriteFile(inst.hPipe, inst.WriteBuf.data(), CardConstants::kReportLen, nullptr, &inst.ovWrite) ||
        GetLastError() == ERROR_IO_PENDING)
        inst.bWriting = true;
    else
        Release(inst);
}

// One output report: exactly 41 bytes led by report ID 0, like the card's HID output report.
void CSimCardPort::OnReport(Instance& inst, DWORD got, bool whole)
{
    // An over-long message counts as one bad report. With 100 bytes, the first read takes 64 and
    // reports more data, so it is noted; the second takes the last 36, is skipped without a second
    // note, and clears the flag for the next message.
    const bool wasDiscarding = inst.bDiscarding;
    inst.bDiscarding = !whole;
    if (!whole || wasDiscarding || got != CardConstants::kReportLen || inst.ReadBuf[0] != 0) {
        if (!wasDiscarding)
            m_pState->NoteBadReport();
        return;
    }
    CSimCardState::Payload answer;
    DWORD delay = 0;
    if (m_pState->Answer(inst.ReadBuf + 1, answer, &delay))
        Send(answer, delay);
}

DWORD CSimCardPort::FlushDue()
{
    std::vector<Report> due;
    DWORD timeout = INFINITE;
    const DWORD now = GetTickCount();
    EnterCriticalSection(&m_cs);
    for (auto it = m_Timed.begin(); it != m_Timed.end();) {
        // The signed difference stays right when the tick count wraps: a due time of 5 seen at
        // 0xFFFFFFFB gives 10 ms left.
        const LONG left = static_cast<LONG>(it->dwDue - now);
        if (left <= 0) {
            due.push_back(it->report);
            it = m_Timed.erase(it);
        } else {
            timeout = std::min<DWORD>(timeout, static_cast<DWORD>(left));
            ++it;
        }
    }
    LeaveCriticalSection(&m_cs);
    // Broadcast runs after the lock is released; the reports were copied out so that m_Timed can
    // change meanwhile.
    for (const Report& r : due)
        Broadcast(r);
    return timeout;
}

void CSimCardPort::Broadcast(const Report& report)
{
    for (auto& inst : m_Instances) {
        if (!inst->bConnected)
            continue;
        if (inst->Queue.size() >= kQueueDepth)
            inst->Queue.pop_front();
        inst->Queue.push_back(report);
    }
    m_pState->NoteAnswerSent();
}

void CSimCardPort::Release(Instance& inst)
{
    if (inst.hPipe == INVALID_HANDLE_VALUE)
        return;
    // Cancelling only asks for the end of the I/O. Each operation under way is then waited for,
    // because the system may still write to this instance's buffers and OVERLAPPEDs until it has
    // finished.
    CancelIoEx(inst.hPipe, nullptr);
    DWORD got = 0;
    if (inst.bListening)
        GetOverlappedResult(inst.hPipe, &inst.ovConnect, &got, TRUE);
    if (inst.bReading)
        GetOverlappedResult(inst.hPipe, &inst.ovRead, &got, TRUE);
    if (inst.bWriting)
        GetOverlappedResult(inst.hPipe, &inst.ovWrite, &got, TRUE);
    // Disconnecting discards what the client has not read yet, as a card that goes away would.
    if (inst.bConnected)
        DisconnectNamedPipe(inst.hPipe);
    CloseHandle(inst.hPipe);
    inst.hPipe = INVALID_HANDLE_VALUE;
    inst.bListening = inst.bConnected = inst.bReading = inst.bWriting = false;
    inst.Queue.clear();
}

void CSimCardPort::ReleaseAll()
{
    for (auto& inst : m_Instances)
        Release(*inst);
    m_Instances.clear();
    EnterCriticalSection(&m_cs);
    m_nConnections = 0;
    LeaveCriticalSection(&m_cs);
}
