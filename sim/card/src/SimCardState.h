#pragma once
// What a simulated card is: its information and device block, its fault rules, its request log,
// and the answer it gives to each request. No I/O here; CSimCardPort moves the reports.
// Guarded by its own lock: the card's server thread and the controlling thread both use it.
#include <cstdint>
#include <functional>
#include <vector>
#include <windows.h>

#include "CardSim.h"

class CSimCardState {
public:
    typedef uint8_t Payload[CardConstants::kPayloadLen];

    explicit CSimCardState(const SimCardConfig& config);
    ~CSimCardState();

    // Handles one request. Returns false when the card does not answer (a bad request, a command
    // the card does not know, or a dropped answer); else fills the answer and its delay.
    bool Answer(const uint8_t* request, Payload answer, DWORD* delayMs);
    void NoteBadReport();
    // Called on the thread that answered, outside the lock, when a complete image arrived.
    void SetImageHandler(std::function<void()> onImage);
    void NoteAnswerSent();

    void UpdateInformation(const SimCardConfig& config);
    // A complete image arrived: the version it carries, taken once (false when none waits).
    bool TakePendingImage(uint8_t* version);
    bool HasPendingImage() const;
    // The card restarts running the version; a bulk write in progress is lost.
    void RunFirmware(uint8_t version);
    // The card lost power: a bulk write in progress is cut.
    void NoteUnplugged();
    DWORD GetRestartMs() const;
    void SetRestartMs(DWORD ms);
    void AddFault(SimFault kind, int count, int command, int delayMs);
    void ClearFaults();
    SimCardStats GetStats() const;
    SimCardStatus GetStatus() const;
    std::vector<std::vector<uint8_t>> GetRequests() const;
    SimDspMemory GetDspMemory() const;

private:
    struct FaultRule {
        SimFault kind;
        int nLeft;  // -1: forever
        int nCommand;
        int nDelayMs;
    };

    bool Respond(const uint8_t* request, Payload answer);
    bool Scrambles() const { return m_Config.wProtocolType == 11 || m_Config.wProtocolType == 14; }
    void AnswerSession(const uint8_t* request, Payload answer);
    void TakeCommand(const uint8_t* request);
    // Type 10 hides the download records with its XOR key (bytes 4..35); the headers of a DSP 501
    // card and the meter commands (whose scrambled span the key does not cover) travel plain.
    void UnXor(uint8_t* plain) const;
    void TakeHeader(const uint8_t* plain);
    void TakeRecord(const uint8_t* plain, bool triWords);
    void TakeMeterPage(const uint8_t* plain);
    // A bulk write comes plain with a three-byte length (the control panel) or, on a card with a
    // session, scrambled with a two-byte length (the device library); the header tells which.
    void TakeBulkHeader(const uint8_t* raw, const uint8_t* plain);
    void TakeBulkBlock(const uint8_t* raw, const uint8_t* plain);
    void EndBulk(bool cut);
    uint8_t NextRandom();
    void FillInfoRecord(Payload answer) const;
    // The first rule that applies to this command, consumed by one; null when none does.
    const FaultRule* TakeFault(int command);

    SimCardConfig m_Config;
    uint8_t m_DevBlock[64];
    std::vector<FaultRule> m_Faults;
    std::vector<std::vector<uint8_t>> m_Log;
    SimCardStats m_Stats;
    SimCardStatus m_Status;
    SimDspMemory m_Memory;
    // What the last pass header announced and what of it has come.
    struct Pass {
        bool bOpen = false;
        bool bPartial = false;
        int nTriEntries = 0, nRegEntries = 0;
        int nTriRecords = 0, nRegRecords = 0;
        int nTriSeen = 0, nRegSeen = 0;
    } m_Pass;
    // The bulk write in progress.
    struct BulkWrite {
        bool bOpen = false;
        bool bPlain = true;
        int nBlocks = 0;
        int nLength = 0;
        int nSeen = 0;
    } m_BulkWrite;
    std::function<void()> m_OnImage;
    bool m_bImagePending = false;
    uint8_t m_nPendingVersion = 0;
    uint32_t m_nRandom;
    FaultRule m_Applied;
    mutable CRITICAL_SECTION m_cs;
};
