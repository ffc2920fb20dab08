/*
 * Lets a test compare what the store sends as plain text. The constructor's three values fix the
 * side, mode and project path the store sees. The logged setters, one line each, go into m_Calls,
 * while sing projects go to a separate list. The capability queries answer 1 and the value getters
 * answer constants, so a value that was set cannot be read back through this engine.
 */
#pragma once
// An engine for the store's tests: answers from its fields and records, in order, every setter
// the store calls ("SetVolume 0 100", "SetEffectParam 3 0.25", "SetDucking 1", ...).
#include <string>
#include <vector>

#include "IEffector.h"

class CFakeEffector : public IEffector
{
public:
    CFakeEffector(int bVST, int nMode, std::wstring path) : m_bVST(bVST), m_nMode(nMode), m_strPath(std::move(path)) {}

    std::vector<std::string> m_Calls;
    std::vector<std::wstring> m_SingProjects;
    int m_bVST;
    int m_nMode;
    std::wstring m_strPath;

    int IsVST() override { return m_bVST; }
    // Builds a std::wstring from p, so p must not be null. The text is copied and the caller's
    // buffer need not outlive the call.
    int SetSingProject(int, LPCWSTR p) override { m_SingProjects.push_back(p); return 1; }
    int LoadMode(int, LPCWSTR) override { return 0; }
    // The pointer leads into m_strPath and holds only while that string is unchanged and the
    // engine lives.
    LPCWSTR GetProjectPath() override { return m_strPath.c_str(); }
    LPCWSTR GetModeName() override { return L""; }
    int GetMode() override { return m_nMode; }
    int RestoreParams() override { return 1; }
    int SetBypassEffect(BOOL b) override { return Log("SetBypassEffect", b); }
    int IsEffectActive() override { return 1; }
    int GetBypassEffect() override { return 0; }
    int HasVolumeChannels() override { return 1; }
    int SetVolume(int c, int v) override { return Log("SetVolume", c, v); }
    int GetVolume(int) override { return 0; }
    int SetMute(int c, BOOL b) override { return Log("SetMute", c, b); }
    int GetMute(int) override { return 0; }
    int HasDucking() override { return 1; }
    int SetDucking(BOOL b) override { return Log("SetDucking", b); }
    int IsParamActive(int) override { return 1; }
    int SetEffectParam(int t, float v) override
    {
        m_Calls.push_back("SetEffectParam " + std::to_string(t) + " " + Float(v));
        return 1;
    }
    int GetEffectParam(int, float*) override { return 0; }
    int SetHearMyself(BOOL b) override { return Log("SetHearMyself", b); }
    int GetHearMyself() override { return 0; }
    int IsHearMyselfAvailable() override { return 1; }
    int SetVocalCut(BOOL b) override { return Log("SetVocalCut", b); }
    int GetVocalCut() override { return 0; }
    int IsVocalCutAvailable() override { return 1; }
    int SetStereoMix(BOOL b) override { return Log("SetStereoMix", b); }
    int GetStereoMix() override { return 0; }
    int IsStereoMixAvailable() override { return 1; }

    // Keeps six significant digits: 0.3333333f gives "0.333333". Floats differing beyond that look
    // alike here, so exactness needs a check of the bytes.
    static std::string Float(float v)
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "%.6g", v);
        return sz;
    }

private:
    // BOOL is an int, so switches land here too and TRUE is logged as 1.
    int Log(const char* name, int a)
    {
        m_Calls.push_back(std::string(name) + " " + std::to_string(a));
        return 1;
    }
    int Log(const char* name, int a, int b)
    {
        m_Calls.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
        return 1;
    }
};
