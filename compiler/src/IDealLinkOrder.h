#pragma once
// Computes the processing order of the hardware graph into the DspContext's order list.
#include <Sonafer.h>

class IDealLinkOrder
{
public:
    virtual ~IDealLinkOrder() {}
    // 0 when the context or its plug-in list is missing; else binds them and empties the order.
    virtual int Attach(DspContext* pContext) = 0;
    virtual int BuildOrder() = 0;
    virtual CSmPluginList* GetOrderList() = 0;
};
