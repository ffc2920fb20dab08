#include "Protocol.h"
#include <KernelHandle.h>
#include <CriticalSectionLock.h>

#include <cstring>

#include "DeviceManager.h"
#include "EffectSender.h"
#include "PackData.h"
#include "ReportCheck.h"

namespace {

// CloseCard wakes a reader that is still inside a read this often until it let go, and gives up
// after kCloseBoundMs.
constexpr DWORD kCloseNudgeMs = 50;
constexpr DWORD kCloseBoundMs = 3000;
// The least time an owed answer is waited for after its request ended.
constexpr DWORD kLateAnswerMs = 500;
// A try is given at least this long for its answer (the caller's whole time-out when that is
// shorter): a card answers in 5 to 20 ms, and a busy machine may hold an answer back further.
constexpr DWORD kFairTryMs = 200;

bool Expired(DWORD until, DWORD now) { return static_cast<LONG>(now - until) >= 0; }

// The UI thread's waits answer the messages other threads send to its windows.
const CHidBase::PFN_WAIT kAnsweringWait = &CEffectSender::WaitAnswering;

DWORD LeftUntil(DWORD deadline)
{
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

}  // namespace

CProtocol::CProtocol()
    : m_pOwner(nullptr), m_nNextId(1), m_bReading(0), m_bQuietSend(0), m_wVID(0), m_wPID(0), m_nInPayload(0),
      m_nOutPayload(0), m_dwUiThread(0), m_bInUiRequest(false), m_dwUiDeadline(0), m_bAborted(0), m_nStaleNext(0),
      m_nReaderState(READER_FREE), m_dwReaderThread(0), m_pfnBulkProgress(nullptr), m_pBulkUser(nullptr)
{
    InitializeCriticalSection(&m_csPending);
    m_hRequestLock = CreateMutexW(nullptr, FALSE, nullptr);
    m_hOwedArrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hReaderStopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hReaderTook = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hAbort = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    memset(m_Stale, 0, sizeof(m_Stale));
}

CProtocol::~CProtocol()
{
    DeleteCriticalSection(&m_csPending);
    if (m_hRequestLock)
        CloseHandle(m_hRequestLock);
    if (m_hOwedArrived)
        CloseHandle(m_hOwedArrived);
    if (m_hReaderStopped)
        CloseHandle(m_hReaderStopped);
    if (m_hReaderTook)
        CloseHandle(m_hReaderTook);
    if (m_hAbort)
        CloseHandle(m_hAbort);
    m_Pending.RemoveAll();
}

int CProtocol::Handshake(int) { return 0; }
void CProtocol::OnHandshakeDone() {}
int CProtocol::SwitchRackMode(int, int, int) { return 0; }
int CProtocol::CanLoadASIO(char*) { return 0; }
int CProtocol::StartASIO(SonaferDealEntry*) { return 0; }
int CProtocol::HasASIO() { return 0; }
int CProtocol::AfterDownload(int) { return 0; }
HWND CProtocol::FindRackWindow() { return nullptr; }
void CProtocol::SetKnobValues(int*, float*, int) {}
int CProtocol::SetMicType(int, int) { return 0; }
int CProtocol::DoAction(uint16_t, uintptr_t, long) { return 0; }

int CProtocol::WriteImage(const uint8_t* data, long length, PFN_DOWNLOAD_PROGRESS progress, void* user)
{
    m_pfnBulkProgress = progress;
    m_pBulkUser = user;
    const int ok = DoAction(1, reinterpret_cast<uintptr_t>(data), length);
    m_pfnBulkProgress = nullptr;
    m_pBulkUser = nullptr;
    return ok;
}

void CProtocol::NoteBulkProgress(int total, int done) const
{
    if (m_pfnBulkProgress)
        m_pfnBulkProgress(total, done, m_pBulkUser);
}

int CProtocol::GetSessionKey(uint8_t*, int) { return 0; }
int CProtocol::OnUnsolicited(const uint8_t*) { return 0; }
int CProtocol::ScramblePayload(uint8_t*, int) { return 0; }

// The UI thread's write answers sent messages and ends within what is left of its request's
// bound (a bound of its own outside a request): a card whose output pipe stalled holds it no
// longer than that.
int CProtocol::WriteReport(const uint8_t* payload, int length)
{
    if (!IsUiThread())
        return m_Hid.Write(payload, length);
    const DWORD bound = m_bInUiRequest ? LeftUntil(m_dwUiDeadline) : static_cast<DWORD>(UI_REQUEST_MS);
    return m_Hid.WriteWithin(payload, length, bound, kAnsweringWait);
}

int CProtocol::CheckReply(const uint8_t* report, int expected, int length)
{
    if (!report || length < 0 || length > 39)
        return 0;
    return report[39] == ReportCheck::Compute(report, length) && report[0] == static_cast<uint8_t>(expected) &&
           report[3] == 0xFF;
}

int CProtocol::OpenHid(const wchar_t* path)
{
    if (!m_Hid.Open(path))
        return 0;
    m_strPath = path;
    m_bReading.store(1);
    return 1;
}

// A reader still inside its read after the bound (a driver that never ends a cancelled read)
// keeps the device open: the read's buffer and handle are this object's, so the caller leaves
// the object to the process instead of deleting it.
int CProtocol::CloseCard()
{
    ResetEvent(m_hReaderStopped);
    m_bReading.store(0);
    const LONG was = m_nReaderState.exchange(READER_CLOSING);
    // Wait only for a reader that took this object up, and never on the reader's own thread.
    // The UI thread answers sent messages meanwhile and leaves a write the driver kept to it.
    const bool ui = IsUiThread();
    if (was == READER_HELD && GetCurrentThreadId() != m_dwReaderThread) {
        const DWORD start = GetTickCount();
        do {
            if (GetTickCount() - start >= kCloseBoundMs)
                return 0;
            m_Hid.CancelRead();
        } while (WaitRequest(1, &m_hReaderStopped, kCloseNudgeMs, ui) == WAIT_TIMEOUT);
    }
    m_Hid.Close(ui ? kAnsweringWait : nullptr);
    return 1;
}

int CProtocol::TakeByReader()
{
    LONG expected = READER_FREE;
    if (!m_nReaderState.compare_exchange_strong(expected, READER_HELD))
        return 0;
    m_dwReaderThread = GetCurrentThreadId();
    SetEvent(m_hReaderTook);
    return 1;
}

int CProtocol::WaitTakenByReader(DWORD ms) { return WaitForSingleObject(m_hReaderTook, ms) == WAIT_OBJECT_0 ? 1 : 0; }

void CProtocol::LeftByReader()
{
    m_dwReaderThread = 0;
    LONG expected = READER_HELD;
    m_nReaderState.compare_exchange_strong(expected, READER_FREE);
    SetEvent(m_hReaderStopped);
}

int CProtocol::AddPending(const uint8_t* request, uint8_t* reply, HANDLE hEvent)
{
    RecvObject obj;
    memset(&obj, 0, sizeof(obj));
    obj.nExpect = (request[0] + 1) & 0xFF;
    obj.hEvent = hEvent;
    obj.pReply = reply;
    CCriticalSectionLock lock(m_csPending);
    obj.nId = m_nNextId++;
    m_Pending.Add(obj);
    return obj.nId;
}

// Removes the request; when some of its writes are still unanswered, remembers that their
// answers may yet come, so that they are not taken for the next request of the same kind.
int CProtocol::FinishPending(int id, int writes, DWORD lateMs, int* arrived)
{
    int answered = 0;
    *arrived = 0;
    CCriticalSectionLock lock(m_csPending);
    for (INT_PTR i = 0; i < m_Pending.GetSize(); ++i) {
        const RecvObject& obj = m_Pending[i];
        if (obj.nId != id)
            continue;
        answered = obj.bAnswered;
        *arrived = obj.nArrived;
        if (writes > obj.nArrived) {
            StaleAnswer& s = FreeStaleSlot();
            s.nExpect = obj.nExpect;
            s.nOwed = writes - obj.nArrived;
            s.dwUntil = GetTickCount() + lateMs;
        }
        m_Pending.RemoveAt(i);
        break;
    }
    return answered;
}

// A slot whose owed answers all came or were given up, else the oldest one.
CProtocol::StaleAnswer& CProtocol::FreeStaleSlot()
{
    const DWORD now = GetTickCount();
    for (StaleAnswer& s : m_Stale)
        if (s.nOwed <= 0 || Expired(s.dwUntil, now))
            return s;
    StaleAnswer& oldest = m_Stale[m_nStaleNext];
    m_nStaleNext = (m_nStaleNext + 1) % MAX_STALE;
    return oldest;
}

void CProtocol::AbortRequests()
{
    m_bAborted.store(1);
    if (m_hAbort)
        SetEvent(m_hAbort);
}

DWORD CProtocol::OwedFor(int expect)
{
    const DWORD now = GetTickCount();
    DWORD left = 0;
    CCriticalSectionLock lock(m_csPending);
    for (StaleAnswer& s : m_Stale) {
        if (s.nOwed <= 0 || s.nExpect != expect)
            continue;
        if (Expired(s.dwUntil, now))
            s.nOwed = 0;
        else if (s.dwUntil - now > left)
            left = s.dwUntil - now;
    }
    return left;
}

bool CProtocol::WaitForOwedAnswers(int expect, DWORD boundMs, bool ui)
{
    const HANDLE waits[2] = {m_hOwedArrived, m_hAbort};
    const DWORD start = GetTickCount();
    for (DWORD owed = OwedFor(expect); owed > 0; owed = OwedFor(expect)) {
        const DWORD spent = GetTickCount() - start;
        if (m_bAborted.load() || (boundMs != INFINITE && spent >= boundMs))
            return false;
        const DWORD left = boundMs == INFINITE ? owed : boundMs - spent;
        WaitRequest(2, waits, owed < left ? owed : left, ui);
    }
    return true;
}

// The UI thread's waits answer the messages other threads send to its windows meanwhile, so
// that the window keeps answering while a request to a card that went silent runs out its bound.
DWORD CProtocol::WaitRequest(DWORD count, const HANDLE* handles, DWORD waitMs, bool ui)
{
    return ui ? CEffectSender::WaitAnswering(count, handles, waitMs) : WaitForMultipleObjects(count, handles, FALSE, waitMs);
}

bool CProtocol::EnterRequest(DWORD waitMs, bool ui)
{
    const HANDLE waits[2] = {m_hRequestLock, m_hAbort};
    return WaitRequest(2, waits, waitMs, ui) == WAIT_OBJECT_0;
}

bool CProtocol::HoldRequestLock()
{
    const bool ui = IsUiThread();
    return !m_bAborted.load() && EnterRequest(ui ? static_cast<DWORD>(UI_REQUEST_MS) : INFINITE, ui);
}

void CProtocol::ReleaseRequestLock() { ReleaseMutex(m_hRequestLock); }

int CProtocol::Request(const uint8_t* request, uint8_t* reply, int tries, int timeoutMs)
{
    if (!request || !reply || tries <= 0 || m_bAborted.load())
        return 0;
    memset(reply, 0, REPLY_BUF);
    TryBound bound;
    bound.ui = IsUiThread();
    bound.tryMs = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
    bound.fairMs = bound.tryMs < kFairTryMs ? bound.tryMs : kFairTryMs;
    bound.deadline = GetTickCount() + UI_REQUEST_MS;
    // The UI thread waits for another thread's request only so long that a fair try still fits
    // in its bound.
    if (!EnterRequest(bound.ui ? UI_REQUEST_MS - bound.fairMs : INFINITE, bound.ui))
        return 0;
    const bool outerUi = m_bInUiRequest;
    const DWORD outerDeadline = m_dwUiDeadline;
    if (bound.ui) {
        m_bInUiRequest = true;
        m_dwUiDeadline = bound.deadline;
    }
    bool silent = false;
    const int answered = RequestHeld(request, reply, tries, bound, &silent);
    if (bound.ui) {
        m_bInUiRequest = outerUi;
        m_dwUiDeadline = outerDeadline;
    }
    ReleaseMutex(m_hRequestLock);
    if (silent)
        DeclareSilent();
    return answered;
}

// Called with the request lock held. On the UI thread every wait ends by the bound's deadline:
// the owed answers, each write and each answer; a try starts only while a fair one fits, and a
// failed write counts as a try the card had. The card is taken as silent only when at least one
// try had its fair time and nothing at all came back.
int CProtocol::RequestHeld(const uint8_t* request, uint8_t* reply, int tries, const TryBound& bound, bool* silent)
{
    const CKernelHandle hEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!hEvent.IsValid())
        return 0;
    const int expect = (request[0] + 1) & 0xFF;
    if (!WaitForOwedAnswers(expect, bound.ui ? LeftUntil(bound.deadline - bound.fairMs) : INFINITE, bound.ui))
        return 0;
    const int id = AddPending(request, reply, hEvent);
    int writes = 0, fair = 0, ok = 0, arrived = 0;
    const HANDLE waits[2] = {hEvent, m_hAbort};
    for (int t = 0; t < tries && !ok && !m_bAborted.load(); ++t) {
        if (bound.ui && LeftUntil(bound.deadline) < bound.fairMs)
            break;
        const DWORD tryStart = GetTickCount();
        if (!WriteReport(request, PAYLOAD)) {
            // Nothing went out: the next try writes again. A write the card did not take in a
            // fair time is a try it had.
            fair += GetTickCount() - tryStart >= bound.fairMs ? 1 : 0;
            continue;
        }
        ++writes;
        const DWORD waitStart = GetTickCount();
        const DWORD left = bound.ui ? LeftUntil(bound.deadline) : INFINITE;
        ok = WaitRequest(2, waits, bound.tryMs < left ? bound.tryMs : left, bound.ui) == WAIT_OBJECT_0 &&
             CheckReply(reply, expect, 39);
        fair += GetTickCount() - waitStart >= bound.fairMs ? 1 : 0;
    }
    // An answer may still come for a while after its try gave up on it; a busy machine can hold
    // it back for half a second.
    const DWORD lateMs = 2 * bound.tryMs > kLateAnswerMs ? 2 * bound.tryMs : kLateAnswerMs;
    const int answered = FinishPending(id, writes, lateMs, &arrived);
    *silent = bound.ui && fair > 0 && arrived == 0 && !m_bAborted.load();
    return ok && answered;
}

