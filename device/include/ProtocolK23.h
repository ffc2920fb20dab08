#pragma once
// Protocol type 11, the Brenmoor Pro card, and the base of type 14 (CProtocolQX47), which differs
// only in names, keys, timings and a few commands (CardVariant). Both bind the driver interface at
// open, scramble payload bytes 4..38 with the session keystream, switch the rack mode with the
// card's mixer routing and start the card's ASIO driver on engine 0.
#include <cstdint>

#include "DriverLink.h"
#include "Protocol.h"
#include "SessionCipher.h"

class DORVANE_API CProtocolK23 : public CProtocol {
public:
    // What tells the two cards apart.
    struct CardVariant {
        int nType;
        const wchar_t* pszSetupKey;    // HKLM key of the driver set-up
        const wchar_t* pszApiFile;     // the kit's API library in the install folder
        const wchar_t* pszRackModeKey; // HKCU key of "RackMode"
        const wchar_t* pszPanelClass;  // window class of the control panel
        const char* pszAsioName;
        const wchar_t* pszPlaybackTest;
        const wchar_t* pszRecordTest;
        DWORD dwAsioSettleMs;          // wait when the playback test device did not open
        DWORD dwHandshakeDelayMs;
        int nSessionTimeoutMs;
        int nTimeoutMs;                // class defaults
        int nTries;
        int bStrictDspCode;            // an unknown DSP code fails the handshake
        int bAsksMicType;              // the handshake asks the microphone type (command 132)
    };

    CProtocolK23();
    ~CProtocolK23() override;

    int OpenCard(uint16_t vid, uint16_t pid) override;
    int Handshake(int mode) override;
    void OnHandshakeDone() override;
    int SwitchRackMode(int mode, int b, int c) override;
    void FillResourceTotals(DevDesc* rec, LinkDataCount* totals) override;
    int CanLoadASIO(char* name) override;
    int StartASIO(SonaferDealEntry* engine) override;
    int HasASIO() override { return 1; }
    int DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user) override;
    int GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b) override;
    int DoAction(uint16_t kind, uintptr_t a, long b) override;
    int GetSessionKey(uint8_t* out, int capacity) override;
    void GetBatchLimits(int* registers, int* triWords) override;
    int ScramblePayload(uint8_t* from4, int length) override;

    int GetRackMode() const { return m_nRackMode; }
    uint8_t GetDspCode() const { return m_Info[10]; }
    CDriverLink& GetDriver() { return m_Driver; }

    enum { BULK_MAX = 65535 };

protected:
    explicit CProtocolK23(const CardVariant& variant);

    // Scrambles the request's bytes 4..38 with the session key, seals it and asks the card.
    int AskScrambled(uint8_t* request, uint8_t* reply, int tries, int timeoutMs);
    int AskScrambled(uint8_t* request, uint8_t* reply) { return AskScrambled(request, reply, m_nTries, m_nTimeoutMs); }
    int SetupSession(int timeoutMs);
    int ReadInfo();
    // The DSP type of the card's DSP code (information byte 10): 0 for a code it does not know.
    int KnownDspType() const;
    // Command 132 on type 14: 0 to ask the card's microphone type, 1 to set it.
    int MicCommand(int set, int type);
    void RackModeAfterHandshake(int mode);
    // "RackMode" under HKCU key: 1 for VST mode, 0 for KX mode.
    static void WriteRackModeValue(const wchar_t* key, int vstMode);
    void AnnounceRackMode(int vstMode) const;
    int BulkWrite(const uint8_t* data, long length);
    // The header and the blocks, with the request lock held.
    int SendBulk(const uint8_t* data, long length);
    // The owner's resource-figure rate: the driver's current rate.
    int CurrentRate() const { return static_cast<int>(m_nSampleRate); }

    const CardVariant& m_Variant;
    int m_nTimeoutMs;
    int m_nTries;
    uint8_t m_SessionKey[SessionCipher::kKeyLen];
    uint8_t m_Info[PAYLOAD];  // the device information record, unscrambled
    int m_nMicType;
    int m_nRackMode;
    CDriverLink m_Driver;
    uint32_t m_nSampleRate;
};
