#include "ProtocolK23.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "DevDesc.h"
#include "DeviceInfoRecord.h"
#include "DeviceManager.h"
#include "DeviceMessage.h"
#include "DspContext.h"
#include "EffectSender.h"
#include "EngineZero.h"
#include "LinkDataCount.h"
#include "MixerRouting.h"
#include "PackData.h"
#include "ReportCheck.h"
#include "SettingConfig.h"

namespace {

const CProtocolK23::CardVariant kBrenmoorPro = {
    11, L"SOFTWARE\\Orv\\orvaudio\\Setup", L"orvaudioapi.dll", L"Software\\Brenmoor Pro", L"D52D1506C11402CE2DRIVERPANEL",
    "Brenmoor Pro ASIO Driver", L"Brenmoor Pro Out 1/2", L"Brenmoor Pro In 1/2", 3000, 0, 100, 100, 3, 0, 0};

const wchar_t kActionRackModeKey[] = L"Software\\Mirvok QX47";
constexpr int kWindowsXp = 1;   // the settings' Windows version code of XP
constexpr int kHighRate = 88200;

// The runtime's generator keeps its state per thread, and each connect's handshake runs on a
// thread of its own: every thread seeds its own from the clock once.
void SeedOnce()
{
    thread_local bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    srand(static_cast<unsigned>(time(nullptr)) ^ GetTickCount() ^ (GetCurrentThreadId() << 16));
}

// Member 7 (instruction memory) of the totals for the card's DSP and current rate. The base
// figure is kept from wrapping below zero: a wrapped figure would claim a huge budget.
uint16_t IsramTotal(const DevDesc& rec, int rate, uint16_t current)
{
    struct Figures { uint16_t sub, above1530, highRate; };
    static const Figures kDsp1 = {204, 1327, 499};
    static const Figures kDsp2 = {393, 1138, 310};
    const Figures* f = rec.wDspType == 1 ? &kDsp1 : rec.wDspType == 2 ? &kDsp2 : nullptr;
    if (!f)
        return current;
    if (rate >= kHighRate)
        return f->highRate;
    if (rec.wRes3 > 1530)
        return f->above1530;
    return rec.wRes3 > f->sub ? static_cast<uint16_t>(rec.wRes3 - f->sub) : 0;
}

}  // namespace

CProtocolK23::CProtocolK23() : CProtocolK23(kBrenmoorPro) {}

CProtocolK23::CProtocolK23(const CardVariant& variant)
    : m_Variant(variant), m_nTimeoutMs(variant.nTimeoutMs), m_nTries(variant.nTries), m_nMicType(1), m_nRackMode(-1),
      m_nSampleRate(0)
{
    memset(m_SessionKey, 0, sizeof(m_SessionKey));
    memset(m_Info, 0, sizeof(m_Info));
}

CProtocolK23::~CProtocolK23() { m_Driver.Close(); }

int CProtocolK23::OpenCard(uint16_t vid, uint16_t pid)
{
    if (m_Hid.IsOpen())
        m_Hid.Close();
    int count = 0;
    if (!m_Driver.Open(m_Variant.pszSetupKey, m_Variant.pszApiFile, &count))
        return 0;
    m_nSampleRate = m_Driver.GetSampleRate();
    if (count > 1)
        CDeviceMessage::Show(m_pOwner ? m_pOwner->m_pDspContext : nullptr, 496);
    m_wVID = vid;
    m_wPID = pid;
    m_nInPayload = m_nOutPayload = PAYLOAD;
    return 1;
}

int CProtocolK23::AskScrambled(uint8_t* request, uint8_t* reply, int tries, int timeoutMs)
{
    SessionCipher::ApplyPayload(m_SessionKey, request);
    ReportCheck::Seal(request);
    return Request(request, reply, tries, timeoutMs);
}

// The card makes a new session key for every handshake it reads, so each try is a request of its
// own with fresh random bytes: an answer that comes late to an earlier try is taken as stale (the
// next try first waits out what is owed) and never lends its key to the session the card now holds.
int CProtocolK23::SetupSession(int timeoutMs)
{
    SeedOnce();
    for (int t = 0; t < m_nTries; ++t) {
        uint8_t request[PAYLOAD] = {};
        uint8_t provisional[SessionCipher::kKeyLen];
        SessionCipher::MakeRequest(request, provisional);
        ReportCheck::Seal(request);
        uint8_t reply[REPLY_BUF];
        if (!Request(request, reply, 1, timeoutMs))
            continue;
        SessionCipher::ApplyPayload(provisional, reply);
        memcpy(m_SessionKey, reply + SessionCipher::kFirst, sizeof(m_SessionKey));
        return 1;
    }
    return 0;
}

int CProtocolK23::ReadInfo()
{
    uint8_t request[PAYLOAD] = {130};
    uint8_t reply[REPLY_BUF];
    if (!AskScrambled(request, reply))
        return 0;
    SessionCipher::ApplyPayload(m_SessionKey, reply);
    // Type 11 takes any DSP code (an unknown one runs the DSP 501); type 14 knows its three.
    return CDeviceInfoRecord::Take(reply, m_Variant.bStrictDspCode != 0, m_Info) ? 1 : 0;
}

