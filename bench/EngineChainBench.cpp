// The engine's cost per block for a chain of 16 plug-ins (64-sample blocks, 48 kHz, the simulated
// card in free run with direct processing: input conversion, the graph, output conversion)
// divided by the cost of a host that does only what any host of this driver must: convert the
// driver's input channels to floats, call the same plug-ins' processing directly in the same
// order, convert the last plug-in's outputs into the driver's output channels (with the engine's
// own conversions, so both sides pay the same per sample) and call outputReady. The difference is
// the engine's own cost per block, printed in ns and as a share of the block's 1.33 ms. Rounds
// alternate between the two; the best round of each counts. Two chains: gain plug-ins (next to no
// work per sample, so the ratio shows the engine's own cost per block) and delay plug-ins (a ring
// buffer per sample and channel, the kind of work real plug-ins do).
//
// The direct calls use the same plug-in instances on the same memory (each plug-in reads the
// previous one's output buffers and writes its own; the first reads the converted inputs, in the
// engine's own input float buffers) and are timed where the engine is timed: in the driver's
// buffer switch, between the driver's own work on its buffers. The driver's call into the system
// between blocks falls outside both timings. Many short rounds rather than a few long ones: on a
// busy machine a round of a few thousand blocks often runs undisturbed, and the best round is
// what counts. The plug-in calls alone in a tight loop, with everything in the cache, are printed
// too, and the engine's block while a level display asks every node for its copies before every
// block (the most the level bars can cost: they ask once per pass of theirs, every 50 ms).
#include <Sonafer.h>
#include <AsioConvert.h>
#include "support/EngineRig.h"
#include "support/SimAsio.h"
#include "SimDriverSetup.h"
#include <algorithm>
#include <cstdio>

using namespace qx47sim;

