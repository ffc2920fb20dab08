/*
 * Acts as a plug-in whose shape, answers and host calls come from the shared RecorderState, and
 * logs the traffic in both directions there. Enter makes the scheduled host calls around creating
 * the effect; Dispatch, SetParameter and GetParameter then log around the TestEffect versions they
 * override, while OnProcessCall counts blocks. Entry, dispatcher and host calls get their log
 * entry before the work starts and have it completed afterwards, so calls nested inside them are
 * logged later.
 */
#include "RecorderEffect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr VstInt32 kMaxParams = 64;

bool TakesText(VstInt32 opcode)
{
    return opcode == effCanDo || opcode == effSetProgramName || opcode == effString2Parameter;
}

bool WritesText(VstInt32 opcode)
{
    switch (opcode) {
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
        return true;
    default:
        return false;
    }
}

// Host calls whose ptr holds a string worth logging once the call returned.
bool HostCallLeavesText(VstInt32 opcode)
{
    return opcode == audioMasterGetVendorString || opcode == audioMasterGetProductString ||
           opcode == audioMasterCanDo || opcode < 0;
}
}  // namespace

const TestEffect::ParamInfo* RecorderEffect::ParamTable()
{
    // Static, so the table handed to the base constructor stays valid for every instance; the
    // longest name, Param64, fills the 8 bytes exactly with its terminator.
    static char names[kMaxParams][8];
    static ParamInfo table[kMaxParams];
    static const bool built = [] {
        for (VstInt32 i = 0; i < kMaxParams; ++i) {
            std::snprintf(names[i], sizeof names[i], "Param%d", static_cast<int>(i + 1));
            table[i] = {names[i], "", 0.0f};
        }
        return true;
    }();
    (void)built;
    return table;
}

// Identity and shape are copied here, so changing them later affects only effects created
// afterwards; the fill level and fixed answers are read from the configuration at each use.
RecorderEffect::RecorderEffect(audioMasterCallback host)
    : TestEffect(host, RecorderState::Instance().GetConfig().uniqueId, "QxTestRecorder",
                 RecorderState::Instance().GetConfig().numInputs, RecorderState::Instance().GetConfig().numOutputs,
                 ParamTable(), std::clamp<VstInt32>(RecorderState::Instance().GetConfig().numParams, 0, kMaxParams)),
      m_host(host)
{
    const RecorderState::Config& config = RecorderState::Instance().GetConfig();
    m_effect.magic = config.magic;
    m_effect.numPrograms = config.numPrograms;
    // Assigned, not or-ed, so the configured flags replace whatever the base constructor set.
    m_effect.flags = config.flags;
}

AEffect* RecorderEffect::Enter(audioMasterCallback host, const char* entryName)
{
    RecorderState& state = RecorderState::Instance();
    QxRecorderEntry* entry = state.Append(QXREC_ENTRY);
    RecorderState::SetText(entry, entryName);
    CallHostAt(host, QXREC_AT_ENTRY_NULL, nullptr);
    AEffect* effect = Create<RecorderEffect>(host);
    if (effect)
        CallHostAt(host, QXREC_AT_ENTRY, effect);
    // Checked after the host calls, so the host sees an AEffect in them even when the entry goes
    // on to return null.
    if (effect && state.GetConfig().entryFails) {
        delete FromAEffect(effect);
        effect = nullptr;
    }
    if (entry)
        entry->effect = effect;
    if (effect)
        state.SetLastEffect(effect);
    return effect;
}

void RecorderEffect::CallHostAt(audioMasterCallback host, int32_t when, AEffect* effect)
{
    const RecorderState::Config& config = RecorderState::Instance().GetConfig();
    for (int32_t i = 0; i < config.callCount; ++i) {
        if (config.calls[i].when == when)
            CallHost(host, config.calls[i], effect);
    }
}

void RecorderEffect::CallHost(audioMasterCallback host, const RecorderState::HostCall& call, AEffect* effect)
{
    char ownBuffer[512] = {};
    // The buffer lives only for this one call, and its zeros leave an empty text when the host
    // writes nothing.
    void* ptr = call.ptr == QXREC_OWN_BUFFER ? ownBuffer : call.ptr;
    QxRecorderEntry* entry = RecorderState::Instance().Append(QXREC_HOSTCALL);
    const VstIntPtr result = host ? host(effect, call.opcode, call.index, call.value, ptr, call.opt) : 0;
    if (!entry)
        return;
    entry->opcode = call.opcode;
    entry->index = call.index;
    entry->value = call.value;
    entry->ptr = ptr == ownBuffer ? QXREC_OWN_BUFFER : ptr;
    entry->opt = call.opt;
    entry->result = result;
    entry->effect = effect;
    // audioMasterGetDirectory hands back its text as the result itself, so that case reads result
    // in place of ptr.
    if (ptr && HostCallLeavesText(call.opcode))
        RecorderState::SetText(entry, static_cast<const char*>(ptr));
    else if (call.opcode == audioMasterGetDirectory && result)
        RecorderState::SetText(entry, reinterpret_cast<const char*>(result));
}

