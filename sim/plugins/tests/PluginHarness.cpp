/*
 * Loads a plug-in library, calls its entry with a host callback, and passes opcodes and audio
 * buffers to the AEffect that comes back. Enter stores that pointer; Dispatch, Start, Text and
 * Close go through it and have no effect while it is null. The callback is static and gets no
 * harness pointer, so its request list and time record are shared by all harnesses in the process
 * and outlast them. ProcessStereo uses the pointer unchecked and needs a successful Enter first.
 */
#include "PluginHarness.h"

#include <cstring>

PluginHarness::PluginHarness(const char* library) : m_module(LoadLibraryA(library)) {}

PluginHarness::~PluginHarness()
{
    // The dispatcher's code lives in the library, so effClose has to be sent before FreeLibrary
    // unmaps it.
    Close();
    if (m_module)
        FreeLibrary(m_module);
}

std::vector<PluginHarness::HostRequest>& PluginHarness::Requests()
{
    static std::vector<HostRequest> requests;
    return requests;
}

VstTimeInfo& PluginHarness::TimeInfo()
{
    static VstTimeInfo info = [] {
        VstTimeInfo t{};
        t.sampleRate = 48000.0;
        t.tempo = 120.0;
        t.timeSigNumerator = 4;
        t.timeSigDenominator = 4;
        t.smpteFrameRate = kVstSmpte25fps;
        t.flags = kVstTempoValid | kVstTimeSigValid;
        return t;
    }();
    return info;
}

VstIntPtr VSTCALLBACK PluginHarness::HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                  void* ptr, float opt)
{
    Requests().push_back({effect, opcode, index, value, ptr, opt});
    // Tested before the switch so that a vendor opcode gets its fixed answer whatever its index or
    // value.
    if (opcode < 0)
        return kVendorAnswer;
    switch (opcode) {
    case audioMasterVersion:
        return kHostVersion;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&TimeInfo());
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(TimeInfo().sampleRate);
    case audioMasterGetVendorString:
        if (!ptr)
            return 0;
        std::strcpy(static_cast<char*>(ptr), kVendorString);
        return 1;
    default:
        return 0;
    }
}

AEffect* PluginHarness::Enter()
{
    if (!m_module)
        return nullptr;
    auto entry = Resolve<VstPluginMainProc>(VST_ENTRY_NAME);
    if (!entry)
        entry = Resolve<VstPluginMainProc>(VST_OLD_ENTRY_NAME);
    m_effect = entry ? entry(HostCallback) : nullptr;
    return m_effect;
}

VstIntPtr PluginHarness::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return m_effect ? m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt) : 0;
}

void PluginHarness::Start(float sampleRate, VstInt32 blockSize)
{
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    Dispatch(effSetBlockSize, 0, blockSize);
    Dispatch(effMainsChanged, 0, 1);
}

AEffect* PluginHarness::EnterAndStart(float sampleRate, VstInt32 blockSize)
{
    if (Enter())
        Start(sampleRate, blockSize);
    return m_effect;
}

std::string PluginHarness::Text(VstInt32 opcode, VstInt32 index)
{
    // Zero-filled, so an opcode that writes nothing yields an empty string.
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    return text;
}

void PluginHarness::Close()
{
    if (!m_effect)
        return;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
    m_effect = nullptr;
}

void PluginHarness::ProcessStereo(std::vector<float> (&in)[2], std::vector<float> (&out)[2], bool accumulate)
{
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    AEffectProcessProc proc = accumulate ? m_effect->process : m_effect->processReplacing;
    // The left input sets the frame count; the other three buffers must hold at least as many
    // samples.
    proc(m_effect, inputs, outputs, static_cast<VstInt32>(in[0].size()));
}
