// The settings object: where its file lives, the two default sets, the stored sections and
// keys, the structure entries, the screen fitting and the round trip. Built twice: against the
// full library, and as CplConfigDataTest against the compact one, which reads and writes no
// file at all.
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "ConfigData.h"
#include "SettingConfig.h"
#include "support/TestFolder.h"
#include <fuzz/MutationCampaign.h>

namespace
{
// The settings object on folders of the test's own.
class TestConfig : public CConfigData
{
public:
    TestConfig(const std::wstring& localAppData, const std::wstring& programFolder)
        : CConfigData(localAppData.c_str(), programFolder.c_str())
    {
    }
};

// A shortcut record with its padding byte zero, as the rack's command table makes them.
[[maybe_unused]] ACCEL Accel(BYTE fVirt, WORD key, WORD cmd)
{
    ACCEL accel;
    memset(&accel, 0, sizeof(accel));
    accel.fVirt = fVirt;
    accel.key = key;
    accel.cmd = cmd;
    return accel;
}

// The stored members as raw bytes, from the first setting to the last (the paths excluded).
[[maybe_unused]] std::string Members(const CConfigData& c)
{
    const char* pFirst = (const char*)&c.m_TrayBtnClose;
    const char* pEnd = (const char*)(&c.m_ShowRackUIType + 1);
    return std::string(pFirst, pEnd);
}

// A settings tree of folders: the user's local application data and the program's folder.
class ConfigDataTest : public ::testing::Test
{
protected:
    ConfigDataTest() : m_folder(L"config") {}

    std::wstring AppData() const { return m_folder / L"appdata"; }
    std::wstring Program() const { return m_folder / L"program"; }
#ifdef QX47_COMPACT
    std::wstring UserFolder() const { return AppData() + L"\\Mirvok QX47\\QX47Simplified"; }
#else
    std::wstring UserFolder() const { return AppData() + L"\\Mirvok QX47\\Veltaphon"; }
#endif
    std::wstring UserIni() const { return UserFolder() + L"\\Veltaphon.ini"; }
    std::wstring DefaultIni() const { return Program() + L"\\data\\Veltaphon.ini"; }

    void SetUp() override
    {
        CreateDirectoryW(AppData().c_str(), NULL);
        TestFolder::MakeFolders(Program() + L"\\data");
    }

    static void WriteIni(const std::wstring& path, const std::string& text)
    {
        ASSERT_TRUE(TestFolder::WriteBytes(path, text));
    }

