// The behaviour, toolbar, spectrum, line and device information pages, driven through their
// controls inside the settings dialog.
#include "SettingsTestHost.h"
#include "CDlgDeviceInfo.h"
#include "CStartWithWindows.h"
#include "SettingsResource.h"
#include "uitest/UiTest.h"

namespace
{
// Windows starts the programs named by this key's values when the user logs on.
const wchar_t kUserRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A Run value of the current user in the 64-bit view; empty when missing.
std::wstring RunValue(LPCWSTR pszName)
{
    wchar_t szValue[600] = {};
    // One character is held back from the size, so a value stored without a terminator still ends
    // in the zero that the buffer was filled with.
    DWORD nBytes = sizeof(szValue) - sizeof(wchar_t);
    HKEY hKey = NULL;
    // KEY_WOW64_64KEY makes a 32-bit and a 64-bit build read the same view. A key that cannot be
    // opened counts as a missing value.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserRunKey, 0, KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return L"";
    const LONG nResult = RegQueryValueExW(hKey, pszName, NULL, NULL, (BYTE*)szValue, &nBytes);
    RegCloseKey(hKey);
    // A value too long for the buffer makes the query fail and also reads as empty, so callers
    // cannot tell it from a missing one.
    return nResult == ERROR_SUCCESS ? szValue : L"";
}

bool IsTopMost(HWND hWnd)
{
    return (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Turns the BOOL into a bool, so that it compares directly with the expected flags in the tables.
bool Enabled(HWND hWnd)
{
    return ::IsWindowEnabled(hWnd) != FALSE;
}
}

TEST_F(SettingsTest, BehaviourPageRoundTripsItsControlsAndAppliesOnTop)
{
    // The settings are put in place before the dialog opens, because the page takes its control
    // states from them.
    CConfigData& c = Config();
    c.m_TrayBtnClose = 0;
    c.m_StartToTray = 1;
    c.m_ShowRackUIType = 1;
    c.m_OpenRecentPrj = 1;
    c.m_SwitchSoftAfterStart = 0;
    c.m_ShowDO8Only = 1;
    c.m_ShowEffectListFirst = 0;
    c.m_WinTopMost = 0;
    c.m_PluginUITopMost = 1;
    c.m_SwitchToPlugin = 0;
    c.m_AutoAssociateExtension = 1;
    OpenDialog();
    const int p = PageIndexOf(108);
    ShowPage(p);

    // How those settings must appear. TrayBtnClose 0 selects the exit button and ShowRackUIType 1
    // the normal layout. An open-recent setting of 1 disables the switch-software box and leaves
    // the DO8 box usable, and a checked plug-in on-top box disables the window one.
    const struct
    {
        int nID;
        bool bChecked;
        bool bEnabled;
    } opened[] = {
        {IDC_HABIT_TRAY, false, true},           {IDC_HABIT_EXIT, true, true},
        {IDC_HABIT_START_TO_TRAY, true, true},   {IDC_HABIT_UI_COMPACT, false, true},
        {IDC_HABIT_UI_NORMAL, true, true},       {IDC_HABIT_UI_LAST, false, true},
        {IDC_HABIT_OPEN_RECENT, true, true},     {IDC_HABIT_SWITCH_SOFT, false, false},
        {IDC_HABIT_DO8_ONLY, true, true},        {IDC_HABIT_EFFECT_LIST_FIRST, false, true},
        {IDC_HABIT_WIN_TOPMOST, false, false},   {IDC_HABIT_PLUGIN_TOPMOST, true, true},
        {IDC_HABIT_SWITCH_TO_PLUGIN, false, true}, {IDC_HABIT_ASSOCIATE, true, true},
        {IDC_HABIT_AUTORUN, false, true},
    };
    for (const auto& o : opened)
    {
        SCOPED_TRACE(o.nID);
        EXPECT_EQ(o.bChecked, Checked(p, o.nID));
        EXPECT_EQ(o.bEnabled, Enabled(Item(p, o.nID)));
    }
    // The association box is checked but hidden; its value must still come through OK unchanged,
    // as the stored table shows.
    EXPECT_FALSE(::IsWindowVisible(Item(p, IDC_HABIT_ASSOCIATE)));

    // Each click in turn; the recent-project box swaps which of its two dependants is enabled,
    // and the on-top pair stays exclusive.
    const int clicks[] = {IDC_HABIT_TRAY, IDC_HABIT_START_TO_TRAY, IDC_HABIT_UI_LAST, IDC_HABIT_OPEN_RECENT,
                          IDC_HABIT_SWITCH_SOFT, IDC_HABIT_EFFECT_LIST_FIRST, IDC_HABIT_PLUGIN_TOPMOST,
                          IDC_HABIT_WIN_TOPMOST, IDC_HABIT_SWITCH_TO_PLUGIN};
    // The order matters: the recent-project box is cleared before the switch-software box that
    // this enables, and the plug-in on-top box is cleared before the window one is set.
    for (int nID : clicks)
        Click(p, nID);
    EXPECT_FALSE(Enabled(Item(p, IDC_HABIT_DO8_ONLY)));
    EXPECT_FALSE(Enabled(Item(p, IDC_HABIT_PLUGIN_TOPMOST)));
    uitest::SaveScreenshot(m_pDialog->m_hWnd, L"Veltaphon-settings-habit");
    CloseWith(IDOK);

    // Each row ties a file key to its config member, so one loop checks both the value in memory
    // and the value written.
    const struct
    {
        LPCWSTR pszSection;
        LPCWSTR pszKey;
        // A pointer to member, applied to the current config with .* in the loop below.
        int CConfigData::*pSetting;
        int nValue;
    } stored[] = {
        {L"OperateHabitSetting", L"TrayBtnClose", &CConfigData::m_TrayBtnClose, 1},
        {L"OperateHabitSetting", L"StartToTray", &CConfigData::m_StartToTray, 0},
        {L"SystemSetting", L"ShowRackUIType", &CConfigData::m_ShowRackUIType, 2},
        {L"OperateHabitSetting", L"OpenRecentPrj", &CConfigData::m_OpenRecentPrj, 0},
        {L"SystemSetting", L"SwitchSoftAfterStart", &CConfigData::m_SwitchSoftAfterStart, 1},
        {L"SystemSetting", L"ShowDO8Only", &CConfigData::m_ShowDO8Only, 1},
        {L"OperateHabitSetting", L"ShowEffectListFirst", &CConfigData::m_ShowEffectListFirst, 1},
        {L"SystemSetting", L"WinTopMost", &CConfigData::m_WinTopMost, 1},
        {L"SystemSetting", L"PluginUITopMost", &CConfigData::m_PluginUITopMost, 0},
        {L"SystemSetting", L"SwitchToPlugin", &CConfigData::m_SwitchToPlugin, 1},
        {L"OperateHabitSetting", L"AutoAssociateExtension", &CConfigData::m_AutoAssociateExtension, 1},
    };
    // Most values are flipped by a click. ShowDO8Only stays 1 although its box ended up disabled:
    // disabling a box does not clear its setting.
    for (const auto& s : stored)
    {
        SCOPED_TRACE(testing::Message() << s.pszKey);
        EXPECT_EQ(s.nValue, Config().*s.pSetting);
        EXPECT_EQ(s.nValue, IniInt(s.pszSection, s.pszKey));
    }
    // With the window switch on and the plug-in switch off, only the host window carries the
    // topmost style.
    EXPECT_TRUE(IsTopMost(m_Host.m_hWnd));
    EXPECT_FALSE(IsTopMost(m_Host.KxEditor.m_hWnd));
    EXPECT_FALSE(IsTopMost(m_Host.VstEditor.m_hWnd));
    // Comparing the whole vector also proves that the refresh was sent exactly once.
    EXPECT_EQ(std::vector<UINT>{ID_REFRESH_PLUGIN_WINDOW}, m_Host.VstEditor.Commands);
    EXPECT_TRUE(m_Host.KxEditor.Commands.empty());
    ::SetWindowPos(m_Host.m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TEST_F(SettingsTest, BothOnTopSwitchesSetLeaveOnlyTheWindowsEvenWhenCancelled)
{
    // The page does not let the user reach this pair, since each box disables the other, so it is
    // written straight into the config.
    Config().m_WinTopMost = 1;
    Config().m_PluginUITopMost = 1;
    OpenDialog();
    const int p = PageIndexOf(108);
    ShowPage(p);
    EXPECT_TRUE(Checked(p, IDC_HABIT_WIN_TOPMOST));
    // The conflict is settled when the page is shown: the window switch wins, and the plug-in box
    // is cleared and disabled.
    EXPECT_FALSE(Checked(p, IDC_HABIT_PLUGIN_TOPMOST));
    EXPECT_FALSE(Enabled(Item(p, IDC_HABIT_PLUGIN_TOPMOST)));
    CloseWith(IDCANCEL);
    // Nothing was clicked, yet the corrected value reaches both the config and the file through
    // Cancel.
    EXPECT_EQ(0, Config().m_PluginUITopMost);
    EXPECT_EQ(0, IniInt(L"SystemSetting", L"PluginUITopMost"));
    EXPECT_EQ(1, IniInt(L"SystemSetting", L"WinTopMost"));
}

// Start with Windows: the quoted path of this program; while the compact program starts with
// Windows the user is asked first.
TEST_F(SettingsTest, StartWithWindowsWritesTheQuotedPathAndAsksWhileTheCompactProgramStarts)
{
    const std::wstring program = (LPCWSTR)CStartWithWindows::GetProgramPath();
    // The quotes keep a path with spaces together as one program name in the Run value.
    const std::wstring quoted = L"\"" + program + L"\"";
    const std::wstring compact = L"\"C:\\QX47\\QX47Cpl.exe\"";
    // The rows cover no question at all, a yes that replaces the compact program's entry with the
    // rack's, and a no that leaves the compact entry alone and writes none for the rack.
    const struct
    {
        const char* szName;
        bool bCompactEntry;
        int nAnswer;            // to text 559; 0: not asked
        std::wstring rack;      // the rack's entry afterwards
        bool bCompactKept;
    } cases[] = {
        {"alone", false, 0, quoted, false},
        {"compact starts, yes", true, IDYES, quoted, false},
        {"compact starts, no", true, IDNO, L"", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Both entries are removed first, so that no round sees what the previous one wrote.
        CSavedRegValue::Delete(HKEY_CURRENT_USER, kUserRunKey, L"Veltaphon", KEY_WOW64_64KEY);
        CSavedRegValue::Delete(HKEY_CURRENT_USER, kUserRunKey, L"QX47CplSimplified", KEY_WOW64_64KEY);
        if (c.bCompactEntry)
            CSavedRegValue::WriteString(HKEY_CURRENT_USER, kUserRunKey, L"QX47CplSimplified", compact.c_str());
        OpenDialog();
        const int p = PageIndexOf(108);
        ShowPage(p);
        EXPECT_FALSE(Checked(p, IDC_HABIT_AUTORUN));
        Click(p, IDC_HABIT_AUTORUN);
        // The answer has to be prepared before Apply is clicked, because the question comes up
        // while Apply is being handled and waits for a reply.
        uitest::ModalScript script;
        if (c.nAnswer != 0)
            script.Answer(Text(1), c.nAnswer);
        script.Start();
        ClickApply();
        // Waits until the script is through, so the registry is not read while a question may
        // still be open. A failure here ends the test and reports the script's own reason.
        ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
        EXPECT_EQ(c.rack, RunValue(L"Veltaphon"));
        EXPECT_EQ(c.bCompactKept ? compact : L"", RunValue(L"QX47CplSimplified"));
        // After a no, the rack has no entry and the box goes back to unchecked although it was
        // clicked.
        EXPECT_EQ(!c.rack.empty(), Checked(p, IDC_HABIT_AUTORUN)) << "the box shows the state read again";
        CloseWith(IDCANCEL);
    }
}

TEST_F(SettingsTest, AnEntryOfAnotherCopyShowsUncheckedAndIsRewrittenForThisOne)
{
    // An entry under the right name but with the path of another folder: the box depends on the
    // path, not on the mere presence of the value.
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, kUserRunKey, L"Veltaphon", L"\"D:\\Other\\Veltaphon.exe\"");
    OpenDialog();
    const int p = PageIndexOf(108);
    ShowPage(p);
    EXPECT_FALSE(Checked(p, IDC_HABIT_AUTORUN));
    Click(p, IDC_HABIT_AUTORUN);
    // As the box was shown unchecked, one click checks it, and OK overwrites the other copy's
    // path.
    CloseWith(IDOK);
    EXPECT_EQ(L"\"" + std::wstring(CStartWithWindows::GetProgramPath()) + L"\"", RunValue(L"Veltaphon"));
}

// The Run value is read as text whatever its type: one naming this program checks the box.
TEST_F(SettingsTest, ARunValueOfAnotherTypeNamingThisProgramShowsChecked)
{
    const std::wstring quoted = L"\"" + std::wstring(CStartWithWindows::GetProgramPath()) + L"\"";
    // The two types differ in how the text ends: a multi-string closes with two zeros, while the
    // binary value has none, so a reader cannot count on finding a terminator in the data.
    const struct
    {
        const char* szName;
        DWORD dwType;
        size_t nTerminators;
    } cases[] = {{"a multi-string", REG_MULTI_SZ, 2}, {"binary text", REG_BINARY, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const std::wstring data = quoted + std::wstring(c.nTerminators, L'\0');
        HKEY hKey = NULL;
        // Opens the Run key, or creates it where the user has none yet, in the same 64-bit view
        // that RunValue reads.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kUserRunKey, 0, NULL, 0,
                                                 KEY_SET_VALUE | KEY_WOW64_64KEY, NULL, &hKey, NULL));
        // The size counts exactly the terminators appended above. A quoted path of 40 characters
        // gives 84 bytes as a multi-string and 80 as binary.
        RegSetValueExW(hKey, L"Veltaphon", 0, c.dwType, (const BYTE*)data.data(), DWORD(data.size() * sizeof(wchar_t)));
        RegCloseKey(hKey);
        OpenDialog();
        const int p = PageIndexOf(108);
        ShowPage(p);
        EXPECT_TRUE(Checked(p, IDC_HABIT_AUTORUN));
        uitest::SaveScreenshot(m_pDialog->m_hWnd, L"Veltaphon-settings-habit-run-value");
        // Closing the dialog makes the next round open a new one, which reads the value of the
        // next type.
        CloseWith(IDCANCEL);
    }
}

TEST(StartWithWindowsTest, RunValueNamesTheProgramByItsQuotedPath)
{
    const wchar_t kProgram[] = L"C:\\Program Files\\QX47\\Veltaphon.exe";
    // A quoted value is compared up to its closing quote, so arguments may follow. An unquoted one
    // must match as a whole, which is why the same path with -tray behind it fails. Letter case is
    // ignored, and a lone quote or an empty value names nothing.
    const struct
    {
        LPCWSTR pszValue;
        bool bNames;
    } cases[] = {
        {L"\"C:\\Program Files\\QX47\\Veltaphon.exe\"", true},
        {L"C:\\Program Files\\QX47\\Veltaphon.exe", true},
        {L"\"C:\\Program Files\\QX47\\Veltaphon.exe\" -tray", true},
        {L"\"c:\\program files\\qx47\\VELTAPHON.EXE\"", true},
        {L"\"D:\\Other\\Veltaphon.exe\"", false},
        {L"C:\\Program Files\\QX47\\Veltaphon.exe -tray", false},
        {L"\"", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bNames, CStartWithWindows::NamesProgram(c.pszValue, kProgram)) << testing::PrintToString(std::wstring(c.pszValue));
}

namespace
{
// The toolbar page's items in order: key and state after "defaults".
const struct
{
    // The key as the settings file spells it; IniInt looks it up under exactly this text.
    LPCWSTR pszKey;
    int nDefault;
} kToolItems[] = {
    {L"NewPrj", 1},     {L"OpenPrj", 1},    {L"SavePrj", 1},   {L"SaveAsPrj", 1},   {L"Undo", 1},
    {L"Redo", 1},       {L"Del", 1},        {L"SideRoad", 1},  {L"NoSideRoad", 1},  {L"Disconnect", 1},
    {L"Reconnect", 1},  {L"Mute", 1},       {L"Respeak", 1},   {L"MinSelect", 0},   {L"MaxSelect", 0},
    {L"LeftAlign", 0},  {L"TopAlign", 0},   {L"LevelEQ", 0},   {L"VerEQ", 0},       {L"BKGrid", 1},
    {L"AutoAlign", 1},  {L"ViewMid", 1},    {L"ZoomIn", 1},    {L"ZoomOut", 1},     {L"ViewNormal", 1},
    {L"AllObj", 1},     {L"Hand", 1},       {L"Adjust", 0},    {L"DwonLoadEffect", 1}, {L"AddText", 1},
};
}

TEST_F(SettingsTest, ToolbarPageChecksAllInvertsAndRestoresDefaultsThatCancelKeeps)
{
    OpenDialog();
    const int p = PageIndexOf(452);
    ShowPage(p);
    HWND hList = Item(p, IDC_TOOL_LIST);
    // The table and the list must have the same length, or the loops below would leave items
    // unchecked.
    ASSERT_EQ((int)_countof(kToolItems), ListView_GetItemCount(hList));

    Click(p, IDC_TOOL_CHECK_ALL);
    ClickApply();
    for (const auto& item : kToolItems)
        EXPECT_EQ(1, IniInt(L"ToolBarSetting", item.pszKey)) << testing::PrintToString(std::wstring(item.pszKey));
    // The count shows that one Apply updates the host's toolbar once, not once per item.
    EXPECT_EQ(1, m_Host.nToolbarApplies);

    // After checking all, inverting must leave every item unchecked, which the loop reads from the
    // list itself before anything is stored.
    Click(p, IDC_TOOL_INVERT);
    for (int i = 0; i < ListView_GetItemCount(hList); ++i)
        EXPECT_FALSE(ListView_GetCheckState(hList, i)) << i;
    ClickApply();
    EXPECT_EQ(0, Config().m_NewPrj);
    EXPECT_EQ(2, m_Host.nToolbarApplies);

    // The defaults are set on the page only, and the dialog is then cancelled. The file held zeros
    // since the last Apply, so the ones found below prove that Cancel stored the page's state.
    Click(p, IDC_TOOL_DEFAULTS);
    CloseWith(IDCANCEL);
    for (size_t i = 0; i < _countof(kToolItems); ++i)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(kToolItems[i].pszKey)));
        // Items such as MinSelect must stay 0 here, so a plain "check all" would not pass.
        EXPECT_EQ(kToolItems[i].nDefault, IniInt(L"ToolBarSetting", kToolItems[i].pszKey));
    }
    EXPECT_EQ(2, m_Host.nToolbarApplies) << "Cancel does not apply the toolbar";
}

// Each of the two spectrum pages stores only what was changed on it.
TEST_F(SettingsTest, TwoSpectrumPagesNeverUndoEachOther)
{
    Config().m_ShowLeftSpectrum = 0;
    Config().m_ShowRightSpectrum = 0;
    OpenDialog();
    // Text 111 is the parent item's own page and 112 its first child; both carry the left and
    // right spectrum boxes.
    const int first = PageIndexOf(111);
    const int second = PageIndexOf(112);
    // Both pages are shown before any click, so each loads the same old state of 0 and 0.
    ShowPage(first);
    ShowPage(second);
    Click(first, IDC_SPECTRUM_LEFT);
    Click(second, IDC_SPECTRUM_RIGHT);
    // The second page still shows the old left value. If OK stored whole pages, this one would
    // write its 0 over the 1 from the first page.
    EXPECT_FALSE(Checked(second, IDC_SPECTRUM_LEFT));
    CloseWith(IDOK);
    EXPECT_EQ(1, IniInt(L"PluginSetting", L"ShowLeftSpectrum"));
    EXPECT_EQ(1, IniInt(L"PluginSetting", L"ShowRightSpectrum"));

    OpenDialog();
    ShowPage(first);
    EXPECT_TRUE(Checked(first, IDC_SPECTRUM_LEFT));
    Click(first, IDC_SPECTRUM_RIGHT);
    // Counted just before closing, so that only the repaint caused by Cancel is measured.
    const int nRepaints = m_Host.nViewRepaints;
    CloseWith(IDCANCEL);
    // The click would have switched the right spectrum off; unlike the toolbar page, this page
    // drops the change on Cancel.
    EXPECT_EQ(1, Config().m_ShowRightSpectrum);
    EXPECT_EQ(nRepaints + 1, m_Host.nViewRepaints) << "Cancel repaints the view";
}

TEST_F(SettingsTest, LinePageStoresPenAndCountAndNeverACountOfZero)
{
    Config().m_PathType = 2;
    // A count that the list does not offer, so the combo box opens with nothing selected (CB_ERR).
    Config().m_MaxDrawLineNum = 40;
    OpenDialog();
    const int p = PageIndexOf(114);
    ShowPage(p);
    HWND hCount = Item(p, IDC_PATH_MAX_LINES);
    EXPECT_TRUE(Checked(p, IDC_PATH_DOTTED));
    EXPECT_EQ(CB_ERR, ::SendMessageW(hCount, CB_GETCURSEL, 0, 0));
    Click(p, IDC_PATH_DASHED);
    ClickApply();
    EXPECT_EQ(1, IniInt(L"PathSetting", L"PathType"));
    // Applying with no selection keeps the stored 40; CB_ERR must not be turned into a count.
    EXPECT_EQ(40, IniInt(L"PathSetting", L"MaxDrawLineNum"));
    EXPECT_EQ(1, m_Host.nViewRepaints);

    ::SendMessageW(hCount, CB_SETCURSEL, 5, 0);
    ::SendMessageW(Page(p)->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PATH_MAX_LINES, CBN_SELCHANGE), (LPARAM)hCount);
    // CB_SETCURSEL raises no CBN_SELCHANGE by itself, so the notification is sent by hand above; a
    // user's choice in the list would send it.
    CloseWith(IDOK);
    // The entry at index 5 stands for 6 lines. The count is one more than the index, so even the
    // first entry does not give 0.
    EXPECT_EQ(6, IniInt(L"PathSetting", L"MaxDrawLineNum"));
}

