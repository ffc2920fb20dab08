// What one edit of the hardware graph costs up to the return of the sender's Send, on a chain of
// 40 KX test effects against a chain of 10, on the DSP 502: one parameter change of an effect in
// the middle (the host's report, the routing checks, the relink) and one added link at the end of
// the chain (the compiler's link operation and its relink). The aim is no worse than linear: a
// ratio of at most 4 for four times the effects.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

#include <Brennet.h>
#include <DeviceManager.h>
#include <Sonafer.h>
#include "QxTestKxControl.h"

namespace
{
const int kRepeats = 40;

std::string ProgramFolder()
{
    char dir[MAX_PATH];
    GetModuleFileNameA(nullptr, dir, MAX_PATH);
    *strrchr(dir, '\\') = 0;
    return dir;
}

template <class FN> FN Export(HMODULE h, const char* name)
{
    return reinterpret_cast<FN>((void*)GetProcAddress(h, name));
}

// A chain: a source, n through effects, a sink writing the card's first output; each effect a copy
// of the test plug-in of its own.
class CChain
{
public:
    explicit CChain(int n) : m_Kx(nullptr, 1)
    {
        m_Kx.SetLinkDataCount(&g_DspManager);
        g_DspManager.Init(m_Kx.m_pPlugInList, &m_Device);
        g_DspManager.ResetLinker(DSP_TYPE_502);
        g_DspManager.m_TotalCount.m_nGPR = 0xFFFF;
        g_DspManager.m_TotalCount.m_nISRAM = 0xFFFF;
        CSmpEffect* prev = Load(0, 2, false);
        for (int i = 0; i < n; ++i)
        {
            CSmpEffect* fx = Load(2, 2, false);
            Link(prev, fx);
            prev = fx;
            m_Effects.push_back(fx);
        }
        m_pSink = Load(2, 0, true);
        Link(prev, m_pSink);
        m_pLast = prev;
        printf("chain of %d: %d effects in the processing order\n", n, (int)g_DspManager.GetOrderList()->GetCount());
    }
    ~CChain()
    {
        m_Kx.m_pPlugInList->RemoveAll();
        g_DspManager.Init(nullptr, nullptr);
        for (HMODULE h : m_Modules)
            FreeLibrary(h);
        for (const std::string& path : m_Paths)
            DeleteFileA(path.c_str());
    }

    double ParameterChangeMs()
    {
        CSmpEffect* fx = m_Effects[m_Effects.size() / 2];
        return Time([&](int r) {
            fx->EffSetParameter(0, (r % 10) / 10.0f);
            CBrennet::OnSetParamNotify(fx, 0, 0.0f);
        });
    }

    double AddedLinkMs()
    {
        double total = 0;
        for (int r = 0; r < kRepeats; ++r)
        {
            Unlink(m_pLast, m_pSink, 0);
            const auto t0 = std::chrono::steady_clock::now();
            Link(m_pLast, m_pSink, 1, 0);
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        return total / kRepeats;
    }

private:
    template <class FN> double Time(FN step)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < kRepeats; ++r)
            step(r);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kRepeats;
    }

    CSmpEffect* Load(int inputs, int outputs, bool sink)
    {
        const std::string path = ProgramFolder() + "\\bench-kx" + std::to_string(s_nCopies++) + ".hdp";
        CopyFileA((ProgramFolder() + "\\QxTestKx.dll").c_str(), path.c_str(), FALSE);
        m_Paths.push_back(path);
        HMODULE h = LoadLibraryA(path.c_str());
        m_Modules.push_back(h);
        const KxResources small = {4, 1, 0, 0, 0, 0};
        Export<PFN_QxKx_Configure>(h, "QxKx_Configure")(KX_FORMAT_FULL, QXKX_SOUND, &small);
        Export<PFN_QxKx_SetIdentity>(h, "QxKx_SetIdentity")(6000 + s_nCopies, 1, 3);
        Export<PFN_QxKx_SetPins>(h, "QxKx_SetPins")(inputs, outputs);
        const KxInstruction write = {0, (uint16_t)(41 << 3 | 2), 0, (uint16_t)(1 << 3 | 1), (uint16_t)(0 << 3 | 1)};
        Export<PFN_QxKx_SetCode>(h, "QxKx_SetCode")(sink ? &write : nullptr, sink ? 1 : 0);
        return m_Kx.LoadPlugin(path.c_str());
    }

    // Both pins of a pair, or the one given, stored at both ends as the link line stores them.
    void Link(CSmpEffect* from, CSmpEffect* to, int pins = 2, int first = 0)
    {
        for (int p = first; p < first + pins && p < 2; ++p)
        {
            from->m_ChannelList.Add(SChannelAttr(1, p, to->m_nPlugInID, p));
            to->m_ChannelList.Add(SChannelAttr(0, p, from->m_nPlugInID, p));
            g_DspManager.AddConnectLine(from, p, to, p);
        }
    }

    void Unlink(CSmpEffect* from, CSmpEffect* to, int pin)
    {
        from->m_ChannelList.RemoveByObj(SChannelAttr(1, pin, to->m_nPlugInID, pin));
        to->m_ChannelList.RemoveByObj(SChannelAttr(0, pin, from->m_nPlugInID, pin));
        g_DspManager.DeleteConnectLine(from, pin, to, pin);
    }

    SonaferDealEntry m_Kx;
    CDeviceManager m_Device;
    std::vector<CSmpEffect*> m_Effects;
    CSmpEffect* m_pSink = nullptr;
    CSmpEffect* m_pLast = nullptr;
    std::vector<HMODULE> m_Modules;
    std::vector<std::string> m_Paths;
    static int s_nCopies;
};

int CChain::s_nCopies = 0;
} // namespace

int main()
{
    double param[2], link[2];
    const int sizes[2] = {10, 40};
    for (int i = 0; i < 2; ++i)
    {
        CChain chain(sizes[i]);
        param[i] = chain.ParameterChangeMs();
        link[i] = chain.AddedLinkMs();
    }
    printf("one parameter change: %.3f ms with 10 effects, %.3f ms with 40, ratio %.2f\n", param[0], param[1],
           param[1] / param[0]);
    printf("one added link:       %.3f ms with 10 effects, %.3f ms with 40, ratio %.2f\n", link[0], link[1],
           link[1] / link[0]);
    printf("(four times the effects: a ratio of 4 or less is no worse than linear)\n");
    return 0;
}
