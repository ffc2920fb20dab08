#pragma once
// Vets KX effects for the DSP 502 as they load: only format-1 records run on it; format-0
// effects already in the graph are cut out of it when the model becomes the 502.
#include "PrecompilerBase.h"

class C502Precompiler : public CPrecompilerBase
{
public:
    enum { WM_DEVICE_STATUS = WM_USER + 10, DS_LINKS_CUT = 10, DELAY_SEQUENCE_LINES = 5 };

    int OnPluginLoaded(CSmpEffect* pEffect) override;
    int PrecompileAll() override;

protected:
    int ConstantRows() const override;
    int IoEntries() const override;
    uint16_t MicRoutingYOperand() const override { return 0x79; } // constant row 15
    bool TakesImmediates() const override { return true; }
    void OnPinsBound(CSmpEffect* pEffect) override;
    void OnReleased(CSmpEffect* pEffect) override;

private:
    void CutOldFormatEffect(CSmpEffect* pEffect);
};
