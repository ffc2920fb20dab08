#pragma once
// The compact program's parameter store over "Param.ini" in its data folder: the four channel
// volumes and mutes, the side and mode last in use, the user's sing projects, and per mode
// project (the section named after the project's full path) the effect values and switches the
// user changed. It is bound to one engine at a time; every change is written at once through the
// Windows private-profile functions.
//
// Threads: UI thread. Ownership: created and deleted by the effector set; the bound engine is
// borrowed.
#include <QxMfc.h>

class IEffector;

class CParamSave
{
public:
    enum { CHANNEL_COUNT = 4, PARAM_TYPE_COUNT = 10, DEFAULT_VOLUME = 100, PATH_CHARS = 260 };
    // The switches of a project section, in the order they are applied.
    enum Switch { SW_SHANBI, SW_STEREO_MIX, SW_VOCAL_CUT, SW_HEAR_MYSELF, SW_BYPASS_EFFECT, SWITCH_COUNT };

    static const wchar_t* const kChannelKeys[CHANNEL_COUNT];
    static const wchar_t* const kParamKeys[PARAM_TYPE_COUNT];
    static const wchar_t* const kSwitchKeys[SWITCH_COUNT];

    CParamSave();
    virtual ~CParamSave();

    // 0 when the path's folder does not exist; else the path becomes the store's file, the
    // volumes and mutes are read when it exists, and the answer is 1.
    int Load(LPCWSTR pszPath);
    // Hands the stored sing projects that still exist to the engines' SetSingProject.
    void LoadSingProjects(IEffector* pKX, IEffector* pVST);
    // Binds the engine (section := its project) and records its mode; nothing is applied.
    void Attach(IEffector* pEngine);
    // Binds the engine when its project exists, then applies volumes, mutes and the project's
    // section and records its mode; an engine without an existing project is not bound.
    void AttachAndApply(IEffector* pEngine);
    void SaveLastMode();
    void SaveVolume(int nValue, int nChannel);
    void SaveMute(int nValue, int nChannel);
    void SaveEffectParam(float fValue, int nType);
    void SaveShanbi(int nValue) { SaveSwitch(SW_SHANBI, nValue); }
    void SaveStereoMix(int nValue) { SaveSwitch(SW_STEREO_MIX, nValue); }
    void SaveVocalCut(int nValue) { SaveSwitch(SW_VOCAL_CUT, nValue); }
    void SaveHearMyself(int nValue) { SaveSwitch(SW_HEAR_MYSELF, nValue); }
    void SaveBypassEffect(int nValue) { SaveSwitch(SW_BYPASS_EFFECT, nValue); }
    void ApplyVolumes();
    void ApplyProjectSection();
    // The restore button: the bound project's section goes, so the project's own values return.
    void DeleteProjectSection();

    // [FixEffPrjPath]: "curTypeIsVST" (-1 when missing), "LastKX" / "LastVST" (0 when missing).
    int GetCurTypeIsVST() const;
    int GetLastMode(BOOL bVST) const;
    int GetVolume(int nChannel) const;
    int GetMute(int nChannel) const;
    IEffector* GetBoundEngine() const { return m_pEngine; }
    LPCWSTR GetFile() const { return m_strFile; }
    LPCWSTR GetSection() const { return m_strSection; }

private:
    void SaveSwitch(int nSwitch, int nValue);
    void WriteInt(LPCWSTR pszSection, LPCWSTR pszKey, int nValue);
    void ApplySwitch(int nSwitch);
    bool CanWriteSection() const;

    CStringW m_strFile;
    CStringW m_strSection;
    IEffector* m_pEngine;
    int m_nVolume[CHANNEL_COUNT];
    int m_nMute[CHANNEL_COUNT];
};
