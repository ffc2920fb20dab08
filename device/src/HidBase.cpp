#include "HidBase.h"
#include <KernelHandle.h>
#include <CriticalSectionLock.h>
#include <LateBound.h>

#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>

#include "HidPorts.h"

namespace {

// How long a report may take to reach the device before the write gives up and cancels it (a
// HID library commonly allows a second).
constexpr DWORD kWriteTimeoutMs = 1000;
// How long a cancelled write may take to end; a driver that takes longer keeps it (and its buffer).
constexpr DWORD kCancelWaitMs = 500;
// A bounded write that finds another thread's write under way looks again this often.
constexpr DWORD kWriteLockPollMs = 5;

DWORD Left(DWORD deadline)
{
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

DWORD AtMost(DWORD ms, DWORD deadline)
{
    const DWORD left = Left(deadline);
    return ms < left ? ms : left;
}

DWORD WaitOne(HANDLE handle, DWORD ms, CHidBase::PFN_WAIT wait)
{
    return wait ? wait(1, &handle, ms) : WaitForSingleObject(handle, ms);
}

}  // namespace

CHidBase::CHidBase()
    : m_hWrite(INVALID_HANDLE_VALUE), m_hRead(INVALID_HANDLE_VALUE), m_nInLen(0), m_nOutLen(0), m_bOpen(0),
      m_dwWriteTimeoutMs(kWriteTimeoutMs), m_dwLastWriteError(0), m_dwWritingThread(0)
{
    m_szPath[0] = 0;
    memset(m_ReadBuf, 0, sizeof(m_ReadBuf));
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    m_pWrite = m_pStuckWrite = nullptr;
    m_hCancelRead = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    InitializeCriticalSection(&m_csWrite);
}

CHidBase::~CHidBase()
{
    Close();
    if (m_hCancelRead)
        CloseHandle(m_hCancelRead);
    DeleteCriticalSection(&m_csWrite);
}

HANDLE CHidBase::OpenShared(const wchar_t* path, DWORD access)
{
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

int CHidBase::Open(const wchar_t* path)
{
    if (!path || m_hWrite != INVALID_HANDLE_VALUE || m_hRead != INVALID_HANDLE_VALUE)
        return 0;
    int inLen = 0, outLen = 0;
    {
        const CKernelHandle probe(OpenShared(path, GENERIC_READ | GENERIC_WRITE));
        if (!probe.IsValid() || !CHidPorts::System().GetReportLengths(probe, path, &inLen, &outLen))
            return 0;
    }
    if (inLen < 1 || inLen > BUF_LEN || outLen < 1 || outLen > BUF_LEN)
        return 0;
    m_nInLen = inLen;
    m_nOutLen = outLen;
    return OpenHandles(path) ? 1 : 0;
}

bool CHidBase::OpenHandles(const wchar_t* path)
{
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    m_pWrite = new (std::nothrow) WriteSlot();
    if (m_pWrite)
        m_pWrite->ov.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    m_ovRead.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (m_pWrite && m_pWrite->ov.hEvent && m_ovRead.hEvent) {
        m_hWrite = OpenShared(path, GENERIC_WRITE);
        if (m_hWrite != INVALID_HANDLE_VALUE)
            m_hRead = OpenShared(path, GENERIC_READ);
    }
    if (m_hRead == INVALID_HANDLE_VALUE) {
        Close();
        return false;
    }
    lstrcpynW(m_szPath, path, PATH_CHARS);
    m_bOpen = 1;
    return true;
}

void CHidBase::Close(PFN_WAIT wait)
{
    // Only a write the driver kept after its cancel can outlive its call; closing the handle ends
    // it with most drivers. One that is still not ended keeps its slot: it is never freed. A
    // caller that must keep answering (it passes its wait) does not wait for the driver.
    {
        CCriticalSectionLock lock(m_csWrite);
        if (m_hWrite != INVALID_HANDLE_VALUE)
            CloseHandle(m_hWrite);
        m_hWrite = INVALID_HANDLE_VALUE;
        const DWORD endMs = wait ? 0 : kCancelWaitMs;
        if (m_pStuckWrite && WaitForSingleObject(m_pStuckWrite->ov.hEvent, endMs) == WAIT_OBJECT_0)
            TakeBackStuckWrite(GetTickCount(), nullptr);
        m_pStuckWrite = nullptr;
        if (m_pWrite) {
            if (m_pWrite->ov.hEvent)
                CloseHandle(m_pWrite->ov.hEvent);
            delete m_pWrite;
            m_pWrite = nullptr;
        }
    }
    // The reader thread has left Read before the protocol closes its device, so no read is
    // pending here.
    if (m_hRead != INVALID_HANDLE_VALUE)
        CloseHandle(m_hRead);
    m_hRead = INVALID_HANDLE_VALUE;
    if (m_ovRead.hEvent)
        CloseHandle(m_ovRead.hEvent);
    m_ovRead.hEvent = nullptr;
    m_bOpen = 0;
}

uint8_t* CHidBase::Read()
{
    if (m_hRead == INVALID_HANDLE_VALUE || !m_hCancelRead)
        return nullptr;
    ResetEvent(m_ovRead.hEvent);
    ResetEvent(m_hCancelRead);
    memset(m_ReadBuf, 0, sizeof(m_ReadBuf));
    DWORD got = 0;
    if (!ReadFile(m_hRead, m_ReadBuf, m_nInLen, nullptr, &m_ovRead) && GetLastError() != ERROR_IO_PENDING)
        return nullptr;
    // Completion sets the read's event. CancelRead ends the wait by cancelling the read itself, or
    // where the system cannot cancel another thread's read, by its event, upon which this thread
    // cancels its own: either way the read never outlives this call.
    const HANDLE events[2] = {m_ovRead.hEvent, m_hCancelRead};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
        CancelIo(m_hRead);
    if (!GetOverlappedResult(m_hRead, &m_ovRead, &got, TRUE) || got < 2)
        return nullptr;
    return m_ReadBuf + 1;
}

void CHidBase::CancelRead()
{
    if (m_hRead != INVALID_HANDLE_VALUE && !CLateBound::CancelIoEx(m_hRead, &m_ovRead))
        SetEvent(m_hCancelRead);
}

DWORD CHidBase::GetLastWriteError() const
{
    CCriticalSectionLock lock(const_cast<CRITICAL_SECTION&>(m_csWrite));
    const DWORD error = m_dwLastWriteError;
    return error;
}

// Called with m_csWrite held.
int CHidBase::FailWrite(DWORD error)
{
    m_dwLastWriteError = error;
    SetLastError(error);
    return 0;
}

// Called with m_csWrite held: frees the slot of a stuck write once it has ended, waiting for that
// within a write's time-out (a driver that cannot cancel a write ends it when the device takes
// it), so a write that finds the driver still busy has had its time as any other write; never
// past the write's deadline.
bool CHidBase::TakeBackStuckWrite(DWORD deadline, PFN_WAIT wait)
{
    if (!m_pStuckWrite)
        return true;
    WaitOne(m_pStuckWrite->ov.hEvent, AtMost(m_dwWriteTimeoutMs, deadline), wait);
    if (!HasOverlappedIoCompleted(&m_pStuckWrite->ov))
        return false;
    CloseHandle(m_pStuckWrite->ov.hEvent);
    delete m_pStuckWrite;
    m_pStuckWrite = nullptr;
    return true;
}

int CHidBase::Write(const uint8_t* payload, int n)
{
    // A stuck write's time-out, the write's own and its cancel: what an unbounded caller waited.
    return WriteWithin(payload, n, 2 * m_dwWriteTimeoutMs + kCancelWaitMs, nullptr);
}

int CHidBase::WriteWithin(const uint8_t* payload, int n, DWORD boundMs, PFN_WAIT wait)
{
    const DWORD deadline = GetTickCount() + boundMs;
    // A bounded caller never blocks on another thread's write: it looks again until its deadline.
    std::optional<CCriticalSectionLock> lock;
    for (;;) {
        if (wait)
            lock.emplace(m_csWrite, CCriticalSectionLock::TRY);
        else
            lock.emplace(m_csWrite);
        if (lock->Owns())
            break;
        lock.reset();
        const DWORD left = Left(deadline);
        if (left == 0) {
            SetLastError(ERROR_BUSY);
            return 0;
        }
        wait(0, nullptr, left < kWriteLockPollMs ? left : kWriteLockPollMs);
    }
    // A message answered during this thread's own write must not write over its slot.
    if (m_dwWritingThread == GetCurrentThreadId())
        return FailWrite(ERROR_BUSY);
    m_dwWritingThread = GetCurrentThreadId();
    const int result = WriteLocked(payload, n, deadline, wait);
    m_dwWritingThread = 0;
    return result;
}

// Called with m_csWrite held.
int CHidBase::WriteLocked(const uint8_t* payload, int n, DWORD deadline, PFN_WAIT wait)
{
    int result = 0;
    if (!payload || n <= 0) {
        result = FailWrite(ERROR_INVALID_PARAMETER);
    } else if (m_hWrite == INVALID_HANDLE_VALUE || !m_pWrite) {
        result = FailWrite(ERROR_INVALID_HANDLE);
    } else if (n > m_nOutLen - 1) {
        result = FailWrite(ERROR_INVALID_PARAMETER);  // the report ID takes the first byte
    } else if (!TakeBackStuckWrite(deadline, wait)) {
        result = FailWrite(ERROR_BUSY);  // the driver still holds the last cancelled write
    } else {
        result = WriteNow(payload, n, deadline, wait);
    }
    return result;
}

// Called with m_csWrite held.
int CHidBase::WriteNow(const uint8_t* payload, int n, DWORD deadline, PFN_WAIT wait)
{
    WriteSlot& slot = *m_pWrite;
    ResetEvent(slot.ov.hEvent);
    memset(slot.buf, 0, sizeof(slot.buf));
    memcpy(slot.buf + 1, payload, n);
    if (!WriteFile(m_hWrite, slot.buf, m_nOutLen, nullptr, &slot.ov) && GetLastError() != ERROR_IO_PENDING)
        return FailWrite(GetLastError());
    const bool inTime = WaitOne(slot.ov.hEvent, AtMost(m_dwWriteTimeoutMs, deadline), wait) == WAIT_OBJECT_0;
    if (!inTime) {
        CLateBound::CancelOwnIo(m_hWrite, &slot.ov);
        if (WaitOne(slot.ov.hEvent, AtMost(kCancelWaitMs, deadline), wait) != WAIT_OBJECT_0) {
            // The driver keeps the write: its buffer stays with it, the next write takes a new one.
            WriteSlot* fresh = new (std::nothrow) WriteSlot();
            HANDLE event = fresh ? CreateEventW(nullptr, TRUE, TRUE, nullptr) : nullptr;
            if (!event) {
                delete fresh;
                fresh = nullptr;
            } else {
                fresh->ov.hEvent = event;
            }
            m_pStuckWrite = m_pWrite;
            m_pWrite = fresh;
            return FailWrite(ERROR_TIMEOUT);
        }
    }
    // The write has ended (completed, or cancelled just now): the slot is free again.
    DWORD done = 0;
    const BOOL ok = GetOverlappedResult(m_hWrite, &slot.ov, &done, FALSE);
    const DWORD error = GetLastError();
    if (ok && done == static_cast<DWORD>(m_nOutLen))
        return 1;
    if (ok)
        return FailWrite(ERROR_WRITE_FAULT);
    return FailWrite(error == ERROR_OPERATION_ABORTED && !inTime ? ERROR_TIMEOUT : error);
}

int CHidBase::FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS])
{
    return CHidPorts::System().FindPaths(vid, pid, paths, MAX_PATHS);
}

int CHidBase::RegisterNotification(HWND hWnd) { return CHidPorts::RegisterNotification(hWnd); }
