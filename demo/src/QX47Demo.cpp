// QX47Demo: the engine streaming through a VST plug-in on the simulated QX47 card.
//
// Creates engine 0 through SonaferDealEntry, loads the "QX47 ASIO Driver" (the simulated card,
// on its real-time clock, a sine on every input), builds the graph
//     ASIO input 1 -> QxTestGain -> ASIO output 1,   ASIO input 2 -> ASIO output 2
// streams for a few seconds and reports the levels measured from what the card played: output 2
// carries the input unchanged, output 1 the input through the gain.
//
// Usage: QX47Demo [--seconds S] [--gain V]   (S from 0.2 to 60, default 3; V the plug-in's
// "Gain" parameter from 0 to 1, default 0.75, a factor of 2 V). Exit code 0 when the measured gain
// matches the plug-in's, 1 when streaming or the measurement failed, 2 on a usage error.
#include <Sonafer.h>
#include <ProgramPath.h>
#include "CaptureLevels.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct SOptions
{
    double dSeconds = 3.0;
    double dGain = 0.75;
};

const unsigned kChannels = 2;
const unsigned kSignalFrequency = 1000;   // Hz
const unsigned kSignalLevel = 500;        // thousandths of full scale
const unsigned kMaxRate = 96000;

bool ParseOptions(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const bool bHasValue = i + 1 < argc;
        if (strcmp(argv[i], "--seconds") == 0 && bHasValue)
            options.dSeconds = atof(argv[++i]);
        else if (strcmp(argv[i], "--gain") == 0 && bHasValue)
            options.dGain = atof(argv[++i]);
        else
            return false;
    }
    return options.dSeconds >= 0.2 && options.dSeconds <= 60.0 && options.dGain >= 0.0 && options.dGain <= 1.0;
}

// The program's folder in the system's ANSI code page.
std::string ProgramFolder()
{
    return std::string(CW2A(GetProgramFolder(), CP_ACP));
}