TEST(DeviceInfoFormatTest, ShowsEachAnswerAsTheCardMeansIt)
{
    // Year, month and day in this order; month and day are padded to two digits.
    const uint16_t date[3] = {2014, 6, 8};
    EXPECT_EQ(CString(L"2014-06-08"), CDlgDeviceInfo::FormatDate(date));
    // The high four bits are the major number and the low four the minor, both printed in decimal:
    // 0x2F is 2 and 15, so v2.15.
    const struct
    {
        uint8_t nByte;
        LPCWSTR pszVersion;
    } versions[] = {{0x11, L"v1.1"}, {0x10, L"v1.0"}, {0x2F, L"v2.15"}, {0x00, L"v0.0"}};
    for (const auto& v : versions)
        EXPECT_EQ(CString(v.pszVersion), CDlgDeviceInfo::FormatVersion(v.nByte)) << (int)v.nByte;
    // Indexed by the card's code. Codes 0 and 5 have no name, and the last slot is used for 255,
    // so that a code far out of range is tried as well.
    const LPCWSTR dsp[] = {L"", L"RW3201/VEK1201/VEK1301", L"VEK501", L"VEK502", L"VEK601", L"", L""};
    for (int code = 0; code < (int)_countof(dsp); ++code)
        EXPECT_EQ(CString(dsp[code]), CDlgDeviceInfo::FormatDspModel((uint8_t)(code == 6 ? 255 : code))) << code;
    // Four hexadecimal digits in lower case with leading zeros. Model 0 counts as no answer and
    // gives an empty text.
    EXPECT_EQ(CString(L"0016"), CDlgDeviceInfo::FormatProductModel(0x0016));
    EXPECT_EQ(CString(L"a01f"), CDlgDeviceInfo::FormatProductModel(0xA01F));
    EXPECT_EQ(CString(L""), CDlgDeviceInfo::FormatProductModel(0));

    uint8_t serial[CDlgDeviceInfo::SERIAL_BYTES];
    // All bytes are filled and none is zero, so the formatter must stop at the end of the array by
    // its own count.
    memset(serial, 'Q', sizeof(serial));
    EXPECT_EQ(CString(std::wstring(32, L'Q').c_str()), CDlgDeviceInfo::FormatSerial(serial)) << "no terminator";
    // Nine bytes are copied: four characters, a zero and four more. The text must end at the zero
    // and ignore the rest, including the Q bytes left behind.
    memcpy(serial, "SN-7\0junk", 9);
    EXPECT_EQ(CString(L"SN-7"), CDlgDeviceInfo::FormatSerial(serial));
}

