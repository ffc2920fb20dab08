#include "HidBase.h"

#include <cstring>
#include <initializer_list>

#include "HidPorts.h"

namespace {

// How long a report may take to reach the device before the write gives up and cancels it (a
// HID library commonly allows a second).
constexpr DWORD kWriteTimeoutMs = 1000;

}  // namespace

CHidBase::CHidBase()
    : m_hWrite(INVALID_HANDLE_VALUE), m_hRead(INVALID_HANDLE_VALUE), m_nInLen(0), m_nOutLen(0), m_bOpen(0),
      m_dwWriteTimeoutMs(kWriteTimeoutMs), m_dwLastWriteError(0)
{
    m_szPath[0] = 0;
    memset(m_ReadBuf, 0, sizeof(m_ReadBuf));
    memset(m_WriteBuf, 0, sizeof(m_WriteBuf));
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    InitializeCriticalSection(&m_csWrite);
}

CHidBase::~CHidBase()
{
    Close();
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
    HANDLE probe = OpenShared(path, GENERIC_READ | GENERIC_WRITE);
    if (probe == INVALID_HANDLE_VALUE)
        return 0;
    int inLen = 0, outLen = 0;
    const bool caps = CHidPorts::Current().GetReportLengths(probe, path, &inLen, &outLen);
    CloseHandle(probe);
    if (!caps || inLen < 1 || inLen > BUF_LEN || outLen < 1 || outLen > BUF_LEN)
        return 0;
    m_nInLen = inLen;
    m_nOutLen = outLen;
    return OpenHandles(path) ? 1 : 0;
}

bool CHidBase::OpenHandles(const wchar_t* path)
{
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    m_ovWrite.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    m_ovRead.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (m_ovWrite.hEvent && m_ovRead.hEvent) {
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

void CHidBase::Close()
{
    // A write never outlives its call, so taking the lock is enough to know none is in flight.
    EnterCriticalSection(&m_csWrite);
    if (m_hWrite != INVALID_HANDLE_VALUE)
        CloseHandle(m_hWrite);
    m_hWrite = INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&m_csWrite);
    // The reader thread has left Read before the protocol closes its device, so no read is
    // pending here.
    if (m_hRead != INVALID_HANDLE_VALUE)
        CloseHandle(m_hRead);
    m_hRead = INVALID_HANDLE_VALUE;
    for (OVERLAPPED* ov : {&m_ovWrite, &m_ovRead}) {
        if (ov->hEvent)
            CloseHandle(ov->hEvent);
        ov->hEvent = nullptr;
    }
    m_bOpen = 0;
}

uint8_t* CHidBase::Read()
{
    if (m_hRead == INVALID_HANDLE_VALUE)
        return nullptr;
    ResetEvent(m_ovRead.hEvent);
    memset(m_ReadBuf, 0, sizeof(m_ReadBuf));
    DWORD got = 0;
    if (!ReadFile(m_hRead, m_ReadBuf, m_nInLen, nullptr, &m_ovRead) && GetLastError() != ERROR_IO_PENDING)
        return nullptr;
    // Completion sets the event; CancelRead ends the wait by cancelling the read itself, so the
    // read never outlives this call.
    if (!GetOverlappedResult(m_hRead, &m_ovRead, &got, TRUE) || got < 2)
        return nullptr;
    return m_ReadBuf + 1;
}

void CHidBase::CancelRead()
{
    if (m_hRead != INVALID_HANDLE_VALUE)
        CancelIoEx(m_hRead, &m_ovRead);
}

DWORD CHidBase::GetLastWriteError() const
{
    EnterCriticalSection(const_cast<CRITICAL_SECTION*>(&m_csWrite));
    const DWORD error = m_dwLastWriteError;
    LeaveCriticalSection(const_cast<CRITICAL_SECTION*>(&m_csWrite));
    return error;
}

// Called with m_csWrite held.
int CHidBase::FailWrite(DWORD error)
{
    m_dwLastWriteError = error;
    SetLastError(error);
    return 0;
}

int CHidBase::Write(const uint8_t* payload, int n)
{
    EnterCriticalSection(&m_csWrite);
    int result = 0;
    if (!payload || n <= 0) {
        result = FailWrite(ERROR_INVALID_PARAMETER);
    } else if (m_hWrite == INVALID_HANDLE_VALUE) {
        result = FailWrite(ERROR_INVALID_HANDLE);
    } else if (n > m_nOutLen - 1) {
        result = FailWrite(ERROR_INVALID_PARAMETER);  // the report ID takes the first byte
    } else {
        ResetEvent(m_ovWrite.hEvent);
        memset(m_WriteBuf, 0, sizeof(m_WriteBuf));
        memcpy(m_WriteBuf + 1, payload, n);
        DWORD done = 0;
        if (!WriteFile(m_hWrite, m_WriteBuf, m_nOutLen, nullptr, &m_ovWrite) && GetLastError() != ERROR_IO_PENDING) {
            result = FailWrite(GetLastError());
        } else {
            const bool inTime = WaitForSingleObject(m_ovWrite.hEvent, m_dwWriteTimeoutMs) == WAIT_OBJECT_0;
            if (!inTime)
                CancelIoEx(m_hWrite, &m_ovWrite);
            // Waits for the write to end (completed, or cancelled just now), so the buffer and the
            // OVERLAPPED are free again when this returns.
            const BOOL ok = GetOverlappedResult(m_hWrite, &m_ovWrite, &done, TRUE);
            const DWORD error = GetLastError();
            if (ok && done == static_cast<DWORD>(m_nOutLen)) {
                result = 1;
            } else if (ok) {
                result = FailWrite(ERROR_WRITE_FAULT);
            } else {
                result = FailWrite(error == ERROR_OPERATION_ABORTED && !inTime ? ERROR_TIMEOUT : error);
            }
        }
    }
    LeaveCriticalSection(&m_csWrite);
    return result;
}

int CHidBase::FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS])
{
    return CHidPorts::Current().FindPaths(vid, pid, paths, MAX_PATHS);
}

int CHidBase::RegisterNotification(HWND hWnd) { return CHidPorts::RegisterNotification(hWnd); }
