#include "DeviceManager.h"
#include <ProgramPath.h>

#include <cstring>
#include <iterator>
#include <cwchar>
#include <mmreg.h>
#include <mmsystem.h>

#include "CardWriteMark.h"
#include "DeviceMessage.h"
#include "DspContext.h"
#include "EffectSender.h"
#include "EngineZero.h"
#include "HandshakeThread.h"
#include "HidBase.h"
#include "KxVuMeters.h"
#include "Language.h"
#include "PackData.h"
#include "PlugInList.h"
#include "Protocol.h"
#include "ProtocolFactory.h"
#include "ProtocolK20.h"
#include "SettingConfig.h"
#include "SmpEffect.h"
#include <StartMarks.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The reader takes a new protocol object up at once; a reader that has not done so within this
// bound is stuck, and the connect fails rather than send requests nobody reads answers to.
constexpr DWORD kReaderHandOverMs = 5000;
constexpr int kMicPluginId = 275;
constexpr int kMicKnobPluginId = 8012;
constexpr int kKnobPluginId = 8014;
constexpr int kSessionKeyBytes = 16;
constexpr int kOutRamText = 546;
constexpr int kSendFailedCaption = 2;
// The microphone plug-ins' display names per microphone kind (dynamic, condenser, headset).
constexpr int kMicKindTexts[] = {474, 475, 476};
constexpr wchar_t kUiWindowClass[] = L"QX47DorvaneManagerUi";

// The manager's message-only window, on the thread that constructs the manager.
HWND CreateUiWindow(WNDPROC proc, void* manager)
{
    HINSTANCE module = reinterpret_cast<HINSTANCE>(&__ImageBase);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = module;
    wc.lpszClassName = kUiWindowClass;
    RegisterClassW(&wc);  // fails harmlessly when an earlier manager registered it
    HWND hWnd = CreateWindowW(kUiWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (hWnd)
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(manager));
    return hWnd;
}

void KnownDeviceFilePath(wchar_t* out, DWORD chars)
{
    lstrcpynW(out, GetProgramFolder() + L"\\data\\devices.dat", (int)chars);
}

const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Stereo 16-bit 44.1 kHz in the extensible layout, as the card's test devices expect.
WAVEFORMATEXTENSIBLE TestFormat()
{
    WAVEFORMATEXTENSIBLE f;
    memset(&f, 0, sizeof(f));
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    f.Format.nChannels = 2;
    f.Format.nSamplesPerSec = 44100;
    f.Format.nAvgBytesPerSec = 176400;
    f.Format.nBlockAlign = 4;
    f.Format.wBitsPerSample = 16;
    f.Format.cbSize = 22;
    f.Samples.wValidBitsPerSample = 16;
    f.dwChannelMask = 0;
    f.SubFormat = kSubtypePcm;
    return f;
}

}  // namespace

// A call of the UI thread that reaches the card, for its scope: the messages answered in its
// waits (and in the boxes of what it calls) find the work under way, and a disconnect they ask
// for is done once the outermost work has returned.
class CDeviceManager::CUiWork {
public:
    explicit CUiWork(CDeviceManager& manager) : m_Manager(manager) { ++m_Manager.m_nRequests; }
    ~CUiWork()
    {
        --m_Manager.m_nRequests;
        m_Manager.RunDeferredDisconnect();
    }
    CUiWork(const CUiWork&) = delete;
    CUiWork& operator=(const CUiWork&) = delete;

private:
    CDeviceManager& m_Manager;
};

CDeviceManager::CDeviceManager()
    : m_pProtocol(nullptr), m_RealTimeSender(this), m_hWnd(nullptr), m_pPlugInList(nullptr), m_pDspContext(nullptr),
      m_pEngine(nullptr), m_bWantDisconnect(0), m_nRackMode(-1),
#ifdef QX47_COMPACT
      m_fLastKnob8012(-1.0f), m_fLastKnob8014(-1.0f),
