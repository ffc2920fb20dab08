/*
 * Connects the C function pointers of an AEffect to the virtual methods of a C++ plug-in. The host
 * calls a static Proc function, which finds the object through the AEffect's object field and
 * forwards to Dispatch, Render or the parameter methods. Base Dispatch offers each request to the
 * editor first, then answers from the parameter, program and pin data. Replacing calls render
 * straight into the host's buffers, while accumulating calls go through scratch buffers sized from
 * the block size. A plug-in lives from its construction until DispatcherProc handles effClose.
 */
#include "TestEffect.h"
#include "TestEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Hosts of the suite use at most this many pins per plug-in.
constexpr VstInt32 kMaxChannels = 32;
constexpr const char* kVendor = "QX47 Tests";
constexpr const char* kProgramName = "Default";
}  // namespace

TestEffect::TestEffect(audioMasterCallback host, VstInt32 uniqueId, const char* effectName, VstInt32 numInputs,
                       VstInt32 numOutputs, const ParamInfo* params, VstInt32 numParams)
    : m_host(host), m_effectName(effectName), m_params(params), m_values(std::max<VstInt32>(numParams, 0))
{
    std::memset(&m_effect, 0, sizeof m_effect);
    m_effect.magic = kEffectMagic;
    m_effect.dispatcher = DispatcherProc;
    m_effect.process = ProcessProc;
    m_effect.setParameter = SetParameterProc;
    m_effect.getParameter = GetParameterProc;
    m_effect.processReplacing = ProcessReplacingProc;
    m_effect.processDoubleReplacing = ProcessDoubleReplacingProc;
    m_effect.numPrograms = 1;
    m_effect.numParams = static_cast<VstInt32>(m_values.size());
    // Accumulate keeps its input pointers in a fixed array of kMaxChannels entries, so this limit
    // is what stops that array from overflowing.
    m_effect.numInputs = std::clamp<VstInt32>(numInputs, 0, kMaxChannels);
    m_effect.numOutputs = std::clamp<VstInt32>(numOutputs, 0, kMaxChannels);
    m_effect.flags = effFlagsCanReplacing;
    m_effect.ioRatio = 1.0f;
    // The way back from the C struct to the object; FromAEffect depends on it.
    m_effect.object = this;
    m_effect.uniqueID = uniqueId;
    m_effect.version = 1000;
    // Written directly rather than through SetParameter, because virtual calls made from a
    // constructor do not reach the derived class. OnParameterChanged is therefore not called for
    // initial values, and they are not clamped.
    for (size_t i = 0; params && i < m_values.size(); ++i)
        m_values[i] = params[i].initial;
    // Has to follow the output count, which decides how many scratch buffers there are.
    ResizeScratch(m_blockSize);
}

// Defined here because the unique_ptr needs the full TestEditor type, which the header only
// declares. m_editor is the last member and so is destroyed first, while the AEffect it points to
// still exists.
TestEffect::~TestEffect() = default;

void TestEffect::SetPrograms(const ProgramInfo* programs, VstInt32 count)
{
    // Only the pointer is kept, so the table must outlive the plug-in. Parameter 0 is not touched
    // here; it takes a program's value when the host sends effSetProgram.
    m_programs = count > 0 ? programs : nullptr;
    m_effect.numPrograms = count > 0 ? count : 1;
    m_program = 0;
}

void TestEffect::EnableEditor(VstInt32 paramIndex, short width, short height)
{
    m_editor = std::make_unique<TestEditor>(&m_effect, m_host, paramIndex, width, height);
    // The flag is how the host learns that there is an editor to open.
    m_effect.flags |= effFlagsHasEditor;
}

TestEffect* TestEffect::FromAEffect(AEffect* effect)
{
    return effect ? static_cast<TestEffect*>(effect->object) : nullptr;
}

VstIntPtr TestEffect::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return m_host ? m_host(&m_effect, opcode, index, value, ptr, opt) : 0;
}

float TestEffect::ParameterValue(VstInt32 index) const
{
    return index >= 0 && index < static_cast<VstInt32>(m_values.size()) ? m_values[index] : 0.0f;
}

void TestEffect::SetParameter(VstInt32 index, float value)
{
    if (index < 0 || index >= static_cast<VstInt32>(m_values.size()))
        return;
    // Out-of-range values are pulled in rather than refused, so 1.5 is stored as 1.0, and the hook
    // receives the stored value. An unknown index is ignored without calling the hook.
    m_values[index] = std::clamp(value, 0.0f, 1.0f);
    OnParameterChanged(index, m_values[index]);
}

