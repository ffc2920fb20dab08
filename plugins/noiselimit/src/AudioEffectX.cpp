/*
 * Connects the C interface of a VST 2 host to a C++ object. The constructor fills an AEffect with
 * the procedures below and stores the object in it; the procedures that need the object get it
 * back through Self and call its virtual operations, which a derived effect overrides. The
 * dispatcher answers simple opcodes directly and passes text and editor requests to their own
 * helpers; an opcode it does not know gives 0. callHost goes the other way, from effect to host.
 * The object lives until effClose, which deletes it and its editor.
 */
#include "AudioEffectX.h"

#include <cstring>

#include "AEffEditor.h"

namespace {

AudioEffectX* Self(AEffect* e)
{
    return e ? static_cast<AudioEffectX*>(e->object) : nullptr;
}

VstIntPtr VSTCALLBACK DispatchProc(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                   void* ptr, float opt)
{
    AudioEffectX* self = Self(e);
    if (!self)
        return 0;
    if (opcode == effClose) {
        // The dispatcher runs close() first, while the derived object is still whole. After the
        // delete, neither self nor e may be used, since the AEffect is a member of the object.
        self->dispatcher(opcode, index, value, ptr, opt);
        delete self; // the interface's rule: the AEffect is gone after effClose
        return 1;
    }
    return self->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALLBACK SetParameterProc(AEffect* e, VstInt32 index, float value)
{
    if (AudioEffectX* self = Self(e))
        self->setParameter(index, value);
}

float VSTCALLBACK GetParameterProc(AEffect* e, VstInt32 index)
{
    AudioEffectX* self = Self(e);
    return self ? self->getParameter(index) : 0.0f;
}

void VSTCALLBACK ProcessProc(AEffect*, float**, float**, VstInt32)
{
    // Accumulating: adding nothing is doing nothing.
}

void VSTCALLBACK ProcessReplacingProc(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
{
    if (AudioEffectX* self = Self(e))
        self->processReplacing(inputs, outputs, frames);
}

} // namespace

void VstCopyString(char* dest, const char* source, size_t size)
{
    if (!dest || size == 0)
        return;
    // Leaves room for the terminator: with size 8, "Threshold" is cut to the 7 bytes "Thresho".
    size_t n = source ? strnlen(source, size - 1) : 0;
    memcpy(dest, source ? source : "", n);
    dest[n] = 0;
}

AudioEffectX::AudioEffectX(audioMasterCallback master, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(master)
{
    // Zeroed first, so that flags and each field not set below start at 0.
    memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = DispatchProc;
    cEffect.process = ProcessProc;
    cEffect.setParameter = SetParameterProc;
    cEffect.getParameter = GetParameterProc;
    cEffect.processReplacing = ProcessReplacingProc;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // Starting values; a derived effect can change them with setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    // Stored as an AudioEffectX pointer, the exact type Self casts back to.
    cEffect.object = this;
    cEffect.version = 1;
}

AudioEffectX::~AudioEffectX()
{
    // The derived effect's part is already destroyed here, so an editor that calls virtual
    // operations of the effect while closing gets the versions of this class.
    delete editor;
}

void AudioEffectX::setEditor(AEffEditor* newEditor)
{
    // Setting the same editor again must not delete it, as the pointer is kept.
    if (editor != newEditor)
        delete editor;
    editor = newEditor;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

VstIntPtr AudioEffectX::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt)
{
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffectX::setParameterAutomated(VstInt32 index, float value)
{
    // The value is set before the host is told, so a host that reads the parameter back during the
    // call gets the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffectX::processReplacing(float**, float** outputs, VstInt32 frames)
{
    if (!outputs || frames <= 0)
        return;
    // The host's array must hold numOutputs pointers; a null one is skipped.
    for (VstInt32 ch = 0; ch < cEffect.numOutputs; ++ch)
        if (outputs[ch])
            memset(outputs[ch], 0, sizeof(float) * size_t(frames));
}

VstIntPtr AudioEffectX::editorRequest(VstInt32 opcode, void* ptr)
{
    if (!editor)
        return 0;
    switch (opcode) {
    case effEditGetRect:
        // The editor stores a pointer to its own rectangle in ptr, so that rectangle must outlive
        // the call.
        return ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        editor->close();
        return 1;
    case effEditIdle:
        editor->idle();
        return 1;
    }
    return 0;
}

VstIntPtr AudioEffectX::textRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, char* text)
{
    // Answers go into a buffer of our own first: the host's is only as large as the interface says.
    char answer[kVstAnswerSize] = {};
    // The parameter texts keep this size; the other requests replace it with their own.
    size_t size = kVstMaxParamStrLen;
    // Stays 0 for the getters that return nothing; the others turn their true into 1.
    VstIntPtr result = 0;
    switch (opcode) {
    case effGetProgramName:
        getProgramName(answer);
        size = kVstMaxProgNameLen;
        break;
    case effGetParamLabel:
        getParameterLabel(index, answer);
        break;
    case effGetParamDisplay:
        getParameterDisplay(index, answer);
        break;
    case effGetParamName:
        getParameterName(index, answer);
        break;
    case effGetProgramNameIndexed:
        // The category arrives in value and the program number in index.
        result = getProgramNameIndexed(VstInt32(value), index, answer);
        size = kVstMaxProgNameLen;
        break;
    case effGetEffectName:
        result = getEffectName(answer);
        size = kVstMaxEffectNameLen;
        break;
    case effGetVendorString:
        result = getVendorString(answer);
        size = kVstMaxVendorStrLen;
        break;
    case effGetProductString:
        result = getProductString(answer);
        size = kVstMaxProductStrLen;
        break;
    }
    // Ends the text even if a getter filled all 128 bytes. The copy then cuts it to the host's
    // size: a 40-letter effect name keeps 31 letters.
    answer[sizeof(answer) - 1] = 0;
    VstCopyString(text, answer, size);
    return result;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt)
{
    // Only some opcodes carry text in ptr; the editor requests below get the raw pointer.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        setProgram(VstInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effGetProgramNameIndexed:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
        // Without a buffer there is nowhere to put the answer, so the getters are not called.
        return text ? textRequest(opcode, index, value, text) : 0;
    case effSetSampleRate:
        // The sample rate comes in the float argument, the block size below in value.
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(VstInt32(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
        return editorRequest(opcode, ptr);
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return text ? canDo(text) : 0;
    case effGetVstVersion:
        // The number for version 2.4 of the interface.
        return 2400;
    }
    return 0;
}
