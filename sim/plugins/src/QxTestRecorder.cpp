// Exported functions of the recorder libraries: the entry functions under each name a variant
// may export, and the control functions of QxTestRecorder.h.
#include "RecorderEffect.h"
#include "RecorderState.h"

#include <algorithm>

extern "C" {

AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return RecorderEffect::Enter(host, "VSTPluginMain");
}

// Exported as "main" (C++ cannot define a function of that name with this signature).
AEffect* VSTCALLBACK QxTestRecorder_OldMain(audioMasterCallback host)
{
    return RecorderEffect::Enter(host, "main");
}

// Exported as "MAIN": a name hosts must not take for "main".
AEffect* VSTCALLBACK QxTestRecorder_UpperMain(audioMasterCallback host)
{
    return RecorderEffect::Enter(host, "MAIN");
}

void __cdecl QxTestRecorder_Reset(void)
{
    RecorderState::Instance().Reset();
}

void __cdecl QxTestRecorder_SetIdentity(int32_t magic, int32_t uniqueId)
{
    RecorderState::Config& config = RecorderState::Instance().GetConfig();
    config.magic = magic;
    config.uniqueId = uniqueId;
}

void __cdecl QxTestRecorder_SetShape(int32_t numInputs, int32_t numOutputs, int32_t numParams, int32_t numPrograms,
                                     int32_t flags)
{
    RecorderState::Config& config = RecorderState::Instance().GetConfig();
    config.numInputs = std::clamp(numInputs, 0, 32);
    config.numOutputs = std::clamp(numOutputs, 0, 32);
    config.numParams = std::clamp(numParams, 0, 64);
    config.numPrograms = numPrograms;
    config.flags = flags;
}

void __cdecl QxTestRecorder_SetEntryFails(int32_t fails)
{
    RecorderState::Instance().GetConfig().entryFails = fails != 0;
}

void __cdecl QxTestRecorder_SetFill(float level)
{
    RecorderState::Instance().GetConfig().fill = level;
}

int32_t __cdecl QxTestRecorder_SetAnswer(int32_t opcode, intptr_t answer)
{
    if (opcode < 0 || opcode >= 128)
        return 0;
    RecorderState::Config& config = RecorderState::Instance().GetConfig();
    config.hasAnswer[opcode] = true;
    config.answer[opcode] = answer;
    return 1;
}

int32_t __cdecl QxTestRecorder_AddHostCall(int32_t when, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                           float opt)
{
    return RecorderState::Instance().AddHostCall({when, opcode, index, value, ptr, opt}) ? 1 : 0;
}

int32_t __cdecl QxTestRecorder_GetLog(QxRecorderEntry* entries, int32_t capacity)
{
    return RecorderState::Instance().CopyLog(entries, capacity);
}

int32_t __cdecl QxTestRecorder_GetProcessCount(int32_t which)
{
    return RecorderState::Instance().ProcessCount(which);
}

AEffect* __cdecl QxTestRecorder_GetLastEffect(void)
{
    return RecorderState::Instance().GetLastEffect();
}

}  // extern "C"