// The simulated card of this build becomes the installed "QX47 ASIO Driver" (when it lies beside
// the program), with a configuration key of this run alone.
class CSimulatedCard
{
public:
    explicit CSimulatedCard(const std::string& folder)
        : m_key(std::wstring(qx47sim::kSimAsioConfigKey) + L"Demo-" + std::to_wstring(GetCurrentProcessId()))
    {
        HMODULE hDll = LoadLibraryA((folder + "\\QX47SimAsio.dll").c_str());
        typedef HRESULT(STDAPICALLTYPE * PFN_REGISTER)();
        PFN_REGISTER pfnRegister = hDll ? (PFN_REGISTER)(void*)GetProcAddress(hDll, "DllRegisterServer") : nullptr;
        if (pfnRegister != nullptr)
            pfnRegister();
        SetEnvironmentVariableW(qx47sim::kSimAsioConfigKeyEnv, m_key.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
    }
    ~CSimulatedCard()
    {
        RegCloseKey(m_hKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
    }
    void Set(const wchar_t* pszValue, DWORD dwValue)
    {
        RegSetValueExW(m_hKey, pszValue, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    }
    void Set(const wchar_t* pszValue, const std::wstring& text)
    {
        RegSetValueExW(m_hKey, pszValue, 0, REG_SZ, (const BYTE*)text.c_str(), DWORD((text.size() + 1) * 2));
    }

private:
    std::wstring m_key;
    HKEY m_hKey = nullptr;
};

double Decibels(double dLevel) { return dLevel > 0.0 ? 20.0 * std::log10(dLevel) : -INFINITY; }

void PrintLevel(const char* pszWhat, const SChannelLevel& level)
{
    printf("%s peak %.3f (%.1f dBFS), RMS %.3f (%.1f dBFS)\n", pszWhat, level.dPeak, Decibels(level.dPeak), level.dRms,
           Decibels(level.dRms));
}

int Fail(const char* pszWhy)
{
    printf("QX47Demo: %s\n", pszWhy);
    return 1;
}

// Streams through the graph and measures the second half of what the card played (the first
// blocks are silent until processing has started).
int Demonstrate(const SOptions& options, const std::string& folder, CSimulatedCard& card)
{
    CCaptureLevels capture;
    const std::wstring mapping = L"QX47DemoCapture-" + std::to_wstring(GetCurrentProcessId());
    const unsigned nFrames = unsigned((options.dSeconds + 2.0) * kMaxRate);
    if (!capture.Create(mapping, kChannels, nFrames))
        return Fail("cannot create the capture of the card's outputs");
    card.Set(qx47sim::kValInputs, kChannels);
    card.Set(qx47sim::kValOutputs, kChannels);
    card.Set(qx47sim::kValSampleType, 18);   // Int32LSB
    card.Set(qx47sim::kValFreeRun, 0);
    card.Set(qx47sim::kValSignalFrequency, kSignalFrequency);
    card.Set(qx47sim::kValSignalLevel, kSignalLevel);
    card.Set(qx47sim::kValCaptureFrames, nFrames);
    card.Set(qx47sim::kValCaptureMapping, mapping);

    SonaferDealEntry engine(nullptr, 0);
    char szDriver[] = "QX47 ASIO Driver";
    if (!engine.LoadAsioDriver(szDriver, 0.0f, 0))
        return Fail("the \"QX47 ASIO Driver\" cannot be loaded (is the simulated driver registered?)");
    CSmpEffect* pGain = engine.LoadPlugin((folder + "\\QxTestGain.dll").c_str());
    if (pGain == nullptr || engine.m_pInputNode == nullptr || engine.m_pOutputNode == nullptr)
        return Fail("QxTestGain.dll cannot be loaded into the graph");
    pGain->EffSetParameter(0, (float)options.dGain);
    char szGain[64] = {};
    pGain->EffGetParamDisplay(0, szGain);
    engine.AddOneLine(engine.m_pInputNode, 0, pGain, 0);
    engine.AddOneLine(pGain, 0, engine.m_pOutputNode, 0);
    engine.AddOneLine(engine.m_pInputNode, 1, engine.m_pOutputNode, 1);

    printf("QX47 demonstration: engine 0 on \"%s\", %d Hz, %d samples per buffer\n", szDriver,
           engine.GetSampleRate(), (int)engine.m_HostPair.m_pSmpHost->m_lBlockSize);
    printf("Graph: ASIO input 1 -> QxTestGain (Gain %.2f, factor %s) -> ASIO output 1; "
           "ASIO input 2 -> ASIO output 2\n", options.dGain, szGain);
    engine.StartAsio();
    if (!engine.IsAsioStarted())
        return Fail("the driver does not start streaming");
    engine.StartEffect(1);
    Sleep(DWORD(options.dSeconds * 1000.0));
    engine.StopEffect();
    engine.StopAsio();

    const unsigned nCaptured = capture.CapturedFrames();
    printf("Streamed %.1f s: %u buffers, %u frames captured\n", options.dSeconds, capture.Header()->blocksSwitched,
           nCaptured);
    SChannelLevel input, output;
    const unsigned nBlock = capture.Header()->bufferSize ? capture.Header()->bufferSize : 1;
    const unsigned nFirst = nCaptured / 2 / nBlock * nBlock;
    unsigned nSilent = 0;
    // Buffers are told apart by the straight-through channel, so a buffer that the gain alone
    // left silent still counts against the measured gain.
    if (!capture.Measure(1, 1, nFirst, nCaptured - nFirst, nBlock, input, nSilent) ||
        !capture.Measure(0, 1, nFirst, nCaptured - nFirst, nBlock, output, nSilent))
        return Fail("nothing was captured from the card's outputs");
    printf("Measured the last %u frames, leaving out %u silent buffers (late, or after processing stopped)\n",
           nCaptured - nFirst, nSilent);
    PrintLevel("Input level  (output 2, straight through):", input);
    PrintLevel("Output level (output 1, through the gain):", output);
    engine.UnloadAsioDriver();

    const double dExpected = 2.0 * options.dGain;
    if (input.dRms < 0.01)
        return Fail("the input is silent");
    const double dMeasured = output.dRms / input.dRms;
    const bool bOk = std::fabs(dMeasured - dExpected) <= 0.01 * std::fmax(dExpected, 0.5);
    printf("Measured gain x%.3f, expected x%.3f: %s\n", dMeasured, dExpected, bOk ? "OK" : "WRONG");
    return bOk ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, options))
    {
        printf("usage: QX47Demo [--seconds 0.2..60] [--gain 0..1]\n");
        return 2;
    }
    const std::string folder = ProgramFolder();
    CSimulatedCard card(folder);
    const int nResult = Demonstrate(options, folder, card);
    fflush(stdout);
    return nResult;
}
