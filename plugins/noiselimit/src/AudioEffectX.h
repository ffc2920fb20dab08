#pragma once
// The plug-in side of the VST 2 interface: one object per loaded plug-in that owns its AEffect,
// answers the host's dispatcher calls through virtual operations and reaches the host through its
// callback. Everything runs on the thread the host calls from (its UI thread for a KX plug-in).
// Deleted by effClose, as the interface demands; the effect deletes its editor.
#include <Vst2Interface.h>

class AEffEditor;

// Text sizes the VST 2 interface gives each request's buffer, terminator included.
enum VstStringSizes
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxEffectNameLen = 32,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    // The buffer every text getter below writes into (at most this many bytes, terminator
    // included); the dispatcher then cuts the answer to the size of the host's buffer.
    kVstAnswerSize = 128,
};

// Copies at most size - 1 bytes and always terminates (size > 0); null source gives "".
void VstCopyString(char* dest, const char* source, size_t size);

class AudioEffectX
{
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffectX();
    AudioEffectX(const AudioEffectX&) = delete;
    AudioEffectX& operator=(const AudioEffectX&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() const { return editor; }
    // Takes ownership; also sets or clears the has-editor flag.
    void setEditor(AEffEditor* newEditor);

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}

    virtual void setParameter(VstInt32 index, float value) {}
    virtual float getParameter(VstInt32 index) { return 0.0f; }
    // Sets the parameter and tells the host, which records it as automation.
    virtual void setParameterAutomated(VstInt32 index, float value);

    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    // Text getters write into a buffer of kVstAnswerSize bytes.
    virtual void setProgramName(const char* name) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* name) { return false; }
    virtual void getParameterName(VstInt32 index, char* text) { *text = 0; }
    virtual void getParameterLabel(VstInt32 index, char* text) { *text = 0; }
    virtual void getParameterDisplay(VstInt32 index, char* text) { *text = 0; }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(const char* text) { return 0; }

    // A plug-in without audio work leaves the replacing outputs silent.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames);

    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 n) { cEffect.numInputs = n; }
    void setNumOutputs(VstInt32 n) { cEffect.numOutputs = n; }

    // The host's answer, 0 without a host callback.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

protected:
    audioMasterCallback audioMaster; // may be null
    AEffEditor* editor = nullptr;    // owned
    AEffect cEffect;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 curProgram = 0;

private:
    VstIntPtr editorRequest(VstInt32 opcode, void* ptr);
    VstIntPtr textRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, char* text);
};
