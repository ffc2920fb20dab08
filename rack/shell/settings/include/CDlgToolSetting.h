#pragma once
// The toolbar page: one checked item per toolbar button that the user may show or hide; OK and
// Apply store the 30 switches and have the main frame show and hide its buttons by them.
#include "CSettingsPage.h"

class CDlgToolSetting : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgToolSetting)
public:
    enum { ITEM_COUNT = 30 };

    CDlgToolSetting();

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    afx_msg void OnCheckAll();
    afx_msg void OnInvert();
    afx_msg void OnDefaults();
    DECLARE_MESSAGE_MAP()

private:
    void Commit();
    void ShowSettings();

    CListCtrl m_List;
};