// A card that let a whole request of the UI thread go unanswered is taken as gone: waiting for
// it again would hold up the window, so every request ends now and the owner disconnects it.
void CProtocol::DeclareSilent()
{
    AbortRequests();
    if (m_pOwner)
        m_pOwner->PostToUi(CDeviceManager::UI_DISCONNECT_AFTER_SEND,
                           static_cast<WPARAM>(m_pOwner->GetConnectionSerial()), CDeviceManager::GONE_SILENT);
}

bool CProtocol::TakeStale(const uint8_t* report)
{
    const DWORD now = GetTickCount();
    for (StaleAnswer& s : m_Stale) {
        if (s.nOwed <= 0 || s.nExpect != report[0])
            continue;
        if (Expired(s.dwUntil, now)) {
            s.nOwed = 0;
            continue;
        }
        --s.nOwed;
        SetEvent(m_hOwedArrived);
        return true;
    }
    return false;
}

bool CProtocol::TakeByPending(const uint8_t* report)
{
    RecvObject* first = nullptr;
    for (INT_PTR i = 0; i < m_Pending.GetSize(); ++i) {
        RecvObject& obj = m_Pending[i];
        if (obj.nExpect != report[0])
            continue;
        if (!first)
            first = &obj;
        if (obj.bAnswered)
            continue;  // an earlier request of the same kind already has its answer
        ++obj.nArrived;
        if (!CheckReply(report, obj.nExpect, 39))
            return true;  // its answer, but damaged: the request times out and tries again
        memcpy(obj.pReply, report, PAYLOAD);
        obj.bAnswered = 1;
        SetEvent(obj.hEvent);
        return true;
    }
    if (!first)
        return false;
    ++first->nArrived;  // the answer to a retry of a request that already has one
    return true;
}