#endif
      m_hWaveOut(nullptr), m_hWaveIn(nullptr), m_pDeviceFile(nullptr), m_pEffectSender(nullptr),
      m_pVuMeters(nullptr), m_hUiWnd(nullptr), m_nChanging(0), m_nRequests(0), m_bDisconnectDeferred(0), m_bKxModeDeferred(0),
      m_bHalfBuilt(false), m_pHandshake(nullptr), m_nConnection(0), m_bWritingImage(0), m_bProtocolInUse(false),
      m_nThreadsEnded(-1)
{
    // The language table is made here, on the UI thread: made first by the sending thread (its
    // busy text), it would show its missing-file box on that thread.
    CLanguage::GetInstance();
    m_CurDevice.ClearData();
    wchar_t path[MAX_PATH + 32];
    KnownDeviceFilePath(path, MAX_PATH + 32);
    m_pDeviceFile = new CDeviceFile(path, &m_KnownDevices);
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        m_pDeviceFile->Read();
    m_pVuMeters = new CKxVuMeters();
    m_pEffectSender = new CEffectSender(m_pVuMeters);  // starts the HID reader thread
    m_RealTimeSender.Init(m_pEffectSender);            // starts the sending thread
    m_hUiWnd = CreateUiWindow(UiWndProc, this);
}

// The sending thread is joined (bounded) before the download driver it uses is deleted; the
// download driver waits (bounded) for its own download threads and its reader. When one of them
// has not ended, the driver and the VU meters it feeds are left to the process, never freed
// under it (the owner, told so by EndThreads, does not delete the manager either).
CDeviceManager::~CDeviceManager()
{
    if (EndThreads()) {
        delete m_pEffectSender;
        delete m_pVuMeters;
    }
    m_pEffectSender = nullptr;
    m_pVuMeters = nullptr;
    delete m_pDeviceFile;
    if (m_hUiWnd)
        DestroyWindow(m_hUiWnd);
    m_KnownDevices.RemoveAll();
    m_DetectedDevices.RemoveAll();
}

int CDeviceManager::EndThreads()
{
    if (m_nThreadsEnded >= 0)
        return m_nThreadsEnded;
    DisconnectDevice();
    if (m_hWnd)
        CHidBase::RegisterNotification(nullptr);
    // The threads' ends are waited for answering sent messages: no connect may start meanwhile.
    ++m_nChanging;
    const bool bSenderEnded = m_RealTimeSender.Stop() != 0;
    m_nThreadsEnded = m_pEffectSender->Shutdown() && bSenderEnded ? 1 : 0;
    --m_nChanging;
    RunDeferredDisconnect();
    return m_nThreadsEnded;
}

void CDeviceManager::Init(HWND hView, CPlugInList* plugins, DspContext* context, SonaferDealEntry* engine)
{
    m_hWnd = hView;
    m_pPlugInList = plugins;
    m_pDspContext = context;
    m_pEngine = engine;
    SetDefaultTotalCount();
    CHidBase::RegisterNotification(hView);
}

int CDeviceManager::DetectDevice()
{
    m_DetectedDevices.RemoveAll();
    for (int k = 0; k < m_KnownDevices.GetCount(); ++k) {
        const DevDesc& known = m_KnownDevices[k];
        if (m_DetectedDevices.GetByVIDPID(known.wVID, known.wPID).IsValid())
            continue;  // the first known record of a VID and PID wins
        wchar_t paths[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS];
        int n = CHidBase::FindPaths(known.wVID, known.wPID, paths);
        if (n > CHidBase::MAX_PATHS)
            n = CHidBase::MAX_PATHS;
        for (int i = 0; i < n && m_DetectedDevices.GetCount() < CDeviceList::MAX_DEVICES; ++i) {
            DevDesc rec(known);
            lstrcpynW(rec.szPath, paths[i], CHidBase::PATH_CHARS);
            DevDesc::InstanceFromPath(rec.szPath, rec.szInstance, 32);
            m_DetectedDevices.Add(rec);
        }
    }
    return m_DetectedDevices.GetCount();
}

int CDeviceManager::HandshakeArgument(int kxView) const
{
    if (kxView) {
        if (m_pDspContext && m_pDspContext->m_RegisterList.GetCount() > 0)
            return -1;  // the whole program goes to the card after the connect
        return m_nRackMode != 0 ? 1 : 0;
    }
    return m_nRackMode == -1 ? 1 : m_nRackMode;
}

