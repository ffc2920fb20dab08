#include "RealTimeSender.h"

#include <cstring>
#include <cwchar>

#include "DeviceManager.h"
#include "DspProgramCopy.h"
#include "EffectSender.h"
#include "Language.h"
#include "PackData.h"
#include "Protocol.h"
#include <CriticalSectionLock.h>

namespace {

const wchar_t kTimerWindowClass[] = L"QX47RealTimeSenderTimer";

constexpr uint16_t kWholeAfterPartialType = 11;  // the card whose program stays whole after partial sends

bool SameRegister(const reg_info_struct& a, const reg_info_struct& b)
{
    return strncmp(a.name, b.name, sizeof(a.name)) == 0 && a.type == b.type && a.id == b.id && a.value == b.value &&
           a.address == b.address;
}

bool SameTriWord(const _TriWord& a, const _TriWord& b)
{
    return a.index == b.index && a.word1 == b.word1 && a.word2 == b.word2 && a.word3 == b.word3;
}

void EmptyProgram(DspContext& record)
{
    record.m_RegisterList.RemoveAll();
    record.m_TriWordList.RemoveAll();
    record.m_bCompiled = 0;
    record.m_bSendAll = 0;
}

}  // namespace

CRealTimeSender::CRealTimeSender(CDeviceManager* manager)
    : m_nCur(0), m_bRunning(1), m_bSending(0), m_bSendFailed(0), m_bInSendingThread(0), m_bSendAllNextTime(0),
      m_bNotSendAllHappened(0), m_pManager(manager), m_pEffectSender(nullptr), m_pController(nullptr),
      m_hWake(nullptr), m_nTimer(0), m_pContext(nullptr), m_bHandOff(0), m_bQuiet(0), m_nProtocolType(0),
      m_hTimerWnd(nullptr), m_nLastTimerId(0), m_hThread(nullptr), m_bStopGaveUp(false),
      m_dwStopBoundMs(STOP_WAIT_MS)
{
    InitializeCriticalSection(&m_csData);
}

// A sending thread that did not end within the bound still uses the lock and the wake event:
// they are left to the process.
CRealTimeSender::~CRealTimeSender()
{
    if (Stop())
        DeleteCriticalSection(&m_csData);
}

int CRealTimeSender::Init(CEffectSender* effectSender)
{
    m_pEffectSender = effectSender;
    if (!m_hWake)
        m_hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_hWake || m_hThread)
        return m_hThread != nullptr;
    m_bRunning.store(1);
    m_hThread = CreateThread(nullptr, 0, SendingThread, this, 0, nullptr);
    return m_hThread != nullptr;
}

