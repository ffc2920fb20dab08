#include "NoiseLimitEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "NoiseLimitEditor.h"
#include "NoiseLimitMicrocode.h"

namespace {

const EasyParamInfo kParamInfo[CNoiseLimitEffect::kNumParams] = {
    {"Gate", " ", 0.0f, 100.0f, kEasyParamLinear, 0.0f, 100.0f},
    {"Rise", "ms", 0.0f, 100.0f, kEasyParamLinear, 0.0f, 100.0f},
    {"Fade", "ms", 0.0f, 3000.0f, kEasyParamLinear, 0.0f, 3000.0f},
};

// "<默认配置>" (default settings), GBK as all texts of the library.
const char kDefaultProgramName[] = "<\xC4\xAC\xC8\xCF\xC5\xE4\xD6\xC3>";
const char* const kProgramNames[CNoiseLimitEffect::kNumPrograms] = {kDefaultProgramName};
const float kProgramValues[CNoiseLimitEffect::kNumPrograms][CNoiseLimitEffect::kNumParams] = {
    {10.0f, 10.0f, 2000.0f},
};

// Full scale of the DSP's 32-bit fractions, and the sample rate the time constants assume.
const double kFullScale = 2147483647.5;
const double kSamplesPerMs = 48.0;

// Nearest integer, ties to even, whatever rounding mode the host left the FPU in; clamped to the
// register's range.
int32_t ToRegister(double y)
{
    if (!(y == y))
        return 0;
    double lower = std::floor(y);
    double diff = y - lower;
    double r = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        r = lower + 1.0;
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return int32_t(r);
}

} // namespace

CNoiseLimitEffect* CNoiseLimitEffect::Create(audioMasterCallback host)
{
    auto* effect = new (std::nothrow) CNoiseLimitEffect(host);
    if (effect && effect->m_bBuilt && effect->GetParamValues())
        return effect;
    delete effect;
    return nullptr;
}

CNoiseLimitEffect::CNoiseLimitEffect(audioMasterCallback host)
    : CEasyEffect(host, kNumParams, kNumPrograms)
{
    SetupEffect();
    // Without an editor the plug-in still works; the host just offers no window.
    SetEasyEditor(new (std::nothrow) CNoiseLimitEditor(this));
}

void CNoiseLimitEffect::SetupEffect()
{
    SetEffectName("Dampfel");
    m_pParamInfo = kParamInfo;
    SetPrograms(kProgramNames, &kProgramValues[0][0]);
    setNumInputs(2);
    setNumOutputs(2);
    m_bBuilt = BuildMicrocode();
    // The unique id is the one the compiled program carries, a signed 16-bit value.
    setUniqueID(int16_t(m_Microcode.ProgramUniqueId()));
    cEffect.user = &m_Microcode;
}

bool CNoiseLimitEffect::BuildMicrocode()
{
    using namespace NoiseLimitMicrocode;
    delete[] m_Microcode.code;
    delete[] m_Microcode.info;
    FillHeader(m_Microcode);
    m_Microcode.info = new (std::nothrow) uint8_t[sizeof(kRegisters)];
    m_Microcode.code = new (std::nothrow) uint8_t[sizeof(kInstructions)];
    if (!m_Microcode.info || !m_Microcode.code)
        return false;
    memcpy(m_Microcode.info, kRegisters, sizeof(kRegisters));
    memcpy(m_Microcode.code, kInstructions, sizeof(kInstructions));
    return true;
}

uint16_t CNoiseLimitEffect::RegisterId(VstInt32 index)
{
    switch (index) {
    case kGate:
        return NoiseLimitMicrocode::kGateId;
    case kRise:
        return NoiseLimitMicrocode::kRiseId;
    case kFade:
        return NoiseLimitMicrocode::kFadeId;
    }
    return 0;
}

int32_t CNoiseLimitEffect::RegisterValue(VstInt32 index, float value)
{
    double v = value;
    switch (index) {
    case kGate:
        return ToRegister(v / 32768.0 * kFullScale - 0.25);
    case kRise:
        // A step per sample: full scale over the rise time.
        return v == 0.0 ? 0 : ToRegister(1.0 / (v * kSamplesPerMs) * kFullScale - 0.25);
    case kFade:
        return v == 0.0 ? 0 : ToRegister(-1.0 / (v * kSamplesPerMs) * kFullScale - 0.25);
    }
    return 0;
}

void CNoiseLimitEffect::setParameter(VstInt32 index, float value)
{
    if (index < 0 || index >= kNumParams || !m_pParamValues)
        return;
    m_pParamValues[index] = value;
    SetMicrocodeRegister(RegisterId(index), RegisterValue(index, value));
    ShowInEditor(index, value);
}

void CNoiseLimitEffect::GetDisplayText(VstInt32 index, float v, char* text)
{
    if (index < 0 || index >= kNumParams)
        return;
    snprintf(text, kVstAnswerSize, "%0.0f %s", RealToDisplay(index, v), kParamInfo[index].unit);
}

void CNoiseLimitEffect::ApplyParameters(const float* values)
{
    if (!values || !m_pParamValues)
        return;
    // values may be our own array (an editor showing the current values).
    memmove(m_pParamValues, values, sizeof(float) * kNumParams);
    for (VstInt32 i = 0; i < kNumParams; ++i)
        setParameter(i, m_pParamValues[i]);
}
