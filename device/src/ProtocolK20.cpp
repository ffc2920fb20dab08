/*
 * Talks to one card type through sealed HID reports and keeps what the card answered. Handshake
 * runs first and fills the block, the microphone type, the information record on newer firmware
 * and the one-byte session key; the getters and ScramblePayload then work from these. m_Block is
 * shared with the HID reader thread, so the knob bytes change only under m_csBlock. Knob moves
 * from the card are stored there and posted to the UI thread, while SetKnobValues carries moves
 * the other way.
 */
#include "ProtocolK20.h"

#include <cstring>

#include "DevDesc.h"
#include "DeviceInfoRecord.h"
#include "DeviceManager.h"
#include "LinkDataCount.h"
#include "PlugInList.h"
#include "ReportCheck.h"
#include <CriticalSectionLock.h>
#include "SmpEffect.h"
#include "VSTHost.h"

namespace {

constexpr int kSlowMs = 1000;       // the block write and the session request wait longer
constexpr int kReadyMs = 800;
// Block byte 27 must be above this, so 17 is the first value for which Handshake asks for the
// record.
constexpr int kFirmwareWithInfo = 16;

}  // namespace

// The knob start values of -1 lie outside 0 to 255, so the first report counts as a change even at
// position 0.
CProtocolK20::CProtocolK20()
    : m_nTimeoutMs(200), m_nTries(3), m_nXorKey(0), m_bInfoRecord(0), m_nMicType(1), m_fLastKnob8012(-1.0f),
      m_fLastKnob8014(-1.0f)
{
    memset(m_Block, 0, sizeof(m_Block));
    memset(m_Info, 0, sizeof(m_Info));
    InitializeCriticalSection(&m_csBlock);
}

// The reader thread is gone before a protocol object is deleted (CloseCard waits for it).
CProtocolK20::~CProtocolK20() { DeleteCriticalSection(&m_csBlock); }

int CProtocolK20::OpenCard(uint16_t vid, uint16_t pid)
{
    if (m_Hid.IsOpen())
        m_Hid.Close();
    m_wVID = vid;
    m_wPID = pid;
    m_nInPayload = m_nOutPayload = PAYLOAD;
    return 1;
}

// Seal changes the request in place and must come last: a byte altered after it would no longer
// match the check.
int CProtocolK20::Ask(uint8_t* request, uint8_t* reply, int tries, int timeoutMs)
{
    ReportCheck::Seal(request);
    return Request(request, reply, tries, timeoutMs);
}

int CProtocolK20::Handshake(int)
{
    uint8_t request[PAYLOAD] = {22};
    uint8_t reply[REPLY_BUF];
    if (!Ask(request, reply, m_nTries, m_nTimeoutMs))
        return 0;
    {
        CCriticalSectionLock lock(m_csBlock);
        memcpy(m_Block, reply, sizeof(m_Block));
    }
    // The type is the high half of byte 16: 0x25 gives 2, while 0x00 or 0x40 falls outside 1 to 3
    // and becomes 1.
    int mic = reply[16] >> 4;
    if (mic < 1 || mic > 3) {
        mic = 1;
        m_nMicType = 0;  // so that the repaired type is written even though 1 is the start value
        SetMicType(mic, 0);
    }
    m_nMicType = mic;

    // The block goes back to the card as a write. Editing a copy leaves m_Block as the card
    // answered it.
    uint8_t write[PAYLOAD];
    {
        CCriticalSectionLock lock(m_csBlock);
        memcpy(write, m_Block, PAYLOAD);
    }
    write[0] = 24;
    write[1] = write[2] = write[3] = write[30] = 0;
    write[4] |= 1;
    if (!Ask(write, reply, m_nTries, kSlowMs))
        return 0;

    if (m_Block[27] > kFirmwareWithInfo) {  // the reader writes only the knob bytes
        uint8_t info[PAYLOAD] = {130};
        if (!Ask(info, reply, m_nTries, m_nTimeoutMs) || !CDeviceInfoRecord::Take(reply, false, m_Info))
            return 0;
        // From here on GetDeviceInfo answers kinds 2 to 4 from m_Info instead of the block.
        m_bInfoRecord = 1;
    }
    // A fresh session request with its own check byte, whatever the card's information says.
    uint8_t session[PAYLOAD] = {14};
    if (!Ask(session, reply, m_nTries, kSlowMs))
        return 0;
    m_nXorKey = reply[16];
    return 1;
}

