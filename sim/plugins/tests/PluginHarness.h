// A minimal VST 2 host for testing the test plug-ins: loads one library, enters it through
// "VSTPluginMain" (else "main") with its own host callback, and keeps the plug-in's AEffect.
// Single-threaded; the callback records every request it gets in a process-wide list.
#pragma once

#include "Vst2Interface.h"

#include <windows.h>

#include <string>
#include <vector>

class PluginHarness {
public:
    struct HostRequest {
        AEffect* effect;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
    };

    // Answers of the host callback.
    static constexpr VstIntPtr kHostVersion = 2400;
    static constexpr VstIntPtr kVendorAnswer = 0x5A5A;  // any negative (vendor) opcode
    static constexpr const char* kVendorString = "QX47 Test Host";

    explicit PluginHarness(const char* library);
    ~PluginHarness();  // closes an open plug-in, frees the library
    PluginHarness(const PluginHarness&) = delete;
    PluginHarness& operator=(const PluginHarness&) = delete;

    HMODULE Module() const { return m_module; }
    template <class Proc>
    Proc Resolve(const char* name) const
    {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    // Calls the entry; the result (possibly null) becomes Effect(). Null without any entry.
    AEffect* Enter();
    AEffect* Effect() const { return m_effect; }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0);
    // effOpen, effSetSampleRate, effSetBlockSize, effMainsChanged 1: what a host does before audio.
    void Start(float sampleRate, VstInt32 blockSize);
    // Enter, then Start when the entry gave a plug-in.
    AEffect* EnterAndStart(float sampleRate, VstInt32 blockSize);
    void Close();  // effMainsChanged 0 and effClose
    // The text a string opcode (effGetParamName, effGetParamDisplay, ...) writes for an index.
    std::string Text(VstInt32 opcode, VstInt32 index = 0);

    // Runs processReplacing (or the accumulating process) on stereo buffers of equal length.
    void ProcessStereo(std::vector<float> (&in)[2], std::vector<float> (&out)[2], bool accumulate = false);

    static std::vector<HostRequest>& Requests();
    static VstTimeInfo& TimeInfo();

private:
    static VstIntPtr VSTCALLBACK HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);

    HMODULE m_module;
    AEffect* m_effect = nullptr;
};