// Step 7 of a connect, on a thread of its own: a card that does not answer takes all its tries,
// and the window keeps answering and painting meanwhile. A handshake that did not end leaves its
// protocol object to the process.
bool CDeviceManager::Handshake(int mode)
{
    CHandshakeThread handshake(m_pProtocol, mode);
    m_pHandshake = &handshake;
    const CHandshakeThread::Outcome outcome = handshake.Wait();
    m_pHandshake = nullptr;
    m_bProtocolInUse = outcome == CHandshakeThread::STILL_RUNNING;
    if (outcome == CHandshakeThread::DONE)
        OnHandshakeDone();
    return outcome == CHandshakeThread::DONE;
}

// The card's session exists: the UI thread's requests may reach it from now on, each within the
// UI bound (a box of the connect's later steps runs them), and what the handshake found goes to
// the UI thread's objects. Whichever waiter of the handshake sees it done first does this.
void CDeviceManager::OnHandshakeDone()
{
    if (!m_bHalfBuilt || !m_pProtocol)
        return;
    m_bHalfBuilt = false;
    m_pProtocol->SetUiThread(GetCurrentThreadId());
    m_pProtocol->OnHandshakeDone();
}

// Steps 2 to 4 of a connect: the protocol object, the card opened, the reader serving it.
int CDeviceManager::OpenProtocol(const DevDesc& rec)
{
    m_pProtocol = CProtocolFactory::Create(rec.wProtocolType);
    if (!m_pProtocol)
        return 0;
    m_nConnection.fetch_add(1);
    m_pProtocol->SetOwner(this);
    if (!m_pProtocol->OpenCard(rec.wVID, rec.wPID) || !m_pProtocol->OpenHid(rec.szPath))
        return 0;
    m_pEffectSender->SetProtocol(m_pProtocol);
    return m_pProtocol->WaitTakenByReader(kReaderHandOverMs);
}

// The known record of the card's DSP type becomes the connected record, with the detected path.
int CDeviceManager::TakeKnownRecord(const DevDesc& rec)
{
    const DevDesc& known = m_KnownDevices.GetByVidPidDsp(m_CurDevice.wVID, m_CurDevice.wPID, m_CurDevice.wDspType);
    if (!known.wVID || !known.wPID)
        return 0;
    m_CurDevice = known;
    memcpy(m_CurDevice.szPath, rec.szPath, sizeof(m_CurDevice.szPath));
    memcpy(m_CurDevice.szInstance, rec.szInstance, sizeof(m_CurDevice.szInstance));
    if (m_pDspContext) {
        memcpy(m_pDspContext->m_DevTable256, m_CurDevice.DevTable, sizeof(m_CurDevice.DevTable));
        memcpy(m_pDspContext->m_DevBlock896, m_CurDevice.DevBlock, sizeof(m_CurDevice.DevBlock));
    }
    return 1;
}

void CDeviceManager::StartAsioPath(int handshakeArg)
{
    // The protocol's start waits for the card's wave devices to settle, answering messages.
    if (!m_pEngine || !m_pProtocol->StartASIO(m_pEngine) || ConnectCalledOff())
        return;
    CEngineZero::StartAsio(m_pEngine);
    if (handshakeArg == 0) {
        CEngineZero::StartEffect(m_pEngine, 1);
        if (m_pPlugInList && m_pPlugInList->GetCount() > 1)
            m_RealTimeSender.NotSendAllHappen();
    }
}

// A removal notice handled in a wait of the work under way would otherwise delete the protocol
// object, or open another, under the outer call.
int CDeviceManager::ConnectDevice(const DevDesc& record, int kxView)
{
    if (IsChanging())
        return 0;
    ++m_nChanging;
    int result = ConnectNow(record, kxView);
    --m_nChanging;
    if (RunDeferredDisconnect())
        result = 0;
    return result;
}

// Asked inside work under way, the disconnect waits for it, and the card's requests end now: the
// connection is going away, and the outer work gets through its waits at once. An image write
// keeps its requests: the disconnect follows its end.
void CDeviceManager::DisconnectDevice()
{
    if (IsChanging()) {
        m_bDisconnectDeferred = 1;
        if (m_pProtocol && !m_bWritingImage.load())
            m_pProtocol->AbortRequests();
        return;
    }
    ++m_nChanging;
    DisconnectNow();
    --m_nChanging;
    RunDeferredDisconnect();
}

void CDeviceManager::LeaveInKxMode()
{
    PutInKxMode();
    // Inside a request of this thread the disconnect follows it without cutting it short.
    if (m_nRequests > 0)
        m_bDisconnectDeferred = 1;
    else
        DisconnectDevice();
}

