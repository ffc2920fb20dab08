#include "ConfigData.h"
#include <KernelHandle.h>
#include <PathChecks.h>
#include <ProgramPath.h>
#include "WindowsVersion.h"
#include <shlobj.h>
#include <algorithm>
#include <memory>
#include <limits.h>
#include <wchar.h>
#include <StartMarks.h>

namespace
{
#ifdef QX47_COMPACT
const wchar_t USER_SUBFOLDER[] = L"\\QX47Simplified";
#else
const wchar_t USER_SUBFOLDER[] = L"\\Veltaphon";
#endif
const wchar_t COMPANY_FOLDER[] = L"\\Mirvok QX47";
const wchar_t INI_NAME[] = L"\\Veltaphon.ini";
const wchar_t DEFAULT_INI[] = L"\\data\\Veltaphon.ini";

const wchar_t OPERATE[] = L"OperateHabitSetting";
const wchar_t SYSTEM[] = L"SystemSetting";
const wchar_t COLOR[] = L"ColorSetting";
const wchar_t PATH[] = L"PathSetting";
const wchar_t PLUGIN[] = L"PluginSetting";
const wchar_t SHORTCUT[] = L"ShortcutSetting";
const wchar_t OUTLOOK[] = L"OutlookSetting";
const wchar_t TOOLBAR[] = L"ToolBarSetting";
const wchar_t NETWORK[] = L"NetworkSetting";
const wchar_t TEXTBOX[] = L"TextBoxSetting";

enum EntryKind { INT_ENTRY, BKIMAGE_ENTRY, SHORTCUT_ENTRIES, LOGFONT_ENTRY };

// One stored setting: where it lives, its default when the key is missing (the compact build's
// own default where it differs), its value on a first start without any settings file, and the
// values a file may give it.
struct ConfigEntry
{
    const wchar_t* pszSection;
    const wchar_t* pszKey;
    int CConfigData::*pMember;
    int nKeyDefault;
    int nNoFileValue;
    int nCompactDefault;
    EntryKind kind;
    int nMin;
    int nMax;
};

const int KEY_DEFAULT = INT_MIN;   // the compact build's default is the key default
const int MAX_PANEL_WIDTH = 32767; // a window coordinate

constexpr ConfigEntry Int(const wchar_t* s, const wchar_t* k, int CConfigData::*m, int def, int noFile,
                          int cpl = KEY_DEFAULT)
{
    return {s, k, m, def, noFile, cpl == KEY_DEFAULT ? def : cpl, INT_ENTRY, INT_MIN, INT_MAX};
}
constexpr ConfigEntry Ranged(ConfigEntry entry, int nMin, int nMax)
{
    entry.nMin = nMin;
    entry.nMax = nMax;
    return entry;
}
// An on/off setting: the program writes 0 or 1; a file's other integer is taken as it stands.
constexpr ConfigEntry Switch(const wchar_t* s, const wchar_t* k, int CConfigData::*m, int def, int noFile,
                             int cpl = KEY_DEFAULT)
{
    return Int(s, k, m, def, noFile, cpl);
}
constexpr ConfigEntry Same(const wchar_t* s, const wchar_t* k, int CConfigData::*m, int def)
{
    return Int(s, k, m, def, def);
}
constexpr ConfigEntry Special(const wchar_t* s, const wchar_t* k, EntryKind kind)
{
    return {s, k, nullptr, 0, 0, 0, kind, INT_MIN, INT_MAX};
}

using C = CConfigData;

// In the order in which a save writes them, which is the order a new file lists them.
const ConfigEntry ENTRIES[] = {
    Switch(OPERATE, L"TrayBtnClose", &C::m_TrayBtnClose, 0, 0),
    Switch(OPERATE, L"StartToTray", &C::m_StartToTray, 0, 0),
    Switch(OPERATE, L"OpenRecentPrj", &C::m_OpenRecentPrj, 1, 1, 0),
    Switch(OPERATE, L"AutoAssociateExtension", &C::m_AutoAssociateExtension, 1, 1),
    Switch(OPERATE, L"ShowEffectListFirst", &C::m_ShowEffectListFirst, 1, 1, 0),

    Switch(SYSTEM, L"WinTopMost", &C::m_WinTopMost, 0, 0),
    Switch(SYSTEM, L"SwitchSoftAfterStart", &C::m_SwitchSoftAfterStart, 0, 0),
    Switch(SYSTEM, L"PluginUITopMost", &C::m_PluginUITopMost, 0, 0),
    Switch(SYSTEM, L"SwitchToPlugin", &C::m_SwitchToPlugin, 1, 0, 0),
    Switch(SYSTEM, L"DrawGridFlag", &C::m_DrawGridFlag, 0, 0),
    Int(SYSTEM, L"EffPlgVer", &C::m_EffPlgVer, 0, 0, 5000),
    Ranged(Int(SYSTEM, L"DefualtDspType", &C::m_DefualtDspType, 1, 1), 1, 3), // the DSP types
    Switch(SYSTEM, L"ShowResCount", &C::m_ShowResCount, 1, 1),
    Switch(SYSTEM, L"ShowDO8Only", &C::m_ShowDO8Only, 0, 0),
    Switch(SYSTEM, L"LastShowDO8", &C::m_LastShowDO8, 0, 0),
    Switch(SYSTEM, L"DO8TopMost", &C::m_DO8TopMost, 0, 0),
    Int(SYSTEM, L"DO8PosX", &C::m_DO8PosX, 300, 0),
    Int(SYSTEM, L"DO8PosY", &C::m_DO8PosY, 100, 0),
    Switch(SYSTEM, L"LastShowVSTMX6", &C::m_LastShowVSTMX6, 0, 0),
    Int(SYSTEM, L"VstDO6PosX", &C::m_VstDO6PosX, 300, 0),
    Int(SYSTEM, L"VstDO6PosY", &C::m_VstDO6PosY, 100, 0),
    Int(SYSTEM, L"ShowRackUIType", &C::m_ShowRackUIType, 2, 0),
    Special(SYSTEM, L"BkImagePath", BKIMAGE_ENTRY),
    Int(SYSTEM, L"MainWidth", &C::m_MainWidth, 800, 1000),
    Int(SYSTEM, L"MainHeight", &C::m_MainHeight, 600, 700),
    Ranged(Int(SYSTEM, L"PanelWidth", &C::m_PanelWidth, 200, 200), 0, MAX_PANEL_WIDTH),
    Int(SYSTEM, L"MainPosX", &C::m_MainPosX, -1, 0),
    Int(SYSTEM, L"MainPosY", &C::m_MainPosY, -1, 0),
    Int(SYSTEM, L"MiniWidth", &C::m_MiniWidth, 220, 0),
    Int(SYSTEM, L"MiniHeight", &C::m_MiniHeight, 550, 0),
    Int(SYSTEM, L"MiniPosX", &C::m_MiniPosX, -1, 0),
    Int(SYSTEM, L"MiniPosY", &C::m_MiniPosY, -1, 0),
    Switch(SYSTEM, L"IsMiniWindow", &C::m_IsMiniWindow, 0, 0),

    Same(COLOR, L"ColorPlugTop", &C::m_ColorPlugTop, 11183380),
    Same(COLOR, L"ColorPlugMain", &C::m_ColorPlugMain, 8000029),
    Same(COLOR, L"ColorNoLinkChannel", &C::m_ColorNoLinkChannel, 8414336),
    Same(COLOR, L"ColorLinkChannel", &C::m_ColorLinkChannel, 16711680),
    Same(COLOR, L"ColorMouseOnChannel", &C::m_ColorMouseOnChannel, 1964777),
    Same(COLOR, L"ColorPlugFont", &C::m_ColorPlugFont, 0),
    Same(COLOR, L"ColorPlugTipsFont", &C::m_ColorPlugTipsFont, 16777215),
    Same(COLOR, L"ColorPlugNumFont", &C::m_ColorPlugNumFont, 65535),
    Same(COLOR, L"ColorDrawingLine", &C::m_ColorDrawingLine, 255),
    Same(COLOR, L"ColorDrewLine", &C::m_ColorDrewLine, 8000029),
    Same(COLOR, L"ColorSelectLine", &C::m_ColorSelectLine, 65535),
    Same(COLOR, L"ColorSelectPlug", &C::m_ColorSelectPlug, 255),
    Same(COLOR, L"ColorPlugMute", &C::m_ColorPlugMute, 9699219),
    Same(COLOR, L"ColorPlugSideRoad", &C::m_ColorPlugSideRoad, 6908756),
    Same(COLOR, L"ColorPlugDisConnect", &C::m_ColorPlugDisConnect, 2827147),
    Same(COLOR, L"ColorPlugSideMute", &C::m_ColorPlugSideMute, 16739219),

    Int(PATH, L"PathType", &C::m_PathType, 0, 0),
    Int(PATH, L"MaxDrawLineNum", &C::m_MaxDrawLineNum, 2, 2),

    Int(PLUGIN, L"PluginTransparency", &C::m_PluginTransparency, 0, 0),
    Switch(PLUGIN, L"ShowLeftSpectrum", &C::m_ShowLeftSpectrum, 1, 1, 0),
    Switch(PLUGIN, L"ShowRightSpectrum", &C::m_ShowRightSpectrum, 1, 1, 0),
    Same(PLUGIN, L"SpectrumColor", &C::m_SpectrumColor, 65280),

    Special(SHORTCUT, L"Count", SHORTCUT_ENTRIES),

    Same(OUTLOOK, L"ColorBK", &C::m_ColorBK, -2013265921),
    Same(OUTLOOK, L"ColorBK2", &C::m_ColorBK2, 1509949439),
    Same(OUTLOOK, L"PanelBk", &C::m_PanelBk, -1627389953),
    Same(OUTLOOK, L"PanelBk2", &C::m_PanelBk2, 1811939327),
    Same(OUTLOOK, L"ColorGrid", &C::m_ColorGrid, 8421504),
    Same(OUTLOOK, L"ColorResCount", &C::m_ColorResCount, 4605510),
    Same(OUTLOOK, L"ColorResCountConnect", &C::m_ColorResCountConnect, 25600),
    Same(OUTLOOK, L"ToolBarBK", &C::m_ToolBarBK, 1065386112),
    Same(OUTLOOK, L"ToolBarBK2", &C::m_ToolBarBK2, 1677721599),
    Same(OUTLOOK, L"StateBarBk", &C::m_StateBarBk, -1929379841),
    Same(OUTLOOK, L"StateBarBk2", &C::m_StateBarBk2, 905969663),

    Switch(TOOLBAR, L"NewPrj", &C::m_NewPrj, 1, 1),
    Switch(TOOLBAR, L"OpenPrj", &C::m_OpenPrj, 1, 1),
    Switch(TOOLBAR, L"SavePrj", &C::m_SavePrj, 1, 1),
    Switch(TOOLBAR, L"SaveAsPrj", &C::m_SaveAsPrj, 1, 1),
    Switch(TOOLBAR, L"Undo", &C::m_Undo, 1, 1),
    Switch(TOOLBAR, L"Redo", &C::m_Redo, 1, 1),
    Switch(TOOLBAR, L"LeftAlign", &C::m_LeftAlign, 0, 1),
    Switch(TOOLBAR, L"TopAlign", &C::m_TopAlign, 0, 1),
    Switch(TOOLBAR, L"LevelEQ", &C::m_LevelEQ, 0, 1),
    Switch(TOOLBAR, L"VerEQ", &C::m_VerEQ, 0, 1),
    Switch(TOOLBAR, L"BKGrid", &C::m_BKGrid, 1, 1),
    Switch(TOOLBAR, L"AutoAlign", &C::m_AutoAlign, 1, 1),
    Switch(TOOLBAR, L"ZoomIn", &C::m_ZoomIn, 1, 1),
    Switch(TOOLBAR, L"ZoomOut", &C::m_ZoomOut, 1, 1),
    Switch(TOOLBAR, L"ViewNormal", &C::m_ViewNormal, 1, 1),
    // Written as "Allobj"; the profile functions ignore letter case, so "AllObj" reads it.
    Switch(TOOLBAR, L"Allobj", &C::m_AllObj, 1, 1),
    Switch(TOOLBAR, L"ViewMid", &C::m_ViewMid, 1, 1),
    Switch(TOOLBAR, L"Hand", &C::m_Hand, 1, 1),
    Switch(TOOLBAR, L"Del", &C::m_Del, 1, 1),
    Switch(TOOLBAR, L"SideRoad", &C::m_SideRoad, 1, 1),
    Switch(TOOLBAR, L"NoSideRoad", &C::m_NoSideRoad, 1, 1),
    Switch(TOOLBAR, L"Disconnect", &C::m_Disconnect, 1, 1),
    Switch(TOOLBAR, L"Reconnect", &C::m_Reconnect, 1, 1),
    Switch(TOOLBAR, L"MinSelect", &C::m_MinSelect, 0, 1),
    Switch(TOOLBAR, L"MaxSelect", &C::m_MaxSelect, 0, 1),
    Switch(TOOLBAR, L"Mute", &C::m_Mute, 1, 1),
    Switch(TOOLBAR, L"Respeak", &C::m_Respeak, 1, 1),
    Switch(TOOLBAR, L"Adjust", &C::m_Adjust, 0, 0),
    Switch(TOOLBAR, L"DwonLoadEffect", &C::m_DwonLoadEffect, 0, 0),
    Switch(TOOLBAR, L"AddText", &C::m_AddText, 1, 1),
    Switch(TOOLBAR, L"ASIOSetup", &C::m_ASIOSetup, 0, 1),

    Switch(NETWORK, L"AutoRecMsg", &C::m_AutoRecMsg, 1, 0),
    Int(NETWORK, L"MsgID", &C::m_MsgID, 0, 0),

    Int(TEXTBOX, L"TextColor", &C::m_TextColor, 0, 0),
    Special(TEXTBOX, L"LogFont", LOGFONT_ENTRY),
};

const int DEFAULT_PLUG_COLOR = 8000029;

// The longest integer text a setting can hold, with room to tell a longer one apart.
const DWORD INT_TEXT_CHARS = 32;

// A decimal integer with an optional sign, as a save writes it (surrounding blanks allowed).
bool ParseInt(const wchar_t* pszText, long long& nValue)
{
    while (*pszText == L' ' || *pszText == L'\t')
        ++pszText;
    const bool bNegative = *pszText == L'-';
    if (*pszText == L'-' || *pszText == L'+')
        ++pszText;
    if (*pszText < L'0' || *pszText > L'9')
        return false;
    nValue = 0;
    for (; *pszText >= L'0' && *pszText <= L'9'; ++pszText)
        if ((nValue = nValue * 10 + (*pszText - L'0')) > (long long)INT_MAX + 1)
            return false;
    while (*pszText == L' ' || *pszText == L'\t')
        ++pszText;
    if (bNegative)
        nValue = -nValue;
    return *pszText == 0;
}

// The entry's value in the file: its default when the key is missing or empty, and also when
// its text is no integer of the entry's range, which then goes on the list of bad keys.
int ReadInt(const ConfigEntry& entry, LPCWSTR pszFile, CStringArray* pBadKeys)
{
#ifdef QX47_COMPACT
    return entry.nCompactDefault;
#endif
    wchar_t szText[INT_TEXT_CHARS] = {};
    const DWORD nChars = GetPrivateProfileStringW(entry.pszSection, entry.pszKey, L"", szText, INT_TEXT_CHARS, pszFile);
    if (nChars == 0)
        return entry.nKeyDefault;
    long long nValue = 0;
    if (nChars < INT_TEXT_CHARS - 1 && ParseInt(szText, nValue) && nValue >= entry.nMin && nValue <= entry.nMax)
        return (int)nValue;
    if (pBadKeys)
        pBadKeys->Add(CString(entry.pszKey) + L"=" + szText + (nChars >= INT_TEXT_CHARS - 1 ? L"..." : L""));
    return entry.nKeyDefault;
}

void WriteInt(LPCWSTR pszSection, LPCWSTR pszKey, int nValue, LPCWSTR pszFile)
{
    wchar_t szValue[16];
    wsprintfW(szValue, L"%d", nValue);
    WritePrivateProfileStringW(pszSection, pszKey, szValue, pszFile);
}

// A structure entry replaces the member only when it is present and undamaged.
template <class T>
bool ReadStruct(LPCWSTR pszSection, LPCWSTR pszKey, T& member, LPCWSTR pszFile)
{
    T value;
    if (!GetPrivateProfileStructW(pszSection, pszKey, &value, sizeof(T), pszFile))
        return false;
    member = value;
    return true;
}

#ifndef QX47_COMPACT
// The font's face name is used as a terminated text.
bool IsSoundFont(const LOGFONTW& font)
{
    return wmemchr(font.lfFaceName, 0, LF_FACESIZE) != nullptr;
}
#endif

#ifndef QX47_COMPACT
// The compact build reads no font.
void ReadFont(const ConfigEntry& entry, LOGFONTW& member, LPCWSTR pszFile, CStringArray* pBadKeys)
{
    LOGFONTW font = member;
    if (!ReadStruct(entry.pszSection, entry.pszKey, font, pszFile))
        return;
    if (IsSoundFont(font))
        member = font;
    else if (pBadKeys)
        pBadKeys->Add(entry.pszKey);
}
#endif

// Whether the entry's stored value differs between the two.
bool Differs(const CConfigData& a, const CConfigData& b, const ConfigEntry& entry)
{
    switch (entry.kind)
    {
    case INT_ENTRY:
        return a.*entry.pMember != b.*entry.pMember;
    case BKIMAGE_ENTRY:
        return wcsncmp(a.m_BkImagePath, b.m_BkImagePath, CConfigData::BKIMAGE_PATH_CHARS) != 0;
    case SHORTCUT_ENTRIES:
        return a.m_Count != b.m_Count ||
               memcmp(a.m_ShortcutRecords, b.m_ShortcutRecords,
                      sizeof(ACCEL) * std::clamp(a.m_Count, 0, (int)CConfigData::SHORTCUT_RECORDS)) != 0;
    case LOGFONT_ENTRY:
        return memcmp(&a.m_LogFont, &b.m_LogFont, sizeof(a.m_LogFont)) != 0;
    }
    return true;
}

// A settings file that cannot be read as one at all: it cannot be opened, or it holds bytes but
// none of the sections a save writes (a file of something else, or one ruined by a crash).
bool IsUnreadable(const CString& strPath)
{
    LARGE_INTEGER size = {};
    {
        const CKernelHandle hFile(CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
        if (!hFile.IsValid())
            return true;
        if (!GetFileSizeEx(hFile, &size))
            size.QuadPart = -1;
    }
    if (size.QuadPart == 0)
        return false;
    for (const wchar_t* pszSection : {OPERATE, SYSTEM, COLOR, PATH, PLUGIN, SHORTCUT, OUTLOOK, TOOLBAR, NETWORK, TEXTBOX})
    {
        wchar_t szFirst[4] = {};
        if (GetPrivateProfileSectionW(pszSection, szFirst, 4, strPath) > 0)
            return false;
    }
    return true;
}

// Moves the file out of the way under the first free name of "<name>.bad", "<name>.bad2", ...;
// false when it stays where it is.
bool SetAside(const CString& strPath)
{
    for (int n = 1; n <= 99; ++n)
    {
        CString strTarget = strPath + L".bad";
        if (n > 1)
            strTarget.AppendFormat(L"%d", n);
        if (MoveFileW(strPath, strTarget))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

CString GetLocalAppDataFolder()
{
    wchar_t szPath[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szPath)))
        return CString();
    return szPath;
}

// Centres a coordinate that lies outside [nLow, nHigh].
void Recentre(int& nPos, int nLow, int nHigh, int nCentre)
{
    if (nPos < nLow || nPos > nHigh)
        nPos = nCentre;
}
}

CConfigData::CConfigData()
{
    qx47::StartMark("SettingsStart");
    Construct(GetLocalAppDataFolder(), GetProgramFolder());
    qx47::StartMark("Settings");
}

CConfigData::CConfigData(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder)
{
    Construct(pszLocalAppData, pszProgramFolder);
}

CConfigData::~CConfigData() = default;

void CConfigData::Construct(const CString& strLocalAppData, const CString& strProgramFolder)
{
    // Members that no file sets keep these for the whole run.
    m_nDrawLineMode = 1;
    m_MaxDrawLineNum = 2;
    m_nCompilerParam = 20;
    m_MainWidth = 1000;
    m_MainHeight = 700;
    m_PanelWidth = 200;
    m_ColorResCount = 4605510;
    m_ColorResCountConnect = 25600;
    m_bShortcutEnable = 1;
    m_Count = 0;
    m_AutoAssociateExtension = 1;
    m_nOSVersion = GetWindowsVersionCode();

    SettlePaths(strLocalAppData, strProgramFolder);

    m_LogFont = LOGFONTW{};
    m_LogFont.lfHeight = 15;
    lstrcpynW(m_LogFont.lfFaceName, L"Arial", LF_FACESIZE);
    m_TextColor = 0;

    // A user file is read key by key, whatever single values it holds. One that cannot be read as
    // settings at all is moved aside, so that no save writes defaults over it, and the shipped
    // default copy (or a first start) takes its place.
    const CString strDefaultPath = strProgramFolder + DEFAULT_INI;
#ifdef QX47_COMPACT
    LoadConfigInfo(NULL);
    return;
#endif
    bool bUnreadableKept = false;
    if (m_strReadPath == m_strIniPath && PathExists(m_strIniPath) && IsUnreadable(m_strIniPath))
    {
        bUnreadableKept = !SetAside(m_strIniPath);
        m_strReadPath = strDefaultPath;
    }
    if (!(PathExists(m_strReadPath) && LoadConfigInfo(NULL)) &&
        !(m_strReadPath != strDefaultPath && PathExists(strDefaultPath) && LoadConfigInfo(strDefaultPath)))
        SetFirstStartValues();
    // A file that could not be moved (another program holds it) is taken to hold these values:
    // a save then adds only what the user changes, never the defaults.
    if (bUnreadableKept)
        RememberUserFile();
}

void CConfigData::SettlePaths(const CString& strLocalAppData, const CString& strProgramFolder)
{
    CString strDefaultPath = strProgramFolder + DEFAULT_INI;
    m_strIniPath.Empty();
    // Without a local application-data folder there is no user folder to make (and never one
    // at the root of the current drive).
    if (!strLocalAppData.IsEmpty())
    {
        CString strFolder = strLocalAppData + COMPANY_FOLDER;
        CreateDirectoryW(strFolder, NULL);
        strFolder += USER_SUBFOLDER;
        CreateDirectoryW(strFolder, NULL);
        if (FolderExists(strFolder))
            m_strIniPath = strFolder + INI_NAME;
    }
    m_strReadPath = PathExists(m_strIniPath) ? m_strIniPath : strDefaultPath;
    if (m_strIniPath.IsEmpty())
        m_strIniPath = strDefaultPath;
}

void CConfigData::SetFirstStartValues()
{
    for (const ConfigEntry& entry : ENTRIES)
        if (entry.kind == INT_ENTRY)
            this->*entry.pMember = entry.nNoFileValue;
    m_ColorPlugTriangle = DEFAULT_PLUG_COLOR;
    m_BkImagePath[0] = 0;
    m_Count = 0;
    memset(m_ShortcutRecords, 0, sizeof(m_ShortcutRecords));
}

BOOL CConfigData::LoadConfigInfo(LPCWSTR pszPath, CStringArray* pBadKeys)
{
    const CString strFile = pszPath ? pszPath : (LPCWSTR)m_strReadPath;
    // The compact build reads no file at all.
#ifndef QX47_COMPACT
    if (PathExists(strFile) && IsUnreadable(strFile))
        return FALSE;
#endif
    ReadFrom(strFile, pBadKeys);
    m_ColorPlugTriangle = m_ColorPlugMain;
    FitWindowsToScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
#ifndef QX47_COMPACT
    if (strFile.CompareNoCase(m_strIniPath) == 0)
        RememberUserFile();
#endif
    return TRUE;
}

void CConfigData::RememberUserFile()
{
    auto pValues = std::make_shared<CConfigData>(*this);
    pValues->m_pUserFileValues.reset();
    m_pUserFileValues = pValues;
}

void CConfigData::ReadFrom(LPCWSTR pszFile, CStringArray* pBadKeys)
{
    // The compact build reads no file at all: every entry takes its compact default.
    for (const ConfigEntry& entry : ENTRIES)
    {
        switch (entry.kind)
        {
        case INT_ENTRY:
            this->*entry.pMember = ReadInt(entry, pszFile, pBadKeys);
            break;
        case BKIMAGE_ENTRY:
            m_BkImagePath[0] = 0;
#ifndef QX47_COMPACT
            GetPrivateProfileStringW(entry.pszSection, entry.pszKey, L"", m_BkImagePath, BKIMAGE_PATH_CHARS, pszFile);
#endif
            break;
        case SHORTCUT_ENTRIES:
            m_Count = 0;
#ifndef QX47_COMPACT
            ReadShortcuts(pszFile);
#endif
            break;
        case LOGFONT_ENTRY:
#ifndef QX47_COMPACT
            ReadFont(entry, m_LogFont, pszFile, pBadKeys);
#endif
            break;
        }
    }
}

void CConfigData::ReadShortcuts(LPCWSTR pszFile)
{
    // The count comes from a file that the user may have picked (settings import): never let
    // it reach past the record table.
    m_Count = (int)GetPrivateProfileIntW(SHORTCUT, L"Count", 0, pszFile);
    m_Count = std::clamp(m_Count, 0, (int)SHORTCUT_RECORDS);
    for (int i = 0; i < m_Count; ++i)
    {
        wchar_t szKey[16];
        wsprintfW(szKey, L"%d", i);
        ReadStruct(SHORTCUT, szKey, m_ShortcutRecords[i], pszFile);
    }
}

void CConfigData::SaveConfingInfo(LPCWSTR pszPath)
{
#ifdef QX47_COMPACT
    return;
#endif
    LPCWSTR pszFile = pszPath ? pszPath : (LPCWSTR)m_strIniPath;
    // The user's own file gets only what changed since it was read: a value it holds that
    // loading could not take stays as the user left it, instead of being replaced by the
    // default that stood in for it. Any other file, or a user file that is gone, gets all.
    const CConfigData* pOnDisk = !pszPath && PathExists(m_strIniPath) ? m_pUserFileValues.get() : nullptr;
    for (const ConfigEntry& entry : ENTRIES)
    {
        if (pOnDisk && !Differs(*this, *pOnDisk, entry))
            continue;
        switch (entry.kind)
        {
        case INT_ENTRY:
            WriteInt(entry.pszSection, entry.pszKey, this->*entry.pMember, pszFile);
            break;
        case BKIMAGE_ENTRY:
            WritePrivateProfileStringW(entry.pszSection, entry.pszKey, m_BkImagePath, pszFile);
            break;
        case SHORTCUT_ENTRIES:
            WriteShortcuts(pszFile);
            break;
        case LOGFONT_ENTRY:
            WritePrivateProfileStructW(entry.pszSection, entry.pszKey, (LPVOID)&m_LogFont, sizeof(m_LogFont), pszFile);
            break;
        }
    }
    if (!pszPath)
    {
        m_strReadPath = m_strIniPath;
        RememberUserFile();
    }
}

void CConfigData::WriteShortcuts(LPCWSTR pszFile) const
{
    int nCount = std::clamp(m_Count, 0, (int)SHORTCUT_RECORDS);
    WriteInt(SHORTCUT, L"Count", nCount, pszFile);
    for (int i = 0; i < nCount; ++i)
    {
        wchar_t szKey[16];
        wsprintfW(szKey, L"%d", i);
        WritePrivateProfileStructW(SHORTCUT, szKey, (LPVOID)&m_ShortcutRecords[i], sizeof(ACCEL), pszFile);
    }
}

void CConfigData::FitWindowsToScreen(int cx, int cy)
{
    m_MainWidth = std::min(m_MainWidth, cx);
    m_MainHeight = std::min(m_MainHeight, cy);
    if (m_MainWidth <= 0)
        m_MainWidth = 800;
    if (m_MainHeight <= 0)
        m_MainHeight = 600;
    m_MiniWidth = std::max(std::min(m_MiniWidth, 600), 220);
    m_MiniHeight = std::max(m_MiniHeight, 500);
    if (m_MiniHeight > cy)
        m_MiniHeight = 500;
    Recentre(m_MiniPosX, -500, cx - 100, (cx - m_MiniWidth) / 2);
    Recentre(m_MiniPosY, -100, cy - 100, (cy - m_MiniHeight) / 2);
    Recentre(m_MainPosX, -700, cx - 200, (cx - m_MainWidth) / 2);
    Recentre(m_MainPosY, -500, cy - 200, (cy - m_MainHeight) / 2);
    Recentre(m_VstDO6PosX, -400, cx - 200, (cx - 500) / 2);
    Recentre(m_VstDO6PosY, -250, cy - 200, (cy - 350) / 2);
    Recentre(m_DO8PosX, -400, cx - 200, (cx - 500) / 2);
    Recentre(m_DO8PosY, -250, cy - 200, (cy - 350) / 2);
}
