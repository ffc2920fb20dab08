#pragma once
// The settings of a process, kept in "Veltaphon.ini" in the user's local application-data
// folder under "Mirvok QX47\Veltaphon", with a default copy in the program's "data" folder for
// the first start. The one instance is CSettingConfig::m_ConfigData; the programs read and
// write its members directly, on the UI thread only (no lock).
//
// The compact build keeps its folder under "Mirvok QX47\QX47Simplified" but never reads or
// writes a file: every setting takes its fixed default.
#include <QxMfc.h>
#include <memory>
#include "SonaferExport.h"

class SONAFER_API CConfigData
{
public:
    enum { SHORTCUT_RECORDS = 100, BKIMAGE_PATH_CHARS = 260 };

    // Settles the paths and loads the settings (see LoadConfigInfo): the user's file, or the
    // default copy when there is no user file, or the values of a first start when neither gives
    // settings. A user file that cannot be read as settings at all is first moved aside (renamed
    // "Veltaphon.ini.bad", or ".bad2" and on when that name is taken), so no save replaces it.
    CConfigData();
    CConfigData(const CConfigData&) = default;
    CConfigData& operator=(const CConfigData&) = default;
    ~CConfigData();

    // Reads every setting from the file (the read path when pszPath is null), key by key.
    // Missing keys take their defaults; a key whose value is no integer of the setting's range (a
    // switch other than 0 or 1, a DSP type other than 1 to 3, a negative panel width, a text that
    // is no number) takes its default too, that key alone, and goes on pBadKeys as "key=value";
    // a missing or damaged structure entry leaves its member unchanged (a font without a
    // terminated face name goes on pBadKeys as well). Window sizes and positions are then
    // fitted to the primary screen. FALSE, with every setting as it was, only for a file that
    // cannot be read as settings at all (it cannot be opened, or holds none of the sections).
    BOOL LoadConfigInfo(LPCWSTR pszPath = NULL, CStringArray* pBadKeys = NULL);
    // Writes every setting to the file. With pszPath null it writes the user's ini, which from
    // then on is also the file that loads read; when that file was read before, only the
    // settings that changed since are written, so a value in it that loading could not take
    // stays as the user left it.
    void SaveConfingInfo(LPCWSTR pszPath = NULL);
    LPCWSTR GetIniFilePath() const { return m_strIniPath; }
    LPCWSTR GetReadFilePath() const { return m_strReadPath; }

    // Makes window sizes and positions usable on a screen of cx by cy pixels.
    void FitWindowsToScreen(int cx, int cy);

