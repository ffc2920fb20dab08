/*
 * Keeps an effect's parameter values in real units and converts them to slider positions and
 * display text through a table. Program loads go through the virtual setParameter index by index,
 * so an override that also writes registers sees them too. The derived class must set the table
 * and the programs before open, which loads program 0. Missing tables or failed allocations give
 * empty, zero or unconverted answers.
 */
#include "EasyEffect.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "EasyEditor.h"

// SetupEffect is not called here: a virtual call from this constructor would reach the empty base
// version, so the derived constructor makes it. Values start at zero; if their array cannot be
// allocated the pointer stays null, which setParameter and getParameter check.
CEasyEffect::CEasyEffect(audioMasterCallback host, VstInt32 numParams, VstInt32 numPrograms)
    : AudioEffectX(host, numPrograms, numParams), m_nParams(numParams > 0 ? numParams : 0),
      m_nPrograms(numPrograms > 0 ? numPrograms : 0)
{
    memset(m_szEffectName, 0, sizeof(m_szEffectName));
    memset(&m_Microcode, 0, sizeof(m_Microcode));
    m_pDspController = new (std::nothrow) CDspController;
    if (m_nParams > 0)
        m_pParamValues = new (std::nothrow) float[m_nParams]();
}

// The editor is not deleted here: setEditor gave it to the SDK base, whose destructor deletes it
// after these arrays are gone. An editor's destructor must therefore not read the effect's values.
CEasyEffect::~CEasyEffect()
{
    delete[] m_pParamValues;
    delete[] m_Microcode.code;
    delete[] m_Microcode.info;
    delete[] m_pProgramNames;
    delete m_pDspController;
}

void CEasyEffect::SetEasyEditor(CEasyEditor* editor)
{
    m_pEditor = editor;
    setEditor(editor);
}

void CEasyEffect::SetEffectName(const char* name)
{
    memset(m_szEffectName, 0, sizeof(m_szEffectName));
    VstCopyString(m_szEffectName, name, sizeof(m_szEffectName));
}

void CEasyEffect::SetPrograms(const char* const* names, const float* values)
{
    // Set before the names, so programs still load when the name array cannot be allocated.
    m_pProgramValues = values;
    if (!m_pProgramNames && m_nPrograms > 0)
        m_pProgramNames = new (std::nothrow) char[m_nPrograms][kVstMaxProgNameLen]();
    if (!m_pProgramNames || !names)
        return;
    for (VstInt32 p = 0; p < m_nPrograms; ++p)
        VstCopyString(m_pProgramNames[p], names[p], kVstMaxProgNameLen);
}

const EasyParamInfo* CEasyEffect::ParamInfo(VstInt32 index) const
{
    return m_pParamInfo && ParamInRange(index) ? &m_pParamInfo[index] : nullptr;
}

const float* CEasyEffect::GetProgramValues(VstInt32 program) const
{
    if (!m_pProgramValues || program < 0 || program >= m_nPrograms)
        return nullptr;
    return m_pProgramValues + size_t(program) * size_t(m_nParams);
}

void CEasyEffect::ShowInEditor(VstInt32 index, float value)
{
    if (m_pEditor && m_pEditor->isOpen())
        m_pEditor->setParameter(index, RealToNormalized(index, value));
}

void CEasyEffect::open()
{
    if (const float* first = GetProgramValues(0))
        ApplyParameters(first);
    // ShowEffectValues relies on the stored values once this is set, so they are loaded first.
    m_bOpened = true;
}

void CEasyEffect::close()
{
    m_bOpened = false;
}

void CEasyEffect::setParameter(VstInt32 index, float value)
{
    if (!ParamInRange(index) || !m_pParamValues)
        return;
    m_pParamValues[index] = value;
    ShowInEditor(index, value);
}

float CEasyEffect::getParameter(VstInt32 index)
{
    return ParamInRange(index) && m_pParamValues ? m_pParamValues[index] : 0.0f;
}

void CEasyEffect::setProgram(VstInt32 program)
{
    // A program without values is refused before anything changes: the current number and the
    // parameters stay as they were.
    const float* values = GetProgramValues(program);
    if (!values)
        return;
    m_nCurProgram = program;
    ApplyParameters(values);
}

void CEasyEffect::setProgramName(const char* name)
{
    // Bounded, into the effect's own copy: the host's text may be longer than the interface
    // allows, and the plug-in's names are constant text.
    if (m_pProgramNames && m_nCurProgram >= 0 && m_nCurProgram < m_nPrograms)
        VstCopyString(m_pProgramNames[m_nCurProgram], name, kVstMaxProgNameLen);
}

