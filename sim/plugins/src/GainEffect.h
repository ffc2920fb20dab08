// The gain test plug-in (behaviour documented in QxTestGain.h).
#pragma once

#include "TestEffect.h"

class GainEffect : public TestEffect {
public:
    explicit GainEffect(audioMasterCallback host);

protected:
    void Render(float** inputs, float** outputs, VstInt32 frames) override;
    void RenderDouble(double** inputs, double** outputs, VstInt32 frames) override;
    void FormatParameter(VstInt32 index, char* text) override;

private:
    // Both Render forms and the parameter display take their factor from here, so they agree: a
    // parameter value of 0.25 gives 0.5, half the input.
    float Factor() const { return 2.0f * ParameterValue(0); }
};