VstIntPtr RecorderEffect::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    RecorderState& state = RecorderState::Instance();
    QxRecorderEntry* entry = state.Append(QXREC_DISPATCH);
    if (entry) {
        entry->opcode = opcode;
        entry->index = index;
        entry->value = value;
        entry->ptr = ptr;
        entry->opt = opt;
        entry->effect = &m_effect;
        if (ptr && TakesText(opcode))
            RecorderState::SetText(entry, static_cast<const char*>(ptr));
    }
    // The range check also keeps negative opcodes from matching the QXREC_AT_ values: opcode -3
    // would otherwise set off the calls meant for processing.
    if (opcode >= 0 && opcode < 128)
        CallHostAt(m_host, opcode, &m_effect);

    const RecorderState::Config& config = state.GetConfig();
    const bool fixed = opcode >= 0 && opcode < 128 && config.hasAnswer[opcode];
    // A fixed answer bypasses TestEffect, so the opcode's usual work is not done there and ptr is
    // not read back as written text below.
    const VstIntPtr answer = fixed ? config.answer[opcode] : TestEffect::Dispatch(opcode, index, value, ptr, opt);
    if (entry) {
        entry->result = answer;
        if (ptr && !fixed && WritesText(opcode))
            RecorderState::SetText(entry, static_cast<const char*>(ptr));
    }
    if (opcode == effClose)
        state.ForgetEffect(&m_effect);
    return answer;
}

void RecorderEffect::Render(float** inputs, float** outputs, VstInt32 frames)
{
    CopyThrough(inputs, outputs, frames);
    const float fill = RecorderState::Instance().GetConfig().fill;
    // Starts at the first output without an input: with 2 inputs, 4 outputs and a fill of 0.25,
    // outputs 2 and 3 get 0.25. A fill of 0 ends the loop at once and leaves what CopyThrough
    // produced.
    for (VstInt32 c = m_effect.numInputs; c < m_effect.numOutputs && fill != 0.0f; ++c)
        std::fill_n(outputs[c], frames, fill);
}

void RecorderEffect::RenderDouble(double** inputs, double** outputs, VstInt32 frames)
{
    for (VstInt32 c = 0; c < m_effect.numOutputs; ++c) {
        // memmove rather than memcpy, since input and output may be the same buffer.
        if (c < m_effect.numInputs)
            std::memmove(outputs[c], inputs[c], sizeof(double) * frames);
        else
            std::fill_n(outputs[c], frames, 0.0);
    }
}

void RecorderEffect::SetParameter(VstInt32 index, float value)
{
    // Logs the value as received, before TestEffect handles it.
    if (QxRecorderEntry* entry = RecorderState::Instance().Append(QXREC_SETPARAM)) {
        entry->opcode = index;
        entry->opt = value;
        entry->effect = &m_effect;
    }
    TestEffect::SetParameter(index, value);
}

float RecorderEffect::GetParameter(VstInt32 index)
{
    const float value = TestEffect::GetParameter(index);
    if (QxRecorderEntry* entry = RecorderState::Instance().Append(QXREC_GETPARAM)) {
        entry->opcode = index;
        entry->opt = value;
        entry->effect = &m_effect;
    }
    return value;
}

void RecorderEffect::OnProcessCall(ProcessForm form)
{
    // The form is used directly as the counter number, so the two numberings must match or the
    // build stops.
    static_assert(QXREC_PROCESS_REPLACING == static_cast<int>(ProcessForm::Replacing) &&
                  QXREC_PROCESS_ACCUMULATING == static_cast<int>(ProcessForm::Accumulating) &&
                  QXREC_PROCESS_DOUBLE == static_cast<int>(ProcessForm::DoubleReplacing));
    RecorderState::Instance().CountProcess(static_cast<int32_t>(form));
    CallHostAt(m_host, QXREC_AT_PROCESS, &m_effect);
}