// The microphone type the handshake found names the microphone plug-in; the plug-in and its
// editor are the UI thread's, so this waits for the handshake's end.
void CProtocolK20::OnHandshakeDone()
{
    if (m_pOwner)
        m_pOwner->UpdateMicType(static_cast<uint8_t>(m_nMicType), nullptr);
}

void CProtocolK20::FillTotals(const DevDesc& rec, LinkDataCount* totals, uint16_t isram)
{
    totals->m_nGPR = rec.wRes0;
    totals->m_nCtrlAddr = 256;
    totals->m_niTram = totals->m_niTram2 = rec.wRes1;
    totals->m_nxTram = totals->m_nxTram2 = rec.wRes2;
    totals->m_nISRAM = isram;
    totals->m_nItramSize = rec.nRes4;
    totals->m_nXtramSize = rec.nRes5;
}

void CProtocolK20::FillResourceTotals(DevDesc* rec, LinkDataCount* totals)
{
    // A wRes3 of 500 leaves 296; 204 or less leaves 0.
    if (rec && totals)  // kept from wrapping below zero into a huge budget
        FillTotals(*rec, totals, rec->wRes3 > 204 ? static_cast<uint16_t>(rec->wRes3 - 204) : 0);
}

int CProtocolK20::DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user)
{
    return SendRecords(records, progress, user, m_nTries, m_nTimeoutMs, kReadyMs);
}

HWND CProtocolK20::FindRackWindow() { return FindWindowW(L"11D52D1506C11402CE1D", nullptr); }

void CProtocolK20::SetKnobValues(int* ids, float* values, int n)
{
    if (!ids || !values)
        return;
    bool changed = false;
    uint8_t write[REPLY_BUF];
    {
        CCriticalSectionLock lock(m_csBlock);
        for (int i = 0; i < n; ++i) {
            // Ids other than these two have no byte in the block and are skipped.
            const int at = ids[i] == 8012 ? KNOB_8012 : ids[i] == 8014 ? KNOB_8014 : -1;
            // The fraction is dropped and the low eight bits kept, so 64.9 is stored as 64.
            const uint8_t v = static_cast<uint8_t>(static_cast<int>(values[i]) & 0xFF);
            if (at >= 0 && m_Block[at] != v) {
                m_Block[at] = v;
                changed = true;
            }
        }
        if (!changed)
            return;
        // The block is kept as the card answered it; as a request it carries no answer marks.
        m_Block[0] = 24;
        m_Block[1] = m_Block[2] = m_Block[3] = 0;
        m_Block[4] |= 1;
        // The knob bytes have changed, so the check must be made again before the copy is taken.
        ReportCheck::Seal(m_Block);
        memcpy(write, m_Block, sizeof(write));
    }
    // Sent after the lock is released, so the reader thread can store a knob report while the
    // write is under way.
    WriteReport(write, PAYLOAD);
}

int CProtocolK20::SetMicType(int type, int)
{
    if (type == m_nMicType)
        return 1;
    uint8_t request[PAYLOAD] = {34};
    request[4] = 1;
    request[5] = static_cast<uint8_t>(type);
    // The division is whole-number: type 1 gives 227, types 2 and 3 both give 215.
    request[7] = static_cast<uint8_t>(227 - 12 * (type / 2));
    uint8_t reply[REPLY_BUF];
    if (!Ask(request, reply, m_nTries, m_nTimeoutMs))
        return 0;
    // Reached only after the card answered, so a failed request keeps the old type and a repeat
    // call tries again.
    m_nMicType = type;
    return 1;
}

