#pragma once
// Vets KX effects for the DSP 501 as they load (format 0 and 1 records).
#include "PrecompilerBase.h"

class C501Precompiler : public CPrecompilerBase
{
public:
    int OnPluginLoaded(CSmpEffect* pEffect) override;
    int PrecompileAll() override;

protected:
    int ConstantRows() const override;
    int IoEntries() const override;
    uint16_t MicRoutingYOperand() const override { return 0x71; } // constant row 14
};
