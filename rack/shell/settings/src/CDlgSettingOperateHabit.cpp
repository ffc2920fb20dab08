/*
 * Edits the switches for start-up and window behaviour. OnInitDialog loads the controls from the
 * settings, except the autorun box, which shows the state that CStartWithWindows reports. A click
 * only updates which boxes are enabled and stores nothing until OK or Apply runs Commit. Commit
 * writes the settings first, because ApplyTopMost reads them from there, then applies the on-top
 * state to the open windows and updates the start-up entry.
 */
#include "CDlgSettingOperateHabit.h"
#include "CStartWithWindows.h"
#include "ISettingsFrame.h"
#include "SettingsResource.h"
#include "UIMessageBox.h"

IMPLEMENT_DYNCREATE(CDlgSettingOperateHabit, CSettingsPage)

BEGIN_MESSAGE_MAP(CDlgSettingOperateHabit, CSettingsPage)
    ON_BN_CLICKED(IDC_HABIT_OPEN_RECENT, &CDlgSettingOperateHabit::OnOpenRecentClicked)
    ON_BN_CLICKED(IDC_HABIT_WIN_TOPMOST, &CDlgSettingOperateHabit::OnTopMostClicked)
    ON_BN_CLICKED(IDC_HABIT_PLUGIN_TOPMOST, &CDlgSettingOperateHabit::OnTopMostClicked)
END_MESSAGE_MAP()

