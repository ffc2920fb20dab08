#include "KxVuMeters.h"

#include <cstring>

#include "KxMicrocode.h"
#include "Protocol.h"
#include <CriticalSectionLock.h>
#include "ReportCheck.h"
#include "SmpEffect.h"

namespace {

constexpr size_t kAddressSpace = 0x10000;
constexpr int kScrambledBytes = 35;  // payload bytes 4..38

// The meter registers of an effect: bit 0 of byte 36 of a register entry, within the register
// count the node keeps (and never past the record's own array).
bool IsMeter(const KxRegister* reg) { return (reg->extra[2] & 1) != 0; }

int RegisterCount(const CSmpEffect* effect)
{
    const KxMicrocode* rec = effect->m_pKxRecord;
    const int own = rec->RegisterCount();
    return effect->m_wRegisterCount < own ? effect->m_wRegisterCount : own;
}

}  // namespace

CKxVuMeters::CKxVuMeters()
    : m_nCount(0), m_bBound(0), m_bActive(0), m_bSetUpRunning(false), m_bSetUpAsked(false), m_pProtocol(nullptr)
{
    m_pValues = new uint8_t[kAddressSpace];
    m_pWatched = new uint8_t[kAddressSpace];
    InitializeCriticalSection(&m_csMap);
    Clear();
}

CKxVuMeters::~CKxVuMeters()
{
    DeleteCriticalSection(&m_csMap);
    delete[] m_pWatched;
    delete[] m_pValues;
}

void CKxVuMeters::Clear()
{
    CCriticalSectionLock lock(m_csMap);
    memset(m_pValues, 0, kAddressSpace);
    memset(m_pWatched, 0, kAddressSpace);
    memset(m_wAddr, 0, sizeof(m_wAddr));
    m_nCount = 0;
}

void CKxVuMeters::Bind(CProtocol* protocol)
{
    CCriticalSectionLock lock(m_csMap);
    m_pProtocol = protocol;
    Clear();
    m_bActive = 0;
    m_bBound = protocol ? 1 : 0;
}

void CKxVuMeters::Unbind()
{
    CProtocol* protocol = nullptr;
    {
        CCriticalSectionLock lock(m_csMap);
        protocol = m_bBound ? m_pProtocol : nullptr;
    }
    if (protocol) {
        uint8_t request[CProtocol::PAYLOAD] = {CMD_SETUP};
        SendRequest(protocol, request);
    }
    CCriticalSectionLock lock(m_csMap);
    m_pProtocol = nullptr;
    m_bBound = 0;
    Clear();
    m_bActive = 0;
}

bool CKxVuMeters::HasMeterRegister(const CSmpEffect* effect)
{
    const KxMicrocode* rec = effect->m_pKxRecord;
    for (int i = 0; i < RegisterCount(effect); ++i)
        if (IsMeter(rec->Register(static_cast<unsigned>(i))))
            return true;
    return false;
}

int CKxVuMeters::AddPlugin(CSmpEffect* effect)
{
    if (!effect || !effect->m_pEffect || !effect->m_pKxRecord)
        return 0;
    const KxMicrocode* rec = effect->m_pKxRecord;
    if (rec->format == KX_FORMAT_SMALL || !rec->info)
        return 0;
    {
        CCriticalSectionLock lock(m_csMap);
        if (m_Plugins.GetIndexByObj(effect) >= 0 || !HasMeterRegister(effect))
            return 0;
        m_Plugins.Add(effect);
    }
    SetUpAfterChange();
    return 1;
}

int CKxVuMeters::RemovePlugin(CSmpEffect* effect)
{
    {
        CCriticalSectionLock lock(m_csMap);
        const int at = effect ? m_Plugins.GetIndexByObj(effect) : -1;
        if (at < 0)
            return 0;
        m_Plugins.RemoveAt(at);
    }
    SetUpAfterChange();
    return 1;
}

// A set-up under way collected its addresses before the change: it runs again.
void CKxVuMeters::SetUpAfterChange()
{
    if (m_bActive || m_bSetUpRunning)
        SetUp();
}

// Steps 1 to 3 of the set-up: the watched addresses of every meter register, in ascending order.
int CKxVuMeters::CollectAddresses()
{
    CCriticalSectionLock lock(m_csMap);
    memset(m_pValues, 0, kAddressSpace);
    memset(m_pWatched, 0, kAddressSpace);
    memset(m_wAddr, 0, sizeof(m_wAddr));
    int count = 0;
    for (INT_PTR p = 0; p < m_Plugins.GetCount(); ++p) {
        const CSmpEffect* effect = m_Plugins[p];
        for (int i = 0; i < RegisterCount(effect); ++i) {
            const KxRegister* reg = effect->m_pKxRecord->Register(static_cast<unsigned>(i));
            if (!IsMeter(reg) || reg->address == 0 || m_pWatched[reg->address] || count >= MAX_ADDRESSES)
                continue;
            m_pWatched[reg->address] = 1;
            ++count;
        }
    }
    int found = 0;
    for (size_t a = 1; a < kAddressSpace && found < MAX_ADDRESSES; ++a)
        if (m_pWatched[a])
            m_wAddr[found++] = static_cast<uint16_t>(a);
    m_nCount = found;
    return found == count ? count : -1;
}

