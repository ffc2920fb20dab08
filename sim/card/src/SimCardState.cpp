/*
 * Plays the firmware side of the card: it checks a sealed request, keeps what the request changes
 * and builds the sealed answer. Answer is the entry point; it logs the request, lets Respond run
 * TakeCommand and fill in the reply, then applies a planned fault. TakeCommand decodes a copy of
 * the request and feeds downloads, meter pages and bulk writes to their own handlers, which count
 * protocol errors instead of failing the request. A complete bulk write that holds a valid image
 * is left pending, and the image handler is told once the lock is free. The public calls share the
 * state under m_cs, and the private helpers expect it to be held.
 */
#include "SimCardState.h"

#include <cstring>

#include "ReportCheck.h"
#include "SessionCipher.h"
#include "SimFirmwareImage.h"

namespace {

// Commands the card answers with a plain acknowledgement (command + 1, byte 3 = 0xFF).
bool IsAcknowledged(uint8_t command)
{
    // A command that is neither listed here nor handled in Respond gets no answer.
    switch (command) {
    case 2: case 4: case 6: case 8: case 10: case 12:  // download header and records
    case 34:                                           // rack mode
    case 38: case 40:                                  // bulk write
    case 50: case 52:                                  // meter set-up
    case 134:                                          // after a full download
        return true;
    default:
        return false;
    }
}

}  // namespace

CSimCardState::CSimCardState(const SimCardConfig& config) : m_Config(config), m_Applied()
{
    m_Status.nMicType = config.nMicType;
    m_Status.nFirmware = config.nFirmware;
    // The seed differs from run to run, so tests cannot count on fixed session keys.
    m_nRandom = GetTickCount() ^ (GetCurrentThreadId() << 16);
    InitializeCriticalSection(&m_cs);
    memset(m_DevBlock, 0, sizeof(m_DevBlock));
    // The device block uses the same offsets as the payload that carries it: microphone type in
    // the high half of byte 16 (type 2 gives 0x20), firmware version in byte 27.
    m_DevBlock[16] = static_cast<uint8_t>(config.nMicType << 4);
    m_DevBlock[27] = config.nFirmware;
}

CSimCardState::~CSimCardState() { DeleteCriticalSection(&m_cs); }

void CSimCardState::FillInfoRecord(Payload answer) const
{
    // The year is a 12-bit number whose low four bits share a byte with the month: May 2019 gives
    // 2019 / 16 = 126 (0x7E) in byte 4 and 3 << 4 | 5 = 0x35 in byte 5.
    const int year = m_Config.wFirmwareYear;
    answer[4] = static_cast<uint8_t>(year / 16);
    answer[5] = static_cast<uint8_t>((year % 16) << 4 | (m_Config.nFirmwareMonth & 0x0F));
    answer[6] = m_Config.nFirmwareDay & 0x1F;
    answer[7] = m_Config.nFirmware;
    answer[8] = m_Config.nHardware;
    answer[9] = m_Config.nProtocolVersion;
    answer[10] = m_Config.nDspCode;
    answer[11] = static_cast<uint8_t>(m_Config.wProductModel & 0xFF);
    answer[12] = static_cast<uint8_t>(m_Config.wProductModel >> 8);
    memcpy(answer + 13, m_Config.Serial, sizeof(m_Config.Serial));
}

uint8_t CSimCardState::NextRandom()
{
    // A linear congruential generator; the result is taken from bits 16 to 23 because the lowest
    // bits of such a generator repeat after a short period.
    m_nRandom = m_nRandom * 1103515245u + 12345u;
    return static_cast<uint8_t>(m_nRandom >> 16);
}

// Session set-up of types 11 and 14: the answer carries a new session key in its bytes 4..9, the
// whole data part hidden with the provisional key that the request's scrambled bytes give.
// Type 10's answer carries the XOR key in byte 16.
void CSimCardState::AnswerSession(const uint8_t* request, Payload answer)
{
    if (!Scrambles()) {
        answer[16] = m_Config.nXorKey;
        return;
    }
    for (int i = SessionCipher::kFirst; i < SessionCipher::kFirst + SessionCipher::kLen; ++i)
        answer[i] = NextRandom();
    // The key must be kept before the next step, which hides these same bytes in the answer. From
    // then on requests are decoded with it.
    memcpy(m_Status.SessionKey, answer + SessionCipher::kFirst, SessionCipher::kKeyLen);
    SessionCipher::ApplyPayload(request + SessionCipher::kProvisionalAt, answer);
    m_Status.bSession = true;
    ++m_Status.nSessions;
}

