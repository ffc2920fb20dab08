/*
 * Exchanges reports with a HID device over two overlapped handles, one for writing and one for
 * reading, with a time limit on each transfer. Each direction has a heap slot holding the
 * OVERLAPPED and its buffer. When a cancelled transfer does not end in time, Finish parks its slot
 * as held and puts a new one in its place, because the driver may still write to the old one. The
 * next Write or Read must take the held slot back before it starts. Open comes first, and Close
 * undoes even a half-finished Open.
 */
#include "PanelHidBase.h"

#include <cstring>
#include <initializer_list>

#include <new>

#include <LateBound.h>

#include "HidPorts.h"

namespace PanelHid {

CHidBase::CHidBase()
    : m_hWrite(INVALID_HANDLE_VALUE), m_hRead(INVALID_HANDLE_VALUE), m_nInLen(0), m_nOutLen(0), m_pWrite(nullptr),
      m_pHeldWrite(nullptr), m_pRead(nullptr), m_pHeldRead(nullptr)
{
    m_szPath[0] = 0;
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
    // This handle serves only to ask for the report lengths, which are checked before anything is
    // allocated or kept.
    HANDLE probe = OpenPath(path, GENERIC_READ | GENERIC_WRITE);
    if (probe == INVALID_HANDLE_VALUE)
        return FALSE;
    int inLen = 0, outLen = 0;
    const bool caps = CHidPorts::System().GetReportLengths(probe, path, &inLen, &outLen);
    CloseHandle(probe);
    if (!caps || !IsReportLength(inLen) || !IsReportLength(outLen))
        return FALSE;
    m_pWrite = NewSlot();
    m_pRead = NewSlot();
    if (!m_pWrite || !m_pRead) {
        Close();
        return FALSE;
    }
    m_hWrite = OpenPath(path, GENERIC_WRITE);
    // The read handle is tried only if the write handle opened, so the single test below catches
    // either failure.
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

// The current slots can be freed outright, since Finish moves a transfer that has not ended out of
// them. A held slot still pending after the wait is left allocated on purpose.
void CHidBase::Close()
{
    for (HANDLE* h : {&m_hWrite, &m_hRead}) {
        if (*h != INVALID_HANDLE_VALUE)
            CloseHandle(*h);
        *h = INVALID_HANDLE_VALUE;
    }
    // A transfer the driver still holds keeps its slot: the driver completes into it when it ends.
    for (IoSlot** held : {&m_pHeldWrite, &m_pHeldRead}) {
        TakeBackHeld(*held, kCancelWaitMs);
        *held = nullptr;
    }
    for (IoSlot** slot : {&m_pWrite, &m_pRead}) {
        FreeSlot(*slot);
        *slot = nullptr;
    }
}

CHidBase::IoSlot* CHidBase::NewSlot()
{
    IoSlot* slot = new (std::nothrow) IoSlot();
    // Manual reset and signalled at the start, so the event must be reset before each transfer.
    // Without an event there is no slot, which lets FreeSlot close the handle unchecked.
    if (slot && !(slot->ov.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr))) {
        delete slot;
        slot = nullptr;
    }
    return slot;
}

void CHidBase::FreeSlot(IoSlot* slot)
{
    if (!slot)
        return;
    CloseHandle(slot->ov.hEvent);
    delete slot;
}

// Returns true when nothing is held any more. The transfer's own status decides, not the result of
// the wait; a bound of 0 just polls.
bool CHidBase::TakeBackHeld(IoSlot*& held, DWORD boundMs)
{
    if (!held)
        return true;
    WaitForSingleObject(held->ov.hEvent, boundMs);
    if (!HasOverlappedIoCompleted(&held->ov))
        return false;
    FreeSlot(held);
    held = nullptr;
    return true;
}

// Both slots come in by reference because a stuck transfer swaps them. The callers have emptied
// held beforehand, so at most one transfer per direction is parked.
BOOL CHidBase::Finish(HANDLE h, IoSlot*& slot, IoSlot*& held, DWORD boundMs, DWORD* done)
{
    *done = 0;
    if (WaitForSingleObject(slot->ov.hEvent, boundMs) == WAIT_OBJECT_0)
        return GetOverlappedResult(h, &slot->ov, done, FALSE);
    CLateBound::CancelOwnIo(h, &slot->ov);
    if (WaitForSingleObject(slot->ov.hEvent, kCancelWaitMs) != WAIT_OBJECT_0) {
        // The driver keeps the transfer and its buffer; the next one takes a new slot.
        held = slot;
        // This may give null, and later calls in this direction then fail at their first check.
        // The error code is set afterwards so that the allocation cannot overwrite it.
        slot = NewSlot();
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    // Ended: completed (also just as it was cancelled) or cancelled.
    return GetOverlappedResult(h, &slot->ov, done, FALSE);
}

BOOL CHidBase::Write(const uint8_t* data, int len)
{
    if (!data || len <= 0 || len > m_nOutLen - 1 || m_hWrite == INVALID_HANDLE_VALUE || !m_pWrite)
        return FALSE;
    if (!TakeBackHeld(m_pHeldWrite, kWriteBoundMs)) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    IoSlot& slot = *m_pWrite;
    ResetEvent(slot.ov.hEvent);
    memset(slot.buf, 0, sizeof(slot.buf));
    memcpy(slot.buf + 1, data, static_cast<size_t>(len));  // byte 0: report id 0
    // The full report length is sent, with zeros after the data. With a length of 65, at most 64
    // data bytes fit behind the report id.
    if (!WriteFile(m_hWrite, slot.buf, static_cast<DWORD>(m_nOutLen), nullptr, &slot.ov) &&
        GetLastError() != ERROR_IO_PENDING)
        return FALSE;
    DWORD done = 0;
    return Finish(m_hWrite, m_pWrite, m_pHeldWrite, kWriteBoundMs, &done) && done == static_cast<DWORD>(m_nOutLen);
}

// A read the driver still holds from an earlier call is not waited for: the card is not
// answering, and the caller's own bound is what counts.
BOOL CHidBase::Read(DWORD timeoutMs, const uint8_t** out)
{
    if (m_hRead == INVALID_HANDLE_VALUE || !out || !m_pRead)
        return FALSE;
    if (!TakeBackHeld(m_pHeldRead, 0)) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    IoSlot& slot = *m_pRead;
    ResetEvent(slot.ov.hEvent);
    memset(slot.buf, 0, sizeof(slot.buf));
    if (!ReadFile(m_hRead, slot.buf, static_cast<DWORD>(m_nInLen), nullptr, &slot.ov) && GetLastError() != ERROR_IO_PENDING)
        return FALSE;
    DWORD done = 0;
    IoSlot* const pRead = m_pRead;
    // A usable report has the id and at least one more byte. The pointer handed out skips the id
    // and stays good only until the next Read or Close.
    if (!Finish(m_hRead, m_pRead, m_pHeldRead, timeoutMs, &done) || done < 2)
        return FALSE;
    *out = pRead->buf + 1;
    return TRUE;
}

}  // namespace PanelHid