// Scrambles bytes 4..38 as the card's protocol does, seals the request and asks with the
// meter's tries and time-out. A protocol that refuses the span (type 10's XOR covers 32 bytes)
// leaves the request plain, and the card reads it plain.
int CKxVuMeters::SendRequest(CProtocol* protocol, uint8_t* request)
{
    protocol->ScramblePayload(request + 4, kScrambledBytes);
    ReportCheck::Seal(request);
    uint8_t reply[CProtocol::REPLY_BUF];
    return protocol->Request(request, reply, TRIES, TIMEOUT_MS);
}

int CKxVuMeters::SendPages(CProtocol* protocol, const uint16_t* addresses, int count)
{
    for (int page = 0, at = 0; at < count; ++page) {
        uint8_t request[CProtocol::PAYLOAD] = {CMD_PAGE};
        const int n = count - at < SETUP_PAGE ? count - at : SETUP_PAGE;
        request[2] = static_cast<uint8_t>(page);
        request[4] = static_cast<uint8_t>(n);
        for (int k = 0; k < n; ++k, ++at) {
            const uint16_t addr = static_cast<uint16_t>(addresses[at] | ADDRESS_BIT);
            request[5 + 2 * k] = static_cast<uint8_t>(addr);
            request[6 + 2 * k] = static_cast<uint8_t>(addr >> 8);
        }
        if (!SendRequest(protocol, request))
            return 0;
    }
    return 1;
}

// The thread that finds no set-up running runs it, and again for as long as others asked for one
// meanwhile; the others return at once.
int CKxVuMeters::SetUp()
{
    m_bSetUpAsked = true;
    if (m_bSetUpRunning.exchange(true))
        return 0;
    int result = 0;
    for (;;) {
        while (m_bSetUpAsked.exchange(false))
            result = SetUpOnce();
        m_bSetUpRunning = false;
        // Asked after the last run began, by a thread that found this one still running.
        if (!m_bSetUpAsked.load() || m_bSetUpRunning.exchange(true))
            return result;
    }
}

// The addresses and the protocol object are taken under the map's lock; the requests go without it.
int CKxVuMeters::SetUpOnce()
{
    CProtocol* protocol = nullptr;
    uint16_t addresses[MAX_ADDRESSES];
    int count = 0;
    {
        CCriticalSectionLock lock(m_csMap);
        if (!m_bBound || !m_pProtocol)
            return 0;
        protocol = m_pProtocol;
        count = CollectAddresses();
        if (count < 0)
            return 0;
        memcpy(addresses, m_wAddr, sizeof(addresses));
    }
    uint8_t request[CProtocol::PAYLOAD] = {CMD_SETUP};
    request[4] = static_cast<uint8_t>((count + SETUP_PAGE - 1) / SETUP_PAGE);
    request[5] = static_cast<uint8_t>(count);
    if (!SendRequest(protocol, request) || !SendPages(protocol, addresses, count))
        return 0;
    CCriticalSectionLock lock(m_csMap);
    if (m_pProtocol != protocol)
        return 0;   // unbound, or bound to another connection, meanwhile
    m_bActive = 1;
    return 1;
}

// A report page holds up to 34 values: value k of page p belongs to list position 34 p + k.
// Reports come unscrambled; a count beyond the page or positions beyond the list are ignored.
int CKxVuMeters::OnReport(const uint8_t* report)
{
    if (!report || report[0] != CMD_REPORT || !m_bBound)
        return 0;
    const int page = report[1] << 8 | report[2];
    const int n = report[4] < REPORT_PAGE ? report[4] : REPORT_PAGE;
    CCriticalSectionLock lock(m_csMap);
    for (int k = 0; k < n; ++k) {
        const int position = REPORT_PAGE * page + k;
        if (position >= m_nCount)
            break;
        m_pValues[m_wAddr[position]] = report[5 + k];
    }
    return 1;
}

uint8_t CKxVuMeters::GetValue(uint16_t address) const
{
    return m_bBound && m_pWatched[address] ? m_pValues[address] : 0;
}

uint16_t CKxVuMeters::GetAddress(int position) const
{
    CCriticalSectionLock lock(m_csMap);
    return position >= 0 && position < m_nCount ? m_wAddr[position] : 0;
}