// Inside a request of this thread (a session's end answered in its wait) a mode written now would
// meet the card busy with that request, or be undone by its tail (a switch of side ends with its
// own mode): it goes once that request has returned.
void CDeviceManager::PutInKxMode()
{
    if (m_nRequests > 0) {
        m_bKxModeDeferred = 1;
        return;
    }
    if (m_pHandshake && m_pHandshake->Wait() == CHandshakeThread::DONE)
        OnHandshakeDone();
    SwitchRackMode(1, 0, 2);
}

// The image write counts as a change under way: what is asked meanwhile waits for its end.
CProtocol* CDeviceManager::BeginImageWrite()
{
    if (!m_pProtocol || m_nChanging > 0)
        return nullptr;
    ++m_nChanging;
    m_bWritingImage.store(1);
    return m_pProtocol;
}

void CDeviceManager::EndImageWrite()
{
    if (!m_bWritingImage.exchange(0))
        return;
    --m_nChanging;
    RunDeferredDisconnect();
}

// Once no work is under way any more. A disconnect asked during a disconnect is done already.
bool CDeviceManager::RunDeferredDisconnect()
{
    if ((!m_bDisconnectDeferred && !m_bKxModeDeferred) || IsChanging())
        return false;
    // Both taken first: the mode's own request ends by coming here again.
    const bool bDisconnect = m_bDisconnectDeferred != 0;
    const bool bKxMode = m_bKxModeDeferred != 0;
    m_bDisconnectDeferred = 0;
    m_bKxModeDeferred = 0;
    if (bKxMode)
        SwitchRackMode(1, 0, 2);
    if (!bDisconnect || !IsConnectDevice())
        return false;
    DisconnectDevice();
    return true;
}

int CDeviceManager::ConnectNow(const DevDesc& record, int kxView)
{
    const DevDesc rec(record);  // the argument may be the connected record itself
    // Another program writes firmware to the card: it is left alone until that has ended.
    if (CCardWriteMark::IsHeldElsewhere(rec.szPath))
        return 0;
    if (IsConnectDevice())
        DisconnectNow();
    else
        m_CurDevice.ClearData();
    // Until the handshake is through nothing but the handshake goes to the card: no request of
    // this thread, and no transfer (the sender gets the card only then, with its packer).
    m_bHalfBuilt = true;
    if (!OpenProtocol(rec) || ConnectCalledOff()) {
        DisconnectNow();
        return 0;
    }
    qx47::StartMark("CardOpened");
    m_CurDevice = rec;
    const int m = HandshakeArgument(kxView);
    if (!Handshake(m) || ConnectCalledOff() || !TakeKnownRecord(rec)) {
        DisconnectNow();
        return 0;
    }
    qx47::StartMark("CardHandshake");
    SetRefDevControllerObj(m_pProtocol);
    PrepareTransfers();
    if (!ConnectCalledOff())
        StartAsioPath(m);
    qx47::StartMark("AsioStarted");
    if (m_pDspContext && !ConnectCalledOff()) {
        m_pProtocol->FillResourceTotals(&m_CurDevice, &m_pDspContext->m_TotalCount);
        if (!IsDeviceResoureEnoughForCurrnetUsed(m_CurDevice)) {
            ProcessOutRam();
            CDeviceMessage::Show(m_pDspContext, kOutRamText);
        }
    }
    if (ConnectCalledOff()) {
        DisconnectNow();
        return 0;
    }
    Notify(DS_CONNECTED);
    if (m == -1 && m_pDspContext) {
        m_RealTimeSender.SendAllNextTime();  // the whole program goes to the card
        m_RealTimeSender.Send(m_pDspContext, 1);
    }
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
    return 1;
}

void CDeviceManager::Notify(int code)
{
    if (m_hWnd && IsWindow(m_hWnd))
        SendMessageW(m_hWnd, WM_DEVICE_STATE, static_cast<WPARAM>(code), 0);
}

void CDeviceManager::ClearDeviceTables()
{
    if (!m_pDspContext)
        return;
    memset(m_pDspContext->m_DevTable256, 0xFF, sizeof(m_pDspContext->m_DevTable256));
    memset(m_pDspContext->m_DevBlock896, 0, sizeof(m_pDspContext->m_DevBlock896));
}