void CProtocol::OnReceive(const uint8_t* report)
{
    if (!report)
        return;
    bool taken = false;
    {
        CCriticalSectionLock lock(m_csPending);
        taken = TakeStale(report) || TakeByPending(report);
    }
    if (!taken)
        DispatchUnclaimed(report);
}

void CProtocol::DispatchUnclaimed(const uint8_t* report)
{
    // Unasked reports (knob moves, meter data) go to the card's own handler and, when it declines,
    // to the VU meters; the device manager does both for the protocol object it connected.
    if (m_pOwner)
        m_pOwner->OnRecvData(const_cast<uint8_t*>(report));
    else
        OnUnsolicited(report);
}

int CProtocol::SendRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user, int tries, int timeoutMs,
                           int readyTimeoutMs)
{
    if (!records)
        return 0;
    if (!m_Hid.IsOpen() || m_bAborted.load())
        return 0;
    uint8_t reply[REPLY_BUF];
    const int count = static_cast<int>(records->GetSize());
    for (int i = 0; i < count; ++i) {
        if (!Request((*records)[i].data, reply, tries, timeoutMs))
            return 0;
        const bool nextPass = i + 1 < count && (*records)[i + 1].data[0] == 2;
        if (readyTimeoutMs > 0 && nextPass && !AskReady(readyTimeoutMs))
            return 0;
        if (progress)
            progress(count, i + 1, user);
    }
    return 1;
}

// Command 18: the card is ready for the next pass when its answer's byte 4 is 1.
int CProtocol::AskReady(int timeoutMs)
{
    uint8_t request[PAYLOAD] = {18};
    uint8_t reply[REPLY_BUF];
    ReportCheck::Seal(request);
    for (int t = 0; t < 3; ++t)
        if (Request(request, reply, 1, timeoutMs) && reply[4] == 1)
            return 1;
    return 0;
}