int CProtocolK23::MicCommand(int set, int type)
{
    uint8_t request[PAYLOAD] = {132};
    request[4] = static_cast<uint8_t>(set);
    request[5] = static_cast<uint8_t>(set ? type : 0);
    uint8_t reply[REPLY_BUF];
    if (!AskScrambled(request, reply))
        return 0;
    SessionCipher::ApplyPayload(m_SessionKey, reply);
    if (!set && !CDeviceInfoRecord::IsMicType(reply[5]))
        return 0;  // a type the card cannot have: the kept one stays
    m_nMicType = set ? type : reply[5];
    return 1;
}

int CProtocolK23::Handshake(int mode)
{
    // The card first gets its moment to settle. The device manager runs the handshake on a thread
    // of its own; a caller that runs it on a window's thread keeps answering sent messages here.
    if (m_Variant.dwHandshakeDelayMs)
        CEffectSender::WaitAnswering(nullptr, m_Variant.dwHandshakeDelayMs);
    if (!SetupSession(m_Variant.nSessionTimeoutMs) || !ReadInfo())
        return 0;
    if (!KnownDspType() && m_Variant.bStrictDspCode)
        return 0;
    if (m_Variant.bAsksMicType)
        MicCommand(0, 0);  // the card may not know the query; the connection stands anyway
    RackModeAfterHandshake(mode);
    return 1;
}

int CProtocolK23::KnownDspType() const
{
    switch (m_Info[10]) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 0;
    }
}

// An unknown DSP code (type 11 takes one) runs the DSP 501.
void CProtocolK23::OnHandshakeDone()
{
    if (m_pOwner)
        m_pOwner->m_CurDevice.wDspType = static_cast<uint16_t>(KnownDspType() ? KnownDspType() : 1);
}

void CProtocolK23::RackModeAfterHandshake(int mode)
{
    if (mode == 0 || mode == 1)
        SwitchRackMode(mode, 0, 1);
    else if (mode == -1)
        SwitchRackMode(-1, 1, 1);
}

int CProtocolK23::SwitchRackMode(int mode, int b, int c)
{
    if (mode == -1)
        mode = 1;
    const int vst = mode == 0 ? 1 : 0;
    const int notAllSent = m_pOwner ? m_pOwner->m_RealTimeSender.IsNotSendAllHappened() : 0;
    uint8_t request[PAYLOAD] = {34};
    request[4] = static_cast<uint8_t>(vst);
    request[5] = static_cast<uint8_t>(c < 2 && !vst && (b || notAllSent) ? 1 : 0);
    request[6] = static_cast<uint8_t>(c >= 0 && c <= 2 ? c : 0);
    uint8_t reply[REPLY_BUF];
    if (!AskScrambled(request, reply))
        return 0;
    WriteRackModeValue(m_Variant.pszRackModeKey, vst);
    if (m_Driver.IsDeviceOpen()) {
        CMixerRouting::Route(m_Driver, m_Variant.nType, vst);
        AnnounceRackMode(vst);
    }
    m_nRackMode = mode;
    return 1;
}

void CProtocolK23::WriteRackModeValue(const wchar_t* key, int vstMode)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = vstMode ? 1 : 0;
    RegSetValueExW(hKey, L"RackMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(hKey);
}

void CProtocolK23::AnnounceRackMode(int vstMode) const
{
    if (HWND panel = FindWindowW(m_Variant.pszPanelClass, nullptr))
        PostMessageW(panel, WM_RACK_MODE, vstMode ? 1 : 0, 0);
}

void CProtocolK23::FillResourceTotals(DevDesc* rec, LinkDataCount* totals)
{
    if (!rec || !totals)
        return;
    totals->m_nGPR = rec->wRes0;
    totals->m_nCtrlAddr = 256;
    totals->m_niTram = totals->m_niTram2 = rec->wRes1;
    totals->m_nxTram = totals->m_nxTram2 = rec->wRes2;
    totals->m_nISRAM = IsramTotal(*rec, CurrentRate(), totals->m_nISRAM);
    totals->m_nItramSize = rec->nRes4;
    totals->m_nXtramSize = rec->nRes5;
}

int CProtocolK23::CanLoadASIO(char* name) { return name && strcmp(name, m_Variant.pszAsioName) == 0; }

