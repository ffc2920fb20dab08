/*
 * Edits two spectrum switches and the spectrum colour, and writes them only on OK or Apply. The
 * m_nShown members hold what the controls showed at the opening or at the last commit; Commit
 * compares each control with them and stores only what the user changed.
 */
#include "CDlgPluginSetting.h"
#include "SettingsResource.h"

IMPLEMENT_DYNCREATE(CDlgPluginSetting, CSettingsPage)

CDlgPluginSetting::CDlgPluginSetting()
    : CSettingsPage(IDD_PLUGIN_SETTING), m_nShownLeft(0), m_nShownRight(0), m_nShownColor(0)
{
}

BOOL CDlgPluginSetting::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    static const ItemText kTexts[] = {{1128, 434}, {IDC_SPECTRUM_LEFT, 435}, {IDC_SPECTRUM_RIGHT, 436}, {1129, 437}};
    SetItemTexts(kTexts, _countof(kTexts));
    m_Color.SubclassDlgItem(IDC_SPECTRUM_COLOR, this);
    m_Color.EnableOtherButton(Text(389));

    const CConfigData& config = Config();
    m_nShownLeft = config.m_ShowLeftSpectrum;
    m_nShownRight = config.m_ShowRightSpectrum;
    m_nShownColor = config.m_SpectrumColor;
    CheckDlgButton(IDC_SPECTRUM_LEFT, m_nShownLeft ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SPECTRUM_RIGHT, m_nShownRight ? BST_CHECKED : BST_UNCHECKED);
    m_Color.SetColor((COLORREF)m_nShownColor);
    return TRUE;
}

void CDlgPluginSetting::OnSettingsOK()
{
    Commit();
}

void CDlgPluginSetting::OnSettingsApply()
{
    Commit();
}

// Nothing was changed: the view is only repainted.
void CDlgPluginSetting::OnSettingsCancel()
{
    RepaintCurrentView();
}

void CDlgPluginSetting::Commit()
{
    CConfigData& config = Config();
    StoreIfChanged(m_nShownLeft, IsDlgButtonChecked(IDC_SPECTRUM_LEFT) == BST_CHECKED ? 1 : 0,
                   config.m_ShowLeftSpectrum);
    StoreIfChanged(m_nShownRight, IsDlgButtonChecked(IDC_SPECTRUM_RIGHT) == BST_CHECKED ? 1 : 0,
                   config.m_ShowRightSpectrum);
    StoreIfChanged(m_nShownColor, (int)m_Color.GetColor(), config.m_SpectrumColor);
}

void CDlgPluginSetting::StoreIfChanged(int& nShown, int nNow, int& nSetting)
{
    // A setting that changed elsewhere while the page was open keeps its new value if its control
    // was not touched: with 1 shown and 1 still checked, a setting that is now 0 stays 0.
    if (nNow == nShown)
        return;
    nSetting = nNow;
    // The stored value becomes the new reference, so an OK right after Apply writes nothing again.
    nShown = nNow;
}
