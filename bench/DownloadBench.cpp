// What the card link costs on the wire: the HID reports of a full DSP download against the fewest
// 40-byte reports that the program's bytes need, and the reports one parameter change costs, for
// a DSP 501 program on a card that asks for readiness between passes (type 17, passes of 512) and
// a DSP 502 program on a card with long passes (type 16). Runs against the in-process simulator.
#include <cstdio>
#include <windows.h>

#include "CardSim.h"
#include "Dorvane.h"
#include "DspContext.h"
#include "PlugInList.h"

namespace {

constexpr uint16_t kBenchPid = 0x47B0;

struct Setting {
    const char* name;
    int dspType;
    uint16_t protocolType;
    uint8_t dspCode;
    int triWords, registers;  // of the compiled program
    int keptLines;            // lines the card keeps itself (a DSP 501 full send leaves them out)
};

void Pump(CRealTimeSender& sender)
{
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(1);
    } while (!sender.IsIdle());
}

void MakeProgram(DspContext& ctx, const Setting& s)
{
    uint32_t seed = 0x1234567u;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < s.registers; ++i) {
        reg_info_struct reg{};
        reg.type = KX_REG_GENERAL;
        reg.value = static_cast<int32_t>(next());
        reg.address = static_cast<uint16_t>(0x400 + i);
        ctx.m_RegisterList.Add(reg);
    }
    for (int i = 0; i < s.triWords; ++i) {
        _TriWord t;
        t.index = static_cast<uint32_t>(i);
        const uint32_t w = next();
        t.word1 = static_cast<uint16_t>(w);
        t.word2 = static_cast<uint16_t>(w >> 16);
        t.word3 = static_cast<uint16_t>(i);
        ctx.m_TriWordList.Add(t);
    }
    ctx.m_DspType = s.dspType;
    ctx.m_bCompiled = 1;
}

int Run(const Setting& s, int index)
{
    CCardSim sim;
    SimCardConfig cfg;
    cfg.wPID = static_cast<uint16_t>(kBenchPid + index);
    cfg.wProtocolType = s.protocolType;
    cfg.nDspCode = s.dspCode;
    const int card = sim.AddCard(cfg);
    CDeviceManager manager;
    DevDesc known(manager.m_KnownDevices.GetByVidPidDsp(CardConstants::kQx47Vid, CardConstants::kQx47Pid,
                                                       static_cast<uint16_t>(s.dspType)));
    if (card < 0 || !known.IsValid()) {
        printf("%s: no card or no known record\n", s.name);
        return 1;
    }
    known.wPID = cfg.wPID;
    known.wProtocolType = s.protocolType;
    manager.m_KnownDevices.Add(known);
    DspContext ctx;
    CPlugInList graph;
    MakeProgram(ctx, s);
    manager.Init(nullptr, &graph, &ctx, nullptr);

    DevDesc detected(known);
    lstrcpynW(detected.szPath, sim.GetPath(card), 260);
    const DWORD start = GetTickCount();
    if (!manager.ConnectDevice(detected, 1)) {  // a non-empty program: the whole of it goes
        printf("%s: connect failed\n", s.name);
        return 1;
    }
    Pump(manager.m_RealTimeSender);
    const DWORD fullMs = GetTickCount() - start;
    const int fullReports = sim.GetStats(card).nRequests;
    const int bytes = 8 * (s.triWords - s.keptLines) + 8 * s.registers;
    const int minimum = (bytes + 39) / 40;

    ctx.m_RegisterList[s.registers / 2].value ^= 0x5A5A;
    manager.m_RealTimeSender.Send(&ctx, 0);
    Pump(manager.m_RealTimeSender);
    const int changeReports = sim.GetStats(card).nRequests - fullReports;
    const bool whole = sim.GetDspMemory(card).nErrors == 0 &&
                       sim.GetDspMemory(card).Registers.size() == static_cast<size_t>(s.registers);

    printf("%s: %d tri-words and %d registers, %d bytes to send\n", s.name, s.triWords, s.registers, bytes);
    printf("  full download: %d reports / %d at least = %.3f  (%lu ms with the 200 ms debounce)%s\n", fullReports,
           minimum, static_cast<double>(fullReports) / minimum, static_cast<unsigned long>(fullMs),
           whole ? "" : "  CARD MEMORY WRONG");
    printf("  one parameter change: %d reports\n", changeReports);
    return whole ? 0 : 1;
}

}  // namespace

int main()
{
    const Setting settings[] = {
        {"DSP 501 on a type 17 card", 1, 17, 2, 192 + 1200, 400, 192},
        {"DSP 502 on a type 16 card", 2, 16, 3, 1500, 600, 0},
    };
    int failed = 0;
    for (int i = 0; i < 2; ++i)
        failed |= Run(settings[i], i);
    return failed;
}