// Counts and record numbers come high byte first, while download entries and meter addresses come
// low byte first: the bytes 01 02 read as 258 one way and 513 the other.
static uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
static uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Undoes the type 10 hiding in place on the 32 data bytes 4 to 35. Only download commands are
// hidden, and their headers (2 and 8) only when the DSP code is not 2; other commands pass
// unchanged.
void CSimCardState::UnXor(uint8_t* plain) const
{
    bool hidden = false;
    switch (plain[0]) {
    case 2:
    case 8:
        hidden = m_Config.nDspCode != 2;
        break;
    case 4: case 6: case 10: case 12:
        hidden = true;
        break;
    default:
        break;
    }
    if (hidden)
        for (int i = 4; i <= 35; ++i)
            plain[i] ^= m_Config.nXorKey;
}

void CSimCardState::TakeHeader(const uint8_t* plain)
{
    // The same header again before any of its records: the host tried again after a lost answer.
    const bool resent = m_Pass.bOpen && m_Pass.nTriSeen == 0 && m_Pass.nRegSeen == 0 && !m_Memory.Headers.empty() &&
                        memcmp(m_Memory.Headers.back().data(), plain, 39) == 0;
    if (resent)
        return;
    // A header starts afresh, so the records still owed by an unfinished pass are forgotten, while
    // code and registers already stored stay.
    m_Pass = Pass();
    m_Pass.bOpen = true;
    m_Pass.bPartial = plain[0] == 8;
    m_Pass.nTriRecords = BE16(plain + 6);
    // The header gives sizes in bytes and an entry takes 8: 80 bytes are 10 entries, which need
    // (10 + 3) / 4 = 3 records. A header whose record count disagrees is counted as an error, yet
    // its pass still opens.
    m_Pass.nTriEntries = (plain[8] << 16 | plain[9] << 8 | plain[10]) / 8;
    m_Pass.nRegRecords = BE16(plain + 11);
    m_Pass.nRegEntries = BE16(plain + 13) / 8;
    if ((m_Pass.nTriEntries + 3) / 4 != m_Pass.nTriRecords || (m_Pass.nRegEntries + 3) / 4 != m_Pass.nRegRecords)
        ++m_Memory.nErrors;
    ++(m_Pass.bPartial ? m_Memory.nPartialHeaders : m_Memory.nFullHeaders);
    m_Memory.Headers.emplace_back(plain, plain + CardConstants::kPayloadLen);
}

// A record of four 8-byte entries: tri-words (line, three words) or registers (address, 0, high
// and low half of the value), all little-endian.
void CSimCardState::TakeRecord(const uint8_t* plain, bool triWords)
{
    // Commands 10 and 12 belong to a partial download, 4 and 6 to a full one; a record must match
    // the kind of header that opened the pass.
    const bool partial = plain[0] >= 10;
    const int number = BE16(plain + 1);
    int& seen = triWords ? m_Pass.nTriSeen : m_Pass.nRegSeen;
    const int records = triWords ? m_Pass.nTriRecords : m_Pass.nRegRecords;
    const int entries = triWords ? m_Pass.nTriEntries : m_Pass.nRegEntries;
    // Registers may follow only when every tri-word record of the pass has arrived.
    const bool inOrder = triWords || m_Pass.nTriSeen == m_Pass.nTriRecords;
    const bool resent = m_Pass.bOpen && number + 1 == seen;  // the host tried again after a lost answer
    const bool expected = m_Pass.bOpen && partial == m_Pass.bPartial && number == seen && seen < records && inOrder;
    if (!resent && !expected) {
        ++m_Memory.nErrors;
        return;
    }
    // A repeated record is stored again at the same addresses but not counted, so the order check
    // still expects the one after it.
    if (!resent) {
        ++seen;
        ++(triWords ? m_Memory.nTriRecords : m_Memory.nRegRecords);
    }
    // The last record may be part full: with 10 entries, record 2 holds 10 - 8 = 2, and the rest
    // of its bytes are ignored.
    const int n = entries - 4 * number < 4 ? entries - 4 * number : 4;
    for (int e = 0; e < n; ++e) {
        const uint8_t* at = plain + 4 + 8 * e;
        if (triWords)
            m_Memory.Code[LE16(at)] = SimTriWord{LE16(at + 2), LE16(at + 4), LE16(at + 6)};
        else
            m_Memory.Registers[LE16(at)] = static_cast<uint32_t>(LE16(at + 4)) << 16 | LE16(at + 6);
    }
}