namespace
{
const int kPlugins = 16;
const int kFrames = 64;
const int kBlocks = 4000;
const int kRounds = 35;
const double kBudgetNs = 1e9 * kFrames / 48000.0;
const double kOwnCostAim = 0.1;   // per cent of the budget

int64_t Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

// The chain called without the engine: plug-in k from node k-1's output buffers into node k's.
void CallDirectly(CSmpEffect* const* nodes, float** inputs)
{
    for (int k = 0; k < kPlugins; ++k)
    {
        AEffect* effect = nodes[k]->m_pEffect;
        effect->processReplacing(effect, k == 0 ? inputs : nodes[k - 1]->m_ppOutputBuffers,
                                 nodes[k]->m_ppOutputBuffers, kFrames);
    }
}

// Times every buffer switch as the driver's thread sees it: the engine's, or (direct set) the
// plug-ins called directly in its place.
class CTimedAsioHost : public CSpecAsioHost
{
public:
    CTimedAsioHost() : CSpecAsioHost(nullptr) {}
    ASIOTime* BufferSwitchTimeInfo(ASIOTime* pTime, long lIndex, ASIOBool bDirect) override
    {
        const int64_t start = Now();
        ASIOTime* r = pTime;
        if (direct == nullptr)
        {
            for (int k = 0; k < kPlugins && shown != nullptr; ++k)
            {
                shown[k]->m_bCopiesValid = 0;   // read
                shown[k]->AskForLevelCopies();
            }
            r = CSpecAsioHost::BufferSwitchTimeInfo(pTime, lIndex, bDirect);
        }
        else
            HostDirectly(lIndex ? 1 : 0);
        ticks.fetch_add(Now() - start);
        blocks.fetch_add(1);
        return r;
    }
    // What a host without the engine does in the buffer switch.
    void HostDirectly(int nHalf)
    {
        float** inputs = GetInputBuffers();
        for (long i = 0; i < m_lInputBuffers; ++i)
            CAsioConvert::ToFloat(m_ChannelInfos[i].type, m_BufferInfos[i].buffers[nHalf], inputs[i], kFrames);
        CallDirectly(direct, inputs);
        const CSmpEffect* last = direct[kPlugins - 1];
        for (long j = 0; j < m_lOutputBuffers && j < last->m_nOutputBufferCount; ++j)
        {
            const long k = m_lInputBuffers + j;
            CAsioConvert::FromFloat(m_ChannelInfos[k].type, last->m_ppOutputBuffers[j], m_BufferInfos[k].buffers[nHalf],
                                    kFrames);
        }
        if (m_bPostOutput)
            OutputReady();
    }
    std::atomic<int64_t> ticks{0};
    std::atomic<int> blocks{0};
    CSmpEffect* const* direct = nullptr;
    CSmpEffect* const* shown = nullptr;   // the nodes whose copies a level display reads
};

double SwitchRound(CEngineRig& rig, CTimedAsioHost& host, CSmpEffect* const* direct, CSmpEffect* const* shown = nullptr)
{
    host.direct = direct;
    host.shown = shown;
    host.ticks = 0;
    host.blocks = 0;
    if (!rig.asio->Start())
        return -1.0;
    while (host.blocks.load() < kBlocks)
        Sleep(1);
    rig.asio->Stop();
    return (double)host.ticks.load() / host.blocks.load();
}

double TightRound(CSmpEffect* const* nodes, float** inputs)
{
    const int64_t start = Now();
    for (int block = 0; block < kBlocks; ++block)
        CallDirectly(nodes, inputs);
    return (double)(Now() - start) / kBlocks;
}

// The graph nodes' own processing entry (nobody asking for level copies).
double NodeRound(CSmpEffect* const* nodes)
{
    const int64_t start = Now();
    for (int block = 0; block < kBlocks; ++block)
        for (int k = 0; k < kPlugins; ++k)
            nodes[k]->EffProcessReplacing(kFrames);
    return (double)(Now() - start) / kBlocks;
}

struct SChain
{
    const char* what;
    const char* dll;
    float parameter;
    double aim;
};

struct SChainTimes
{
    double engine = 1e300, direct = 1e300, tight = 1e300, node = 1e300, shown = 1e300;
};

// Builds the chain input -> 16 plug-ins -> output on its own driver instance and times it.
bool TimeChain(const SChain& chain, SChainTimes& times)
{
    CTimedAsioHost* host = new CTimedAsioHost();
    CEngineRig rig(host);
    if (!rig.Open() || rig.asio->m_lBufferSize != kFrames)
    {
        std::printf("the simulated ASIO driver cannot be opened with %d-sample blocks\n", kFrames);
        return false;
    }
    CSmpEffect* nodes[kPlugins];
    CSmpEffect* previous = rig.input;
    for (int k = 0; k < kPlugins; ++k)
    {
        CSmpEffect* node = rig.Load(chain.dll, chain.parameter);
        if (node == nullptr)
        {
            std::printf("%s cannot be loaded\n", chain.dll);
            return false;
        }
        nodes[k] = node;
        for (int pin = 0; pin < 2; ++pin)
            CEngineRig::Link(previous, pin, node, pin);
        previous = node;
    }
    for (int pin = 0; pin < 2; ++pin)
        CEngineRig::Link(previous, pin, rig.output, pin);
    rig.thread->StartEffect(1);
    for (int round = 0; round < kRounds; ++round)
    {
        times.engine = std::min(times.engine, SwitchRound(rig, *host, nullptr));
        times.direct = std::min(times.direct, SwitchRound(rig, *host, nodes));
        times.tight = std::min(times.tight, TightRound(nodes, rig.asio->GetInputBuffers()));
        times.node = std::min(times.node, NodeRound(nodes));
        times.shown = std::min(times.shown, SwitchRound(rig, *host, nullptr, nodes));
    }
    return true;
}

void Print(const SChain& chain, const SChainTimes& times)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double ns = 1e9 / (double)frequency.QuadPart;
    std::printf("chain of %d %s, %d-sample blocks, 48 kHz, free run, best of %d rounds of %d blocks\n", kPlugins,
                chain.what, kFrames, kRounds, kBlocks);
    std::printf("  engine per block:          %10.0f ns\n", times.engine * ns);
    std::printf("  host without the engine:   %10.0f ns (in the buffer switch: converts in, calls the plug-ins, "
                "converts out)\n",
                times.direct * ns);
    std::printf("  ratio engine / direct:     %10.3f (aim: at most %.2f)\n", times.engine / times.direct, chain.aim);
    const double own = (times.engine - times.direct) * ns;
    std::printf("  engine's own cost:         %10.0f ns per block, %.3f %% of the %.0f ns budget (aim: at most %.1f %%)\n",
                own, 100.0 * own / kBudgetNs, kBudgetNs, kOwnCostAim);
    std::printf("  the plug-in calls alone in a tight loop: %.0f ns (ratio %.3f)\n", times.tight * ns,
                times.engine / times.tight);
    std::printf("  of the engine's block, the nodes' own processing entries: %.0f ns\n", times.node * ns);
    std::printf("  engine per block, level copies asked for before every block: %.0f ns (ratio %.3f)\n",
                times.shown * ns, times.shown / times.direct);
}
}  // namespace

int main()
{
    const auto config = SetUpSimDriver(kFrames, 48000, true);
    if (config == nullptr)
        return 1;

    // Delay parameter 0.25: 1024 samples, so every sample goes through the ring.
    const SChain chains[] = {{"gain plug-ins", "QxTestGain.dll", 0.5f, 1.15},
                             {"delay plug-ins", "QxTestDelay.dll", 0.25f, 1.03}};
    SChainTimes times[2];
    for (int i = 0; i < 2; ++i)
        if (!TimeChain(chains[i], times[i]))
            return 1;
    for (int i = 0; i < 2; ++i)
        Print(chains[i], times[i]);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double ns = 1e9 / (double)frequency.QuadPart;
    std::printf("ratios engine / direct: gain chain %.3f (aim %.2f), delay chain %.3f (aim %.2f); engine's own cost "
                "per block: gain chain %.3f %%, delay chain %.3f %% of the budget (aim %.1f %%)\n",
                times[0].engine / times[0].direct, chains[0].aim, times[1].engine / times[1].direct, chains[1].aim,
                100.0 * (times[0].engine - times[0].direct) * ns / kBudgetNs,
                100.0 * (times[1].engine - times[1].direct) * ns / kBudgetNs, kOwnCostAim);
    return 0;
}
