#pragma once
// The noise gate: three parameters (gate level, rise time, fade time), one program, two inputs and
// two outputs, no audio on the PC. Each parameter change writes its converted value into one
// register of the DSP code record; the host's automation path carries it to the card.
#include "EasyEffect.h"

class CNoiseLimitEffect : public CEasyEffect
{
public:
    enum Param
    {
        kGate = 0,
        kRise,
        kFade,
        kNumParams
    };
    static const VstInt32 kNumPrograms = 1;

    // The effect with its record built and its editor set, or null when something could not be
    // made. The caller (the entry function, or a test) owns it until it hands it to a host.
    static CNoiseLimitEffect* Create(audioMasterCallback host);

    void setParameter(VstInt32 index, float value) override;
    void GetDisplayText(VstInt32 index, float v, char* text) override;
    void ApplyParameters(const float* values) override;
    void SetupEffect() override;
    // Builds the code record; false when its arrays could not be allocated.
    virtual bool BuildMicrocode();

    // The 32-bit register value a parameter's real value gives (what setParameter writes).
    static int32_t RegisterValue(VstInt32 index, float value);
    static uint16_t RegisterId(VstInt32 index);

private:
    explicit CNoiseLimitEffect(audioMasterCallback host);
    bool m_bBuilt = false;
};
