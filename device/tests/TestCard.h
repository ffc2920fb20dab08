#pragma once
// Shared fixture pieces: a simulated card with its own VID and PID (tests of other programs may
// announce cards at the same time), and a protocol object that records unasked reports.
#include <cstring>
#include <mutex>
#include <vector>

#include "CardSim.h"
#include "Dorvane.h"

inline SimCardConfig TestCardConfig(uint16_t pid)
{
    SimCardConfig cfg;
    cfg.wVID = 0x2E47;
    cfg.wPID = pid;
    return cfg;
}

// A sealed request payload.
inline std::vector<uint8_t> MakeRequest(uint8_t command, uint16_t tag = 0)
{
    std::vector<uint8_t> p(40, 0);
    p[0] = command;
    p[1] = static_cast<uint8_t>(tag >> 8);
    p[2] = static_cast<uint8_t>(tag);
    ReportCheck::Seal(p.data());
    return p;
}

class CTestProtocol : public CProtocol {
public:
    int OpenCard(uint16_t vid, uint16_t pid) override
    {
        m_wVID = vid;
        m_wPID = pid;
        m_nInPayload = m_nOutPayload = 40;
        return 1;
    }
    void FillResourceTotals(DevDesc*, LinkDataCount*) override {}
    int DownloadRecords(CArray<PackData>*, PFN_DOWNLOAD_PROGRESS, void*) override { return 0; }
    int GetDeviceInfo(uint32_t, void*, int, uint32_t, long) override { return 0; }
    void GetBatchLimits(int* r, int* t) override { *r = *t = 0; }
    int OnUnsolicited(const uint8_t* report) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Unasked.emplace_back(report, report + 40);
        return 1;
    }
    std::vector<std::vector<uint8_t>> Unasked()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Unasked;
    }

private:
    std::mutex m_Lock;
    std::vector<std::vector<uint8_t>> m_Unasked;
};
