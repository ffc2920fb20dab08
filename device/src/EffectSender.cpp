#include "EffectSender.h"

#include "DspContext.h"
#include "DspProgramCopy.h"
#include "KxVuMeters.h"
#include "PackData501.h"
#include "PackData502.h"

namespace {

constexpr DWORD kPollMs = 2;

}  // namespace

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
    : m_hDownload(nullptr), m_nDownloads(0), m_nBusy(0), m_bFailed(0), m_pProtocol(nullptr), m_pPacker(nullptr), m_pVuMeters(meters)
{
    InitializeCriticalSection(&m_csGate);
    m_Reader.Start();
}

CEffectSender::~CEffectSender()
{
    WaitDownloads();
    StopReader();
    if (m_hDownload)
        CloseHandle(m_hDownload);
    delete m_pPacker;
    DeleteCriticalSection(&m_csGate);
}

void CEffectSender::StopReader() { m_Reader.Stop(); }

// Lets this thread answer the messages that another thread sends to its windows while it waits
// for that thread; posted messages stay queued.
void CEffectSender::HandleSentMessages()
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void CEffectSender::LockProtocol()
{
    while (!TryEnterCriticalSection(&m_csGate)) {
        HandleSentMessages();
        Sleep(kPollMs);
    }
}

void CEffectSender::UnlockProtocol() { LeaveCriticalSection(&m_csGate); }

void CEffectSender::WaitDownloads()
{
    while (m_nDownloads > 0) {
        HandleSentMessages();
        Sleep(kPollMs);
    }
}

void CEffectSender::SetProtocol(CProtocol* protocol)
{
    m_pProtocol = protocol;
    m_Reader.SetProtocol(protocol);
}

void CEffectSender::PreparePacker(int dspType, uint16_t protocolType, CProtocol* protocol, const uint8_t* key,
                                  int keyLength)
{
    LockProtocol();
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
    InterlockedIncrement(&m_nBusy);
    InterlockedIncrement(&m_nDownloads);
    HANDLE h = CreateThread(nullptr, 0, DownloadThread, args, 0, nullptr);
    if (!h) {
        delete args;
        InterlockedDecrement(&m_nDownloads);
        InterlockedDecrement(&m_nBusy);
        return 0;
    }
    if (m_hDownload)
        CloseHandle(m_hDownload);
    m_hDownload = h;
    return 1;
}

DWORD WINAPI CEffectSender::DownloadThread(void* p)
{
    DownloadArgs* args = static_cast<DownloadArgs*>(p);
    CEffectSender* self = args->self;
    self->PackAndSend(&args->program, args->opCode, args->partial, args->progress, args->user);
    delete args;
    InterlockedDecrement(&self->m_nBusy);
    InterlockedDecrement(&self->m_nDownloads);  // last: the sender may be deleted once this is 0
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
    InterlockedIncrement(&m_nBusy);
    EnterCriticalSection(&m_csGate);
    const int ok = Transfer(source, opCode, partial, progress, user);
    LeaveCriticalSection(&m_csGate);
    InterlockedDecrement(&m_nBusy);
    if (!ok) {
        InterlockedExchange(&m_bFailed, 1);
        if (progress)
            progress(0, 0, user);
    }
    return ok;
}
