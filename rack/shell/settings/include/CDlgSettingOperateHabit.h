#pragma once
// The start-up and behaviour page: what the close button does, start with Windows, start in the
// tray, the window layout after start, the rack after start, and the two exclusive "on top"
// switches, which OK and Apply also apply to the main window and every plug-in editor window.
#include "CSettingsPage.h"

class CDlgSettingOperateHabit : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgSettingOperateHabit)
public:
    CDlgSettingOperateHabit();

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    afx_msg void OnOpenRecentClicked();
    afx_msg void OnTopMostClicked();
    DECLARE_MESSAGE_MAP()

private:
    void LoadTopMost();
    void UpdateEnabling();
    void Commit();
    void WriteSettings();
    void ApplyTopMost();
    void ApplyStartWithWindows();
    BOOL IsChecked(UINT nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    void Check(UINT nID, BOOL bCheck) { CheckDlgButton(nID, bCheck ? BST_CHECKED : BST_UNCHECKED); }
};
