#pragma once
// The common face of the compact program's two simplified effect engines: the KX engine
// (CKXEffector, effects on the card's DSP) and the VST engine (CVSTEffector, plug-ins on the PC).
// An engine opens one of four ready-made mode projects in the hidden rack frame, finds the few
// effects the compact dialog controls and turns the dialog's simple values into parameter writes
// and state flags on them.
//
// The slot order of the virtual operations is fixed (the dialog and the store call through it);
// the two engines add no virtual operation.
// Threads: UI thread only.
#include <windows.h>

class IEffector
{
public:
    enum
    {
        SLOT_COUNT = 12,
        CAPTURED_PARAMS = 150,
        MODE_COUNT = 4,
        CHANNEL_COUNT = 4,
        PARAM_TYPE_COUNT = 10,
    };
    // Modes of the mode projects.
    enum { MODE_NONE = -1, MODE_MUSIC = 0, MODE_SING = 1, MODE_MC = 2, MODE_CHAT = 3 };
    // Channels of SetVolume / SetMute.
    enum { CHANNEL_LISTEN = 0, CHANNEL_MUSIC = 1, CHANNEL_REC = 2, CHANNEL_MIC = 3 };

    virtual ~IEffector() {}
    virtual int IsVST() = 0;
    // Mode 1 and an existing file: the sing project becomes that path, 1; else 0.
    virtual int SetSingProject(int nMode, LPCWSTR pszPath) = 0;
    // 1 when the mode project was opened and its effects bound; pszPath counts for mode 1 only.
    virtual int LoadMode(int nMode, LPCWSTR pszPath) = 0;
    virtual LPCWSTR GetProjectPath() = 0;
    virtual LPCWSTR GetModeName() = 0;
    virtual int GetMode() = 0;
    // Puts the mode's effects (not the four gains) back as the project loaded them; 1.
    virtual int RestoreParams() = 0;
    virtual int SetBypassEffect(BOOL bOn) = 0;
    virtual int IsEffectActive() = 0;
    virtual int GetBypassEffect() = 0;
    virtual int HasVolumeChannels() = 0;
    // Value 0..100.
    virtual int SetVolume(int nChannel, int nValue) = 0;
    // 0..100, -1 when the channel's effect is missing.
    virtual int GetVolume(int nChannel) = 0;
    virtual int SetMute(int nChannel, BOOL bMute) = 0;
    virtual int GetMute(int nChannel) = 0;
    virtual int HasDucking() = 0;
    virtual int SetDucking(BOOL bOn) = 0;
    virtual int IsParamActive(int nType) = 0;
    // Value 0..1 as the dialog's controls give it.
    virtual int SetEffectParam(int nType, float fValue) = 0;
    virtual int GetEffectParam(int nType, float* pValue) = 0;
    virtual int SetHearMyself(BOOL bOn) = 0;
    virtual int GetHearMyself() = 0;
    virtual int IsHearMyselfAvailable() = 0;
    virtual int SetVocalCut(BOOL bOn) = 0;
    virtual int GetVocalCut() = 0;
    virtual int IsVocalCutAvailable() = 0;
    virtual int SetStereoMix(BOOL bOn) = 0;
    virtual int GetStereoMix() = 0;
    virtual int IsStereoMixAvailable() = 0;
};
