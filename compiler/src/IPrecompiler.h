#pragma once
// Vets KX effects as the engine loads and unloads them, and patches their routing operands.
#include <Sonafer.h>

class IConfigContext;

class IPrecompiler
{
public:
    virtual ~IPrecompiler() {}
    // Keeps the context; the configuration is only looked at, not kept.
    virtual int Attach(DspContext* pContext, IConfigContext* pConfig) = 0;
    virtual int OnPluginLoaded(CSmpEffect* pEffect) = 0;
    virtual int OnPinsCreated(CSmpEffect* pEffect) = 0;
    virtual int OnPluginUnloaded(CSmpEffect* pEffect) = 0;
    virtual int Reserved(int) { return 1; } // no caller
    virtual int PrecompileAll() = 0;
};
