/*
 * Scales two channels by a factor read from the one parameter, in single or double precision, and
 * adds programs and an editor when QX_TEST_GAIN_EDITOR is defined.
 */
#include "GainEffect.h"

#include "QxTestGain.h"

#include <cstdio>

namespace {
const TestEffect::ParamInfo kParams[] = {{"Gain", "x", 0.5f}};
#ifdef QX_TEST_GAIN_EDITOR
// Two of the programs have no name, as some plug-ins ship them.
const TestEffect::ProgramInfo kPrograms[] = {{"Unity", 0.5f}, {"", 0.25f}, {"Double", 1.0f}, {"", 0.0f}};
#endif
}

GainEffect::GainEffect(audioMasterCallback host)
    : TestEffect(host, QX_TEST_GAIN_UNIQUE_ID, "QxTestGain", 2, 2, kParams, 1)
{
    // Or-ed in, so flags set by the base constructor stay.
    m_effect.flags |= effFlagsCanDoubleReplacing;
#ifdef QX_TEST_GAIN_EDITOR
    SetPrograms(kPrograms, sizeof(kPrograms) / sizeof(kPrograms[0]));
    EnableEditor(0, QX_TEST_GAIN_EDITOR_WIDTH, QX_TEST_GAIN_EDITOR_HEIGHT);
#endif
}

void GainEffect::Render(float** inputs, float** outputs, VstInt32 frames)
{
    // Read once, so a parameter change during the block waits for the next one and both channels
    // get the same factor.
    const float g = Factor();
    for (VstInt32 c = 0; c < m_effect.numOutputs; ++c)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[c][i] = inputs[c][i] * g;
}

void GainEffect::RenderDouble(double** inputs, double** outputs, VstInt32 frames)
{
    const double g = Factor();
    for (VstInt32 c = 0; c < m_effect.numOutputs; ++c)
        for (VstInt32 i = 0; i < frames; ++i)
            outputs[c][i] = inputs[c][i] * g;
}

void GainEffect::FormatParameter(VstInt32, char* text)
{
    // Factors from 0 to 2 need five characters, such as 1.000, so they fit the 8 bytes with the
    // terminator.
    std::snprintf(text, 8, "%.3f", Factor());
}

extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return TestEffect::Create<GainEffect>(host);
}