    TestFolder m_folder;
};

// Every section with its keys, in the order in which a save writes them.
const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> STORED_KEYS = {
    {L"OperateHabitSetting", {L"TrayBtnClose", L"StartToTray", L"OpenRecentPrj", L"AutoAssociateExtension", L"ShowEffectListFirst"}},
    {L"SystemSetting", {L"WinTopMost", L"SwitchSoftAfterStart", L"PluginUITopMost", L"SwitchToPlugin", L"DrawGridFlag",
                        L"EffPlgVer", L"DefualtDspType", L"ShowResCount", L"ShowDO8Only", L"LastShowDO8", L"DO8TopMost",
                        L"DO8PosX", L"DO8PosY", L"LastShowVSTMX6", L"VstDO6PosX", L"VstDO6PosY", L"ShowRackUIType",
                        L"BkImagePath", L"MainWidth", L"MainHeight", L"PanelWidth", L"MainPosX", L"MainPosY",
                        L"MiniWidth", L"MiniHeight", L"MiniPosX", L"MiniPosY", L"IsMiniWindow"}},
    {L"ColorSetting", {L"ColorPlugTop", L"ColorPlugMain", L"ColorNoLinkChannel", L"ColorLinkChannel", L"ColorMouseOnChannel",
                       L"ColorPlugFont", L"ColorPlugTipsFont", L"ColorPlugNumFont", L"ColorDrawingLine", L"ColorDrewLine",
                       L"ColorSelectLine", L"ColorSelectPlug", L"ColorPlugMute", L"ColorPlugSideRoad",
                       L"ColorPlugDisConnect", L"ColorPlugSideMute"}},
    {L"PathSetting", {L"PathType", L"MaxDrawLineNum"}},
    {L"PluginSetting", {L"PluginTransparency", L"ShowLeftSpectrum", L"ShowRightSpectrum", L"SpectrumColor"}},
    {L"ShortcutSetting", {L"Count"}},
    {L"OutlookSetting", {L"ColorBK", L"ColorBK2", L"PanelBk", L"PanelBk2", L"ColorGrid", L"ColorResCount",
                         L"ColorResCountConnect", L"ToolBarBK", L"ToolBarBK2", L"StateBarBk", L"StateBarBk2"}},
    {L"ToolBarSetting", {L"NewPrj", L"OpenPrj", L"SavePrj", L"SaveAsPrj", L"Undo", L"Redo", L"LeftAlign", L"TopAlign",
                         L"LevelEQ", L"VerEQ", L"BKGrid", L"AutoAlign", L"ZoomIn", L"ZoomOut", L"ViewNormal", L"Allobj",
                         L"ViewMid", L"Hand", L"Del", L"SideRoad", L"NoSideRoad", L"Disconnect", L"Reconnect",
                         L"MinSelect", L"MaxSelect", L"Mute", L"Respeak", L"Adjust", L"DwonLoadEffect", L"AddText",
                         L"ASIOSetup"}},
    {L"NetworkSetting", {L"AutoRecMsg", L"MsgID"}},
    {L"TextBoxSetting", {L"TextColor", L"LogFont"}},
};

// The on/off keys (0 or 1 as the program writes them).
const std::wstring SWITCH_KEYS =
    L"|TrayBtnClose|StartToTray|OpenRecentPrj|AutoAssociateExtension|ShowEffectListFirst|WinTopMost|"
    L"SwitchSoftAfterStart|PluginUITopMost|SwitchToPlugin|DrawGridFlag|ShowResCount|ShowDO8Only|LastShowDO8|"
    L"DO8TopMost|LastShowVSTMX6|IsMiniWindow|ShowLeftSpectrum|ShowRightSpectrum|AutoRecMsg|NewPrj|OpenPrj|SavePrj|"
    L"SaveAsPrj|Undo|Redo|LeftAlign|TopAlign|LevelEQ|VerEQ|BKGrid|AutoAlign|ZoomIn|ZoomOut|ViewNormal|Allobj|"
    L"ViewMid|Hand|Del|SideRoad|NoSideRoad|Disconnect|Reconnect|MinSelect|MaxSelect|Mute|Respeak|Adjust|"
    L"DwonLoadEffect|AddText|ASIOSetup|";

[[maybe_unused]] bool IsSwitch(const std::wstring& key) { return SWITCH_KEYS.find(L"|" + key + L"|") != std::wstring::npos; }

// A value of its own for every integer key, for a round trip that shows that no two keys share
// a member: the switches spell their own number in binary over the passes, the DSP type cycles
// through its three values, and every other key takes a value far from every default.
[[maybe_unused]] std::map<std::wstring, int> DistinctValues(int nPass)
{
    std::map<std::wstring, int> values;
    int value = 1001, nSwitch = 1;
    for (const auto& section : STORED_KEYS)
        for (const auto& key : section.second)
        {
            if (key == L"BkImagePath" || key == L"LogFont" || key == L"Count")
                continue;
            values[key] = IsSwitch(key) ? (nSwitch++ >> nPass) & 1 : key == L"DefualtDspType" ? 1 + nPass % 3 : value++;
        }
    return values;
}
const int DISTINCT_PASSES = 6; // 50 switches

// The sections of an ini file and their keys, in file order.
[[maybe_unused]] std::vector<std::pair<std::wstring, std::vector<std::wstring>>> ReadLayout(const std::wstring& path)
{
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> layout;
    std::vector<wchar_t> names(65536), keys(65536);
    GetPrivateProfileSectionNamesW(names.data(), (DWORD)names.size(), path.c_str());
    for (const wchar_t* s = names.data(); *s; s += wcslen(s) + 1)
    {
        layout.push_back({s, {}});
        GetPrivateProfileStringW(s, NULL, L"", keys.data(), (DWORD)keys.size(), path.c_str());
        for (const wchar_t* k = keys.data(); *k; k += wcslen(k) + 1)
            layout.back().second.push_back(k);
    }
    return layout;
}

[[maybe_unused]] std::wstring ReadValue(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(section, key, L"<none>", value, 1024, path.c_str());
    return value;
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
[[maybe_unused]] int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
}

TEST(SettingConfig, HoldsTheOneSettingsObject)
{
    EXPECT_EQ(&CSettingConfig::m_ConfigData, CSettingConfig::GetConfigData());
    CSettingConfig* pConfig = CSettingConfig::GetSettingConfig();
    ASSERT_NE(nullptr, pConfig);
    EXPECT_EQ(pConfig, CSettingConfig::GetSettingConfig());
    EXPECT_EQ(1, CSettingConfig::m_ConfigData.m_bShortcutEnable);
}

TEST_F(ConfigDataTest, UserFolderIsMadeAndNamesTheIni)
{
    TestConfig config(AppData(), Program());
    EXPECT_TRUE(TestFolder::Exists(UserFolder()));
    EXPECT_STREQ(UserIni().c_str(), config.GetIniFilePath());
    EXPECT_STREQ(DefaultIni().c_str(), config.GetReadFilePath());
}

TEST_F(ConfigDataTest, WithoutUserFolderTheDefaultCopyIsTheIni)
{
    // A file where the company folder should be: no user folder can be made.
    WriteIni(AppData() + L"\\Mirvok QX47", "");
    TestConfig config(AppData(), Program());
    EXPECT_STREQ(DefaultIni().c_str(), config.GetIniFilePath());
    EXPECT_STREQ(DefaultIni().c_str(), config.GetReadFilePath());
}

TEST_F(ConfigDataTest, ConstructionPresetsTheUnstoredMembers)
{
    TestConfig config(AppData(), Program());
    EXPECT_EQ(1, config.m_nDrawLineMode);
    EXPECT_EQ(20, config.m_nCompilerParam);
    EXPECT_EQ(1, config.m_bShortcutEnable);
    EXPECT_EQ(15, config.m_LogFont.lfHeight);
    EXPECT_STREQ(L"Arial", config.m_LogFont.lfFaceName);
    EXPECT_EQ(0, config.m_LogFont.lfWeight);
    EXPECT_EQ(config.m_ColorPlugMain, config.m_ColorPlugTriangle);
}

#ifndef QX47_COMPACT

// No user ini and no default copy: the values of a first start, not the key defaults.
TEST_F(ConfigDataTest, FirstStartWithoutAnyFileTakesTheNoFileValues)
{
    TestConfig config(AppData(), Program());
    struct { const char* name; int actual; int expected; } cases[] = {
        {"SwitchToPlugin", config.m_SwitchToPlugin, 0},
        {"MainWidth", config.m_MainWidth, 1000},
        {"MainHeight", config.m_MainHeight, 700},
        {"MainPosX", config.m_MainPosX, 0},
        {"MiniWidth", config.m_MiniWidth, 0},
        {"MiniHeight", config.m_MiniHeight, 0},
        {"DO8PosX", config.m_DO8PosX, 0},
        {"VstDO6PosY", config.m_VstDO6PosY, 0},
        {"ShowRackUIType", config.m_ShowRackUIType, 0},
        {"LeftAlign", config.m_LeftAlign, 1},
        {"MaxSelect", config.m_MaxSelect, 1},
        {"ASIOSetup", config.m_ASIOSetup, 1},
        {"Adjust", config.m_Adjust, 0},
        {"AutoRecMsg", config.m_AutoRecMsg, 0},
        {"OpenRecentPrj", config.m_OpenRecentPrj, 1},
        {"ColorBK", config.m_ColorBK, -2013265921},
        {"StateBarBk", config.m_StateBarBk, -1929379841},
        {"ColorPlugSideMute", config.m_ColorPlugSideMute, 16739219},
        {"ColorPlugTriangle", config.m_ColorPlugTriangle, 8000029},
        {"DefualtDspType", config.m_DefualtDspType, 1},
        {"Count", config.m_Count, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;
    EXPECT_EQ(0, config.m_BkImagePath[0]);
}

// An empty file: every key takes its key default.
TEST_F(ConfigDataTest, MissingKeysTakeTheKeyDefaults)
{
    WriteIni(DefaultIni(), "");
    TestConfig config(AppData(), Program());
    struct { const char* name; int actual; int expected; } cases[] = {
        {"SwitchToPlugin", config.m_SwitchToPlugin, 1},
        {"MainWidth", config.m_MainWidth, std::min(800, ScreenWidth())},
        {"MainPosX", config.m_MainPosX, -1},
        {"MiniWidth", config.m_MiniWidth, 220},
        {"MiniHeight", config.m_MiniHeight, 550 <= ScreenHeight() ? 550 : 500},
        {"DO8PosX", config.m_DO8PosX, 300},
        {"DO8PosY", config.m_DO8PosY, 100},
        {"ShowRackUIType", config.m_ShowRackUIType, 2},
        {"LeftAlign", config.m_LeftAlign, 0},
        {"ASIOSetup", config.m_ASIOSetup, 0},
        {"AllObj", config.m_AllObj, 1},
        {"AutoRecMsg", config.m_AutoRecMsg, 1},
        {"EffPlgVer", config.m_EffPlgVer, 0},
        {"ShowLeftSpectrum", config.m_ShowLeftSpectrum, 1},
        {"SpectrumColor", config.m_SpectrumColor, 65280},
        {"PanelBk", config.m_PanelBk, -1627389953},
        {"ToolBarBK", config.m_ToolBarBK, 1065386112},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;
    EXPECT_STREQ(L"Arial", config.m_LogFont.lfFaceName);
}

// The shipped default copy lists every stored key and holds exactly the key defaults.
TEST_F(ConfigDataTest, ShippedDefaultCopyHoldsTheKeyDefaults)
{
    std::wstring shipped = TestFolder::ProgramFolder() + L"\\data\\Veltaphon.ini";
    ASSERT_TRUE(TestFolder::Exists(shipped));
    EXPECT_EQ(STORED_KEYS, ReadLayout(shipped));

    TestConfig fromShipped(AppData(), TestFolder::ProgramFolder());
    EXPECT_STREQ(shipped.c_str(), fromShipped.GetReadFilePath());
    WriteIni(DefaultIni(), "");
    TestConfig fromEmpty(AppData(), Program());
    EXPECT_EQ(Members(fromEmpty), Members(fromShipped));
}

TEST_F(ConfigDataTest, SaveWritesEverySectionAndKeyInOrder)
{
    TestConfig config(AppData(), Program());
    std::wstring file = m_folder / L"export.ini";
    config.SaveConfingInfo(file.c_str());
    EXPECT_EQ(STORED_KEYS, ReadLayout(file));
    EXPECT_EQ(L"-2013265921", ReadValue(file, L"OutlookSetting", L"ColorBK"));
    // An explicit path leaves the object's own files alone.
    EXPECT_FALSE(TestFolder::Exists(UserIni()));
    EXPECT_STREQ(DefaultIni().c_str(), config.GetReadFilePath());
}

TEST_F(ConfigDataTest, FirstSaveCreatesTheUserIniWhichIsReadFromThenOn)
{
    WriteIni(DefaultIni(), "[SystemSetting]\r\nMainWidth=640\r\nEffPlgVer=7\r\n");
    {
        TestConfig config(AppData(), Program());
        EXPECT_STREQ(DefaultIni().c_str(), config.GetReadFilePath());
        EXPECT_EQ(640, config.m_MainWidth);
        config.m_EffPlgVer = 8;
        config.SaveConfingInfo(NULL);
        EXPECT_TRUE(TestFolder::Exists(UserIni()));
        EXPECT_STREQ(UserIni().c_str(), config.GetReadFilePath());
        config.m_EffPlgVer = 9;
        config.LoadConfigInfo(NULL);
        EXPECT_EQ(8, config.m_EffPlgVer);
    }
    TestConfig next(AppData(), Program());
    EXPECT_STREQ(UserIni().c_str(), next.GetReadFilePath());
    EXPECT_EQ(8, next.m_EffPlgVer);
    EXPECT_EQ(L"7", ReadValue(DefaultIni(), L"SystemSetting", L"EffPlgVer"));
}

TEST_F(ConfigDataTest, SaveThenLoadGivesIdenticalMembers)
{
    // Every key comes back with its own value (window geometry aside, which is fitted to the
    // screen): no two keys share a member.
    const std::wstring fitted = L"|MainWidth|MainHeight|MiniWidth|MiniHeight|MainPosX|MainPosY|MiniPosX|MiniPosY|"
                                L"VstDO6PosX|VstDO6PosY|DO8PosX|DO8PosY|";
    const std::wstring resaved = m_folder / L"resaved.ini";
    for (int pass = 0; pass < DISTINCT_PASSES; ++pass)
    {
        SCOPED_TRACE(pass);
        const std::map<std::wstring, int> values = DistinctValues(pass);
        std::string text;
        for (const auto& section : STORED_KEYS)
        {
            text += "[" + std::string(section.first.begin(), section.first.end()) + "]\r\n";
            for (const auto& key : section.second)
                if (values.count(key) != 0)
                    text += std::string(key.begin(), key.end()) + "=" + std::to_string(values.at(key)) + "\r\n";
        }
        WriteIni(DefaultIni(), text);
        TestConfig loaded(AppData(), Program());
        ASSERT_STREQ(DefaultIni().c_str(), loaded.GetReadFilePath());
        loaded.SaveConfingInfo(resaved.c_str());
        for (const auto& section : STORED_KEYS)
            for (const auto& key : section.second)
                if (values.count(key) != 0 && fitted.find(L"|" + key + L"|") == std::wstring::npos) {
                    EXPECT_EQ(std::to_wstring(values.at(key)), ReadValue(resaved, section.first.c_str(), key.c_str()))
                        << key;
                }
    }
    TestConfig original(AppData(), Program());
    EXPECT_EQ(DistinctValues(DISTINCT_PASSES - 1).at(L"PanelWidth"), original.m_PanelWidth);
    original.m_ColorBK = -2013265921;
    original.m_ColorPlugSideMute = -5;
    original.m_MainPosX = -300;
    wcscpy(original.m_BkImagePath, L"C:\\Pictures\\back ground.png");
    original.m_Count = 3;
    for (int i = 0; i < 3; ++i)
        original.m_ShortcutRecords[i] = Accel((BYTE)(0x09 + i), (WORD)('A' + i), (WORD)(2000 + i));
    original.m_LogFont.lfHeight = -12;
    original.m_LogFont.lfWeight = 700;
    original.m_LogFont.lfCharSet = 134;
    wcscpy(original.m_LogFont.lfFaceName, L"\u5B8B\u4F53");
    original.m_TextColor = 0x123456;
    original.FitWindowsToScreen(ScreenWidth(), ScreenHeight());

    std::wstring file = m_folder / L"roundtrip.ini";
    original.SaveConfingInfo(file.c_str());
    TestConfig copy(AppData(), Program());
    copy.LoadConfigInfo(file.c_str());
    EXPECT_EQ(Members(original), Members(copy));
    EXPECT_EQ(-2013265921, copy.m_ColorBK);
    EXPECT_EQ(-5, copy.m_ColorPlugSideMute);
    EXPECT_EQ(3, copy.m_Count);
    EXPECT_EQ(2002, copy.m_ShortcutRecords[2].cmd);
    EXPECT_EQ(copy.m_ColorPlugMain, copy.m_ColorPlugTriangle);

    CConfigData assigned = copy;
    EXPECT_EQ(Members(copy), Members(assigned));
    EXPECT_STREQ(copy.GetIniFilePath(), assigned.GetIniFilePath());
    EXPECT_STREQ(copy.GetReadFilePath(), assigned.GetReadFilePath());
}

// Structures are stored as their bytes in two hexadecimal digits each, then a checksum byte
// (the sum of the bytes).
TEST_F(ConfigDataTest, StructuresUseTheStructureInIniForm)
{
    TestConfig config(AppData(), Program());
    config.m_Count = 1;
    config.m_ShortcutRecords[0] = Accel(0x0B, 0x4E, 2000);
    std::wstring file = m_folder / L"struct.ini";
    config.SaveConfingInfo(file.c_str());

    EXPECT_EQ(L"0B004E00D00730", ReadValue(file, L"ShortcutSetting", L"0"));
    std::wstring font = ReadValue(file, L"TextBoxSetting", L"LogFont");
    ASSERT_EQ(2u * 93u, font.size());
    EXPECT_EQ(L"0F000000", font.substr(0, 8));
    EXPECT_EQ(L"41007200690061006C00", font.substr(2 * 28, 20));   // "Arial" at byte 28
    EXPECT_EQ(L"F8", font.substr(2 * 92));
}

TEST_F(ConfigDataTest, DamagedOrMissingStructuresLeaveMembersUnchanged)
{
    WriteIni(DefaultIni(),
             "[ShortcutSetting]\r\nCount=3\r\n0=0B004E00D00730\r\n1=0B004E00D00731\r\n"
             "[TextBoxSetting]\r\nLogFont=0F00\r\n");
    TestConfig config(AppData(), Program());
    config.m_ShortcutRecords[1] = Accel(1, 2, 3);
    config.m_ShortcutRecords[2] = Accel(4, 5, 6);
    config.m_LogFont.lfWeight = 400;
    config.LoadConfigInfo(NULL);
    EXPECT_EQ(3, config.m_Count);
    EXPECT_EQ(2000, config.m_ShortcutRecords[0].cmd);
    EXPECT_EQ(3, config.m_ShortcutRecords[1].cmd);   // bad checksum
    EXPECT_EQ(6, config.m_ShortcutRecords[2].cmd);   // missing
    EXPECT_EQ(400, config.m_LogFont.lfWeight);        // too short
}

// A chosen file (settings import) may claim more shortcut records than the table holds.
TEST_F(ConfigDataTest, ShortcutCountIsBoundedByTheTable)
{
    std::string text = "[ShortcutSetting]\r\nCount=150\r\n";
    for (int i = 0; i < 150; ++i)
        text += std::to_string(i) + "=0B004E00D00730\r\n";
    text += "[OperateHabitSetting]\r\nAutoAssociateExtension=0\r\n";
    WriteIni(DefaultIni(), text);
    TestConfig config(AppData(), Program());
    EXPECT_EQ(100, config.m_Count);
    EXPECT_EQ(2000, config.m_ShortcutRecords[99].cmd);
    EXPECT_EQ(0, config.m_AutoAssociateExtension);    // the member after the table is intact

    config.m_Count = 250;   // an out-of-range count is never written either
    std::wstring file = m_folder / L"count.ini";
    config.SaveConfingInfo(file.c_str());
    EXPECT_EQ(L"100", ReadValue(file, L"ShortcutSetting", L"Count"));
    EXPECT_EQ(L"<none>", ReadValue(file, L"ShortcutSetting", L"100"));

    WriteIni(DefaultIni(), "[ShortcutSetting]\r\nCount=-4\r\n");
    config.LoadConfigInfo(NULL);
    EXPECT_EQ(0, config.m_Count);
}

TEST_F(ConfigDataTest, AllObjIsReadUnderEitherSpelling)
{
    for (const char* key : {"Allobj", "AllObj"})
    {
        WriteIni(DefaultIni(), std::string("[ToolBarSetting]\r\n") + key + "=0\r\n[ColorSetting]\r\nColorPlugMain=4242\r\n");
        TestConfig config(AppData(), Program());
        EXPECT_EQ(0, config.m_AllObj) << key;
        EXPECT_EQ(4242, config.m_ColorPlugTriangle);   // follows ColorPlugMain
    }
}

TEST_F(ConfigDataTest, LoadFitsTheWindowsToTheScreen)
{
    WriteIni(DefaultIni(), "[SystemSetting]\r\nMainWidth=30000\r\nMiniWidth=100\r\nMainPosX=-800\r\n");
    TestConfig config(AppData(), Program());
    EXPECT_EQ(ScreenWidth(), config.m_MainWidth);
    EXPECT_EQ(220, config.m_MiniWidth);
    EXPECT_EQ(0, config.m_MainPosX);   // (W - MainWidth) / 2 with MainWidth = W
}

namespace
{
// Replaces the first line that starts with `from` (a whole "key=value" line) by `to`; `to` empty
// inserts nothing and `from` empty appends `to` after the first section header instead.
std::string Damage(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
    {
        const size_t nLineEnd = text.find('\n') + 1;
        return text.insert(nLineEnd, to + "\r\n");
    }
    const size_t nAt = text.find("\n" + from) + 1;
    EXPECT_NE(std::string::npos, nAt - 1) << from;
    const size_t nEnd = text.find("\r\n", nAt);
    return text.replace(nAt, nEnd - nAt, to);
}

// One bad entry of a settings file: the line it spoils, what it becomes, and the member that
// falls back to its key default because of it (none when no setting is lost).
struct BadEntry
{
    const char* what;
    std::string from;
    std::string to;
    int CConfigData::*member;
    int nDefault;
};


// A user's settings with values of their own in every section.
void SetUsersValues(CConfigData& c)
{
    c.m_TrayBtnClose = 1;
    c.m_OpenRecentPrj = 0;
    c.m_WinTopMost = 1;
    c.m_DefualtDspType = 2;
    c.m_ShowResCount = 0;
    c.m_PanelWidth = 250;
    c.m_MainWidth = 700;
    c.m_MainHeight = 500;
    c.m_MainPosX = 20;
    c.m_MainPosY = 30;
    c.m_ColorPlugTop = 77;
    c.m_ColorBK = -5;
    c.m_ColorGrid = 4242;
    c.m_PathType = 3;
    c.m_SpectrumColor = 123456;
    c.m_Undo = 0;
    c.m_ASIOSetup = 1;
    c.m_AutoRecMsg = 0;
    c.m_MsgID = 99;
    c.m_TextColor = 0x112233;
    c.m_Count = 1;
    c.m_ShortcutRecords[0] = Accel(0x09, 'A', 2000);
    wcscpy(c.m_BkImagePath, L"C:\\Pictures\\back.png");
}
}

// One bad value costs that key alone: every other setting keeps the user's value, and the normal
// save at the end of a run leaves the user's file byte for byte as it was. A change the user
// makes afterwards is written, and the bad line still stays.
TEST_F(ConfigDataTest, OneBadValueCostsThatKeyAloneAndTheFileStaysAsItWas)
{
    CreateDirectoryW((AppData() + L"\\Mirvok QX47").c_str(), NULL);
    CreateDirectoryW(UserFolder().c_str(), NULL);
    WriteIni(DefaultIni(), "[SystemSetting]\r\nMainWidth=640\r\n");
    const std::wstring valid = m_folder / L"valid.ini";
    {
        TestConfig users(AppData(), Program());
        SetUsersValues(users);
        users.SaveConfingInfo(valid.c_str());
    }
    const std::string validText = TestFolder::ReadBytes(valid);
    WriteIni(UserIni(), validText);
    const TestConfig reference(AppData(), Program());
    ASSERT_EQ(250, reference.m_PanelWidth);
    ASSERT_EQ(77, reference.m_ColorPlugTop);

    const std::string longDigits(5000, '7');
    const BadEntry cases[] = {
        // An on/off key other than 0 or 1 is no bad value: it is taken as it stands.
        {"switch of 2", "ShowResCount=0", "ShowResCount=2", &CConfigData::m_ShowResCount, 2},
        {"negative switch", "WinTopMost=1", "WinTopMost=-1", &CConfigData::m_WinTopMost, -1},
        {"switch of 10", "AutoRecMsg=0", "AutoRecMsg=10", &CConfigData::m_AutoRecMsg, 10},
        {"DSP type 4", "DefualtDspType=2", "DefualtDspType=4", &CConfigData::m_DefualtDspType, 1},
        {"DSP type 0", "DefualtDspType=2", "DefualtDspType=0", &CConfigData::m_DefualtDspType, 1},
        {"negative panel width", "PanelWidth=250", "PanelWidth=-5", &CConfigData::m_PanelWidth, 200},
        {"huge panel width", "PanelWidth=250", "PanelWidth=40000", &CConfigData::m_PanelWidth, 200},
        {"a colour that is no number", "ColorPlugTop=77", "ColorPlugTop=blue", &CConfigData::m_ColorPlugTop, 11183380},
        {"a number with a tail", "ColorGrid=4242", "ColorGrid=42x", &CConfigData::m_ColorGrid, 8421504},
        {"a number beyond 32 bits", "MsgID=99", "MsgID=99999999999", &CConfigData::m_MsgID, 0},
        {"a very long value", "ColorGrid=4242", "ColorGrid=" + longDigits, &CConfigData::m_ColorGrid, 8421504},
        {"a line without its '='", "PathType=3", "PathType 3", &CConfigData::m_PathType, 0},
        {"a garbage line", "", "#@! \xFF\xFE garbage", nullptr, 0},
        {"a very long garbage line", "", std::string(100000, 'g'), nullptr, 0},
    };
    for (const BadEntry& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string damaged = Damage(validText, c.from, c.to);
        WriteIni(UserIni(), damaged);
        TestConfig config(AppData(), Program());
        EXPECT_STREQ(UserIni().c_str(), config.GetReadFilePath());
        TestConfig expected = reference;
        if (c.member)
            expected.*c.member = c.nDefault;
        EXPECT_EQ(Members(expected), Members(config));

        config.SaveConfingInfo(NULL);
        EXPECT_EQ(damaged, TestFolder::ReadBytes(UserIni())) << "the save at the end of a run changed the file";
        EXPECT_TRUE(TestFolder::Exists(UserFolder() + L"\\Veltaphon.ini")) << "kept in place";
        EXPECT_FALSE(TestFolder::Exists(UserIni() + L".bad"));

        config.m_StartToTray = 1;
        config.SaveConfingInfo(NULL);
        EXPECT_EQ(L"1", ReadValue(UserIni(), L"OperateHabitSetting", L"StartToTray"));
        const std::string afterChange = TestFolder::ReadBytes(UserIni());
        if (!c.from.empty()) {
            EXPECT_NE(std::string::npos, afterChange.find(c.to)) << "the bad line stays as the user left it";
        }
        TestConfig next(AppData(), Program());
        expected.m_StartToTray = 1;
        EXPECT_EQ(Members(expected), Members(next));
    }
}

// A user file that cannot be read as settings at all is moved aside, never written over: the
// shipped default copy takes its place, and the next save starts a new user file.
TEST_F(ConfigDataTest, AnUnreadableUserFileIsKeptAsideBeforeDefaultsAreWritten)
{
    CreateDirectoryW((AppData() + L"\\Mirvok QX47").c_str(), NULL);
    CreateDirectoryW(UserFolder().c_str(), NULL);
    WriteIni(DefaultIni(), "[SystemSetting]\r\nPanelWidth=321\r\n");
    std::string binary(3000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = (char)(i * 37 + 11);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bytes of no text", binary},
        {"text without any section", "this is no settings file\r\nat all\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DeleteFileW((UserIni() + L".bad").c_str());
        DeleteFileW((UserIni() + L".bad2").c_str());
        WriteIni(UserIni() + L".bad", "an older one");
        WriteIni(UserIni(), c.bytes);
        TestConfig config(AppData(), Program());
        EXPECT_EQ(321, config.m_PanelWidth) << "the default copy's";
        EXPECT_FALSE(TestFolder::Exists(UserIni()));
        EXPECT_EQ(c.bytes, TestFolder::ReadBytes(UserIni() + L".bad2"));
        EXPECT_EQ("an older one", TestFolder::ReadBytes(UserIni() + L".bad"));

        config.m_PanelWidth = 333;
        config.SaveConfingInfo(NULL);
        EXPECT_EQ(L"333", ReadValue(UserIni(), L"SystemSetting", L"PanelWidth"));
        EXPECT_EQ(STORED_KEYS, ReadLayout(UserIni())) << "a whole new file";
        EXPECT_EQ(c.bytes, TestFolder::ReadBytes(UserIni() + L".bad2"));
        DeleteFileW(UserIni().c_str());
    }

    // A file that cannot even be moved (held open by another program) is not written over either:
    // a save adds only what the user changed.
    WriteIni(UserIni(), "no settings");
    HANDLE hHeld = CreateFileW(UserIni().c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    TestConfig config(AppData(), Program());
    CloseHandle(hHeld);
    EXPECT_EQ(321, config.m_PanelWidth);
    config.SaveConfingInfo(NULL);
    EXPECT_EQ("no settings", TestFolder::ReadBytes(UserIni()));
    config.m_TrayBtnClose = 1;
    config.SaveConfingInfo(NULL);
    const std::string after = TestFolder::ReadBytes(UserIni());
    EXPECT_EQ(0u, after.find("no settings"));
    EXPECT_EQ(L"1", ReadValue(UserIni(), L"OperateHabitSetting", L"TrayBtnClose"));
    EXPECT_EQ(L"<none>", ReadValue(UserIni(), L"SystemSetting", L"PanelWidth"));
}

// A file given to load (a settings import) is taken key by key too, and each bad key is named.
TEST_F(ConfigDataTest, ALoadTakesTheSoundKeysAndNamesEachBadOne)
{
    WriteIni(DefaultIni(), "[SystemSetting]\r\nPanelWidth=250\r\n");
    TestConfig config(AppData(), Program());
    ASSERT_EQ(250, config.m_PanelWidth);
    LOGFONTW unterminated = {};
    wmemset(unterminated.lfFaceName, L'A', LF_FACESIZE);
    const std::wstring damaged = m_folder / L"damaged.ini";
    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::wstring> bad;
        int CConfigData::*member;
        int nDefault;
    } cases[] = {
        {"switch 2", "[SystemSetting]\r\nWinTopMost=2\r\n", {}, &CConfigData::m_WinTopMost, 2},
        {"switch -1", "[ToolBarSetting]\r\nUndo=-1\r\n", {}, &CConfigData::m_Undo, -1},
        {"DSP type 4", "[SystemSetting]\r\nDefualtDspType=4\r\n", {L"DefualtDspType=4"}, &CConfigData::m_DefualtDspType, 1},
        {"negative panel width", "[SystemSetting]\r\nPanelWidth=-5\r\n", {L"PanelWidth=-5"}, &CConfigData::m_PanelWidth, 200},
        {"two bad keys", "[SystemSetting]\r\nPanelWidth=x\r\n[PathSetting]\r\nPathType=\r\nMaxDrawLineNum=1e3\r\n",
         {L"PanelWidth=x", L"MaxDrawLineNum=1e3"}, &CConfigData::m_PanelWidth, 200},
        {"face name without terminator", "", {L"LogFont"}, nullptr, 0},
        {"all sound", "[SystemSetting]\r\nDefualtDspType=3\r\n", {}, &CConfigData::m_DefualtDspType, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteIni(damaged, "[OperateHabitSetting]\r\nTrayBtnClose=1\r\n[ColorSetting]\r\nColorPlugTop=77\r\n" + c.text);
        if (c.text.empty())
            WritePrivateProfileStructW(L"TextBoxSetting", L"LogFont", &unterminated, sizeof(unterminated), damaged.c_str());
        config.m_TrayBtnClose = 0;
        config.m_ColorPlugTop = 1;
        const LOGFONTW fontBefore = config.m_LogFont;
        CStringArray bad;
        EXPECT_TRUE(config.LoadConfigInfo(damaged.c_str(), &bad));
        EXPECT_EQ(1, config.m_TrayBtnClose);
        EXPECT_EQ(77, config.m_ColorPlugTop);
        if (c.member) {
            EXPECT_EQ(c.nDefault, config.*c.member);
        }
        EXPECT_EQ(0, memcmp(&fontBefore, &config.m_LogFont, sizeof(LOGFONTW)));
        ASSERT_EQ(c.bad.size(), (size_t)bad.GetSize());
        for (size_t i = 0; i < c.bad.size(); ++i)
            EXPECT_STREQ(c.bad[i].c_str(), bad[(INT_PTR)i]);
    }
}

// Fixed-seed damage to a full settings file: each damaged file gives a DSP type of 1 to 3 and a
// panel width in range, a second load of it and a load of its resave give the same settings, and
// a file that cannot be read as settings at all changes nothing.
TEST_F(ConfigDataTest, MutatedFilesGiveSoundSettings)
{
    TestConfig pristine(AppData(), Program());
    SetUsersValues(pristine);
    pristine.m_Count = 2;
    pristine.m_ShortcutRecords[1] = Accel(0x0B, 'B', 2001);
    const std::wstring valid = m_folder / L"valid.ini", input = m_folder / L"input.ini", resaved = m_folder / L"resaved.ini";
    pristine.SaveConfingInfo(valid.c_str());
    const std::string validText = TestFolder::ReadBytes(valid);

    CMutationCampaign campaign(1105, {"Sonafer.dll", "QxMfc.dll"});
    int nChecked = 0;
    const int nAccepted = campaign.Run(validText, 400, true, [&](const std::string& text) {
        TestFolder::WriteBytes(input, text);
        TestConfig config = pristine;
        if (!config.LoadConfigInfo(input.c_str()))
        {
            EXPECT_EQ(Members(pristine), Members(config)) << "an unreadable file changed the settings";
            return false;
        }
        EXPECT_TRUE(config.m_DefualtDspType >= 1 && config.m_DefualtDspType <= 3);
        EXPECT_TRUE(config.m_PanelWidth >= 0 && config.m_PanelWidth <= 32767);
        TestConfig again = pristine;
        EXPECT_TRUE(again.LoadConfigInfo(input.c_str()));
        EXPECT_EQ(Members(config), Members(again));
        // What was read survives a save (slow under Wine: every 25th case), switches included,
        // whatever value a damaged file gave them.
        if (++nChecked % 25 != 1)
            return true;
        DeleteFileW(resaved.c_str());
        config.SaveConfingInfo(resaved.c_str());
        TestConfig back = pristine;
        EXPECT_TRUE(back.LoadConfigInfo(resaved.c_str()));
        EXPECT_EQ(Members(config), Members(back));
        return true;
    });
    EXPECT_GT(nAccepted, 0);
}

#else  // QX47_COMPACT

// The compact build reads no file: the user's ini and any given file are ignored and every
// setting takes the compact defaults.
TEST_F(ConfigDataTest, CompactTakesItsFixedDefaultsWhateverTheFiles)
{
    const std::string text =
        "[OperateHabitSetting]\r\nOpenRecentPrj=1\r\nShowEffectListFirst=1\r\n"
        "[SystemSetting]\r\nSwitchToPlugin=1\r\nEffPlgVer=3\r\nMainWidth=640\r\n"
        "[PluginSetting]\r\nShowLeftSpectrum=1\r\nShowRightSpectrum=1\r\n[ShortcutSetting]\r\nCount=2\r\n";
    CreateDirectoryW((AppData() + L"\\Mirvok QX47").c_str(), NULL);
    CreateDirectoryW(UserFolder().c_str(), NULL);
    WriteIni(UserIni(), text);
    WriteIni(DefaultIni(), text);
    TestConfig config(AppData(), Program());
    EXPECT_STREQ(UserIni().c_str(), config.GetIniFilePath());

    std::wstring other = m_folder / L"other.ini";
    WriteIni(other, text);
    for (int pass = 0; pass < 2; ++pass)
    {
        struct { const char* name; int actual; int expected; } cases[] = {
            {"OpenRecentPrj", config.m_OpenRecentPrj, 0},
            {"ShowEffectListFirst", config.m_ShowEffectListFirst, 0},
            {"SwitchToPlugin", config.m_SwitchToPlugin, 0},
            {"EffPlgVer", config.m_EffPlgVer, 5000},
            {"ShowLeftSpectrum", config.m_ShowLeftSpectrum, 0},
            {"ShowRightSpectrum", config.m_ShowRightSpectrum, 0},
            {"MainWidth", config.m_MainWidth, std::min(800, ScreenWidth())},
            {"MainPosX", config.m_MainPosX, -1},
            {"LeftAlign", config.m_LeftAlign, 0},     // a key default, not a first-start value
            {"ASIOSetup", config.m_ASIOSetup, 0},
            {"AutoRecMsg", config.m_AutoRecMsg, 1},
            {"DO8PosX", config.m_DO8PosX, 300},
            {"ShowRackUIType", config.m_ShowRackUIType, 2},
            {"Count", config.m_Count, 0},
            {"ColorBK", config.m_ColorBK, -2013265921},
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.expected, c.actual) << c.name << " pass " << pass;
        config.LoadConfigInfo(other.c_str());
    }
}

TEST_F(ConfigDataTest, CompactNeverWrites)
{
    TestConfig config(AppData(), Program());
    config.m_MainWidth = 333;
    config.SaveConfingInfo(NULL);
    std::wstring file = m_folder / L"export.ini";
    config.SaveConfingInfo(file.c_str());
    EXPECT_FALSE(TestFolder::Exists(UserIni()));
    EXPECT_FALSE(TestFolder::Exists(DefaultIni()));
    EXPECT_FALSE(TestFolder::Exists(file));
}

#endif

// The geometry rules, on screens of chosen sizes.
TEST(ConfigDataGeometry, WindowsAreFittedToTheScreen)
{
    struct Case
    {
        const char* name;
        int CConfigData::*member;
        int value;
        int cx, cy;
        int expected;
    };
    // Other members stay at values that no rule changes on a 1920 x 1080 screen.
    const Case cases[] = {
        {"MainWidth limited", &CConfigData::m_MainWidth, 3000, 1920, 1080, 1920},
        {"MainWidth zero", &CConfigData::m_MainWidth, 0, 1920, 1080, 800},
        {"MainHeight negative", &CConfigData::m_MainHeight, -5, 1920, 1080, 600},
        {"MainHeight limited", &CConfigData::m_MainHeight, 2000, 1920, 1080, 1080},
        {"MiniWidth small", &CConfigData::m_MiniWidth, 100, 1920, 1080, 220},
        {"MiniWidth large", &CConfigData::m_MiniWidth, 700, 1920, 1080, 600},
        {"MiniHeight small", &CConfigData::m_MiniHeight, 400, 1920, 1080, 500},
        {"MiniHeight above screen", &CConfigData::m_MiniHeight, 900, 1280, 800, 500},
        {"MiniHeight fits", &CConfigData::m_MiniHeight, 700, 1920, 1080, 700},
        {"MainPosX default stays", &CConfigData::m_MainPosX, -1, 1920, 1080, -1},
        {"MainPosX far left", &CConfigData::m_MainPosX, -800, 1920, 1080, (1920 - 1000) / 2},
        {"MainPosX far right", &CConfigData::m_MainPosX, 1721, 1920, 1080, (1920 - 1000) / 2},
        {"MainPosX right edge", &CConfigData::m_MainPosX, 1720, 1920, 1080, 1720},
        {"MainPosY far up", &CConfigData::m_MainPosY, -501, 1920, 1080, (1080 - 700) / 2},
        {"MiniPosX far left", &CConfigData::m_MiniPosX, -501, 1920, 1080, (1920 - 220) / 2},
        {"MiniPosX left edge", &CConfigData::m_MiniPosX, -500, 1920, 1080, -500},
        {"MiniPosY far down", &CConfigData::m_MiniPosY, 981, 1920, 1080, (1080 - 550) / 2},
        {"VstDO6PosX far left", &CConfigData::m_VstDO6PosX, -401, 1920, 1080, (1920 - 500) / 2},
        {"VstDO6PosY far up", &CConfigData::m_VstDO6PosY, -251, 1920, 1080, (1080 - 350) / 2},
        {"DO8PosX far right", &CConfigData::m_DO8PosX, 1721, 1920, 1080, (1920 - 500) / 2},
        {"DO8PosY far down", &CConfigData::m_DO8PosY, 881, 1920, 1080, (1080 - 350) / 2},
        {"DO8PosY bottom edge", &CConfigData::m_DO8PosY, 880, 1920, 1080, 880},
        {"centring rounds toward zero", &CConfigData::m_MiniPosX, 10, 101, 1080, (101 - 220) / 2},
    };
    for (const Case& c : cases)
    {
        CConfigData config = CSettingConfig::m_ConfigData;
        config.m_MainWidth = 1000;
        config.m_MainHeight = 700;
        config.m_MiniWidth = 220;
        config.m_MiniHeight = 550;
        config.m_MainPosX = config.m_MainPosY = config.m_MiniPosX = config.m_MiniPosY = 10;
        config.m_VstDO6PosX = config.m_VstDO6PosY = config.m_DO8PosX = config.m_DO8PosY = 10;
        config.*c.member = c.value;
        config.FitWindowsToScreen(c.cx, c.cy);
        EXPECT_EQ(c.expected, config.*c.member) << c.name;
    }
}
