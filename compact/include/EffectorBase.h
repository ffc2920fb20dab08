#pragma once
// The behaviour the KX and the VST engine share, driven by a description of the side: which
// parameters each control writes and how values convert. The two engines add their binding of
// the graph (LoadMode) and their mutes, which differ in kind, not only in numbers.
//
// Threads: UI thread. Ownership: owns its slots; the shell and the timer window are borrowed.
#include "EffectorSlots.h"
#include "IEffector.h"

// A switch parameter: the value it takes when the switch is on, and when it is off.
struct SSwitchParam
{
    int nIndex;
    float fOn;
    float fOff;
};

// What differs between the two sides in numbers only.
struct SEffectorSide
{
    int bVST;
    int nEngine;                  // the rack engine whose graph is bound
    LPCWSTR pszDefFolder;         // "KXDef" / "VSTDef"
    LPCWSTR pszExtension;         // ".hpj" / ".spj"
    const SEffectParamRow* pParams;
    float fVolumeScale;           // parameter 0 of a gain = volume / scale
    int bBypassNeedsActive;       // KX: only while the effect chain is active; VST: any mode but music
    int nBypassWrites;
    SSwitchParam Bypass[2];       // slot 0
    int nHearIndex[2];            // slot 0: both 1.0 when on
    int nStereoIndex;             // slot 0: 1.0 when on
    SSwitchParam VocalCut;        // slot 6
    int bAvailableNeedsConnected; // availability also refuses a disconnected node
};

class CEffectorBase : public IEffector
{
public:
    enum { TIMER_KX_RELINK = 17223, TIMER_KX_RELINK_MS = 100 };
    // The slot of each channel's gain (0 monitor, 1 music, 2 recording, 3 microphone).
    static const int kChannelSlots[CHANNEL_COUNT];

    int IsVST() override { return m_Side.bVST; }
    int SetSingProject(int nMode, LPCWSTR pszPath) override { return m_Slots.SetSingProject(nMode, pszPath); }
    LPCWSTR GetProjectPath() override { return m_Slots.m_strProjectPath; }
    LPCWSTR GetModeName() override { return m_Slots.m_strModeName; }
    int GetMode() override { return m_Slots.m_nMode; }
    int RestoreParams() override;
    int SetBypassEffect(BOOL bOn) override;
    int IsEffectActive() override { return m_Slots.IsEffectActive() ? 1 : 0; }
    int GetBypassEffect() override;
    int HasVolumeChannels() override;
    int SetVolume(int nChannel, int nValue) override;
    int GetVolume(int nChannel) override;
    int HasDucking() override { return m_Slots.IsBound(7) ? 1 : 0; }
    int SetDucking(BOOL bOn) override;
    int IsParamActive(int nType) override { return m_Slots.IsParamActive(m_Side.pParams, nType); }
    int SetEffectParam(int nType, float fValue) override;
    int GetEffectParam(int nType, float* pValue) override { return m_Slots.GetEffectParam(m_Side.pParams, nType, pValue); }
    int SetHearMyself(BOOL bOn) override;
    int GetHearMyself() override;
    int IsHearMyselfAvailable() override { return IsAvailable(0); }
    int SetVocalCut(BOOL bOn) override;
    int GetVocalCut() override;
    int IsVocalCutAvailable() override { return IsAvailable(6); }
    int SetStereoMix(BOOL bOn) override;
    int GetStereoMix() override;
    int IsStereoMixAvailable() override { return m_Slots.IsClean(0) ? 1 : 0; }

    // For the tests and the panes: the node bound to a slot, or null.
    CSmpEffect* GetSlot(int nSlot) const { return m_Slots.Node(nSlot); }

protected:
    // hTimerWnd: the window whose relink timer each change re-arms (KX side), or null.
    CEffectorBase(const SEffectorSide& side, ICplShell* pShell, HWND hTimerWnd);

    // A change was written: the KX side re-arms the relink timer, so a burst of changes causes
    // one transfer after the last.
    int Changed(int bWritten);
    int SetSwitch(int nSlot, const SSwitchParam& param, BOOL bOn);
    int IsAvailable(int nSlot) const;
    // The mute flag of a channel's gain node.
    int SetMuteFlag(int nChannel, BOOL bMute);
    int GetMuteFlag(int nChannel) const;

    CEffectorSlots m_Slots;
    const SEffectorSide& m_Side;

private:
    HWND m_hTimerWnd;
};
