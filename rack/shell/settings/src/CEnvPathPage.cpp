/*
 * Lets a property page pick an ini file through a save or an open dialog, chosen at construction,
 * and keeps the path in the page's own control, from which GetPath reads it back.
 */
#include "CEnvPathPage.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CEnvPathPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CEnvPathPage, CPropertyPage)
    ON_BN_CLICKED(IDC_ENV_BROWSE, &CEnvPathPage::OnBrowse)
END_MESSAGE_MAP()

namespace
{
const wchar_t kSaveFilter[] = L"机架配置文件 (*.ini)|*.ini|所有文件 (*.*)|*.*||";
const wchar_t kOpenFilter[] = L"机架配置文件 (*.ini)|*.ini||";
}

CEnvPathPage::CEnvPathPage(UINT nIDTemplate, BOOL bSaveDialog) : CPropertyPage(nIDTemplate), m_bSaveDialog(bSaveDialog)
{
}

BOOL CEnvPathPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The user cannot type here, so the path comes from the file dialog; SetDlgItemText still
    // works on a disabled control.
    GetDlgItem(IDC_ENV_PATH)->EnableWindow(FALSE);
    return TRUE;
}

CString CEnvPathPage::GetPath() const
{
    CString strPath;
    GetDlgItemText(IDC_ENV_PATH, strPath);
    return strPath;
}

void CEnvPathPage::OnBrowse()
{
    const DWORD dwFlags = m_bSaveDialog ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    CFileDialog dlg(!m_bSaveDialog, L".ini", NULL, dwFlags, m_bSaveDialog ? kSaveFilter : kOpenFilter, this);
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_ENV_PATH, dlg.GetPathName());
}
