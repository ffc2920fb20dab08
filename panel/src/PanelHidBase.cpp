#include "PanelHidBase.h"

#include <cstring>
#include <initializer_list>

#include <new>

#include <LateBound.h>

#include "HidPorts.h"

namespace PanelHid {

CHidBase::CHidBase()
    : m_hWrite(INVALID_HANDLE_VALUE), m_hRead(INVALID_HANDLE_VALUE), m_nInLen(0), m_nOutLen(0), m_pWrite(nullptr),
      m_pHeldWrite(nullptr)
{
    m_szPath[0] = 0;
    memset(m_InBuf, 0, sizeof(m_InBuf));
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
    m_pWrite = NewWriteSlot();
    m_ovRead.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (!m_pWrite || !m_ovRead.hEvent) {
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
    // A write the driver still holds keeps its slot: the driver completes into it when it ends.
    TakeBackHeldWrite(kWriteBoundMs);
    m_pHeldWrite = nullptr;
    FreeWriteSlot(m_pWrite);
    m_pWrite = nullptr;
    if (m_ovRead.hEvent)
        CloseHandle(m_ovRead.hEvent);
    m_ovRead.hEvent = nullptr;
}

CHidBase::WriteSlot* CHidBase::NewWriteSlot()
{
    WriteSlot* slot = new (std::nothrow) WriteSlot();
    if (slot && !(slot->ov.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr))) {
        delete slot;
        slot = nullptr;
    }
    return slot;
}

void CHidBase::FreeWriteSlot(WriteSlot* slot)
{
    if (!slot)
        return;
    CloseHandle(slot->ov.hEvent);
    delete slot;
}

bool CHidBase::TakeBackHeldWrite(DWORD boundMs)
{
    if (!m_pHeldWrite)
        return true;
    WaitForSingleObject(m_pHeldWrite->ov.hEvent, boundMs);
    if (!HasOverlappedIoCompleted(&m_pHeldWrite->ov))
        return false;
    FreeWriteSlot(m_pHeldWrite);
    m_pHeldWrite = nullptr;
    return true;
}

BOOL CHidBase::FinishRead(HANDLE h, OVERLAPPED* ov, DWORD boundMs, DWORD* done)
{
    const DWORD wait = WaitForSingleObject(ov->hEvent, boundMs);
    if (wait == WAIT_OBJECT_0)
        return GetOverlappedResult(h, ov, done, FALSE);
    // Whatever the wait said, the read may still be running: it is cancelled and its end waited
    // for, so the buffer and event are free again when this returns.
    CLateBound::CancelOwnIo(h, ov);
    GetOverlappedResult(h, ov, done, TRUE);
    return FALSE;
}

BOOL CHidBase::FinishWrite()
{
    WriteSlot& slot = *m_pWrite;
    DWORD done = 0;
    if (WaitForSingleObject(slot.ov.hEvent, kWriteBoundMs) != WAIT_OBJECT_0) {
        CLateBound::CancelOwnIo(m_hWrite, &slot.ov);
        if (WaitForSingleObject(slot.ov.hEvent, kCancelWaitMs) != WAIT_OBJECT_0) {
            // The driver keeps the write and its buffer; the next write takes a new one.
            m_pHeldWrite = m_pWrite;
            m_pWrite = NewWriteSlot();
            SetLastError(ERROR_TIMEOUT);
            return FALSE;
        }
    }
    // Ended: completed (also just as it was cancelled) or cancelled.
    return GetOverlappedResult(m_hWrite, &slot.ov, &done, FALSE) && done == static_cast<DWORD>(m_nOutLen);
}

BOOL CHidBase::Write(const uint8_t* data, int len)
{
    if (!data || len <= 0 || len > m_nOutLen - 1 || m_hWrite == INVALID_HANDLE_VALUE || !m_pWrite)
        return FALSE;
    if (!TakeBackHeldWrite(kWriteBoundMs)) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    WriteSlot& slot = *m_pWrite;
    ResetEvent(slot.ov.hEvent);
    memset(slot.buf, 0, sizeof(slot.buf));
    memcpy(slot.buf + 1, data, static_cast<size_t>(len));  // byte 0: report id 0
    if (!WriteFile(m_hWrite, slot.buf, static_cast<DWORD>(m_nOutLen), nullptr, &slot.ov) &&
        GetLastError() != ERROR_IO_PENDING)
        return FALSE;
    return FinishWrite();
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
    if (!FinishRead(m_hRead, &m_ovRead, timeoutMs, &done) || done < 2)
        return FALSE;
    *out = m_InBuf + 1;
    return TRUE;
}

}  // namespace PanelHid