void CEasyEffect::getProgramName(char* name)
{
    *name = 0;
    if (m_pProgramNames && m_nCurProgram >= 0 && m_nCurProgram < m_nPrograms)
        VstCopyString(name, m_pProgramNames[m_nCurProgram], kVstMaxProgNameLen);
}

bool CEasyEffect::getProgramNameIndexed(VstInt32, VstInt32 index, char* name)
{
    if (!m_pProgramNames || index < 0 || index >= m_nPrograms)
        return false;
    VstCopyString(name, m_pProgramNames[index], kVstMaxProgNameLen);
    return true;
}

void CEasyEffect::getParameterName(VstInt32 index, char* text)
{
    const EasyParamInfo* info = ParamInfo(index);
    // sizeof does not evaluate its operand, so the bound holds for a null info too.
    VstCopyString(text, info ? info->name : "", sizeof(info->name));
}

void CEasyEffect::getParameterLabel(VstInt32 index, char* text)
{
    const EasyParamInfo* info = ParamInfo(index);
    VstCopyString(text, info ? info->unit : "", sizeof(info->unit));
}

// The text is cleared first because an override of GetDisplayText may return without writing, as
// CNoiseLimitEffect does for an index out of range.
void CEasyEffect::getParameterDisplay(VstInt32 index, char* text)
{
    *text = 0;
    GetDisplayText(index, getParameter(index), text);
}

bool CEasyEffect::getEffectName(char* name)
{
    VstCopyString(name, m_szEffectName, sizeof(m_szEffectName));
    return m_szEffectName[0] != 0;
}

bool CEasyEffect::getVendorString(char* text)
{
    VstCopyString(text, m_szEffectName, sizeof(m_szEffectName));
    return true;
}

bool CEasyEffect::getProductString(char* text)
{
    return getVendorString(text);
}

float CEasyEffect::NormalizedToReal(VstInt32 index, float x)
{
    const EasyParamInfo* info = ParamInfo(index);
    if (!info)
        return 0.0f;
    if (info->kind != kEasyParamLinear)
        return x;
    return info->minValue + x * (info->maxValue - info->minValue);
}

float CEasyEffect::RealToNormalized(VstInt32 index, float v)
{
    const EasyParamInfo* info = ParamInfo(index);
    if (!info)
        return 0.0f;
    if (info->kind != kEasyParamLinear)
        return v;
    // A linear row needs maxValue different from minValue, as their difference is the divisor.
    // 2000 on a range of 0 to 3000 gives about 0.667.
    return (v - info->minValue) / (info->maxValue - info->minValue);
}

float CEasyEffect::RealToDisplay(VstInt32 index, float v)
{
    const EasyParamInfo* info = ParamInfo(index);
    if (!info || info->kind != kEasyParamLinear)
        return v;
    // Goes by way of the normalized position: with a real range of 0 to 100 and a display range of
    // 0 to 10, 50 becomes 0.5 and then 5.
    return info->displayMin + (info->displayMax - info->displayMin) * RealToNormalized(index, v);
}

void CEasyEffect::GetDisplayText(VstInt32 index, float v, char* text)
{
    const EasyParamInfo* info = ParamInfo(index);
    if (!info || info->kind != kEasyParamLinear) {
        *text = 0;
        return;
    }
    // The precision ends the read at the field's 67 bytes even if the unit fills it without a
    // terminator. 10 with the unit ms reads "10.0ms".
    snprintf(text, kVstAnswerSize, "%.01f%.*s", RealToDisplay(index, v), int(sizeof(info->unit)),
             info->unit);
}

void CEasyEffect::ApplyParameters(const float* values)
{
    if (!values)
        return;
    // values may be m_pParamValues itself, as ShowEffectValues passes it; each element is then
    // written back onto itself.
    for (VstInt32 i = 0; i < m_nParams; ++i)
        setParameter(i, values[i]);
}

VstIntPtr CEasyEffect::ReadDeviceRegister(uint16_t registerId)
{
    return callHost(kKxReadRegisterOpcode, 1, registerId, nullptr, 0.0f);
}

int CEasyEffect::SetMicrocodeRegister(uint16_t registerId, int32_t value)
{
    if (!m_Microcode.info)
        return -1;
    // infoBytes must match the allocated array, since it alone bounds the search.
    unsigned count = m_Microcode.infoBytes / KX_REG_SIZE_1;
    for (unsigned i = 0; i < count; ++i) {
        auto* reg = reinterpret_cast<KxRegister*>(m_Microcode.info + size_t(i) * KX_REG_SIZE_1);
        if (reg->id == registerId) {
            reg->value = value;
            return 0;
        }
    }
    return -1;
}