float TestEffect::GetParameter(VstInt32 index)
{
    return ParameterValue(index);
}

void TestEffect::OnParameterChanged(VstInt32, float) {}

void TestEffect::FormatParameter(VstInt32 index, char* text)
{
    std::snprintf(text, 8, "%.3f", ParameterValue(index));
}

void TestEffect::RenderDouble(double**, double**, VstInt32) {}

void TestEffect::CopyText(char* dest, const char* src, size_t size)
{
    // strncpy adds no terminator when the source fills the space, so the last byte is set by hand.
    // A size of 8 keeps at most 7 characters.
    std::strncpy(dest, src, size - 1);
    dest[size - 1] = '\0';
}

VstIntPtr TestEffect::GetPinProperties(VstInt32 pin, VstInt32 count, const char* prefix, VstPinProperties* out)
{
    if (!out || pin < 0 || pin >= count)
        return 0;
    std::memset(out, 0, sizeof *out);
    // Pins are numbered from 0 but labelled from 1: pin 0 with prefix "In" becomes "In 1", and
    // "I1" in the short form.
    std::snprintf(out->label, sizeof out->label, "%s %d", prefix, pin + 1);
    std::snprintf(out->shortLabel, sizeof out->shortLabel, "%.1s%d", prefix, pin + 1);
    out->flags = kVstPinIsActive;
    // Pins pair up as stereo from the first one, as hosts expect of a stereo plug-in.
    if (count % 2 == 0) {
        out->flags |= kVstPinIsStereo;
        out->arrangementType = kSpeakerArrStereo;
    } else {
        out->arrangementType = kSpeakerArrMono;
    }
    return 1;
}

VstIntPtr TestEffect::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    VstIntPtr result = 0;
    // The editor claims only its own four opcodes; everything else falls through to the switch
    // with result unused.
    if (m_editor && m_editor->Dispatch(opcode, ptr, &result))
        return result;
    const char* programName = m_programs ? m_programs[m_program].name : kProgramName;
    switch (opcode) {
    case effSetSampleRate:
        m_sampleRate = opt;
        return 0;
    case effSetBlockSize:
        m_blockSize = static_cast<VstInt32>(value);
        ResizeScratch(m_blockSize);
        return 0;
    case effMainsChanged:
        // A nonzero value switches the plug-in on, zero switches it off.
        value ? OnResume() : OnSuspend();
        return 0;
    case effGetProgram:
        return m_program;
    case effSetProgram:
        // Without a program table, or with a number outside it, the request changes nothing.
        if (m_programs && value >= 0 && value < m_effect.numPrograms) {
            m_program = static_cast<VstInt32>(value);
            // Goes through the virtual SetParameter, so a program change is clamped and reported
            // like a change made by the host.
            if (!m_values.empty())
                SetParameter(0, m_programs[m_program].value);
        }
        return 0;
    case effGetProgramName:
        if (text)
            CopyText(text, programName, 24);
        return 0;
    case effGetProgramNameIndexed:
        if (!text || index < 0 || index >= m_effect.numPrograms)
            return 0;
        CopyText(text, m_programs ? m_programs[index].name : kProgramName, 24);
        return 1;
    case effGetParamName:
    case effGetParamLabel:
        if (!text || !m_params || index < 0 || index >= static_cast<VstInt32>(m_values.size()))
            return 0;
        // The parameter count was checked against m_values, so m_params must have at least that
        // many entries.
        CopyText(text, opcode == effGetParamName ? m_params[index].name : m_params[index].label, 8);
        return 0;
    case effGetParamDisplay:
        if (text && index >= 0 && index < static_cast<VstInt32>(m_values.size()))
            FormatParameter(index, text);
        return 0;
    case effCanBeAutomated:
        return index >= 0 && index < static_cast<VstInt32>(m_values.size()) ? 1 : 0;
    case effGetEffectName:
    case effGetProductString:
    case effGetVendorString:
        if (!text)
            return 0;
        // The limits differ by request: 32 bytes for the effect name, 64 for the product and
        // vendor strings, terminator included.
        CopyText(text, opcode == effGetVendorString ? kVendor : m_effectName, opcode == effGetEffectName ? 32 : 64);
        return 1;
    case effGetVendorVersion:
        return m_effect.version;
    case effGetInputProperties:
        return GetPinProperties(index, m_effect.numInputs, "In", static_cast<VstPinProperties*>(ptr));
    case effGetOutputProperties:
        return GetPinProperties(index, m_effect.numOutputs, "Out", static_cast<VstPinProperties*>(ptr));
    case effCanDo:
        return -1;  // no optional features
    case effGetVstVersion:
        return 2400;
    default:
        return 0;
    }
}

