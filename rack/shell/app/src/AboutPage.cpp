/*
 * Reuses the about dialog's behaviour on another dialog template, IDD_ABOUT_PAGE.
 */
#include "AboutPage.h"

#include "SettingsResource.h"

IMPLEMENT_DYNCREATE(CAboutPage, CAboutDlg)

CAboutPage::CAboutPage() : CAboutDlg(IDD_ABOUT_PAGE)
{
}
