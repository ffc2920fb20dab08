#include "SimCardState.h"

#include <cstring>

#include "ReportCheck.h"
#include "SessionCipher.h"

namespace {

// Commands the card answers with a plain acknowledgement (command + 1, byte 3 = 0xFF).
bool IsAcknowledged(uint8_t command)
{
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
    m_nRandom = GetTickCount() ^ (GetCurrentThreadId() << 16);
    InitializeCriticalSection(&m_cs);
    memset(m_DevBlock, 0, sizeof(m_DevBlock));
    m_DevBlock[16] = static_cast<uint8_t>(config.nMicType << 4);
    m_DevBlock[27] = config.nFirmware;
}

CSimCardState::~CSimCardState() { DeleteCriticalSection(&m_cs); }

void CSimCardState::FillInfoRecord(Payload answer) const
{
    const int year = m_Config.wFirmwareYear;
    answer[4] = static_cast<uint8_t>(year / 16);
    answer[5] = static_cast<uint8_t>((year % 16) << 4 | (m_Config.nFirmwareMonth & 0x0F));
    answer[6] = m_Config.nFirmwareDay & 0x1F;
    answer[7] = m_Config.nFirmware;
    answer[10] = m_Config.nDspCode;
}

uint8_t CSimCardState::NextRandom()
{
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
    memcpy(m_Status.SessionKey, answer + SessionCipher::kFirst, SessionCipher::kKeyLen);
    SessionCipher::ApplyPayload(request + SessionCipher::kProvisionalAt, answer);
    m_Status.bSession = true;
    ++m_Status.nSessions;
}

// What the card keeps of a request; its data is decoded first when a session hides it.
void CSimCardState::TakeCommand(const uint8_t* request)
{
    uint8_t plain[CardConstants::kPayloadLen];
    memcpy(plain, request, sizeof(plain));
    if (Scrambles() && m_Status.bSession)
        SessionCipher::ApplyPayload(m_Status.SessionKey, plain);
    switch (plain[0]) {
    case 34:
        if (Scrambles()) {
            m_Status.nRackVst = plain[4];
            m_Status.nProgramFlag = plain[5];
            m_Status.nSwitchArg = plain[6];
        } else {
            m_Status.nMicType = plain[5];
        }
        break;
    case 132:
        if (plain[4] == 1)
            m_Status.nMicType = plain[5];
        break;
    case 38:
        m_Status.nBulkAnnounced = plain[8] << 8 | plain[9];
        m_Status.Bulk.assign(static_cast<size_t>(plain[6] << 8 | plain[7]) * 32, 0);
        break;
    case 40: {
        const size_t at = static_cast<size_t>(plain[1] << 8 | plain[2]) * 32;
        if (at + 32 <= m_Status.Bulk.size())
            memcpy(m_Status.Bulk.data() + at, plain + 4, 32);
        break;
    }
    default:
        break;
    }
}

bool CSimCardState::Respond(const uint8_t* request, Payload answer)
{
    const uint8_t command = request[0];
    TakeCommand(request);
    memset(answer, 0, CardConstants::kPayloadLen);
    answer[0] = static_cast<uint8_t>(command + 1);
    answer[1] = request[1];  // the card echoes the sequence bytes, so the host can match answers
    answer[2] = request[2];
    answer[3] = 0xFF;
    switch (command) {
    case 14:
        AnswerSession(request, answer);
        return true;
    case 130:
        FillInfoRecord(answer);
        if (Scrambles() && m_Status.bSession)
            SessionCipher::ApplyPayload(m_Status.SessionKey, answer);
        return true;
    case 18:  // ready for the next download pass
        answer[4] = 1;
        return true;
    case 22:  // the device block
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
        m_Applied = rule;
        if (rule.nLeft > 0 && --rule.nLeft == 0)
            m_Faults.erase(m_Faults.begin() + static_cast<std::ptrdiff_t>(i));
        return &m_Applied;
    }
    return nullptr;
}

bool CSimCardState::Answer(const uint8_t* request, Payload answer, DWORD* delayMs)
{
    EnterCriticalSection(&m_cs);
    *delayMs = 0;
    bool answered = false;
    if (request[3] != 0 || !ReportCheck::IsSealed(request)) {
        ++m_Stats.nBadRequests;
    } else {
        ++m_Stats.nRequests;
        m_Log.emplace_back(request, request + CardConstants::kPayloadLen);
        answered = Respond(request, answer);
    }
    const FaultRule* fault = answered ? TakeFault(request[0]) : nullptr;
    if (answered)
        ReportCheck::Seal(answer);
    if (fault) {
        switch (fault->kind) {
        case SimFault::Drop:
            answered = false;
            break;
        case SimFault::Delay:
            *delayMs = static_cast<DWORD>(fault->nDelayMs);
            break;
        case SimFault::Corrupt:
            answer[39] ^= 0x5A;
            break;
        case SimFault::Refuse:
            answer[3] = 0;
            ReportCheck::Seal(answer);
            break;
        }
    }
    LeaveCriticalSection(&m_cs);
    return answered;
}

void CSimCardState::NoteBadReport()
{
    EnterCriticalSection(&m_cs);
    ++m_Stats.nBadRequests;
    LeaveCriticalSection(&m_cs);
}

void CSimCardState::NoteAnswerSent()
{
    EnterCriticalSection(&m_cs);
    ++m_Stats.nAnswers;
    LeaveCriticalSection(&m_cs);
}

void CSimCardState::AddFault(SimFault kind, int count, int command, int delayMs)
{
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
    std::vector<std::vector<uint8_t>> log = m_Log;
    LeaveCriticalSection(&m_cs);
    return log;
}

SimCardStatus CSimCardState::GetStatus() const
{
    EnterCriticalSection(&m_cs);
    SimCardStatus s = m_Status;
    LeaveCriticalSection(&m_cs);
    return s;
}
