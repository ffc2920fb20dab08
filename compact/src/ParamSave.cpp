/*
 * Keeps the user's settings in a private profile file and puts them back into an engine. Volumes
 * and mutes are shared by all projects and are also held in memory, while effect parameters and
 * switches are stored in a section named after the project's path. Load sets the file and comes
 * first; Attach then only records the engine's project and mode, whereas AttachAndApply also
 * writes the stored settings into the engine. The engine is borrowed and not deleted here.
 */
#include "ParamSave.h"
#include <PathChecks.h>

#include <shlwapi.h>

#include "IEffector.h"

namespace
{
const wchar_t kVolume[] = L"Volume";
const wchar_t kMute[] = L"Mute";
const wchar_t kFixEffPrjPath[] = L"FixEffPrjPath";
const wchar_t kCurTypeIsVST[] = L"curTypeIsVST";

bool ValidChannel(int nChannel) { return nChannel >= 0 && nChannel < CParamSave::CHANNEL_COUNT; }
} // namespace

// The array positions are the channel, type and switch numbers used by the callers. Reordering a
// table, or renaming a key, would detach the settings already in users' files.
const wchar_t* const CParamSave::kChannelKeys[CHANNEL_COUNT] = {L"Listen", L"Music", L"Rec", L"Mic"};
const wchar_t* const CParamSave::kParamKeys[PARAM_TYPE_COUNT] = {
    L"EffShanbi", L"EffBass", L"EffTreble", L"EffVol", L"EffReverb",
    L"EffPitch", L"EffScale", L"EffMajorKey", L"EffFemaleMale", L"EffHumanize"};
const wchar_t* const CParamSave::kSwitchKeys[SWITCH_COUNT] = {L"Shanbi", L"StereoMix", L"VocalCut", L"HearMyself",
                                                              L"BypassEffect"};

CParamSave::CParamSave() : m_pEngine(nullptr)
{
    for (int i = 0; i < CHANNEL_COUNT; ++i)
    {
        m_nVolume[i] = DEFAULT_VOLUME;
        m_nMute[i] = 0;
    }
}

CParamSave::~CParamSave() {}

int CParamSave::Load(LPCWSTR pszPath)
{
    if (pszPath == nullptr)
        return 0;
    CStringW folder = pszPath;
    const int nSlash = folder.ReverseFind(L'\\');
    // The folder must exist because the profile functions create a missing file but not its
    // folder. A rejected path leaves the former m_strFile in use.
    folder = nSlash >= 0 ? folder.Left(nSlash) : CStringW();
    if (!FolderExists(folder))
        return 0;
    m_strFile = pszPath;
    // A missing file is no failure: the values in memory stand, and the first save creates the
    // file.
    if (!FileExists(m_strFile))
        return 1;
    for (int i = 0; i < CHANNEL_COUNT; ++i)
    {
        m_nVolume[i] = (int)GetPrivateProfileIntW(kVolume, kChannelKeys[i], DEFAULT_VOLUME, m_strFile);
        m_nMute[i] = (int)GetPrivateProfileIntW(kMute, kChannelKeys[i], 0, m_strFile);
    }
    return 1;
}

void CParamSave::LoadSingProjects(IEffector* pKX, IEffector* pVST)
{
    const struct
    {
        const wchar_t* pszKey;
        IEffector* pEngine;
    } sides[] = {{L"VSTSing", pVST}, {L"kxSing", pKX}};
    for (const auto& side : sides)
    {
        wchar_t szPath[PATH_CHARS] = {0};
        GetPrivateProfileStringW(kFixEffPrjPath, side.pszKey, L"", szPath, PATH_CHARS, m_strFile);
        // A remembered project that has since been moved or deleted is skipped, so the engine
        // keeps the sing path it has.
        if (side.pEngine != nullptr && szPath[0] != 0 && FileExists(szPath))
            side.pEngine->SetSingProject(IEffector::MODE_SING, szPath);
    }
}

// Writes nothing into the engine. With null the section becomes empty, and later parameter and
// switch saves are dropped.
void CParamSave::Attach(IEffector* pEngine)
{
    m_pEngine = pEngine;
    m_strSection = pEngine != nullptr ? pEngine->GetProjectPath() : L"";
    SaveLastMode();
}

void CParamSave::AttachAndApply(IEffector* pEngine)
{
    // Detached first, so that if the project file is gone CanWriteSection fails and later changes
    // are not saved under the former project.
    m_pEngine = nullptr;
    if (pEngine == nullptr || !FileExists(pEngine->GetProjectPath()))
        return;
    m_pEngine = pEngine;
    // The section must be set before ApplyProjectSection, which reads from it.
    m_strSection = pEngine->GetProjectPath();
    ApplyVolumes();
    ApplyProjectSection();
    SaveLastMode();
}

void CParamSave::SaveLastMode()
{
    if (m_pEngine == nullptr || m_strFile.IsEmpty())
        return;
    const int nMode = m_pEngine->GetMode();
    if (nMode < 0 || nMode >= IEffector::MODE_COUNT)
        return;
    const bool bVST = m_pEngine->IsVST() != 0;
    // Only sing mode has a project path of its own to remember; LoadSingProjects reads it back
    // under the same keys. A KX engine in mode 1 writes kxSing, LastKX=1 and curTypeIsVST=0.
    if (nMode == IEffector::MODE_SING)
        WritePrivateProfileStringW(kFixEffPrjPath, bVST ? L"VSTSing" : L"kxSing", m_strSection, m_strFile);
    WriteInt(kFixEffPrjPath, bVST ? L"LastVST" : L"LastKX", nMode);
    WritePrivateProfileStringW(kFixEffPrjPath, kCurTypeIsVST, bVST ? L"1" : L"0", m_strFile);
}

