// The recording test plug-in (behaviour documented in QxTestRecorder.h): logs every call it
// receives and makes the host calls the test scheduled, through the module's RecorderState.
#pragma once

#include "RecorderState.h"
#include "TestEffect.h"

class RecorderEffect : public TestEffect {
public:
    explicit RecorderEffect(audioMasterCallback host);

    // What every exported entry function does; `entryName` is the name it is exported as.
    static AEffect* Enter(audioMasterCallback host, const char* entryName);

protected:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void Render(float** inputs, float** outputs, VstInt32 frames) override;
    void RenderDouble(double** inputs, double** outputs, VstInt32 frames) override;
    void SetParameter(VstInt32 index, float value) override;
    float GetParameter(VstInt32 index) override;
    void OnProcessCall(ProcessForm form) override;

private:
    // Makes, in order, the scheduled host calls of moment `when`, logging each.
    static void CallHostAt(audioMasterCallback host, int32_t when, AEffect* effect);
    static void CallHost(audioMasterCallback host, const RecorderState::HostCall& call, AEffect* effect);
    static const ParamInfo* ParamTable();

    audioMasterCallback m_host;
};
