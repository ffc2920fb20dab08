#include "PanelHidBase.h"

#include <cstring>
#include <initializer_list>

#include "HidPorts.h"

namespace PanelHid {

CHidBase::CHidBase() : m_hWrite(INVALID_HANDLE_VALUE), m_hRead(INVALID_HANDLE_VALUE), m_nInLen(0), m_nOutLen(0)
{
    m_szPath[0] = 0;
    memset(m_InBuf, 0, sizeof(m_InBuf));
    memset(m_OutBuf, 0, sizeof(m_OutBuf));
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
    memset(&m_ovRead, 0, sizeof(m_ovRead));
}

CHidBase::~CHidBase() { Close(); }

HANDLE CHidBase::OpenPath(const wchar_t* path, DWORD access)
{
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
}

BOOL CHidBase::Open(const wchar_t* path)
{
    if (m_hWrite != INVALID_HANDLE_VALUE || m_hRead != INVALID_HANDLE_VALUE || !path)
        return FALSE;
    HANDLE probe = OpenPath(path, GENERIC_READ | GENERIC_WRITE);
    if (probe == INVALID_HANDLE_VALUE)
        return FALSE;
    int inLen = 0, outLen = 0;
    const bool caps = CHidPorts::System().GetReportLengths(probe, path, &inLen, &outLen);
    CloseHandle(probe);
    if (!caps || !IsReportLength(inLen) || !IsReportLength(outLen))
        return FALSE;
    m_ovWrite.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    m_ovRead.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (!m_ovWrite.hEvent || !m_ovRead.hEvent) {
        Close();
        return FALSE;
    }
    m_hWrite = OpenPath(path, GENERIC_WRITE);
    m_hRead = m_hWrite != INVALID_HANDLE_VALUE ? OpenPath(path, GENERIC_READ) : INVALID_HANDLE_VALUE;
    if (m_hRead == INVALID_HANDLE_VALUE) {
        Close();
        return FALSE;
    }
    m_nInLen = inLen;
    m_nOutLen = outLen;
    lstrcpynW(m_szPath, path, PATH_CHARS);
    return TRUE;
}

void CHidBase::Close()
{
    for (HANDLE* h : {&m_hWrite, &m_hRead}) {
        if (*h != INVALID_HANDLE_VALUE)
            CloseHandle(*h);
        *h = INVALID_HANDLE_VALUE;
    }
    for (OVERLAPPED* ov : {&m_ovWrite, &m_ovRead}) {
        if (ov->hEvent)
            CloseHandle(ov->hEvent);
        ov->hEvent = nullptr;
    }
}

BOOL CHidBase::Finish(HANDLE h, OVERLAPPED* ov, DWORD boundMs, DWORD* done)
{
    const DWORD wait = WaitForSingleObject(ov->hEvent, boundMs);
    if (wait == WAIT_OBJECT_0)
        return GetOverlappedResult(h, ov, done, FALSE);
    // Whatever the wait said, the transfer may still be running: it is cancelled and its end
    // waited for, so the buffer and event are free again when this returns.
    CancelIoEx(h, ov);
    GetOverlappedResult(h, ov, done, TRUE);
    return FALSE;
}

BOOL CHidBase::Write(const uint8_t* data, int len)
{
    if (!data || len <= 0 || len > m_nOutLen - 1 || m_hWrite == INVALID_HANDLE_VALUE)
        return FALSE;
    ResetEvent(m_ovWrite.hEvent);
    memset(m_OutBuf, 0, sizeof(m_OutBuf));
    m_OutBuf[0] = 0;
    memcpy(m_OutBuf + 1, data, static_cast<size_t>(len));
    DWORD done = 0;
    if (!WriteFile(m_hWrite, m_OutBuf, static_cast<DWORD>(m_nOutLen), nullptr, &m_ovWrite) &&
        GetLastError() != ERROR_IO_PENDING)
        return FALSE;
    return Finish(m_hWrite, &m_ovWrite, kWriteBoundMs, &done) && done == static_cast<DWORD>(m_nOutLen);
}

BOOL CHidBase::Read(DWORD timeoutMs, const uint8_t** out)
{
    if (m_hRead == INVALID_HANDLE_VALUE || !out)
        return FALSE;
    ResetEvent(m_ovRead.hEvent);
    memset(m_InBuf, 0, sizeof(m_InBuf));
    DWORD done = 0;
    if (!ReadFile(m_hRead, m_InBuf, static_cast<DWORD>(m_nInLen), nullptr, &m_ovRead) && GetLastError() != ERROR_IO_PENDING)
        return FALSE;
    if (!Finish(m_hRead, &m_ovRead, timeoutMs, &done) || done < 2)
        return FALSE;
    *out = m_InBuf + 1;
    return TRUE;
}

}  // namespace PanelHid