// Takes the value first and the channel second, the reverse of the engine's SetVolume. The copy in
// memory is updated even when no file is set, so ApplyVolumes still sees it.
void CParamSave::SaveVolume(int nValue, int nChannel)
{
    if (!ValidChannel(nChannel))
        return;
    m_nVolume[nChannel] = nValue;
    WriteInt(kVolume, kChannelKeys[nChannel], nValue);
}

void CParamSave::SaveMute(int nValue, int nChannel)
{
    if (!ValidChannel(nChannel))
        return;
    m_nMute[nChannel] = nValue;
    WriteInt(kMute, kChannelKeys[nChannel], nValue);
}

void CParamSave::SaveEffectParam(float fValue, int nType)
{
    if (nType < 0 || nType >= PARAM_TYPE_COUNT || !CanWriteSection())
        return;
    // Stored as the float's raw bytes with a checksum, so it reads back bit for bit, without
    // rounding through decimal text.
    WritePrivateProfileStructW(m_strSection, kParamKeys[nType], &fValue, sizeof(fValue), m_strFile);
}

void CParamSave::SaveSwitch(int nSwitch, int nValue)
{
    if (CanWriteSection())
        WriteInt(m_strSection, kSwitchKeys[nSwitch], nValue);
}

// Works from memory alone, so an engine gets the default volumes even if nothing was ever saved.
void CParamSave::ApplyVolumes()
{
    if (m_pEngine == nullptr)
        return;
    for (int i = 0; i < CHANNEL_COUNT; ++i)
    {
        m_pEngine->SetVolume(i, m_nVolume[i]);
        m_pEngine->SetMute(i, m_nMute[i]);
    }
}

void CParamSave::ApplyProjectSection()
{
    if (!CanWriteSection())
        return;
    for (int nType = 0; nType < PARAM_TYPE_COUNT; ++nType)
    {
        float fValue = 0.0f;
        // A record of another size or with a wrong checksum is not read, and the effect keeps
        // its project value.
        if (GetPrivateProfileStructW(m_strSection, kParamKeys[nType], &fValue, sizeof(fValue), m_strFile))
            m_pEngine->SetEffectParam(nType, fValue);
    }
    for (int nSwitch = 0; nSwitch < SWITCH_COUNT; ++nSwitch)
        ApplySwitch(nSwitch);
}

void CParamSave::ApplySwitch(int nSwitch)
{
    // -1 stands for a missing key: the switch then stays as the project set it, instead of being
    // forced off.
    const int nValue = (int)GetPrivateProfileIntW(m_strSection, kSwitchKeys[nSwitch], -1, m_strFile);
    if (nValue == -1)
        return;
    switch (nSwitch)
    {
    case SW_SHANBI: m_pEngine->SetDucking(nValue); break;
    case SW_STEREO_MIX: m_pEngine->SetStereoMix(nValue); break;
    case SW_VOCAL_CUT: m_pEngine->SetVocalCut(nValue); break;
    case SW_HEAR_MYSELF: m_pEngine->SetHearMyself(nValue); break;
    case SW_BYPASS_EFFECT: m_pEngine->SetBypassEffect(nValue); break;
    default: break;
    }
}

void CParamSave::DeleteProjectSection()
{
    // A null key name removes the whole section. Volumes, mutes and last modes lie in other
    // sections and remain, and the engine's current values do not change.
    if (CanWriteSection())
        WritePrivateProfileStringW(m_strSection, nullptr, nullptr, m_strFile);
}

// -1 means that no choice has been saved yet, which callers can tell from 0 for KX.
int CParamSave::GetCurTypeIsVST() const
{
    return m_strFile.IsEmpty() ? -1 : (int)GetPrivateProfileIntW(kFixEffPrjPath, kCurTypeIsVST, -1, m_strFile);
}

// Falls back to 0, a valid mode number, so a mode never saved cannot be told from a saved mode 0.
int CParamSave::GetLastMode(BOOL bVST) const
{
    return m_strFile.IsEmpty() ? 0 : (int)GetPrivateProfileIntW(kFixEffPrjPath, bVST ? L"LastVST" : L"LastKX", 0, m_strFile);
}

int CParamSave::GetVolume(int nChannel) const { return ValidChannel(nChannel) ? m_nVolume[nChannel] : -1; }

int CParamSave::GetMute(int nChannel) const { return ValidChannel(nChannel) ? m_nMute[nChannel] : -1; }

void CParamSave::WriteInt(LPCWSTR pszSection, LPCWSTR pszKey, int nValue)
{
    if (m_strFile.IsEmpty())
        return;
    // The longest int, -2147483648, needs 12 characters with its terminator.
    wchar_t szValue[16];
    wsprintfW(szValue, L"%d", nValue);
    WritePrivateProfileStringW(pszSection, pszKey, szValue, m_strFile);
}

bool CParamSave::CanWriteSection() const
{
    return m_pEngine != nullptr && !m_strSection.IsEmpty() && !m_strFile.IsEmpty();
}