namespace
{
const int kAskReplaceCompactEntry = 559;

// The layout radios in the order of their "ShowRackUIType" values 0, 1, 2.
const UINT kLayoutRadios[] = {IDC_HABIT_UI_COMPACT, IDC_HABIT_UI_NORMAL, IDC_HABIT_UI_LAST};

// A plain switch and its check box.
struct SwitchBox
{
    UINT nID;
    int CConfigData::*pSetting;
};
const SwitchBox kSwitches[] = {
    {IDC_HABIT_START_TO_TRAY, &CConfigData::m_StartToTray},
    {IDC_HABIT_OPEN_RECENT, &CConfigData::m_OpenRecentPrj},
    {IDC_HABIT_SWITCH_SOFT, &CConfigData::m_SwitchSoftAfterStart},
    {IDC_HABIT_DO8_ONLY, &CConfigData::m_ShowDO8Only},
    {IDC_HABIT_EFFECT_LIST_FIRST, &CConfigData::m_ShowEffectListFirst},
    {IDC_HABIT_WIN_TOPMOST, &CConfigData::m_WinTopMost},
    {IDC_HABIT_PLUGIN_TOPMOST, &CConfigData::m_PluginUITopMost},
    {IDC_HABIT_SWITCH_TO_PLUGIN, &CConfigData::m_SwitchToPlugin},
    {IDC_HABIT_ASSOCIATE, &CConfigData::m_AutoAssociateExtension},
};

void SetTopMost(HWND hWnd, BOOL bTopMost)
{
    ::SetWindowPos(hWnd, bTopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
}

CDlgSettingOperateHabit::CDlgSettingOperateHabit() : CSettingsPage(IDD_SETTING_OPERATE_HABIT) {}

BOOL CDlgSettingOperateHabit::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    static const ItemText kTexts[] = {
        {1128, 115}, {IDC_HABIT_TRAY, 116}, {IDC_HABIT_EXIT, 117}, {1129, 118}, {IDC_HABIT_AUTORUN, 119},
        {IDC_HABIT_START_TO_TRAY, 433}, {IDC_HABIT_UI_COMPACT, 554}, {IDC_HABIT_UI_NORMAL, 555},
        {IDC_HABIT_UI_LAST, 556}, {1171, 557}, {IDC_HABIT_OPEN_RECENT, 246}, {IDC_HABIT_SWITCH_SOFT, 432},
        {IDC_HABIT_DO8_ONLY, 547}, {IDC_HABIT_EFFECT_LIST_FIRST, 461}, {1132, 453},
        {IDC_HABIT_WIN_TOPMOST, 247}, {IDC_HABIT_PLUGIN_TOPMOST, 248}, {IDC_HABIT_SWITCH_TO_PLUGIN, 249},
    };
    SetItemTexts(kTexts, _countof(kTexts));
    Check(IDC_HABIT_AUTORUN, CStartWithWindows::IsEnabled(CStartWithWindows::GetProgramPath()));

    const CConfigData& config = Config();
    CheckRadioButton(IDC_HABIT_TRAY, IDC_HABIT_EXIT, config.m_TrayBtnClose != 0 ? IDC_HABIT_TRAY : IDC_HABIT_EXIT);
    // A stored value outside 0 to 2 leaves all three radios unchecked; unless the user picks one,
    // WriteSettings finds none checked and keeps that value.
    if (config.m_ShowRackUIType >= 0 && config.m_ShowRackUIType < (int)_countof(kLayoutRadios))
        Check(kLayoutRadios[config.m_ShowRackUIType], TRUE);
    // Runs before the loop below so that the boxes show the corrected pair. If both boxes came up
    // checked, UpdateEnabling would disable both and the user could clear neither.
    LoadTopMost();
    for (const SwitchBox& box : kSwitches)
        Check(box.nID, config.*box.pSetting != 0);
    UpdateEnabling();
    return TRUE;
}

// The two "on top" switches can never both be set: the window's wins.
void CDlgSettingOperateHabit::LoadTopMost()
{
    // The correction goes into the settings as soon as the page opens, not at OK: with both at 1,
    // the window's switch stays 1 and the plug-in's becomes 0.
    CConfigData& config = Config();
    if (config.m_WinTopMost)
        config.m_PluginUITopMost = 0;
    else if (config.m_PluginUITopMost)
        config.m_WinTopMost = 0;
}

void CDlgSettingOperateHabit::UpdateEnabling()
{
    const BOOL bOpenRecent = IsChecked(IDC_HABIT_OPEN_RECENT);
    // IDC_HABIT_SWITCH_SOFT can be used only while the recent project is not reopened,
    // IDC_HABIT_DO8_ONLY only while it is. Disabling does not uncheck a box, so WriteSettings
    // still stores its mark.
    GetDlgItem(IDC_HABIT_SWITCH_SOFT)->EnableWindow(!bOpenRecent);
    GetDlgItem(IDC_HABIT_DO8_ONLY)->EnableWindow(bOpenRecent);
    // Each on-top box disables the other while it is checked, so the user must clear one before
    // setting the other.
    GetDlgItem(IDC_HABIT_PLUGIN_TOPMOST)->EnableWindow(!IsChecked(IDC_HABIT_WIN_TOPMOST));
    GetDlgItem(IDC_HABIT_WIN_TOPMOST)->EnableWindow(!IsChecked(IDC_HABIT_PLUGIN_TOPMOST));
}

void CDlgSettingOperateHabit::OnOpenRecentClicked()
{
    UpdateEnabling();
}

void CDlgSettingOperateHabit::OnTopMostClicked()
{
    UpdateEnabling();
}

void CDlgSettingOperateHabit::OnSettingsOK()
{
    Commit();
}

void CDlgSettingOperateHabit::OnSettingsApply()
{
    Commit();
}

void CDlgSettingOperateHabit::Commit()
{
    WriteSettings();
    ApplyTopMost();
    ApplyStartWithWindows();
    // The box is read back because the outcome may differ from what was asked for: a No to the
    // question in ApplyStartWithWindows disables the entry, and Enable can fail.
    Check(IDC_HABIT_AUTORUN, CStartWithWindows::IsEnabled(CStartWithWindows::GetProgramPath()));
}

void CDlgSettingOperateHabit::WriteSettings()
{
    CConfigData& config = Config();
    config.m_TrayBtnClose = IsChecked(IDC_HABIT_TRAY) ? 1 : 0;
    for (int i = 0; i < (int)_countof(kLayoutRadios); ++i)
        if (IsChecked(kLayoutRadios[i]))
            config.m_ShowRackUIType = i;
    for (const SwitchBox& box : kSwitches)
        config.*box.pSetting = IsChecked(box.nID) ? 1 : 0;
}

void CDlgSettingOperateHabit::ApplyTopMost()
{
    ISettingsFrame* pFrame = Frame();
    if (pFrame == NULL)
        return;
    const CConfigData& config = Config();
    // The state is applied even when it is 0, since a window leaves the topmost group only through
    // HWND_NOTOPMOST.
    if (HWND hFrame = pFrame->GetFrameWindow())
        SetTopMost(hFrame, config.m_WinTopMost);
    for (HWND hEditor : pFrame->GetPluginEditorWindows(false))
    {
        SetTopMost(hEditor, config.m_PluginUITopMost);
        ::RedrawWindow(hEditor, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // A VST editor updates its caption buttons, its on-top button among them.
    for (HWND hEditor : pFrame->GetPluginEditorWindows(true))
    {
        SetTopMost(hEditor, config.m_PluginUITopMost);
        ::SendMessageW(hEditor, WM_COMMAND, ID_REFRESH_PLUGIN_WINDOW, 0);
    }
}

void CDlgSettingOperateHabit::ApplyStartWithWindows()
{
    const CString strProgram = CStartWithWindows::GetProgramPath();
    if (!IsChecked(IDC_HABIT_AUTORUN))
    {
        CStartWithWindows::Disable();
        return;
    }
    // The compact program starting with Windows too would open both: the user chooses.
    if (CStartWithWindows::HasCompactEntry() &&
        UIMsgBox(m_hWnd, Text(kAskReplaceCompactEntry), Text(1), MB_YESNO) != IDYES)
    {
        // Any answer but Yes leaves the compact program's entry alone and disables this program's,
        // so the two do not both start.
        CStartWithWindows::Disable();
        return;
    }
    // The compact entry is deleted only after Enable has succeeded; the other order could leave
    // neither program starting with Windows.
    if (CStartWithWindows::Enable(strProgram))
        CStartWithWindows::DeleteCompactEntry();
}
