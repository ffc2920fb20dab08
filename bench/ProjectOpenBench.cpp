// Opening a VST project of 60 linked gain plug-ins against one of 15, on engine 0 with the
// simulated card's driver streaming: each project is saved once from a built graph, then opened
// repeatedly. An open replaces the graph it finds (the read empties it), so each timed open finds
// the same project open already: the time is that of replacing a graph by one of the same size,
// never depending on the other size. Rounds alternate between the two sizes; the best round of
// each counts. The ratio of the times, divided by the ratio of the sizes (4), shows how the open
// grows: 1 is linear. Each size's median and worst round are printed beside its best, so a run
// shows how far its rounds spread.
#include <Sonafer.h>
#include <EffPrjFile.h>
#include <QxTestGain.h>
#include "support/SimAsio.h"
#include "support/TestGraphHost.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// On a busy machine the best of 25 rounds still varied by a fifth from run to run.
const int kRounds = 50;
const double kAim = 4.4;
char g_szDriver[] = "QX47 ASIO Driver";

int64_t Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double Seconds(int64_t ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)ticks / (double)f.QuadPart;
}

int Quiet(HWND, const wchar_t*, const wchar_t*, UINT)
{
    return IDOK;
}

void Link(CSmpEffect* from, CSmpEffect* to)
{
    for (int pin = 0; pin < 2; ++pin)
    {
        from->m_ChannelList.Add(SChannelAttr(1, pin, to->m_nPlugInID, pin));
        to->m_ChannelList.Add(SChannelAttr(0, pin, from->m_nPlugInID, pin));
    }
}

// The graph: the ASIO input node, n gain plug-ins in a chain, the ASIO output node; saved.
bool SaveChain(SonaferDealEntry& engine, CEffPrjFile& file, int n, const std::wstring& path)
{
    engine.StopEffect();
    for (int i = engine.m_pPlugInList->GetCount() - 1; i >= 0; --i)
        if (engine.m_pPlugInList->GetAt(i)->m_nPlugInID < 20000)
            engine.m_pPlugInList->RemoveAt(i);
    CSmpEffect* prev = engine.m_pPlugInList->GetPlugInByID(20000);
    for (int i = 0; i < n; ++i)
    {
        CSmpEffect* gain = engine.LoadPlugin(BinPath("QxTestGain.dll").c_str());
        if (gain == nullptr)
            return false;
        Link(prev, gain);
        prev = gain;
    }
    Link(prev, engine.m_pPlugInList->GetPlugInByID(20001));
    engine.StartEffect(1);
    return file.SavePrjFile(path.c_str()) != FALSE;
}

// The times of one size's rounds, kept in order.
struct SRounds
{
    std::vector<double> times;
    void Add(double t) { times.insert(std::upper_bound(times.begin(), times.end(), t), t); }
    double Best() const { return times.front(); }
    double Median() const { return times[times.size() / 2]; }
    double Worst() const { return times.back(); }
    void Print(int nPlugins) const
    {
        printf("open, %d gain plug-ins: %.2f ms (best of %d; median %.2f ms, worst %.2f ms, median %.0f %% above the best)\n",
               nPlugins, Best() * 1000, (int)times.size(), Median() * 1000, Worst() * 1000,
               (Median() / Best() - 1) * 100);
    }
};

// The project opened once untimed, then timed over itself.
double TimeOpen(CEffPrjFile& file, const std::wstring& path)
{
    file.LoadPrjFile(path.c_str());
    const int64_t start = Now();
    file.LoadPrjFile(path.c_str());
    return Seconds(Now() - start);
}
} // namespace

int main()
{
    CSimAsioConfig::Register();
    CSimAsioConfig config;
    CEffPrjFile::s_pfnMsgBox.Set(&Quiet);
    SonaferDealEntry engine(nullptr, 0);
    if (engine.LoadAsioDriver(g_szDriver, 0.0f, 0) != 1)
    {
        printf("the simulated driver did not load\n");
        return 1;
    }
    engine.StartAsio();
    engine.StartEffect(1);
    CEffPrjFile file(engine.m_pPlugInList, &engine, nullptr, 0, nullptr);
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring small = std::wstring(szTemp) + L"qx47-bench-15.spj";
    const std::wstring large = std::wstring(szTemp) + L"qx47-bench-60.spj";
    if (!SaveChain(engine, file, 15, small) || !SaveChain(engine, file, 60, large))
    {
        printf("the projects could not be made\n");
        return 1;
    }
    SRounds rounds15, rounds60;
    for (int r = 0; r < kRounds; ++r)
    {
        rounds15.Add(TimeOpen(file, small));
        rounds60.Add(TimeOpen(file, large));
    }
    rounds15.Print(15);
    rounds60.Print(60);
    printf("streaming after the opens: %d\n", engine.IsAsioStarted());
    printf("ratio of the medians 60/15: %.2f\n", rounds60.Median() / rounds15.Median());
    const double ratio = rounds60.Best() / rounds15.Best();
    printf("ratio 60/15: %.2f (aim: at most %.1f; 4.00 is linear, per plug-in %.2f)\n", ratio, kAim, ratio / 4);
    engine.UnloadAsioDriver();
    engine.m_pPlugInList->RemoveAll();
    DeleteFileW(small.c_str());
    DeleteFileW(large.c_str());
    return 0;
}