int CRealTimeSender::Stop()
{
    DestroyTimerWindow();
    m_bRunning.store(0);
    if (m_hThread) {
        SetEvent(m_hWake);
        // The running transfer still sends 1034 to this thread's windows; answer while waiting.
        // It ends within its replies' timeouts, and the thread uses this object to its end: one
        // that has not ended within the bound keeps its handle and event.
        if (m_bStopGaveUp || CEffectSender::WaitAnswering(m_hThread, m_dwStopBoundMs) != WAIT_OBJECT_0) {
            m_bStopGaveUp = true;  // waited once: the destructor's Stop does not wait again
            return 0;
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    if (m_hWake) {
        CloseHandle(m_hWake);
        m_hWake = nullptr;
    }
    return 1;
}

void CRealTimeSender::SetController(CProtocol* controller, uint16_t protocolType)
{
    m_bQuiet.store(controller ? controller->IsQuietSend() : 0);
    m_nProtocolType.store(protocolType);
    m_pController.store(controller);
}

int CRealTimeSender::IsSending() const
{
    return m_bSending.load() || (m_pController.load() && m_pEffectSender && m_pEffectSender->IsBusy());
}

int CRealTimeSender::IsIdle() const
{
    return !m_nTimer && !m_bHandOff.load() && !IsSending() && !m_bInSendingThread.load();
}

// The hand-off is read first: the sending thread marks itself sending before it takes one.
int CRealTimeSender::IsTransferUnderWay() const
{
    return m_bHandOff.load() || IsSending() || m_bInSendingThread.load();
}

int CRealTimeSender::IsConnectDevice() const { return m_pManager ? m_pManager->IsConnectDevice() : 0; }

int CRealTimeSender::ConnectDevice(const DevDesc& rec) { return m_pManager ? m_pManager->ConnectDevice(rec, 1) : 0; }

int CRealTimeSender::CompareDevicePath(const wchar_t* path) const
{
    return path && IsConnectDevice() && _wcsicmp(path, m_pManager->m_CurDevice.szPath) == 0;
}

void CRealTimeSender::EnableOperation(int enable)
{
    if (m_pManager && m_pManager->m_pPlugInList)
        Notify(DS_ENABLE_UI, enable ? 0 : 1);
}

void CRealTimeSender::CleanData()
{
    CCriticalSectionLock lock(m_csData);
    EmptyProgram(m_Snap[0]);
    EmptyProgram(m_Snap[1]);
    EmptyProgram(m_HandOff);
    m_bHandOff.store(0);
    m_bNotSendAllHappened.store(0);
}

void CRealTimeSender::Notify(int code, LPARAM lParam) const
{
    HWND view = m_pManager ? m_pManager->m_hWnd : nullptr;
    if (view && IsWindow(view))
        SendMessageW(view, WM_DEVICE_STATE, static_cast<WPARAM>(code), lParam);
}

// --- UI thread ----------------------------------------------------------------------------------

bool CRealTimeSender::CreateTimerWindow()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&TimerProc), &module);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = module;
    wc.lpszClassName = kTimerWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_hTimerWnd = CreateWindowExW(0, kTimerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (!m_hTimerWnd)
        return false;
    SetWindowLongPtrW(m_hTimerWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

// The window belongs to the thread that armed the first timer; from any other thread it is
// cut loose from this sender and closed by its own thread.
void CRealTimeSender::DestroyTimerWindow()
{
    m_nTimer = 0;
    if (!m_hTimerWnd)
        return;
    SetWindowLongPtrW(m_hTimerWnd, GWLP_USERDATA, 0);
    if (!DestroyWindow(m_hTimerWnd))
        PostMessageW(m_hTimerWnd, WM_CLOSE, 0, 0);
    m_hTimerWnd = nullptr;
}

void CRealTimeSender::Arm(UINT ms)
{
    if (!m_hTimerWnd && !CreateTimerWindow())
        return;
    if (m_nTimer)
        KillTimer(m_hTimerWnd, m_nTimer);
    // A new id each time, so a WM_TIMER of the timer just replaced, still queued, is told apart.
    if (++m_nLastTimerId == 0)
        m_nLastTimerId = 1;
    m_nTimer = SetTimer(m_hTimerWnd, m_nLastTimerId, ms, TimerProc) ? m_nLastTimerId : 0;
}

// A transfer that runs meanwhile does not swallow this edit: the timer still fires, and the copy
// it hands over goes out as soon as that transfer is done.
void CRealTimeSender::Send(DspContext* context, int sendAll)
{
    m_pContext = context;
    if (m_pManager && !m_pManager->IsDeviceResoureEnoughForCurrnetUsed(m_pManager->m_CurDevice))
        return;
    if (sendAll) {
        CCriticalSectionLock lock(m_csData);
        m_HandOff.m_bSendAll = 1;
    }
    Arm(DEBOUNCE_MS);
}

void CALLBACK CRealTimeSender::TimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    CRealTimeSender* self = reinterpret_cast<CRealTimeSender*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && self->m_nTimer == id)
        self->OnTimer();
    else
        KillTimer(hWnd, id);
}

// While the compiler relinks (its flag is 0, as in a message box it shows mid-relink) the lists
// are half built: wait 300 ms more and look again, so nothing is copied torn and nothing dropped.
void CRealTimeSender::OnTimer()
{
    KillTimer(m_hTimerWnd, m_nTimer);
    m_nTimer = 0;
    if (!m_pContext)
        return;
    if (!m_pContext->m_bCompiled) {
        Arm(RELINK_WAIT_MS);
        return;
    }
    HandOff();
    SetEvent(m_hWake);
}

void CRealTimeSender::HandOff()
{
    CCriticalSectionLock lock(m_csData);
    const int32_t sendAll = m_HandOff.m_bSendAll;
    CopyDspProgram(m_HandOff, *m_pContext);
    m_HandOff.m_bSendAll = sendAll;
    m_bHandOff.store(1);
}

// --- sending thread -----------------------------------------------------------------------------

DWORD WINAPI CRealTimeSender::SendingThread(void* self)
{
    static_cast<CRealTimeSender*>(self)->Run();
    return 0;
}

void CRealTimeSender::Run()
{
    while (m_bRunning.load()) {
        WaitForSingleObject(m_hWake, INFINITE);
        if (!m_bRunning.load())
            break;
        RunTransfer();
    }
}

// The next snapshot takes the handed-over copy with its send-all flag.
void CRealTimeSender::CopyDspData()
{
    DspContext& next = m_Snap[1 - m_nCur];
    EmptyProgram(next);
    CopyDspProgram(next, m_HandOff);
    next.m_bCompiled = 1;
    next.m_bSendAll = m_HandOff.m_bSendAll;
    m_HandOff.m_bSendAll = 0;
    m_bHandOff.store(0);
    m_nCur = 1 - m_nCur;
}

