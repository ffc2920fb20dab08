#pragma once
// Protocol type 16, a test card: no handshake, plain payloads, test resource figures.
#include "Protocol.h"

class DORVANE_API CProtocolTest1 : public CProtocol {
public:
    CProtocolTest1();

    int OpenCard(uint16_t vid, uint16_t pid) override;
    int Handshake(int) override { return 1; }
    void FillResourceTotals(DevDesc* rec, LinkDataCount* totals) override;
    int DownloadRecords(CArray<PackData>* records, PFN_DOWNLOAD_PROGRESS progress, void* user) override;
    int GetDeviceInfo(uint32_t, void*, int, uint32_t, long) override { return 0; }
    int GetSessionKey(uint8_t* out, int capacity) override;
    void GetBatchLimits(int* registers, int* triWords) override;

protected:
    int m_nTimeoutMs;
    int m_nTries;
    int m_nReadyMs;  // 0: no ready query between passes
};
