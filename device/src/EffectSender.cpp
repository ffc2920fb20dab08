#include "EffectSender.h"

#include <algorithm>

#include "DspContext.h"
#include "DspProgramCopy.h"
#include "KxVuMeters.h"
#include "PackData501.h"
#include "PackData502.h"

// What a download thread sends; the thread owns it and frees it when it ends.
struct CEffectSender::DownloadArgs {
    CEffectSender* self;
    DspContext program;  // a copy taken when the download started
    uint16_t opCode;
    int partial;
    PFN_DOWNLOAD_PROGRESS progress;
    void* user;
};

CEffectSender::CEffectSender(CKxVuMeters* meters)
    : m_nBusy(0), m_bFailed(0), m_pProtocol(nullptr), m_pPacker(nullptr), m_pVuMeters(meters),
      m_dwWaitBoundMs(DOWNLOAD_WAIT_MS)
{
    m_hGate = CreateMutexW(nullptr, FALSE, nullptr);
    m_Reader.Start();
}

// An owner that deletes the sender after a failed Shutdown frees what a running thread uses:
// the packer and the gate at least are kept then.
CEffectSender::~CEffectSender()
{
    if (!Shutdown())
        return;
    delete m_pPacker;
    if (m_hGate)
        CloseHandle(m_hGate);
}

int CEffectSender::Shutdown()
{
    const int ended = WaitDownloads();  // a transfer needs the reader for its replies
    return StopReader() && ended;
}

int CEffectSender::StopReader() { return m_Reader.Stop(); }

DWORD CEffectSender::WaitAnswering(HANDLE handle, DWORD ms)
{
    return WaitAnswering(handle ? 1 : 0, &handle, ms);
}

DWORD CEffectSender::WaitAnswering(DWORD count, const HANDLE* handles, DWORD ms)
{
    const CModalLoop answering(CModalLoop::WAIT, nullptr);
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = ms == INFINITE ? INFINITE : ms > spent ? ms - spent : 0;
        const DWORD result = MsgWaitForMultipleObjects(count, handles, FALSE, left, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + count)
            return result;
        // Sent messages are answered inside PeekMessage; posted ones stay queued.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// The running transfer ends within its own reply timeouts; one that has not ended within the
// download bound keeps the gate, and the caller must not take the protocol object from under it.
int CEffectSender::LockProtocol()
{
    const DWORD result = WaitAnswering(m_hGate, m_dwWaitBoundMs.load());
    // WAIT_ABANDONED_0: a thread that ended holding it; owned all the same.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0 ? 1 : 0;
}

void CEffectSender::UnlockProtocol() { ReleaseMutex(m_hGate); }

int CEffectSender::LockProtocolFor(DWORD ms)
{
    const DWORD result = WaitForSingleObject(m_hGate, ms);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? 1 : 0;
}

int CEffectSender::WaitDownloads()
{
    const DWORD start = GetTickCount();
    const DWORD bound = m_dwWaitBoundMs.load();
    while (!m_Downloads.empty()) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = spent < bound ? bound - spent : 0;
        if (WaitAnswering(m_Downloads.back(), left) != WAIT_OBJECT_0)
            return 0;
        CloseHandle(m_Downloads.back());
        m_Downloads.pop_back();
    }
    return 1;
}

void CEffectSender::SetProtocol(CProtocol* protocol)
{
    m_pProtocol = protocol;
    m_Reader.SetProtocol(protocol);
}

void CEffectSender::PreparePacker(int dspType, uint16_t protocolType, CProtocol* protocol, const uint8_t* key,
                                  int keyLength)
{
    if (!LockProtocol())
        return;  // a transfer that never ended still packs with the packer it has
    if (m_pPacker && (m_pPacker->GetType() == 0 || m_pPacker->GetType() != dspType)) {
        delete m_pPacker;
        m_pPacker = nullptr;
    }
    if (!m_pPacker) {
        if (dspType == 1)
            m_pPacker = new CPackData501();
        else if (dspType == 2)
            m_pPacker = new CPackData502();
    }
    if (m_pPacker && protocol) {
        int registers = CPackDataBase::DEFAULT_LIMIT, triWords = CPackDataBase::DEFAULT_LIMIT;
        protocol->GetBatchLimits(&registers, &triWords);
        m_pPacker->InitPacker(protocolType, key, keyLength, registers, triWords);
    }
    UnlockProtocol();
}

int CEffectSender::StartDownload(const DspContext* source, uint16_t opCode, int partial, PFN_DOWNLOAD_PROGRESS progress,
                                 void* user)
{
    if (!source)
        return 0;
    DownloadArgs* args = new DownloadArgs;
    args->self = this;
    CopyDspProgram(args->program, *source);
    args->opCode = opCode;
    args->partial = partial;
    args->progress = progress;
    args->user = user;
    // Threads seen to have ended are closed, so the list holds only those that may still run.
    m_Downloads.erase(std::remove_if(m_Downloads.begin(), m_Downloads.end(),
                                     [](HANDLE h) {
                                         if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0)
                                             return false;
                                         CloseHandle(h);
                                         return true;
                                     }),
                      m_Downloads.end());
    m_nBusy.fetch_add(1);
    HANDLE h = CreateThread(nullptr, 0, DownloadThread, args, 0, nullptr);
    if (!h) {
        delete args;
        m_nBusy.fetch_sub(1);
        return 0;
    }
    m_Downloads.push_back(h);
    return 1;
}

DWORD WINAPI CEffectSender::DownloadThread(void* p)
{
    DownloadArgs* args = static_cast<DownloadArgs*>(p);
    CEffectSender* self = args->self;
    self->PackAndSend(&args->program, args->opCode, args->partial, args->progress, args->user);
    delete args;
    self->m_nBusy.fetch_sub(1);
    return 0;
}

int CEffectSender::Transfer(const DspContext* source, uint16_t opCode, int partial, PFN_DOWNLOAD_PROGRESS progress,
                            void* user)
{
    if (!m_pPacker || !m_pProtocol)
        return 0;
    CArray<PackData> records;
    int count = 0;
    if (!m_pPacker->Pack(source, opCode, &records, &count, static_cast<uint16_t>(partial)) ||
        !m_pProtocol->DownloadRecords(&records, progress, user))
        return 0;
    m_pProtocol->AfterDownload(partial);
    if (m_pVuMeters && !partial && source->m_DspType > 1)
        m_pVuMeters->SetUp();
    return 1;
}

int CEffectSender::PackAndSend(const DspContext* source, uint16_t opCode, int partial, PFN_DOWNLOAD_PROGRESS progress,
                               void* user)
{
    m_nBusy.fetch_add(1);
    // The gate is held by transfers, bounded by their reply timeouts, and by the UI thread while
    // it swaps the protocol object; a transfer that waited the download bound for it fails.
    const DWORD gate = WaitForSingleObject(m_hGate, m_dwWaitBoundMs.load());
    const bool held = gate == WAIT_OBJECT_0 || gate == WAIT_ABANDONED;
    const int ok = held ? Transfer(source, opCode, partial, progress, user) : 0;
    // The failure is told while the gate is still held: the UI thread takes the gate before it
    // takes the connection away, and only then may it free what the callback's user data is.
    if (!ok) {
        m_bFailed.store(1);
        if (progress)
            progress(0, 0, user);
    }
    if (held)
        ReleaseMutex(m_hGate);
    m_nBusy.fetch_sub(1);
    return ok;
}
