/*
 * Fills in the about box when it opens: the caption, the OK button and the version and rights
 * lines are each built from language texts.
 */
#include "AboutDlg.h"

#include <Language.h>

#include "VeltaphonResource.h"

namespace {

const wchar_t kRightsLine[] = L" \u00a9 2016 Mirvok. All rights reserved.";

} // namespace

const wchar_t* const CAboutDlg::kVersion = L"2.1.0520.01";

// Template 0 means IDD_ABOUTBOX; a derived class passes its own.
CAboutDlg::CAboutDlg(UINT nTemplate) : CDialog(nTemplate ? nTemplate : UINT(IDD_ABOUTBOX))
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(Text(454));
    SetDlgItemText(IDOK, Text(4));
    CString strVersion;
    strVersion.Format(L"%sv%s", Text(363), kVersion);
    SetDlgItemText(IDC_ABOUT_VERSION, strVersion);
    CString strRights;
    strRights.Format(L"%s%s", Text(364), kRightsLine);
    SetDlgItemText(IDC_ABOUT_RIGHTS, strRights);
    return TRUE;
}
