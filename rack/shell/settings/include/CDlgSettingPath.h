#pragma once
// The line page: the pen of connection lines (solid, dashed, dotted) and the most lines drawn
// per connection, 1 to 16.
#include "CSettingsPage.h"

class CDlgSettingPath : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgSettingPath)
public:
    enum { MAX_LINES = 16 };

    CDlgSettingPath();

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    afx_msg void OnMaxLinesChanged();
    DECLARE_MESSAGE_MAP()

private:
    void Commit();

    CComboBox m_MaxLines;
};
