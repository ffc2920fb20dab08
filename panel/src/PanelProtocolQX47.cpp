#include "PanelProtocolQX47.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "CheckTable.h"
#include "SessionCipher.h"

namespace {

// The C run-time generator, seeded once per process with the current time.
void SeedOnce()
{
    static std::once_flag seeded;
    std::call_once(seeded, [] { srand(static_cast<unsigned>(time(nullptr))); });
}

void Seal(uint8_t* payload) { payload[39] = CheckTableSum(payload, 39); }

uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reports still queued after a request was given up: more than this many means the card keeps
// talking, and the next request's tries deal with what is left.
constexpr int kMaxStale = 8;
// How much longer than a try the first answer on a freshly opened handle is waited for.
constexpr DWORD kFirstAnswerLateMs = 500;
constexpr DWORD kLateRetryMs = 10;

}  // namespace

namespace PanelHid {

CProtocolQX47::CProtocolQX47()
    : m_wVid(0), m_wPid(0), m_nReplyLen(0), m_nRequestLen(0), m_dwTimeoutMs(TIMEOUT_MS), m_nTries(TRIES)
{
    m_szPath[0] = 0;
    memset(m_Info, 0, sizeof(m_Info));
    memset(m_SessionKey, 0, sizeof(m_SessionKey));
}

BOOL CProtocolQX47::Init(uint16_t vid, uint16_t pid, const wchar_t* path)
{
    if (!path)
        return FALSE;
    m_wVid = vid;
    m_wPid = pid;
    lstrcpynW(m_szPath, path, CHidBase::PATH_CHARS);
    m_nReplyLen = m_nRequestLen = PAYLOAD;
    return TRUE;
}

BOOL CProtocolQX47::Open()
{
    if (!m_Hid.Open(m_szPath))
        return FALSE;
    if (!Connect())
        return FALSE;
    ReadDeviceInfo();  // without it the items stay zero; the card is still usable
    return TRUE;
}

void CProtocolQX47::Close() { m_Hid.Close(); }

BOOL CProtocolQX47::DoAction(unsigned kind, uintptr_t arg, int len)
{
    switch (kind & 0xFFFF) {
    case 0:
        return SetMode(static_cast<int>(arg));
    case 1:
        return arg && len > 0 ? WriteBlocks(reinterpret_cast<const uint8_t*>(arg), len) : FALSE;
    case 2:
        return ReadDeviceInfo();
    default:
        return FALSE;
    }
}

BOOL CProtocolQX47::GetInfo(int kind, void* out, int size)
{
    // Where each kind lives in the information reply and how many bytes it takes.
    struct Item {
        int nAt;
        int nSize;
    };
    static const Item kItems[] = {{8, 1}, {7, 1}, {9, 1}, {4, 6}, {10, 1}, {11, 2}, {35, 2}, {13, 20}};  // kinds 2..9
    if (!out || kind < 2 || kind > 9)
        return FALSE;
    const Item& item = kItems[kind - 2];
    if (size < item.nSize)
        return FALSE;
    if (kind == 5) {
        const uint16_t date[3] = {static_cast<uint16_t>((m_Info[4] << 4 | m_Info[5] >> 4) % 10000),
                                  static_cast<uint16_t>((m_Info[5] & 0x0F) % 13), static_cast<uint16_t>(m_Info[6] & 0x1F)};
        memcpy(out, date, sizeof(date));
    } else if (item.nSize == 2) {
        const uint16_t value = LE16(m_Info + item.nAt);
        memcpy(out, &value, sizeof(value));
    } else {
        memcpy(out, m_Info + item.nAt, static_cast<size_t>(item.nSize));
    }
    return TRUE;
}

void CProtocolQX47::ScrambleAndSeal(uint8_t* request) const
{
    SessionCipher::ApplyPayload(m_SessionKey, request);
    Seal(request);
}

// The request's random bytes are hidden with a key made from four of them; the card answers with
// the new session key, hidden with the six bytes of the request that start at byte 4.
BOOL CProtocolQX47::Connect()
{
    SeedOnce();
    uint8_t request[PAYLOAD] = {};
    uint8_t provisional[SessionCipher::kKeyLen];
    SessionCipher::MakeRequest(request, provisional);
    Seal(request);
    // The card makes a new session key for every connect request it reads, and the first answer on
    // a freshly opened handle can take about as long as a try: the first try's answer is waited for
    // a while longer before the request goes out again, so the key taken is the one the card holds.
    uint8_t reply[REPLY_BUF];
    for (int t = 0; t < m_nTries; ++t) {
        if (Transact(request, reply, 1, m_dwTimeoutMs) ||
            (t == 0 && TakeLateAnswer(reply, request[0] + 1, kFirstAnswerLateMs))) {
            SessionCipher::ApplyPayload(provisional, reply);
            memcpy(m_SessionKey, reply + SessionCipher::kFirst, sizeof(m_SessionKey));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CProtocolQX47::ReadDeviceInfo()
{
    uint8_t request[PAYLOAD] = {130};
    ScrambleAndSeal(request);
    uint8_t reply[REPLY_BUF];
    if (!Transact(request, reply, m_nTries, m_dwTimeoutMs))
        return FALSE;
    SessionCipher::ApplyPayload(m_SessionKey, reply);
    memcpy(m_Info, reply, sizeof(m_Info));
    return TRUE;
}

BOOL CProtocolQX47::SetMode(int mode)
{
    if (mode < 0 || mode > 2)
        return FALSE;
    uint8_t request[PAYLOAD] = {34};
    request[4] = static_cast<uint8_t>(mode);
    ScrambleAndSeal(request);
    uint8_t reply[REPLY_BUF];
    if (!Transact(request, reply, m_nTries, m_dwTimeoutMs))
        return FALSE;
    WriteRackMode(mode);
    return TRUE;
}

// The mode as the rack programs and the panel's next start read it; a failed write does not undo
// the card's mode. The key is made when missing: on an account where no rack ever ran it is not
// there yet, and the panel's next start would put the card back to the default mode.
void CProtocolQX47::WriteRackMode(int mode)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRackKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const DWORD value = mode == 1 ? 1 : 0;
    RegSetValueExW(key, kRackModeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

BOOL CProtocolQX47::WriteBlocks(const uint8_t* data, int len, PFN_BLOCK_PROGRESS progress, void* user)
{
    if (!data || len < 1 || len > BULK_MAX)
        return FALSE;
    const int blocks = (len + BLOCK - 1) / BLOCK;
    uint8_t header[PAYLOAD] = {38};
    header[6] = static_cast<uint8_t>(blocks >> 8);
    header[7] = static_cast<uint8_t>(blocks);
    header[8] = static_cast<uint8_t>(len >> 16);
    header[9] = static_cast<uint8_t>(len >> 8);
    header[10] = static_cast<uint8_t>(len);
    Seal(header);
    uint8_t reply[REPLY_BUF];
    if (!Transact(header, reply, m_nTries, m_dwTimeoutMs))
        return FALSE;
    for (int k = 0; k < blocks; ++k) {
        uint8_t block[PAYLOAD] = {40};
        block[1] = static_cast<uint8_t>(k >> 8);
        block[2] = static_cast<uint8_t>(k);
        const int at = k * BLOCK;
        memcpy(block + 4, data + at, static_cast<size_t>(len - at < BLOCK ? len - at : BLOCK));
        Seal(block);
        if (!Transact(block, reply, m_nTries, m_dwTimeoutMs))
            return FALSE;
        if (progress)
            progress(blocks, k + 1, user);
    }
    return TRUE;
}

void CProtocolQX47::DropStaleReports()
{
    const uint8_t* stale = nullptr;
    for (int i = 0; i < kMaxStale && m_Hid.Read(0, &stale); ++i) {
    }
}

BOOL CProtocolQX47::TakeLateAnswer(uint8_t* reply, int answer, DWORD boundMs)
{
    const DWORD start = GetTickCount();
    for (DWORD spent = 0; spent < boundMs; spent = GetTickCount() - start) {
        const uint8_t* in = nullptr;
        if (!m_Hid.Read(boundMs - spent, &in)) {
            // A read that fails at once (an earlier one is still held) is tried again after a
            // pause, not in a spin that takes a core for the whole bound.
            Sleep(kLateRetryMs);
            continue;
        }
        memcpy(reply, in, static_cast<size_t>(m_nReplyLen));
        if (CheckReply(reply, static_cast<uint8_t>(answer), PAYLOAD - 1))
            return TRUE;
    }
    memset(reply, 0, REPLY_BUF);
    return FALSE;
}

BOOL CProtocolQX47::Transact(const uint8_t* request, uint8_t* reply, int tries, DWORD timeoutMs)
{
    memset(reply, 0, REPLY_BUF);
    const uint8_t answer = static_cast<uint8_t>(request[0] + 1);
    for (int t = 0; t < tries; ++t) {
        DropStaleReports();
        const uint8_t* in = nullptr;
        if (!m_Hid.Write(request, m_nRequestLen) || !m_Hid.Read(timeoutMs, &in))
            continue;
        memcpy(reply, in, static_cast<size_t>(m_nReplyLen));
        if (CheckReply(reply, answer, PAYLOAD - 1))
            return TRUE;
    }
    return FALSE;
}

}  // namespace PanelHid