int CRealTimeSender::GetDifferentDspData()
{
    DspContext& cur = m_Snap[m_nCur];
    const DspContext& old = m_Snap[1 - m_nCur];
    m_Diff.m_DspType = cur.m_DspType;
    EmptyProgram(m_Diff);
    // After any failed transfer (this sender's or a save's) only the whole program repairs the card.
    cur.m_bSendAll |= m_bSendFailed.exchange(0) | (m_pEffectSender ? m_pEffectSender->TakeFailure() : 0);
    const bool sameShape = cur.m_RegisterList.GetCount() == old.m_RegisterList.GetCount() &&
                           cur.m_TriWordList.GetCount() == old.m_TriWordList.GetCount();
    if (!m_bSendAllNextTime.load() && !cur.m_bSendAll && sameShape) {
        for (INT_PTR i = 0; i < cur.m_RegisterList.GetCount(); ++i) {
            if (SameRegister(cur.m_RegisterList[i], old.m_RegisterList[i]))
                continue;
            reg_info_struct reg = cur.m_RegisterList[i];
            memset(reinterpret_cast<uint8_t*>(&reg) + sizeof(dsp_common_reg_info), 0,
                   sizeof(reg) - sizeof(dsp_common_reg_info));
            m_Diff.m_RegisterList.Add(reg);
        }
        for (INT_PTR i = 0; i < cur.m_TriWordList.GetCount(); ++i)
            if (!SameTriWord(cur.m_TriWordList[i], old.m_TriWordList[i]))
                m_Diff.m_TriWordList.Add(cur.m_TriWordList[i]);
        const bool changed = m_Diff.m_RegisterList.GetCount() > 0 || m_Diff.m_TriWordList.GetCount() > 0;
        m_Diff.m_bCompiled = changed ? 1 : 0;
        return changed ? 1 : 0;
    }
    m_Diff.m_RegisterList.Copy(cur.m_RegisterList);
    m_Diff.m_TriWordList.Copy(cur.m_TriWordList);
    m_Diff.m_bCompiled = 1;
    cur.m_bSendAll = 1;
    return 1;
}

int CRealTimeSender::TakeHandOff(int* partial)
{
    CCriticalSectionLock lock(m_csData);
    if (!m_bHandOff.load())
        return -1;
    CopyDspData();
    if (!GetDifferentDspData())
        return 0;
    *partial = m_Snap[m_nCur].m_bSendAll ? 0 : 1;
    return static_cast<int>(m_Diff.m_RegisterList.GetCount() + m_Diff.m_TriWordList.GetCount());
}

void CRealTimeSender::ClearSnapshotSendAll()
{
    CCriticalSectionLock lock(m_csData);
    m_Snap[m_nCur].m_bSendAll = 0;
}

void CRealTimeSender::RunTransfer()
{
    if (!m_pController.load()) {
        CCriticalSectionLock lock(m_csData);
        m_bHandOff.store(0);  // no card to send it to; a connect sends the whole program anyway
        return;
    }
    m_bSending.store(1);
    const int connection = m_pManager->GetConnectionSerial();
    const bool hasList = m_pManager->m_pPlugInList != nullptr;
    if (hasList)
        Notify(DS_ENABLE_UI, 1);
    int partial = 1;
    const int n = TakeHandOff(&partial);
    if (n <= 0) {
        if (hasList)
            Notify(DS_ENABLE_UI, 0);
        m_bSending.store(0);
        return;
    }
    m_bInSendingThread.store(1);
    if (m_bSendAllNextTime.exchange(0)) {
        if (!m_bQuiet.load()) {
            Notify(DS_BUSY_BEGIN);
            Notify(DS_STATUS_TEXT, reinterpret_cast<LPARAM>(CLanguage::GetInstance().GetString(SENDING_TEXT)));
        }
    } else if (n > BUSY_NOTICE_ABOVE && !m_bQuiet.load()) {
        Notify(DS_BUSY_BEGIN);
    }
    m_bNotSendAllHappened.store(partial && m_nProtocolType.load() != kWholeAfterPartialType ? 1 : 0);
    if (!m_pEffectSender->PackAndSend(&m_Diff, PackLayout::kOpRealTime, partial, SendingCallback, this))
        m_bNotSendAllHappened.store(1);
    m_pManager->PostToUi(CDeviceManager::UI_WRITE_DEVICE);
    ClearSnapshotSendAll();
    Notify(DS_BUSY_END);
    if (hasList)
        Notify(DS_ENABLE_UI, 0);
    m_bSending.store(0);
    if (m_bSendFailed.load() && m_pManager->m_bWantDisconnect)
        m_pManager->PostToUi(CDeviceManager::UI_DISCONNECT_AFTER_SEND, static_cast<WPARAM>(connection));
    m_bInSendingThread.store(0);
}

// Progress of a transfer, on the sending thread. A failure is shown by the UI thread.
void CRealTimeSender::SendingCallback(int total, int done, void* user)
{
    CRealTimeSender* self = static_cast<CRealTimeSender*>(user);
    HWND view = self->m_pManager ? self->m_pManager->m_hWnd : nullptr;
    const bool toView = view && IsWindow(view);
    if (total > 0) {
        const int percent = static_cast<int>(static_cast<int64_t>(done) * 100 / total);
        if (toView) {
            SendMessageW(view, WM_DEVICE_STATE, DS_PROGRESS, percent);
            if (percent == 100)
                SendMessageW(view, WM_DEVICE_STATE, DS_BUSY_END, 0);
        }
        return;
    }
    if (toView)
        SendMessageW(view, WM_DEVICE_STATE, DS_BUSY_END, 0);
    self->m_bSendFailed.store(1);
    if (self->m_pManager)
        self->m_pManager->PostToUi(CDeviceManager::UI_SEND_FAILED);
}