void TestEffect::ResizeScratch(VstInt32 frames)
{
    // At least one frame per channel is kept, so Accumulate never gets a chunk of zero and its
    // loop always moves on.
    size_t perChannel = static_cast<size_t>(std::max<VstInt32>(frames, 1));
    // All channels share one allocation. With 2 outputs and 1024 frames, channel 1 starts at
    // sample 1024. The pointers are rebuilt each time because assign may move the data.
    m_scratch.assign(perChannel * m_effect.numOutputs, 0.0f);
    m_scratchPtrs.resize(m_effect.numOutputs);
    for (VstInt32 c = 0; c < m_effect.numOutputs; ++c)
        m_scratchPtrs[c] = m_scratch.data() + perChannel * c;
}

void TestEffect::CopyThrough(float** inputs, float** outputs, VstInt32 frames)
{
    for (VstInt32 c = 0; c < m_effect.numOutputs; ++c) {
        if (c < m_effect.numInputs) {
            // A host may process in place with the same buffer for input and output, and then
            // there is nothing to copy.
            if (outputs[c] != inputs[c])
                std::memmove(outputs[c], inputs[c], sizeof(float) * frames);
        } else {
            std::fill_n(outputs[c], frames, 0.0f);
        }
    }
}

// The accumulating call renders into scratch, block by block, and adds the result: one Render
// serves both VST 2 processing forms.
void TestEffect::Accumulate(float** inputs, float** outputs, VstInt32 frames)
{
    // Recovers the frames per channel from the scratch size, for example 2048 / 2 = 1024. A call
    // for 2500 frames then renders 1024, 1024 and 452. With no outputs there is no scratch to
    // respect, so everything goes in one piece.
    const VstInt32 chunk = m_scratchPtrs.empty() ? frames : static_cast<VstInt32>(m_scratch.size() / m_scratchPtrs.size());
    float* in[kMaxChannels];
    for (VstInt32 done = 0; done < frames;) {
        const VstInt32 n = std::min(chunk, frames - done);
        // Render takes no offset, so the input pointers are advanced instead. The scratch pointers
        // stay put, as each piece overwrites the last.
        for (VstInt32 c = 0; c < m_effect.numInputs; ++c)
            in[c] = inputs[c] + done;
        Render(in, m_scratchPtrs.data(), n);
        for (VstInt32 c = 0; c < m_effect.numOutputs; ++c)
            for (VstInt32 i = 0; i < n; ++i)
                outputs[c][done + i] += m_scratchPtrs[c][i];
        done += n;
    }
}

VstIntPtr VSTCALLBACK TestEffect::DispatcherProc(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                 void* ptr, float opt)
{
    TestEffect* self = FromAEffect(effect);
    if (!self)
        return 0;
    // The answer is kept in a local because the object may be gone by the return. Dispatch runs
    // first, so an override still sees effClose on a live object.
    VstIntPtr answer = self->Dispatch(opcode, index, value, ptr, opt);
    if (opcode == effClose)
        delete self;
    return answer;
}

void VSTCALLBACK TestEffect::ProcessProc(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    if (TestEffect* self = FromAEffect(effect)) {
        self->OnProcessCall(ProcessForm::Accumulating);
        self->Accumulate(inputs, outputs, frames);
    }
}

void VSTCALLBACK TestEffect::ProcessReplacingProc(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    if (TestEffect* self = FromAEffect(effect)) {
        self->OnProcessCall(ProcessForm::Replacing);
        self->Render(inputs, outputs, frames);
    }
}

void VSTCALLBACK TestEffect::ProcessDoubleReplacingProc(AEffect* effect, double** inputs, double** outputs,
                                                        VstInt32 frames)
{
    TestEffect* self = FromAEffect(effect);
    // The function pointer is set for every plug-in, so a call without the flag is dropped here
    // and leaves the outputs untouched.
    if (self && (effect->flags & effFlagsCanDoubleReplacing)) {
        self->OnProcessCall(ProcessForm::DoubleReplacing);
        self->RenderDouble(inputs, outputs, frames);
    }
}

void VSTCALLBACK TestEffect::SetParameterProc(AEffect* effect, VstInt32 index, float value)
{
    if (TestEffect* self = FromAEffect(effect))
        self->SetParameter(index, value);
}

float VSTCALLBACK TestEffect::GetParameterProc(AEffect* effect, VstInt32 index)
{
    TestEffect* self = FromAEffect(effect);
    return self ? self->GetParameter(index) : 0.0f;
}