int CProtocolK20::GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t, long)
{
    if (!out || length < 1)
        return 0;
    if (kind == 1) {
        *static_cast<uint8_t*>(out) = static_cast<uint8_t>(m_nMicType);
        return 1;
    }
    // Without an information record these kinds come from single block bytes; kind 3, for example,
    // reads byte 27.
    if (kind >= 2 && kind <= 4 && !m_bInfoRecord) {
        static const int kBlockByte[] = {28, 27, 29};  // kinds 2, 3, 4
        CCriticalSectionLock lock(m_csBlock);
        *static_cast<uint8_t*>(out) = m_Block[kBlockByte[kind - 2]];
        return 1;
    }
    if (kind == 9 && (!m_pOwner || !m_pOwner->IsConnectDevice()))
        return 0;
    return kind <= 9 ? CDeviceInfoRecord::Read(m_Info, kind, out, length) : 0;
}

// Returns the number of key bytes written, or -1 if there is no room for one.
int CProtocolK20::GetSessionKey(uint8_t* out, int capacity)
{
    if (!out || capacity < 1)
        return -1;
    out[0] = m_nXorKey;
    return 1;
}

void CProtocolK20::GetBatchLimits(int* registers, int* triWords)
{
    if (registers)
        *registers = 512;
    if (triWords)
        *triWords = 512;
}

// XOR undoes itself, so a second call with the same key restores the data: 0x5A with key 0x0F
// gives 0x55, and 0x55 gives 0x5A again.
int CProtocolK20::ScramblePayload(uint8_t* from4, int length)
{
    if (!from4 || length < 0 || length > 32)
        return 0;
    for (int i = 0; i < length; ++i)
        from4[i] ^= m_nXorKey;
    return 1;
}

// The value is remembered only once a loaded effect has taken it, so a position that arrives
// before the plug-in exists is still applied by a later report.
void CProtocolK20::KnobToPlugin(CPlugInList* list, int uniqueId, float value, float* last)
{
    CSmpEffect* effect = list ? list->GetPluginByUniqueID(uniqueId) : nullptr;
    if (!effect || !effect->m_pEffect || value == *last)
        return;
    effect->EffSetParameter(0, value);
    if (CVSTHost::fnSetParamNotify)
        effect->OnSetParameterAutomated(0, value);
    *last = value;
}

void CProtocolK20::ApplyKnobReport(uint8_t knob8012, uint8_t knob8014)
{
    CPlugInList* list = m_pOwner ? m_pOwner->m_pPlugInList : nullptr;
    if (!list || list->GetCount() == 0)
        return;
    KnobToPlugin(list, 8014, static_cast<float>(knob8014), &m_fLastKnob8014);
    KnobToPlugin(list, 8012, static_cast<float>(knob8012), &m_fLastKnob8012);
}

// HID reader thread: the block keeps the positions; the plug-ins are the UI thread's.
int CProtocolK20::OnUnsolicited(const uint8_t* report)
{
    if (!report || report[0] != 27)
        return 0;
    {
        CCriticalSectionLock lock(m_csBlock);
        // Keeping the block current lets SetKnobValues compare against the card's latest positions
        // and not send back an old one for the other knob.
        m_Block[KNOB_8012] = report[KNOB_8012];
        m_Block[KNOB_8014] = report[KNOB_8014];
    }
    // Knob 8012 travels in the low word and 8014 in the high word; the receiver must unpack them
    // in that order.
    if (m_pOwner)
        m_pOwner->PostToUi(CDeviceManager::UI_KNOB_REPORT, MAKEWPARAM(report[KNOB_8012], report[KNOB_8014]),
                           report[22]);
    return 1;
}
