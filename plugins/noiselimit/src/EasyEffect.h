#pragma once
// The reusable base of KX plug-ins: a VST 2 effect whose audio runs on the card's DSP. It keeps a
// table-driven parameter set in real units (which is what crosses setParameter, getParameter and
// automation: the KX host relies on it), programs as rows of parameter values, and the DSP code
// record the host reads through AEffect::user. Concrete plug-ins fill names, tables and record in
// SetupEffect and write registers from setParameter.
//
// Created by the library's entry function, deleted by effClose; all calls come on the host's UI
// thread. The effect owns the record's two arrays, its program name copies and its editor.
#include <KxMicrocode.h>

#include "AudioEffectX.h"
#include "DspController.h"
#include "EasyParamInfo.h"

class CEasyEditor;

// The vendor request that reads a register's live value from the card.
constexpr VstInt32 kKxReadRegisterOpcode = VstInt32(0x80000002u);

class CEasyEffect : public AudioEffectX
{
public:
    CEasyEffect(audioMasterCallback host, VstInt32 numParams, VstInt32 numPrograms);
    ~CEasyEffect() override;

    void open() override;
    void close() override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setProgram(VstInt32 program) override;
    VstInt32 getProgram() override { return m_nCurProgram; }
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* name) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;

    virtual float NormalizedToReal(VstInt32 index, float x);
    virtual float RealToNormalized(VstInt32 index, float v);
    virtual float RealToDisplay(VstInt32 index, float v);
    // text holds kVstAnswerSize bytes.
    virtual void GetDisplayText(VstInt32 index, float v, char* text);
    virtual void ApplyParameters(const float* values);
    virtual void SetupEffect() {}
    // The register's current value on the card, asked of the host; 0 without a host.
    virtual VstIntPtr ReadDeviceRegister(uint16_t registerId);

    // Writes value into the first register of the record whose id matches: 0, or -1 when none
    // matches or the record has no register array.
    int SetMicrocodeRegister(uint16_t registerId, int32_t value);

    KxMicrocode* GetMicrocode() { return &m_Microcode; }
    bool IsOpened() const { return m_bOpened; }
    VstInt32 GetNumParams() const { return m_nParams; }
    const float* GetParamValues() const { return m_pParamValues; }
    // Null when the program has no values.
    const float* GetProgramValues(VstInt32 program) const;

protected:
    bool ParamInRange(VstInt32 index) const { return index >= 0 && index < m_nParams; }
    const EasyParamInfo* ParamInfo(VstInt32 index) const;
    void SetEffectName(const char* name);
    // Keeps bounded copies of the names (the host may rename programs) and borrows the values:
    // numPrograms x numParams floats, program-major, constant for the library's lifetime.
    void SetPrograms(const char* const* names, const float* values);
    // Tells an open editor a parameter's new value, normalized.
    void ShowInEditor(VstInt32 index, float value);
    CEasyEditor* EasyEditor() const { return m_pEditor; }
    void SetEasyEditor(CEasyEditor* editor);

    char m_szEffectName[33];
    CEasyEditor* m_pEditor = nullptr;                   // the SDK's editor, seen as ours
    const EasyParamInfo* m_pParamInfo = nullptr;        // constant table of the plug-in
    char (*m_pProgramNames)[kVstMaxProgNameLen] = nullptr; // owned, numPrograms entries
    const float* m_pProgramValues = nullptr;            // constant table of the plug-in
    KxMicrocode m_Microcode;                            // code and info arrays owned
    CDspController* m_pDspController = nullptr;         // owned
    float* m_pParamValues = nullptr;                    // owned, numParams real values
    VstInt32 m_nParams;
    VstInt32 m_nPrograms;
    VstInt32 m_nCurProgram = -1;
    bool m_bOpened = false;
};