// Steps 10 and 11 of a connect: the packer for the card's DSP type with the session's key bytes,
// and the VU meters on the new protocol object.
void CDeviceManager::PrepareTransfers()
{
    uint8_t key[kSessionKeyBytes] = {};
    const int n = m_pProtocol->GetSessionKey(key, kSessionKeyBytes);
    m_pEffectSender->PreparePacker(m_CurDevice.wDspType, m_CurDevice.wProtocolType, m_pProtocol, key, n > 0 ? n : 0);
    m_pVuMeters->Bind(m_pProtocol);
}

// Before the protocol object goes: the transfer that may be running is ended (its requests
// aborted) and waited for through the gate, answering its messages meanwhile (the meters' set-up
// that ends a transfer runs under the gate too); with no transfer running the card is told first
// to stop metering (a request within the UI bound). After that no transfer can reach the object.
// false when a transfer or the reader still uses it.
bool CDeviceManager::TakeProtocolAway()
{
    ClearupRefDevControllerObj();
    if (!m_pEffectSender->LockProtocolFor(0)) {
        m_pProtocol->AbortRequests();
        if (!m_pEffectSender->LockProtocol())
            return false;
    }
    m_pVuMeters->Unbind();
    m_pProtocol->AbortRequests();
    const bool bClosed = m_pProtocol->CloseCard() != 0;
    m_pEffectSender->SetProtocol(nullptr);
    m_pEffectSender->UnlockProtocol();
    return bClosed;
}

void CDeviceManager::DisconnectNow()
{
    CEngineZero::TakeDownAsio(m_pEngine);
    if (m_pProtocol) {
        // A protocol object whose read did not end is left to the process: the reader still
        // reads into it.
        if (TakeProtocolAway() && !m_bProtocolInUse)
            delete m_pProtocol;
        m_bProtocolInUse = false;
        m_pProtocol = nullptr;
        m_CurDevice.ClearData();
        SetDefaultTotalCount();
        ClearDeviceTables();
        m_RealTimeSender.CleanData();
        if (m_hWnd && IsWindow(m_hWnd)) {
            InvalidateRect(m_hWnd, nullptr, TRUE);
            if (m_bWantDisconnect)
                Notify(DS_DISCONNECTED_ON_REQUEST);
        }
    }
    m_bHalfBuilt = false;
    m_bWantDisconnect = 0;
}

int CDeviceManager::WantDisconnect()
{
    m_bWantDisconnect = 1;
    return 1;
}

int CDeviceManager::IsExistDevice(const DevDesc& rec) const
{
    for (int k = 0; k < m_KnownDevices.GetCount(); ++k) {
        const DevDesc& d = m_KnownDevices[k];
        if (d.wVID == rec.wVID && d.wPID == rec.wPID && d.wProtocolType == rec.wProtocolType &&
            d.wDspType == rec.wDspType)
            return 1;
    }
    return 0;
}

int CDeviceManager::GetDspType() const { return IsConnectDevice() ? m_CurDevice.wDspType : 0; }

// Each call that may reach the card is work under way for its scope (CUiWork).
int CDeviceManager::SwitchRackMode(int mode, int b, int c)
{
    m_nRackMode = mode;
    const CUiWork work(*this);
    CProtocol* card = CardForRequests();
    return card ? card->SwitchRackMode(mode, b, c < 3 ? c : 0) : 0;
}

int CDeviceManager::DoAction(uint16_t kind, uintptr_t a, long b)
{
    const CUiWork work(*this);
    CProtocol* card = CardForRequests();
    return card ? card->DoAction(kind, a, b) : 0;
}

int CDeviceManager::GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b)
{
    const CUiWork work(*this);
    CProtocol* card = CardForRequests();
    return card ? card->GetDeviceInfo(kind, out, length, a, b) : 0;
}

int CDeviceManager::CanLoadASIO(char* driverName)
{
    CProtocol* card = CardForRequests();
    return card ? card->CanLoadASIO(driverName) : 0;
}

int CDeviceManager::HasASIO()
{
    CProtocol* card = CardForRequests();
    return card ? card->HasASIO() : 0;
}

int CDeviceManager::SaveMicTypeToDevice(uint32_t type, uint32_t)
{
    const CUiWork work(*this);
    CProtocol* card = CardForRequests();
    return card ? card->SetMicType(static_cast<int>(type), 0) : 0;
}

