#pragma once
// Compiles the hardware graph into the DspContext's lists and patches the compiled program
// for link, mute and bypass changes.
#include <Sonafer.h>

class IDealLinkOrder;
class IConfigContext;

class ICompiler
{
public:
    virtual ~ICompiler() {}
    virtual int Attach(DspContext* pContext, IDealLinkOrder* pLinkOrder, void* pReserved, IConfigContext* pConfig) = 0;
    virtual int LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b) = 0;
    virtual int Recompile(bool bFull, bool bPartial) = 0;
};
