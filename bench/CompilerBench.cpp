// Relink cost of the DSP compiler: how a full relink grows with the graph, and what a
// parameter relink (compile in the kept order) costs against a full one.
#include <stdio.h>
#include <chrono>
#include "KxFixture.h"

namespace
{
// A chain of effects from a source to a sink, every third effect also fed by the source.
void BuildGraph(KxGraph& g, int nEffects)
{
    CSmpEffect* src = g.Load(SimpleRecord(0, 2));
    CSmpEffect* prev = src;
    for (int i = 0; i < nEffects; ++i)
    {
        RecordSpec s = SimpleRecord(2, 2);
        for (int k = 0; k < 4; ++k)
            s.regs.push_back({"t" + std::to_string(k), 4, 0, 0, 4});
        for (int k = 0; k < 12; ++k)
            s.code.push_back({0, OpReg(4 + k % 4), OpReg(k % 2), OpConst(1), OpReg(4 + (k + 1) % 4)});
        CSmpEffect* e = g.Load(s);
        g.Link(prev, 0, e, 0);
        g.Link(i % 3 == 0 ? src : prev, 1, e, 1);
        prev = e;
    }
    g.Link(prev, 0, g.Load(SimpleRecord(1, 0)), 0);
}

double Seconds(ICompilerAdapter* a, bool bFull, int nRuns)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nRuns; ++i)
        a->Recompile(bFull, true);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / nRuns;
}

void Run(int nModel)
{
    KxGraph small(nModel), large(nModel);
    small.ctx.m_TotalCount.m_nGPR = large.ctx.m_TotalCount.m_nGPR = 0xFFFF;
    small.ctx.m_TotalCount.m_nISRAM = large.ctx.m_TotalCount.m_nISRAM = 0xFFFF;
    BuildGraph(small, 60);
    BuildGraph(large, 120);
    const int nRuns = 200;
    Seconds(large.adapter, true, 10); // warm up
    const double tSmall = Seconds(small.adapter, true, nRuns);
    const double tLarge = Seconds(large.adapter, true, nRuns);
    const double tParam = Seconds(large.adapter, false, nRuns);
    printf("DSP %d: full relink 120 effects / 60 effects = %.2f (%.1f us / %.1f us)\n", 500 + nModel,
           tLarge / tSmall, tLarge * 1e6, tSmall * 1e6);
    printf("DSP %d: parameter relink / full relink (120 effects) = %.2f\n", 500 + nModel, tParam / tLarge);
}
} // namespace

int main()
{
    Run(1);
    Run(2);
    return 0;
}