// A meter page: byte 2 the page, byte 4 its addresses, from byte 5 the addresses (little-endian),
// each with 0x2000; the page must lie inside what command 50 announced.
void CSimCardState::TakeMeterPage(const uint8_t* plain)
{
    // A page holds up to 17 two-byte addresses, which fill bytes 5 to 38. Page 1 with 3 addresses
    // covers places 17 to 19, so command 50 must have announced at least 20.
    const size_t first = static_cast<size_t>(plain[2]) * 17;
    const int n = plain[4] < 17 ? plain[4] : 17;
    const int announced = m_Status.nMeterCount < 0 ? 0 : m_Status.nMeterCount;
    bool fits = plain[2] < m_Status.nMeterPages && plain[4] <= 17 && first + static_cast<size_t>(n) <= static_cast<size_t>(announced);
    for (int k = 0; k < n; ++k)
        fits = fits && (LE16(plain + 5 + 2 * k) & 0x2000) != 0;
    // A page that breaks the rules is counted as bad but still stored, and pages may come in any
    // order because the list grows to the page's place.
    if (!fits)
        ++m_Status.nBadMeterPages;
    if (m_Status.MeterAddresses.size() < first + static_cast<size_t>(n))
        m_Status.MeterAddresses.resize(first + static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k)
        m_Status.MeterAddresses[first + static_cast<size_t>(k)] = LE16(plain + 5 + 2 * k);
    ++m_Status.nMeterPagesReceived;
}

// What the card keeps of a request; its data is decoded first when a session or key hides it.
void CSimCardState::TakeCommand(const uint8_t* request)
{
    uint8_t plain[CardConstants::kPayloadLen];
    // Decoding works on a copy, since the bulk handlers also need the request as it was sent.
    memcpy(plain, request, sizeof(plain));
    if (Scrambles() && m_Status.bSession)
        SessionCipher::ApplyPayload(m_Status.SessionKey, plain);
    else if (m_Config.wProtocolType == 10)
        UnXor(plain);
    // A bulk write must not be interrupted: a request with another command ends it as cut.
    if (m_BulkWrite.bOpen && plain[0] != 38 && plain[0] != 40)
        EndBulk(true);
    switch (plain[0]) {
    case 2:
    case 8:
        TakeHeader(plain);
        break;
    case 4:
    case 10:
        TakeRecord(plain, true);
        break;
    case 6:
    case 12:
        TakeRecord(plain, false);
        break;
    // A new announcement drops the addresses of the one before, so the pages that follow are
    // counted from zero.
    case 50:
        m_Status.nMeterPages = plain[4];
        m_Status.nMeterCount = plain[5];
        m_Status.MeterAddresses.clear();
        m_Status.nMeterPagesReceived = 0;
        break;
    case 52:
        TakeMeterPage(plain);
        break;
    case 34:
        // The meaning of bytes 4 to 6 depends on the protocol: scrambling types carry three
        // settings here, the others just the microphone type in byte 5.
        if (Scrambles()) {
            m_Status.nRackVst = plain[4];
            m_Status.nProgramFlag = plain[5];
            m_Status.nSwitchArg = plain[6];
            m_Status.nFactoryResets += plain[4] == 2 ? 1 : 0;
        } else {
            m_Status.nMicType = plain[5];
        }
        break;
    case 132:
        // Byte 4 tells setting from asking: with 1 the type is stored, otherwise the command only
        // reads it back through Respond.
        if (plain[4] == 1)
            m_Status.nMicType = plain[5];
        break;
    case 38:
        TakeBulkHeader(request, plain);
        break;
    case 40:
        TakeBulkBlock(request, plain);
        break;
    default:
        break;
    }
}