int CProtocolK23::StartASIO(SonaferDealEntry* engine)
{
    if (m_pOwner && !m_pOwner->BeginPlaybackTest(m_Variant.pszPlaybackTest))
        CEffectSender::WaitAnswering(nullptr, m_Variant.dwAsioSettleMs);
    if (m_pOwner)
        m_pOwner->BeginRecordTest(m_Variant.pszRecordTest);
    const int xp = CSettingConfig::GetConfigData()->m_nOSVersion == kWindowsXp;
    const uint32_t driverRate = m_Driver.GetSampleRate();
    m_nSampleRate = driverRate;
    const int rate = xp ? 44100 : static_cast<int>(driverRate);
    const int loaded = CEngineZero::LoadAsioDriver(engine, m_Variant.pszAsioName, rate, 0);
    if (loaded)
        m_nSampleRate = m_Driver.GetSampleRate();
    if (m_pOwner) {
        m_pOwner->EndPlaybackTest();
        m_pOwner->EndRecordTest();
    }
    return loaded;
}

int CProtocolK23::DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user)
{
    return SendRecords(records, progress, user, m_nTries, m_nTimeoutMs, 0);
}

int CProtocolK23::GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b)
{
    (void)a;
    (void)b;
    if (!out)
        return 0;
    switch (kind) {
    case 1:
        if (length < 1)
            return 0;
        *static_cast<uint8_t*>(out) = static_cast<uint8_t>(m_nMicType);
        return 1;
    case 9:
        if (!m_pOwner || !m_pOwner->IsConnectDevice())
            return 0;
        return CDeviceInfoRecord::Read(m_Info, kind, out, length);
    case 10: {
        const uint32_t rate = m_Driver.GetSampleRate();
        if (length <= 3 || rate == 0)
            return 0;
        m_nSampleRate = rate;
        *static_cast<int32_t*>(out) = static_cast<int32_t>(rate);
        return 1;
    }
    case 11: {
        // 260 wide characters: the caller's buffer must hold that many bytes twice over.
        if (length < static_cast<int>(CDriverLink::PATH_CHARS * sizeof(wchar_t)))
            return 0;
        const DWORD attr = GetFileAttributesW(m_Driver.GetInstallPath());
        if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
            return 0;
        lstrcpynW(static_cast<wchar_t*>(out), m_Driver.GetInstallPath(), CDriverLink::PATH_CHARS);
        return 1;
    }
    default:
        return CDeviceInfoRecord::Read(m_Info, kind, out, length);
    }
}

// Another command between the header and the last block cuts the card's write short, so no
// other thread's request goes out until the image is through.
int CProtocolK23::BulkWrite(const uint8_t* data, long length)
{
    if (!data || length <= 0 || length > BULK_MAX)
        return 0;
    if (!HoldRequestLock())
        return 0;
    const int ok = SendBulk(data, length);
    ReleaseRequestLock();
    return ok;
}

int CProtocolK23::SendBulk(const uint8_t* data, long length)
{
    const int blocks = static_cast<int>((length + 31) / 32);
    uint8_t request[PAYLOAD] = {38};
    request[6] = static_cast<uint8_t>(blocks >> 8);
    request[7] = static_cast<uint8_t>(blocks);
    request[8] = static_cast<uint8_t>(length >> 8);
    request[9] = static_cast<uint8_t>(length);
    uint8_t reply[REPLY_BUF];
    if (!AskScrambled(request, reply))
        return 0;
    for (int k = 0; k < blocks; ++k) {
        uint8_t block[PAYLOAD] = {40};
        block[1] = static_cast<uint8_t>(k >> 8);
        block[2] = static_cast<uint8_t>(k);
        const long at = static_cast<long>(k) * 32;
        memcpy(block + 4, data + at, static_cast<size_t>(length - at < 32 ? length - at : 32));
        if (!AskScrambled(block, reply))
            return 0;
        NoteBulkProgress(blocks, k + 1);
    }
    return 1;
}

int CProtocolK23::DoAction(uint16_t kind, uintptr_t a, long b)
{
    uint8_t reply[REPLY_BUF];
    switch (kind) {
    case 0: {
        uint8_t request[PAYLOAD] = {34};
        request[4] = static_cast<uint8_t>(a <= 2 ? a : 0);
        if (!AskScrambled(request, reply))
            return 0;
        // The mode action keeps its value under the QX47 card's key on both card types.
        WriteRackModeValue(kActionRackModeKey, a == 1);
        return 1;
    }
    case 1:
        return BulkWrite(reinterpret_cast<const uint8_t*>(a), b);
    case 2:
        return ReadInfo();
    default:
        return 0;
    }
}

int CProtocolK23::GetSessionKey(uint8_t* out, int capacity)
{
    if (!out || capacity < SessionCipher::kKeyLen)
        return -1;
    memcpy(out, m_SessionKey, SessionCipher::kKeyLen);
    return SessionCipher::kKeyLen;
}

void CProtocolK23::GetBatchLimits(int* registers, int* triWords)
{
    const bool wide = m_Info[10] == 3;
    if (registers)
        *registers = wide ? 2048 : 1792;
    if (triWords)
        *triWords = wide ? 2048 : 1280;
}

int CProtocolK23::ScramblePayload(uint8_t* from4, int length)
{
    if (!from4 || length < 0 || length > SessionCipher::kLen)
        return 0;
    SessionCipher::Apply(m_SessionKey, from4, length);
    return 1;
}