int CDeviceManager::UpdateMicType(uint8_t type, CSmpEffect* effect)
{
    const CUiWork work(*this);
    CProtocol* card = CardForRequests();
    if (!card)
        return 0;
    if (!effect && m_pPlugInList) {
        effect = m_pPlugInList->GetPluginByUniqueID(kMicPluginId);
        if (!effect)
            effect = m_pPlugInList->GetPluginByUniqueID(kMicKnobPluginId);
    }
    if (!effect || !effect->m_pEffect)
        return 0;
    if (type == 0 && !card->GetDeviceInfo(1, &type, 1, 0, 0))
        return 0;
    if (type == 0 || type > 3)
        type = 1;
    if (effect->m_pEffect->numParams >= 2) {
        effect->EffSetParameter(1, static_cast<float>(type - 1));
        UpdateMicPluginShowName(effect, type - 1);
    }
    return 1;
}

void CDeviceManager::UpdateMicPluginShowName(CSmpEffect* effect, int index)
{
    if (!effect)
        return;
    const CUiWork work(*this);
    uint8_t firmware = 0;
    const bool knobPlugin = effect->m_nUniqueID == kMicKnobPluginId;
    const bool allowed = IsConnectDevice() &&
                         (!knobPlugin || (m_pProtocol->GetDeviceInfo(3, &firmware, 1, 0, 0) && firmware > 16));
    if (!allowed) {
        effect->m_szName[0] = 0;
        return;
    }
    if (index < 0 || index >= static_cast<int>(std::size(kMicKindTexts)))
        return;
    const wchar_t* text = CLanguage::GetInstance().GetString(kMicKindTexts[index]);
    WideCharToMultiByte(CP_ACP, 0, text, -1, effect->m_szName, CSmpEffect::NAME_SIZE, nullptr, nullptr);
    effect->m_szName[CSmpEffect::NAME_SIZE - 1] = 0;
    if (effect->m_hEditorWnd && IsWindow(effect->m_hEditorWnd)) {
        SetWindowTextW(effect->m_hEditorWnd, text);
        InvalidateRect(effect->m_hEditorWnd, nullptr, TRUE);
    }
    if (m_hWnd && IsWindow(m_hWnd)) {
        SendMessageW(m_hWnd, WM_COMMAND, ID_MIC_PLUGIN_RENAMED, 0);
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

int CDeviceManager::BeginPlaybackTest(const wchar_t* namePart)
{
    EndPlaybackTest();
    WAVEFORMATEXTENSIBLE format = TestFormat();
    const UINT n = waveOutGetNumDevs();
    for (UINT i = 0; i < n && namePart; ++i) {
        WAVEOUTCAPSW caps;
        if (waveOutGetDevCapsW(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR || !wcsstr(caps.szPname, namePart))
            continue;
        HWAVEOUT h = nullptr;
        if (waveOutOpen(&h, i, &format.Format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
            return 0;
        m_hWaveOut = h;
        return 1;
    }
    return 0;
}

int CDeviceManager::BeginRecordTest(const wchar_t* namePart)
{
    EndRecordTest();
    WAVEFORMATEXTENSIBLE format = TestFormat();
    const UINT n = waveInGetNumDevs();
    for (UINT i = 0; i < n && namePart; ++i) {
        WAVEINCAPSW caps;
        if (waveInGetDevCapsW(i, &caps, sizeof(caps)) != MMSYSERR_NOERROR || !wcsstr(caps.szPname, namePart))
            continue;
        HWAVEIN h = nullptr;
        if (waveInOpen(&h, i, &format.Format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
            return 0;
        m_hWaveIn = h;
        return 1;
    }
    return 0;
}

void CDeviceManager::EndPlaybackTest()
{
    if (m_hWaveOut)
        waveOutClose(static_cast<HWAVEOUT>(m_hWaveOut));
    m_hWaveOut = nullptr;
}

void CDeviceManager::EndRecordTest()
{
    if (m_hWaveIn)
        waveInClose(static_cast<HWAVEIN>(m_hWaveIn));
    m_hWaveIn = nullptr;
}

// HID reader thread: an unasked report goes to the card's own handler, then to the VU meters.
int CDeviceManager::OnRecvData(void* report)
{
    const uint8_t* r = static_cast<const uint8_t*>(report);
    if (!r)
        return 0;
    if (m_pProtocol && m_pProtocol->OnUnsolicited(r))
        return 1;
    return m_pVuMeters ? m_pVuMeters->OnReport(r) : 0;
}

void CDeviceManager::SetDefaultTotalCount()
{
    if (!m_pDspContext)
        return;
    LinkDataCount& t = m_pDspContext->m_TotalCount;
    switch (CSettingConfig::GetConfigData()->m_DefualtDspType) {
    case 1:
        t.m_nGPR = 1280, t.m_nCtrlAddr = 256, t.m_niTram = 192, t.m_niTram2 = 192, t.m_nxTram = 64, t.m_nxTram2 = 64;
        t.m_nISRAM = 1280, t.m_nItramSize = 98304, t.m_nXtramSize = 131072;
        break;
    case 2:
        t.m_nGPR = 1280, t.m_nCtrlAddr = 256, t.m_niTram = 384, t.m_niTram2 = 384, t.m_nxTram = 64, t.m_nxTram2 = 64;
        t.m_nISRAM = 2048, t.m_nItramSize = 65536, t.m_nXtramSize = 0;
        break;
    default:
        break;
    }
}

int CDeviceManager::IsDeviceResoureEnoughForCurrnetUsed(const DevDesc&) const
{
    if (!m_pDspContext)
        return 1;
    const LinkDataCount& u = m_pDspContext->m_UsedCount;
    const LinkDataCount& t = m_pDspContext->m_TotalCount;
    return u.m_nISRAM <= t.m_nISRAM && u.m_nCtrlAddr <= t.m_nCtrlAddr && u.m_nGPR <= t.m_nGPR &&
           u.m_niTram2 <= t.m_niTram2 && u.m_nxTram2 <= t.m_nxTram2 &&
           static_cast<uint32_t>(u.m_nItramSize) <= static_cast<uint32_t>(t.m_nItramSize) &&
           static_cast<uint32_t>(u.m_nXtramSize) <= static_cast<uint32_t>(t.m_nXtramSize);
}

void CDeviceManager::SetRefDevControllerObj(CProtocol* protocol)
{
    m_RealTimeSender.SetController(protocol, m_CurDevice.wProtocolType);
}

void CDeviceManager::ClearupRefDevControllerObj() { m_RealTimeSender.SetController(nullptr, 0); }

int CDeviceManager::SaveEffectToDevice(PFN_DOWNLOAD_PROGRESS progress, void* user)
{
    if (!CardForRequests() || !m_pEffectSender || !m_pDspContext)
        return 0;
    return m_pEffectSender->StartDownload(m_pDspContext, PackLayout::kOpSave, 0, progress, user);
}

uint8_t CDeviceManager::GetRegShortValue(uint16_t address) const
{
    return m_pVuMeters ? m_pVuMeters->GetValue(address) : 0;
}

// The meters' set-up that follows asks the card.
int CDeviceManager::VuMeterAddPlugin(CSmpEffect* effect)
{
    const CUiWork work(*this);
    return m_pVuMeters ? m_pVuMeters->AddPlugin(effect) : 0;
}

int CDeviceManager::VuMeterRemovePlugin(CSmpEffect* effect)
{
    const CUiWork work(*this);
    return m_pVuMeters ? m_pVuMeters->RemovePlugin(effect) : 0;
}

// An effect that does not fit: its resources given back, its record and node disconnected, its
// links removed at both ends.
void CDeviceManager::CutEffect(CSmpEffect* effect)
{
    effect->CalcDataCount(false);
    if (effect->m_pKxRecord)
        effect->m_pKxRecord->state = KX_STATE_DISCONNECTED;
    effect->m_bDisconnected = 1;
    effect->m_bMute = 0;
    effect->m_bBypass = 0;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i) {
        CSmpEffect* peer = m_pPlugInList->GetAt(i);
        if (!peer || peer == effect)
            continue;
        for (int j = peer->m_ChannelList.GetCount() - 1; j >= 0; --j)
            if (peer->m_ChannelList[j].m_nPeerID == effect->m_nPlugInID)
                peer->m_ChannelList.RemoveAt(j);
    }
    effect->m_ChannelList.RemoveAll();
}

void CDeviceManager::ProcessOutRam()
{
    if (!m_pPlugInList)
        return;
    LinkDataCount running(false);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i) {
        CSmpEffect* effect = m_pPlugInList->GetAt(i);
        if (!effect)
            continue;
        LinkDataCount next(false);
        if (effect->IsOutOfRamIfCaclThis2(running, next))
            CutEffect(effect);
        else
            running = next;
    }
}

// The microphone type in the plug-in's parameter 1 goes to the card, and the plug-in shows its name.
void CDeviceManager::MicToCard(CSmpEffect* effect)
{
    const int t = static_cast<int>(effect->EffGetParameter(1));
    m_pProtocol->SetMicType(t + 1, 0);
    UpdateMicPluginShowName(effect, t);
}

void CDeviceManager::WriteKnobsAndMic()
{
    int ids[2];
    float values[2];
    int n = 0;
    for (int id : {kKnobPluginId, kMicKnobPluginId}) {
        CSmpEffect* effect = m_pPlugInList->GetPluginByUniqueID(id);
        if (!effect || !effect->m_pEffect)
            continue;
        ids[n] = id;
        values[n++] = effect->EffGetParameter(0);
        if (id == kMicKnobPluginId && effect->m_pEffect->numParams > 1)
            MicToCard(effect);
    }
    if (n > 0)
        m_pProtocol->SetKnobValues(ids, values, n);
}

// UI thread (the sending thread posts it after each transfer).
void CDeviceManager::WriteDevice()
{
    const CUiWork work(*this);
    if (!CardForRequests() || !m_pPlugInList)
        return;
    if (m_CurDevice.wProtocolType == 10) {
        WriteKnobsAndMic();
    } else if (m_CurDevice.wProtocolType == 14) {
        CSmpEffect* mic = m_pPlugInList->GetPluginByUniqueID(kMicPluginId);
        if (mic && mic->m_pEffect && mic->m_pEffect->numParams > 1)
            MicToCard(mic);
    }
}

void CDeviceManager::PostToUi(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_hUiWnd)
        PostMessageW(m_hUiWnd, message, wParam, lParam);
}

void CDeviceManager::OnSendFailed()
{
    CDeviceMessage::Show(m_pDspContext, CRealTimeSender::FAILED_TEXT, kSendFailedCaption, m_hWnd);
}

void CDeviceManager::OnKnobReport(uint8_t knob8012, uint8_t knob8014, uint8_t extra)
{
    const CUiWork work(*this);
#ifdef QX47_COMPACT
    OnDeviceKnobChange(knob8012, knob8014, extra);
#else
    (void)extra;
    if (CProtocolK20* k20 = dynamic_cast<CProtocolK20*>(m_pProtocol))
        k20->ApplyKnobReport(knob8012, knob8014);
#endif
}

#ifdef QX47_COMPACT
void CDeviceManager::OnDeviceKnobChange(float a, float b, float)
{
    if (!m_pPlugInList || m_pPlugInList->GetCount() == 0)
        return;
    CProtocolK20::KnobToPlugin(m_pPlugInList, kKnobPluginId, b, &m_fLastKnob8014);
    CProtocolK20::KnobToPlugin(m_pPlugInList, kMicKnobPluginId, a, &m_fLastKnob8012);
}
#endif

LRESULT CALLBACK CDeviceManager::UiWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDeviceManager* self = reinterpret_cast<CDeviceManager*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hWnd, message, wParam, lParam);
    switch (message) {
    case UI_SEND_FAILED:
        self->OnSendFailed();
        return 0;
    case UI_DISCONNECT_AFTER_SEND:
        // Meant for the connection of the failed transfer, not for one made since.
        if (!self->IsConnectDevice() || static_cast<int>(wParam) != self->GetConnectionSerial())
            return 0;
        self->DisconnectDevice();
        if (self->m_hWnd && IsWindow(self->m_hWnd))
            PostMessageW(self->m_hWnd, WM_DEVICE_STATE, DS_DISCONNECTED_AFTER_SEND, lParam);
        return 0;
    case UI_WRITE_DEVICE:
        self->WriteDevice();
        return 0;
    case UI_KNOB_REPORT:
        self->OnKnobReport(static_cast<uint8_t>(LOWORD(wParam)), static_cast<uint8_t>(HIWORD(wParam)),
                           static_cast<uint8_t>(lParam));
        return 0;
    default:
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
}
