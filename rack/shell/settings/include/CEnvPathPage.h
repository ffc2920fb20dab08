#pragma once
// The common ground of the settings export wizard's pages that take a file path: a read-only
// path field that only the browse button fills, through a save or an open dialog.
#include <QxMfc.h>

class CEnvPathPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CEnvPathPage)
public:
    CEnvPathPage(UINT nIDTemplate, BOOL bSaveDialog);

    CString GetPath() const;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bSaveDialog;
};
