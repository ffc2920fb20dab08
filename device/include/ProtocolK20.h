#pragma once
// Protocol type 10: a card with a 64-byte device block (command 22 reads it, 24 writes it) that
// carries the microphone type and the two knob positions, a one-byte XOR key from the session
// answer, and knob reports (command 27) sent by the card unasked. A knob report arrives on the HID
// reader thread; the plug-ins take it on the UI thread (the device manager posts it there).
#include <cstdint>

#include "Protocol.h"

class CPlugInList;

class DORVANE_API CProtocolK20 : public CProtocol {
public:
    CProtocolK20();
    ~CProtocolK20() override;

    int OpenCard(uint16_t vid, uint16_t pid) override;
    int Handshake(int mode) override;
    void OnHandshakeDone() override;
    void FillResourceTotals(DevDesc* rec, LinkDataCount* totals) override;
    int DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user) override;
    HWND FindRackWindow() override;
    void SetKnobValues(int* ids, float* values, int n) override;
    int SetMicType(int type, int reserved) override;
    int GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b) override;
    int GetSessionKey(uint8_t* out, int capacity) override;
    void GetBatchLimits(int* registers, int* triWords) override;
    int OnUnsolicited(const uint8_t* report) override;
    int ScramblePayload(uint8_t* from4, int length) override;

    // Members 1..9 of the totals as type 10 figures them, member 7 being given.
    static void FillTotals(const DevDesc& rec, LinkDataCount* totals, uint16_t isram);

    // UI thread: the knob positions of a report (command 27) to the knob plug-ins' parameter 0.
    void ApplyKnobReport(uint8_t knob8012, uint8_t knob8014);
    // Sets parameter 0 of the plug-in with that unique ID to value, as an automation would, when
    // it differs from *last; keeps it in *last.
    static void KnobToPlugin(CPlugInList* list, int uniqueId, float value, float* last);

    uint8_t GetXorKey() const { return m_nXorKey; }
    const uint8_t* GetDeviceBlock() const { return m_Block; }

private:
    enum { KNOB_8012 = 17, KNOB_8014 = 18 };

    int Ask(uint8_t* request, uint8_t* reply, int tries, int timeoutMs);

    int m_nTimeoutMs;
    int m_nTries;
    uint8_t m_nXorKey;
    uint8_t m_Block[REPLY_BUF];      // under m_csBlock: the reader thread writes the knob bytes
    CRITICAL_SECTION m_csBlock;
    uint8_t m_Info[PAYLOAD];
    int m_bInfoRecord;  // kinds 2..4 come from the information record (firmware above 16)
    int m_nMicType;
    float m_fLastKnob8012;
    float m_fLastKnob8014;
};