void CSimCardState::TakeBulkHeader(const uint8_t* raw, const uint8_t* plain)
{
    // A bulk header may come unhidden or hidden. It is taken as unhidden when the unused raw bytes
    // are zero and the block count fits the 24-bit length: 1000 bytes need (1000 + 31) / 32 = 32
    // blocks. Otherwise the decoded copy is read, whose length has 16 bits, and the blocks are
    // decoded too.
    bool zeros = raw[4] == 0 && raw[5] == 0;
    for (int i = 11; i < 39; ++i)
        zeros = zeros && raw[i] == 0;
    BulkWrite bulk;
    bulk.bOpen = true;
    const int rawLength = raw[8] << 16 | raw[9] << 8 | raw[10];
    if (zeros && rawLength > 0 && BE16(raw + 6) == (rawLength + 31) / 32) {
        bulk.nBlocks = BE16(raw + 6);
        bulk.nLength = rawLength;
    } else {
        bulk.bPlain = false;
        bulk.nBlocks = BE16(plain + 6);
        bulk.nLength = plain[8] << 8 | plain[9];
    }
    // The same header again before any block: the host tried again after a lost answer.
    if (m_BulkWrite.bOpen && m_BulkWrite.nSeen == 0 && m_BulkWrite.bPlain == bulk.bPlain &&
        m_BulkWrite.nBlocks == bulk.nBlocks && m_BulkWrite.nLength == bulk.nLength)
        return;
    // A different header during an open write counts the old one as cut before it is replaced.
    if (m_BulkWrite.bOpen)
        EndBulk(true);
    m_BulkWrite = bulk;
    m_Status.nBulkAnnounced = bulk.nLength;
    // Sized in whole blocks, so 1000 announced bytes give 32 * 32 = 1024, and a block index below
    // nBlocks always fits.
    m_Status.Bulk.assign(static_cast<size_t>(bulk.nBlocks) * 32, 0);
}

// Blocks come in index order; the block just taken may come again after a lost answer.
void CSimCardState::TakeBulkBlock(const uint8_t* raw, const uint8_t* plain)
{
    if (!m_BulkWrite.bOpen)
        return;
    const uint8_t* block = m_BulkWrite.bPlain ? raw : plain;
    const int index = BE16(block + 1);
    if (index + 1 == m_BulkWrite.nSeen)
        return;
    // A gap or a block too many ends the whole write. Later blocks are then ignored until a new
    // header, though Respond still acknowledges them.
    if (index != m_BulkWrite.nSeen || index >= m_BulkWrite.nBlocks) {
        EndBulk(true);
        return;
    }
    memcpy(m_Status.Bulk.data() + static_cast<size_t>(index) * 32, block + 4, 32);
    if (++m_BulkWrite.nSeen == m_BulkWrite.nBlocks)
        EndBulk(false);
}

// Closes an open write, either as cut short or as complete; with none open it does nothing, so
// callers need not check.
void CSimCardState::EndBulk(bool cut)
{
    if (!m_BulkWrite.bOpen)
        return;
    m_BulkWrite.bOpen = false;
    if (cut) {
        ++m_Status.nCutWrites;
        return;
    }
    uint8_t version = 0;
    // The padding of the last block is left out of the image check: 1000 of the 1024 bytes are
    // examined. The cap keeps an announced length larger than the blocks from reading past the
    // buffer.
    const size_t length = static_cast<size_t>(m_BulkWrite.nLength) < m_Status.Bulk.size() ? m_BulkWrite.nLength : m_Status.Bulk.size();
    if (SimFirmwareImage::VersionOf(m_Status.Bulk.data(), length, &version)) {
        m_bImagePending = true;
        m_nPendingVersion = version;
    } else {
        ++m_Status.nBadImages;
    }
}

bool CSimCardState::Respond(const uint8_t* request, Payload answer)
{
    const uint8_t command = request[0];
    // The request takes effect before the answer is built, so command 132 reports the microphone
    // type it has just set.
    TakeCommand(request);
    memset(answer, 0, CardConstants::kPayloadLen);
    answer[0] = static_cast<uint8_t>(command + 1);
    if (!m_Config.bStrict) {
        answer[1] = request[1];  // a lenient card echoes the sequence bytes; the protocol does not ask for it
        answer[2] = request[2];
    }
    answer[3] = 0xFF;
    switch (command) {
    case 14:
        AnswerSession(request, answer);
        return true;
    case 130:
        FillInfoRecord(answer);
        // Hidden before Answer seals it, so the seal covers the bytes as they are sent.
        if (Scrambles() && m_Status.bSession)
            SessionCipher::ApplyPayload(m_Status.SessionKey, answer);
        return true;
    case 18:  // ready for the next download pass
        answer[4] = 1;
        return true;
    case 22:  // the device block
        // Bytes 4 to 38 are copied; the first four belong to the answer's own header and the last
        // one is left to the seal.
        memcpy(answer + 4, m_DevBlock + 4, 35);
        return true;
    case 24:
        memcpy(m_DevBlock + 4, request + 4, 35);
        return true;
    case 132:
        answer[5] = static_cast<uint8_t>(m_Status.nMicType);
        if (Scrambles() && m_Status.bSession)
            SessionCipher::ApplyPayload(m_Status.SessionKey, answer);
        return true;
    default:
        return IsAcknowledged(command);
    }
}

