#pragma once
// The plug-in colour page: colours of plug-in boxes, ports, texts, lines and plug-in states on
// the graph canvases. Every chosen colour reaches the settings and the view at once; Cancel puts
// back the values of the page's opening or of its last Apply.
#include "CColorRestorePoint.h"
#include "CSettingsPage.h"

class CDlgSettingUserDefColor : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgSettingUserDefColor)
public:
    enum { BUTTON_COUNT = 16 };

    CDlgSettingUserDefColor();

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    void OnSettingsCancel() override;
    afx_msg void OnColorButton(UINT nID);
    afx_msg void OnDefaults();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSettings();
    void ApplyControls();

    CMFCColorButton m_Buttons[BUTTON_COUNT];
    CColorRestorePoint m_RestorePoint;
};