TEST_F(SettingsTest, DevicePageShowsTheCardsAnswersAndLeavesFailedOnesEmpty)
{
    FakeCard& card = m_Host.Card;
    card.bConnected = true;
    card.strName = L"QX47 USB";
    // Three 16-bit numbers, low byte first: 0x07DE is 2014, then 6, and 0x12 is 18.
    card.Set(5, {0xDE, 0x07, 0x06, 0x00, 0x12, 0x00});   // 2014-06-18
    card.Set(2, {0x10});
    // Firmware above 0x10 is what brings the device page into the list here, since model 0016
    // alone would not.
    card.Set(3, {0x11});
    card.Set(4, {0x23});
    card.Set(6, {0x03});
    card.Set(7, {0x16, 0x00});
    // Fills the whole serial field without a terminator, so all 32 characters must be shown.
    std::vector<uint8_t> serial(32, 'S');
    card.Set(9, serial);
    const struct
    {
        UINT nID;
        LPCWSTR pszShown;
    } full[] = {
        {1168, L"QX47 USB"}, {1154, L"2014-06-18"}, {1158, L"v1.0"}, {1156, L"v1.1"}, {1160, L"v2.3"},
        {1152, L"VEK502"},   {1162, L"0016"},       {1166, L"SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
    };
    OpenDialog();
    // Opening the dialog already asks the card whether the device page belongs in the list.
    // Clearing the record afterwards leaves only the questions asked by the page itself.
    card.Asked.clear();
    const int p = PageIndexOf(477);
    // Without the page the index would be negative and the calls below would have nothing to work
    // on.
    ASSERT_GE(p, 0);
    ShowPage(p);
    for (const auto& f : full)
        EXPECT_EQ(std::wstring(f.pszShown), TextOf(p, f.nID)) << f.nID;
    EXPECT_EQ((std::vector<uint32_t>{5, 2, 3, 4, 6, 7, 9}), card.Asked) << "each asked once, in this order";
    EXPECT_EQ(std::wstring(L"产品型号："), TextOf(p, 1161));
    uitest::SaveScreenshot(m_pDialog->m_hWnd, L"Veltaphon-settings-device");
    CloseWith(IDCANCEL);

    // The date and the hardware version unanswered, model 0: those rows stay empty.
    card.Answers.erase(5);
    // A removed answer makes that query fail, while the answers not touched here stay as set
    // above.
    card.Answers.erase(2);
    card.Set(7, {0x00, 0x00});
    // The firmware must stay readable and above 0x10 to keep the page. The changed value also
    // shows that the new dialog asks again instead of showing the earlier v1.1.
    card.Set(3, {0x12});
    OpenDialog();
    // The index from the first dialog still holds, because the list is made up of the same pages.
    ShowPage(p);
    EXPECT_EQ(L"", TextOf(p, 1154));
    EXPECT_EQ(L"", TextOf(p, 1158));
    EXPECT_EQ(L"", TextOf(p, 1162));
    EXPECT_EQ(L"v1.2", TextOf(p, 1156));
    // This answer is unchanged from the first part: rows after a failed query are still filled in.
    EXPECT_EQ(L"v2.3", TextOf(p, 1160));
}