const CSimCardState::FaultRule* CSimCardState::TakeFault(int command)
{
    for (size_t i = 0; i < m_Faults.size(); ++i) {
        FaultRule& rule = m_Faults[i];
        if (rule.nCommand != -1 && rule.nCommand != command)
            continue;
        // The rule is copied because the erase below would destroy it; the returned pointer holds
        // good until the next call, under the same lock.
        m_Applied = rule;
        // A count of 2 goes to 1, then to 0 and is erased on its second use; a negative count
        // stays until ClearFaults. The first matching rule wins, and command -1 matches every
        // command.
        if (rule.nLeft > 0 && --rule.nLeft == 0)
            m_Faults.erase(m_Faults.begin() + static_cast<std::ptrdiff_t>(i));
        return &m_Applied;
    }
    return nullptr;
}

bool CSimCardState::Answer(const uint8_t* request, Payload answer, DWORD* delayMs)
{
    EnterCriticalSection(&m_cs);
    const bool imageBefore = m_bImagePending;
    *delayMs = 0;
    bool answered = false;
    // A request with a non-zero byte 3 or a broken seal is counted as bad; it is neither logged
    // nor answered and changes no card state.
    if (request[3] != 0 || !ReportCheck::IsSealed(request)) {
        ++m_Stats.nBadRequests;
    } else {
        ++m_Stats.nRequests;
        m_Log.emplace_back(request, request + CardConstants::kPayloadLen);
        answered = Respond(request, answer);
    }
    // A fault is used up only by a request that would be answered.
    const FaultRule* fault = answered ? TakeFault(request[0]) : nullptr;
    if (answered)
        ReportCheck::Seal(answer);
    if (fault) {
        switch (fault->kind) {
        case SimFault::Drop:
            // The card has already carried out the request and only the answer is lost, which is
            // why the download and bulk handlers recognise repeats.
            answered = false;
            break;
        case SimFault::Delay:
            *delayMs = static_cast<DWORD>(fault->nDelayMs);
            break;
        case SimFault::Corrupt:
            // Done after sealing and not sealed again, so the host gets a damaged answer; a
            // refusal is sealed anew and arrives as a well-formed one.
            answer[39] ^= 0x5A;
            break;
        case SimFault::Refuse:
            answer[3] = 0;
            ReportCheck::Seal(answer);
            break;
        }
    }
    // The handler runs only when an image newly becomes pending; a second image before the first
    // is taken just replaces the version. It is called with m_cs released, on the thread that
    // called Answer, so under the pipe server it must not wait for that server.
    const bool imageArrived = m_bImagePending && !imageBefore;
    LeaveCriticalSection(&m_cs);
    if (imageArrived && m_OnImage)
        m_OnImage();
    return answered;
}

// To be set before requests arrive, because Answer reads the handler outside m_cs.
void CSimCardState::SetImageHandler(std::function<void()> onImage) { m_OnImage = std::move(onImage); }

// Reads and clears the flag under one hold of the lock, so a pending image is handed to a single
// caller. The version is written even when the result is false and means nothing then.
bool CSimCardState::TakePendingImage(uint8_t* version)
{
    EnterCriticalSection(&m_cs);
    const bool pending = m_bImagePending;
    *version = m_nPendingVersion;
    m_bImagePending = false;
    LeaveCriticalSection(&m_cs);
    return pending;
}

bool CSimCardState::HasPendingImage() const
{
    EnterCriticalSection(&m_cs);
    const bool pending = m_bImagePending;
    LeaveCriticalSection(&m_cs);
    return pending;
}

// Starts the card on the new version, which is kept in three places that must agree. The session
// ends, so the host must set up a new one with command 14; an unfinished bulk write is dropped
// without being counted as cut.
void CSimCardState::RunFirmware(uint8_t version)
{
    EnterCriticalSection(&m_cs);
    m_BulkWrite = BulkWrite();
    m_Config.nFirmware = version;
    m_DevBlock[27] = version;
    m_Status.nFirmware = version;
    ++m_Status.nRestarts;
    m_Status.bSession = false;
    LeaveCriticalSection(&m_cs);
}

