#pragma once
// Shared fixture pieces: a simulated card of the card's VID with a PID of the test's own (the
// simulator's table is shared by every process of the session, and test programs of other
// folders announce cards at the same time), and a protocol object that records unasked reports
// and what became of its writes.
#include <cstring>
#include <mutex>
#include <vector>
#include <windows.h>

#include "CardConstants.h"
#include "CardSim.h"
#include "Dorvane.h"
#include "testsupport/WaitFor.h"

inline SimCardConfig TestCardConfig(uint16_t pid, bool strict = false)
{
    SimCardConfig cfg;
    cfg.wVID = CardConstants::kQx47Vid;
    cfg.wPID = pid;
    cfg.bStrict = strict;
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

// Reads until a report with this command arrives (other tests' answers may be queued first).
inline const uint8_t* ReadCommand(CHidBase& hid, uint8_t command)
{
    for (int i = 0; i < 8; ++i) {
        const uint8_t* p = hid.Read();
        if (!p || p[0] == command)
            return p;
    }
    return nullptr;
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
    // Every write with its result and error, in order.
    struct WriteResult {
        int nResult;
        DWORD dwError;
    };
    int WriteReport(const uint8_t* payload, int length) override
    {
        const int result = CProtocol::WriteReport(payload, length);
        const DWORD error = result ? 0 : GetLastError();
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Writes.push_back({result, error});
        return result;
    }
    std::vector<WriteResult> Writes()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Writes;
    }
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
    std::vector<WriteResult> m_Writes;
};
