// A VST 2 test plug-in of the compact program's tests that only keeps parameters: each library
// is built under one unique ID with one parameter count (CPL_PLUGIN_ID, CPL_PLUGIN_PARAMS,
// CPL_PLUGIN_NAME), so a test graph can hold the plug-ins the simplified engine binds. Each load
// makes its own instance; parameters start at 0 and pass through as set. Audio passes through.
// getParameter and setParameter with an index outside the count are counted, not served.
#include <string.h>
#include <windows.h>
#include <Vst2Interface.h>

#include "CplParamPluginControl.h"

namespace
{
struct SInstance
{
    AEffect effect;
    float params[CPL_PLUGIN_PARAMS];
};

volatile long g_nOutOfRange = 0;

SInstance* Of(AEffect* e) { return reinterpret_cast<SInstance*>(e->object); }

bool InRange(VstInt32 index)
{
    if (index >= 0 && index < CPL_PLUGIN_PARAMS)
        return true;
    InterlockedIncrement(&g_nOutOfRange);
    return false;
}

VstIntPtr VSTCALLBACK Dispatcher(AEffect* e, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
    case effClose:
        delete Of(e);
        return 1;
    case effGetEffectName:
    case effGetProductString:
        strcpy((char*)ptr, CPL_PLUGIN_NAME);
        return 1;
    case effGetVstVersion:
        return 2400;
    default:
        return 0;
    }
}

void VSTCALLBACK SetParameter(AEffect* e, VstInt32 index, float value)
{
    if (InRange(index))
        Of(e)->params[index] = value;
}

float VSTCALLBACK GetParameter(AEffect* e, VstInt32 index)
{
    return InRange(index) ? Of(e)->params[index] : 0.0f;
}

void VSTCALLBACK ProcessReplacing(AEffect*, float** inputs, float** outputs, VstInt32 frames)
{
    for (int c = 0; c < 2; ++c)
        memmove(outputs[c], inputs[c], sizeof(float) * (size_t)frames);
}
} // namespace

extern "C" __declspec(dllexport) AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    if (host == nullptr)
        return nullptr;
    SInstance* p = new SInstance();
    AEffect& e = p->effect;
    e.magic = kEffectMagic;
    e.dispatcher = Dispatcher;
    e.setParameter = SetParameter;
    e.getParameter = GetParameter;
    e.processReplacing = ProcessReplacing;
    e.numParams = CPL_PLUGIN_PARAMS;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.numPrograms = 1;
    e.flags = effFlagsCanReplacing;
    e.uniqueID = CPL_PLUGIN_ID;
    e.version = 1;
    e.object = p;
    return &e;
}

extern "C" __declspec(dllexport) int CplParam_GetOutOfRangeCalls()
{
    return (int)g_nOutOfRange;
}
