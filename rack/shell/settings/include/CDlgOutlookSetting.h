#pragma once
// The background page: colours and opacities of the effect views, library panes, toolbar and
// status bar, and the grid colour. Every change reaches the settings and the main window at
// once; Cancel puts back the values of the page's opening or of its last Apply.
#include "CColorRestorePoint.h"
#include "CSettingsPage.h"

class CDlgOutlookSetting : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgOutlookSetting)
public:
    enum { BACKGROUND_COUNT = 8 };

    CDlgOutlookSetting();

    // Opacity slider position (0 to 100) and alpha (0 to 255): p = trunc((alpha + 1) / 2.55),
    // alpha = trunc(p * 2.55), so the defaults come back unchanged and 100 gives 254.
    static int PositionFromAlpha(int nAlpha);
    static int AlphaFromPosition(int nPosition);

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    void OnSettingsCancel() override;
    afx_msg void OnColorButton(UINT nID);
    afx_msg void OnSliderDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDefaults();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSettings();
    void ShowPosition(int nIndex);
    void ApplyControls();
    void RefreshFrame();

    CMFCColorButton m_Buttons[BACKGROUND_COUNT];
    CMFCColorButton m_GridButton;
    CSliderCtrl m_Sliders[BACKGROUND_COUNT];
    CColorRestorePoint m_RestorePoint;
};