void CSimCardState::NoteUnplugged()
{
    EnterCriticalSection(&m_cs);
    // Pulling the card during a bulk write counts as a cut write; with none open nothing is
    // counted.
    EndBulk(true);
    LeaveCriticalSection(&m_cs);
}

DWORD CSimCardState::GetRestartMs() const
{
    EnterCriticalSection(&m_cs);
    const DWORD ms = m_Config.nRestartMs;
    LeaveCriticalSection(&m_cs);
    return ms;
}

void CSimCardState::SetRestartMs(DWORD ms)
{
    EnterCriticalSection(&m_cs);
    m_Config.nRestartMs = ms;
    LeaveCriticalSection(&m_cs);
}

void CSimCardState::NoteBadReport()
{
    EnterCriticalSection(&m_cs);
    ++m_Stats.nBadRequests;
    LeaveCriticalSection(&m_cs);
}

// Counts one for each answer broadcast, however many handles it went to, even if none was
// connected.
void CSimCardState::NoteAnswerSent()
{
    EnterCriticalSection(&m_cs);
    ++m_Stats.nAnswers;
    LeaveCriticalSection(&m_cs);
}

// Changes what the card says about itself and leaves its protocol type, XOR key, strictness and
// restart time alone. The microphone type and firmware version are also kept in the status and the
// device block, so they are updated there too.
void CSimCardState::UpdateInformation(const SimCardConfig& config)
{
    EnterCriticalSection(&m_cs);
    m_Config.nDspCode = config.nDspCode;
    m_Config.nFirmware = config.nFirmware;
    m_Status.nFirmware = config.nFirmware;
    m_Config.wFirmwareYear = config.wFirmwareYear;
    m_Config.nFirmwareMonth = config.nFirmwareMonth;
    m_Config.nFirmwareDay = config.nFirmwareDay;
    m_Config.nHardware = config.nHardware;
    m_Config.nProtocolVersion = config.nProtocolVersion;
    m_Config.wProductModel = config.wProductModel;
    memcpy(m_Config.Serial, config.Serial, sizeof(m_Config.Serial));
    m_Config.nMicType = config.nMicType;
    m_Status.nMicType = config.nMicType;
    m_DevBlock[16] = static_cast<uint8_t>(config.nMicType << 4);
    m_DevBlock[27] = config.nFirmware;
    LeaveCriticalSection(&m_cs);
}

void CSimCardState::AddFault(SimFault kind, int count, int command, int delayMs)
{
    // A count of 0 must be dropped here: TakeFault counts down only positive values, so the rule
    // would otherwise stay in force without end.
    if (count == 0)
        return;
    EnterCriticalSection(&m_cs);
    m_Faults.push_back(FaultRule{kind, count, command, delayMs});
    LeaveCriticalSection(&m_cs);
}

void CSimCardState::ClearFaults()
{
    EnterCriticalSection(&m_cs);
    m_Faults.clear();
    LeaveCriticalSection(&m_cs);
}

SimCardStats CSimCardState::GetStats() const
{
    EnterCriticalSection(&m_cs);
    SimCardStats s = m_Stats;
    LeaveCriticalSection(&m_cs);
    return s;
}

std::vector<std::vector<uint8_t>> CSimCardState::GetRequests() const
{
    EnterCriticalSection(&m_cs);
    // Copied under the lock, so the caller can read the log while the card goes on adding to it.
    std::vector<std::vector<uint8_t>> log = m_Log;
    LeaveCriticalSection(&m_cs);
    return log;
}

SimDspMemory CSimCardState::GetDspMemory() const
{
    EnterCriticalSection(&m_cs);
    SimDspMemory m = m_Memory;
    // Worked out when asked for, not kept up to date: 3 tri-word records with 2 seen and 1
    // register record with none seen leave 1 + 1 = 2 owed.
    m.nRecordsOwed = m_Pass.bOpen ? m_Pass.nTriRecords - m_Pass.nTriSeen + m_Pass.nRegRecords - m_Pass.nRegSeen : 0;
    LeaveCriticalSection(&m_cs);
    return m;
}

SimCardStatus CSimCardState::GetStatus() const
{
    EnterCriticalSection(&m_cs);
    SimCardStatus s = m_Status;
    LeaveCriticalSection(&m_cs);
    return s;
}
