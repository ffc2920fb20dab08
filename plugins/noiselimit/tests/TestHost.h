#pragma once
// A minimal VST 2 host for the plug-in's tests: it records every request the plug-in sends, answers
// the version and the live-register request, and loads "Dampfel.hdp" from the test's folder.
#include <string>
#include <vector>

#include <windows.h>

#include <Vst2Interface.h>

struct HostCall
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class TestHost
{
public:
    static VstIntPtr VSTCALLBACK Callback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
    // A host that answers every request, its version included, with 0.
    static VstIntPtr VSTCALLBACK Silent(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);

    static void Reset();
    static const std::vector<HostCall>& Calls();
    static std::vector<HostCall> CallsOf(VstInt32 opcode);
    // What the live-register request answers.
    static VstIntPtr s_registerAnswer;
};

// The plug-in library, loaded and started through an entry point; closed and freed at the end.
class LoadedPlugin
{
public:
    explicit LoadedPlugin(const char* entry = "VSTPluginMain",
                          audioMasterCallback host = &TestHost::Callback);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    static std::wstring Path();

    HMODULE module() const { return m_module; }
    AEffect* effect() const { return m_effect; }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    // A text answer of the plug-in, read into a buffer of the given size.
    std::string Text(VstInt32 opcode, VstInt32 index = 0, size_t size = 64);

private:
    HMODULE m_module = nullptr;
    AEffect* m_effect = nullptr;
};
