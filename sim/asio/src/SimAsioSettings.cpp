/*
 * Turns registry values under HKEY_CURRENT_USER into a settings object and judges whether a driver
 * can run with them. Load starts from the member defaults, opens one key and walks four tables,
 * one per kind of value, that pair a value name with the member it fills. A value that is missing
 * or of another registry type leaves the default in place. Load checks no ranges; Problem does so
 * afterwards and returns the first reason it finds, or an empty string.
 */
#include "SimAsioSettings.h"

#include <vector>

#include "AsioSampleCodec.h"
#include "SimAsioConfig.h"

using namespace qx47sim;

namespace {

// One open registry key for the duration of Load.
class ConfigKey {
public:
    ConfigKey()
    {
        wchar_t name[512];
        const DWORD n = GetEnvironmentVariableW(kSimAsioConfigKeyEnv, name, 512);
        // The call returns 0 for an unset variable and the needed size for a name that does not
        // fit; both cases fall back to the default key.
        const wchar_t* path = (n > 0 && n < 512) ? name : kSimAsioConfigKey;
        // A failed open leaves a null key, which makes each read below keep the default.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~ConfigKey() { if (m_key) RegCloseKey(m_key); }
    ConfigKey(const ConfigKey&) = delete;
    ConfigKey& operator=(const ConfigKey&) = delete;

    template <typename T> void Dword(const wchar_t* value, T& out) const
    {
        // The cast through int32_t carries the sign: a stored 0xFFFFFFFF fills an int32_t member
        // with -1, while a uint32_t member gets the same 32 bits back.
        DWORD v = 0, size = sizeof(v);
        if (m_key && RegGetValueW(m_key, nullptr, value, RRF_RT_REG_DWORD, nullptr, &v, &size) ==
                         ERROR_SUCCESS)
            out = static_cast<T>(static_cast<int32_t>(v));
    }
    void Flag(const wchar_t* value, bool& out) const
    {
        // Seeded with the current flag so that a missing value changes nothing; any nonzero number
        // means true.
        int32_t v = out ? 1 : 0;
        Dword(value, v);
        out = v != 0;
    }
    void Text(const wchar_t* value, std::wstring& out) const
    {
        DWORD size = 0;
        if (!m_key || RegGetValueW(m_key, nullptr, value, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
                          ERROR_SUCCESS)
            return;
        // The size is in bytes, and one spare element is added. If the text outgrows the buffer
        // between the two calls, the second one fails and out keeps its old value.
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (RegGetValueW(m_key, nullptr, value, RRF_RT_REG_SZ, nullptr, text.data(), &size) ==
            ERROR_SUCCESS)
            out = text.data();
    }

private:
    HKEY m_key = nullptr;
};

// Which value fills which member, by kind.
struct IntValue { const wchar_t* name; int32_t CSimAsioSettings::*member; };
struct CountValue { const wchar_t* name; uint32_t CSimAsioSettings::*member; };
struct FlagValue { const wchar_t* name; bool CSimAsioSettings::*member; };
struct TextValue { const wchar_t* name; std::wstring CSimAsioSettings::*member; };

// A new setting of one of these kinds needs only a member with its default and a row in the
// matching table; Load picks it up from there.
constexpr IntValue kIntValues[] = {
    {kValInputs, &CSimAsioSettings::inputs},
    {kValOutputs, &CSimAsioSettings::outputs},
    {kValSampleType, &CSimAsioSettings::sampleType},
    {kValMinBufferSize, &CSimAsioSettings::minBufferSize},
    {kValMaxBufferSize, &CSimAsioSettings::maxBufferSize},
    {kValPreferredBufferSize, &CSimAsioSettings::preferredBufferSize},
    {kValGranularity, &CSimAsioSettings::granularity},
};
constexpr CountValue kCountValues[] = {
    {kValBlockLimit, &CSimAsioSettings::blockLimit},
    {kValSignalFrequency, &CSimAsioSettings::signalFrequency},
    {kValCaptureFrames, &CSimAsioSettings::captureFrames},
    {kValResetAfterBlocks, &CSimAsioSettings::resetAfterBlocks},
};
constexpr FlagValue kFlagValues[] = {
    {kValFreeRun, &CSimAsioSettings::freeRun},
    {kValClockAwake, &CSimAsioSettings::clockAwake},
    {kValDirectProcess, &CSimAsioSettings::directProcess},
    {kValOutputReady, &CSimAsioSettings::outputReady},
    {kValRefuseInit, &CSimAsioSettings::refuseInit},
    {kValRefuseCreateBuffers, &CSimAsioSettings::refuseCreateBuffers},
    {kValRefuseStart, &CSimAsioSettings::refuseStart},
    {kValRefuseStop, &CSimAsioSettings::refuseStop},
};
constexpr TextValue kTextValues[] = {
    {kValInputWav, &CSimAsioSettings::inputWav},
    {kValCaptureWav, &CSimAsioSettings::captureWav},
    {kValCaptureMapping, &CSimAsioSettings::captureMapping},
    {kValStopHold, &CSimAsioSettings::stopHold},
};

}  // namespace

CSimAsioSettings CSimAsioSettings::Load()
{
    CSimAsioSettings s;
    const ConfigKey key;
    for (const IntValue& v : kIntValues)
        key.Dword(v.name, s.*v.member);
    for (const CountValue& v : kCountValues)
        key.Dword(v.name, s.*v.member);
    for (const FlagValue& v : kFlagValues)
        key.Flag(v.name, s.*v.member);
    for (const TextValue& v : kTextValues)
        key.Text(v.name, s.*v.member);
    // Two values are kept in other units than the registry's.
    uint32_t rate = static_cast<uint32_t>(s.sampleRate);
    key.Dword(kValSampleRate, rate);
    s.sampleRate = rate;
    // The registry holds thousandths: the default 0.5 becomes 500 here, and a stored 250 gives
    // 0.25.
    uint32_t level = static_cast<uint32_t>(s.signalLevel * 1000.0);
    key.Dword(kValSignalLevel, level);
    s.signalLevel = level / 1000.0;
    return s;
}

std::string CSimAsioSettings::Problem() const
{
    if (refuseInit)
        return "The simulated card refused to initialise (RefuseInit).";
    if (inputs < 0 || outputs < 0 || inputs > kMaxChannels || outputs > kMaxChannels)
        return "Channel counts must lie between 0 and 128.";
    if (!CAsioSampleCodec::IsSupported(sampleType))
        return "The configured sample type is not supported.";
    // Requires 1 <= minimum <= preferred <= maximum <= kMaxBufferFrames; the defaults 64, 256 and
    // 2048 pass.
    if (minBufferSize < 1 || maxBufferSize < minBufferSize || maxBufferSize > kMaxBufferFrames ||
        preferredBufferSize < minBufferSize || preferredBufferSize > maxBufferSize)
        return "The configured buffer sizes are inconsistent.";
    return {};
}
