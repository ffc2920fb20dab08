#pragma once
// The spectrum page: level bars of the VST canvas at input and output ports, and their colour.
// The settings dialog shows two of these pages; each stores only what was changed on it since it
// showed the settings (or since its last Apply), so the later page never undoes the earlier one.
#include "CSettingsPage.h"

class CDlgPluginSetting : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgPluginSetting)
public:
    CDlgPluginSetting();

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    void OnSettingsCancel() override;

private:
    void Commit();
    void StoreIfChanged(int& nShown, int nNow, int& nSetting);

    CMFCColorButton m_Color;
    int m_nShownLeft;       // the values as the page showed them
    int m_nShownRight;
    int m_nShownColor;
};