    // [OperateHabitSetting], [SystemSetting] switches
    int m_TrayBtnClose = 0;
    int m_StartToTray = 0;
    int m_OpenRecentPrj = 0;
    int m_WinTopMost = 0;
    int m_PluginUITopMost = 0;
    int m_SwitchToPlugin = 0;
    int m_SwitchSoftAfterStart = 0;
    int m_DrawGridFlag = 0;
    // [OutlookSetting] backgrounds, ARGB
    int m_ColorBK = 0;
    int m_ColorBK2 = 0;
    int m_PanelBk = 0;
    int m_PanelBk2 = 0;
    int m_ToolBarBK = 0;
    int m_ToolBarBK2 = 0;
    int m_StateBarBk = 0;
    int m_StateBarBk2 = 0;
    // [ColorSetting], COLORREF
    int m_ColorPlugTop = 0;
    int m_ColorPlugMain = 0;
    int m_ColorPlugTriangle = 0;   // read from "ColorPlugMain" too, never written on its own
    int m_ColorNoLinkChannel = 0;
    int m_ColorLinkChannel = 0;
    int m_ColorMouseOnChannel = 0;
    int m_ColorPlugFont = 0;
    int m_ColorPlugTipsFont = 0;
    int m_ColorPlugNumFont = 0;
    int m_ColorDrawingLine = 0;
    int m_ColorDrewLine = 0;
    int m_ColorSelectLine = 0;
    int m_ColorSelectPlug = 0;
    int m_ColorPlugMute = 0;
    int m_ColorPlugSideRoad = 0;
    int m_ColorPlugDisConnect = 0;
    int m_ColorPlugSideMute = 0;
    // [OutlookSetting] COLORREF
    int m_ColorGrid = 0;
    int m_ColorResCount = 0;
    int m_ColorResCountConnect = 0;
    // [PathSetting]
    int m_PathType = 0;
    int m_nDrawLineMode = 0;       // not stored; the graph editors' line-drawing mode
    int m_MaxDrawLineNum = 0;
    // [PluginSetting]
    int m_PluginTransparency = 0;
    int m_ShowLeftSpectrum = 0;
    int m_ShowRightSpectrum = 0;
    int m_SpectrumColor = 0;
    int m_nCompilerParam = 0;      // not stored; 20, copied by the DSP 501 compiler
    // [SystemSetting] window layout
    wchar_t m_BkImagePath[BKIMAGE_PATH_CHARS]{};
    int m_MainWidth = 0;
    int m_MainHeight = 0;
    int m_PanelWidth = 0;
    int m_MainPosX = 0;
    int m_MainPosY = 0;
    int m_MiniWidth = 0;
    int m_MiniHeight = 0;
    int m_MiniPosX = 0;
    int m_MiniPosY = 0;
    int m_IsMiniWindow = 0;
    // [ToolBarSetting] button switches, in the order of the file
    int m_NewPrj = 0;
    int m_OpenPrj = 0;
    int m_SavePrj = 0;
    int m_SaveAsPrj = 0;
    int m_Undo = 0;
    int m_Redo = 0;
    int m_LeftAlign = 0;
    int m_TopAlign = 0;
    int m_LevelEQ = 0;
    int m_VerEQ = 0;
    int m_BKGrid = 0;
    int m_AutoAlign = 0;
    int m_ZoomIn = 0;
    int m_ZoomOut = 0;
    int m_ViewNormal = 0;
    int m_AllObj = 0;
    int m_ViewMid = 0;
    int m_Hand = 0;
    int m_Del = 0;
    int m_SideRoad = 0;
    int m_NoSideRoad = 0;
    int m_Disconnect = 0;
    int m_Reconnect = 0;
    int m_MinSelect = 0;
    int m_MaxSelect = 0;
    int m_Mute = 0;
    int m_Respeak = 0;
    int m_Adjust = 0;
    int m_DwonLoadEffect = 0;
    int m_AddText = 0;
    int m_ASIOSetup = 0;
    int m_bShortcutEnable = 0;     // not stored; 1 whenever the object is constructed
    // [ShortcutSetting]: Count records of the rack's accelerator table, keys "0", "1", ...
    int m_Count = 0;
    ACCEL m_ShortcutRecords[SHORTCUT_RECORDS]{};
    // [OperateHabitSetting], [NetworkSetting]
    int m_AutoAssociateExtension = 0;
    int m_AutoRecMsg = 0;
    int m_MsgID = 0;
    // [TextBoxSetting]
    LOGFONTW m_LogFont{};
    int m_TextColor = 0;
    int m_ShowEffectListFirst = 0;
    // [SystemSetting]
    int m_EffPlgVer = 0;
    int m_nOSVersion = 0;          // not stored; the Windows version code at construction
    int m_DefualtDspType = 0;
    int m_ShowResCount = 0;
    int m_ShowDO8Only = 0;
    int m_LastShowDO8 = 0;
    int m_DO8TopMost = 0;
    int m_DO8PosX = 0;
    int m_DO8PosY = 0;
    int m_LastShowVSTMX6 = 0;
    int m_VstDO6PosX = 0;
    int m_VstDO6PosY = 0;
    int m_ShowRackUIType = 0;

protected:
    // Builds the object on the given local application-data and program folders instead of
    // the user's and the running program's (for tests, which must not touch the user's files).
    CConfigData(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder);

private:
    void Construct(const CString& strLocalAppData, const CString& strProgramFolder);
    void SettlePaths(const CString& strLocalAppData, const CString& strProgramFolder);
    void SetFirstStartValues();
    void ReadShortcuts(LPCWSTR pszFile);
    void ReadFrom(LPCWSTR pszFile, CStringArray* pBadKeys);
    void RememberUserFile();
    void WriteShortcuts(LPCWSTR pszFile) const;

    CString m_strIniPath;          // the user's ini; the default copy when no user folder
    CString m_strReadPath;         // the file that LoadConfigInfo(NULL) reads
    // The settings as the user's ini gave them when it was last read or written; a save to that
    // file writes what differs from them. Never changed once made, so copies share it.
    std::shared_ptr<const CConfigData> m_pUserFileValues;
};

static_assert(sizeof(ACCEL) == 6, "a shortcut record is 6 bytes");
static_assert(sizeof(LOGFONTW) == 92, "the stored font record is 92 bytes");
