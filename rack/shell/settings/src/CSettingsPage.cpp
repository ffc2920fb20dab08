#include "CSettingsPage.h"
#include "ISettingsFrame.h"
#include "Language.h"
#include "SettingConfig.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CSettingsPage, CDialogEx)

BEGIN_MESSAGE_MAP(CSettingsPage, CDialogEx)
    ON_COMMAND(ID_SETTINGS_APPLY, &CSettingsPage::OnApplyCommand)
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage(UINT nIDTemplate) : CDialogEx(nIDTemplate) {}

BOOL CSettingsPage::PreTranslateMessage(MSG* pMsg)
{
    // Escape is neither Cancel nor a close on a page: the key is swallowed here.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

// The settings dialog sends these; the base class would end the page as a dialog.
void CSettingsPage::OnOK()
{
    OnSettingsOK();
}

void CSettingsPage::OnCancel()
{
    OnSettingsCancel();
}

void CSettingsPage::OnApplyCommand()
{
    OnSettingsApply();
}

void CSettingsPage::SetItemTexts(const ItemText* pTexts, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
        SetDlgItemText(pTexts[i].nID, Text(pTexts[i].nTextId));
}

CConfigData& CSettingsPage::Config()
{
    return *CSettingConfig::GetConfigData();
}

ISettingsFrame* CSettingsPage::Frame()
{
    return ISettingsFrame::GetCurrent();
}

void CSettingsPage::RepaintCurrentView()
{
    if (ISettingsFrame* pFrame = Frame())
        pFrame->RepaintCurrentView();
}
