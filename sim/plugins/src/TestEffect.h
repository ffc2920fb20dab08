// Base of the suite's test plug-ins: owns the AEffect handed to the host and turns its C entry
// points into virtual calls.
//
// Lifetime: the library's entry function creates the object (host's UI thread); the host's
// effClose deletes it, as VST 2 plug-ins do, so the AEffect must not be touched after effClose.
// Threads: Dispatch and parameter calls arrive on the host's UI thread; Render on its audio
// thread. The object takes no lock; buffers the audio thread uses are sized by effSetBlockSize,
// which hosts only send while the plug-in is suspended.
#pragma once

#include "Vst2Interface.h"

#include <memory>
#include <vector>

class TestEditor;

class TestEffect {
public:
    // Parameters are 0..1 as VST 2 hosts expect; each plug-in maps them to its own unit.
    struct ParamInfo {
        const char* name;   // at most 7 characters (effGetParamName buffer)
        const char* label;  // unit, at most 7 characters
        float initial;
    };

    // A program: its name (empty for an unnamed one) and the value it gives parameter 0.
    struct ProgramInfo {
        const char* name;
        float value;
    };

    TestEffect(audioMasterCallback host, VstInt32 uniqueId, const char* effectName, VstInt32 numInputs,
               VstInt32 numOutputs, const ParamInfo* params, VstInt32 numParams);
    virtual ~TestEffect();
    TestEffect(const TestEffect&) = delete;
    TestEffect& operator=(const TestEffect&) = delete;

    // What a library's entry function returns: a new plug-in of type T, or null without host or
    // memory (nothing may be thrown into the host).
    template <class T>
    static AEffect* Create(audioMasterCallback host)
    {
        try {
            return host ? (new T(host))->GetAEffect() : nullptr;
        } catch (...) {
            return nullptr;
        }
    }

    AEffect* GetAEffect() { return &m_effect; }
    // Programs instead of the one "Default" (the table is static); the first one is current.
    void SetPrograms(const ProgramInfo* programs, VstInt32 count);
    // An editor whose slider moves parameter paramIndex, of width x height pixels.
    void EnableEditor(VstInt32 paramIndex, short width, short height);
    // The object behind an AEffect this library created; null for a null effect.
    static TestEffect* FromAEffect(AEffect* effect);

    float GetSampleRate() const { return m_sampleRate; }
    VstInt32 GetBlockSize() const { return m_blockSize; }

protected:
    enum class ProcessForm { Replacing, Accumulating, DoubleReplacing };

    // Answers one dispatcher request. effClose deletes the object after this returns.
    virtual VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Writes `frames` samples of every output from the inputs (replacing, never accumulating).
    virtual void Render(float** inputs, float** outputs, VstInt32 frames) = 0;
    // Double-precision counterpart; called only when the plug-in sets effFlagsCanDoubleReplacing.
    virtual void RenderDouble(double** inputs, double** outputs, VstInt32 frames);
    virtual void OnParameterChanged(VstInt32 index, float value);
    // Writes the parameter's display text (at most 7 characters) for effGetParamDisplay.
    virtual void FormatParameter(VstInt32 index, char* text);
    // Called at the start of every processing call the host makes, on its audio thread.
    virtual void OnProcessCall(ProcessForm) {}
    virtual void OnResume() {}
    virtual void OnSuspend() {}
    virtual void SetParameter(VstInt32 index, float value);
    virtual float GetParameter(VstInt32 index);

    float ParameterValue(VstInt32 index) const;
    VstIntPtr CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Copies the pass-through signal: output c = input c, outputs without input are silent.
    void CopyThrough(float** inputs, float** outputs, VstInt32 frames);

    AEffect m_effect;

private:
    static VstIntPtr VSTCALLBACK DispatcherProc(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                VstIntPtr value, void* ptr, float opt);
    static void VSTCALLBACK ProcessProc(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
    static void VSTCALLBACK ProcessReplacingProc(AEffect* effect, float** inputs, float** outputs,
                                                 VstInt32 frames);
    static void VSTCALLBACK ProcessDoubleReplacingProc(AEffect* effect, double** inputs, double** outputs,
                                                       VstInt32 frames);
    static void VSTCALLBACK SetParameterProc(AEffect* effect, VstInt32 index, float value);
    static float VSTCALLBACK GetParameterProc(AEffect* effect, VstInt32 index);

    void Accumulate(float** inputs, float** outputs, VstInt32 frames);
    void ResizeScratch(VstInt32 frames);
    VstIntPtr GetPinProperties(VstInt32 pin, VstInt32 count, const char* prefix, VstPinProperties* out);
    static void CopyText(char* dest, const char* src, size_t size);

    audioMasterCallback m_host;
    const char* m_effectName;
    const ParamInfo* m_params;  // static table of the concrete plug-in, may be null
    std::vector<float> m_values;
    float m_sampleRate = 44100.0f;
    VstInt32 m_blockSize = 1024;
    // Scratch for the accumulating process call: one block per output.
    std::vector<float> m_scratch;
    std::vector<float*> m_scratchPtrs;
    const ProgramInfo* m_programs = nullptr;  // null: the one program "Default"
    VstInt32 m_program = 0;
    std::unique_ptr<TestEditor> m_editor;
};
