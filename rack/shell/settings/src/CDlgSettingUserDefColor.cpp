/*
 * Edits the colours of plugs, channels and lines, with each pick shown in the current view at
 * once. A colour button runs ApplyControls, which copies all buttons into the settings and
 * repaints. Since this happens before OK, m_RestorePoint holds the values from the opening or the
 * last Apply for Cancel to put back. kBound ties each button to its setting and default, and its
 * order is the index order of m_Buttons.
 */
#include "CDlgSettingUserDefColor.h"
#include "SettingsResource.h"
#include "UIMessageBox.h"

IMPLEMENT_DYNCREATE(CDlgSettingUserDefColor, CSettingsPage)

namespace
{
using C = CConfigData;

struct ColorSetting
{
    UINT nButton;
    int CConfigData::*pSetting;
    // A Windows colour value with red in the lowest byte: 0x0000FF is red and 0x00FFFF is yellow.
    int nDefault;
};
// The bound buttons; the small triangle's colour lasts until the program ends, because the
// settings file keeps only the body colour, which it is loaded from.
const ColorSetting kBound[CDlgSettingUserDefColor::BUTTON_COUNT] = {
    {1042, &C::m_ColorPlugTop, 0xAAA514},        {1043, &C::m_ColorPlugMain, 0x7A121D},
    {1060, &C::m_ColorPlugTriangle, 0x7A121D},   {1044, &C::m_ColorNoLinkChannel, 0x806480},
    {1045, &C::m_ColorLinkChannel, 0xFF0000},    {1046, &C::m_ColorMouseOnChannel, 0x1DFAE9},
    {1047, &C::m_ColorPlugFont, 0x000000},       {1048, &C::m_ColorPlugTipsFont, 0xFFFFFF},
    {1049, &C::m_ColorPlugNumFont, 0x00FFFF},    {1050, &C::m_ColorDrawingLine, 0x0000FF},
    {1051, &C::m_ColorDrewLine, 0x7A121D},       {1053, &C::m_ColorSelectLine, 0x00FFFF},
    {1055, &C::m_ColorSelectPlug, 0x0000FF},     {1056, &C::m_ColorPlugSideRoad, 0x696B54},
    {1057, &C::m_ColorPlugMute, 0x93FF93},       {1058, &C::m_ColorPlugDisConnect, 0x2B238B},
};
// Muted and bypassed has no visible control: it is only reset and restored.
const int kSideMuteDefault = 0xFF6B93;
// The range 1042 to 1060 also takes in ids that no entry of kBound has, such as 1052. The handler
// ignores the id and reads every bound button, so they need no case of their own.
const UINT kFirstColorButton = 1042;
const UINT kLastColorButton = 1060;
const int kAskDefaults = 391;

std::vector<CColorRestorePoint::Setting> RestoredSettings()
{
    // The list starts with the one colour that has no button, so that Cancel also undoes the reset
    // OnDefaults makes to it.
    std::vector<CColorRestorePoint::Setting> settings{&C::m_ColorPlugSideMute};
    for (const ColorSetting& bound : kBound)
        settings.push_back(bound.pSetting);
    return settings;
}
}

BEGIN_MESSAGE_MAP(CDlgSettingUserDefColor, CSettingsPage)
    ON_COMMAND_RANGE(kFirstColorButton, kLastColorButton, &CDlgSettingUserDefColor::OnColorButton)
    ON_BN_CLICKED(IDC_COLOR_DEFAULTS, &CDlgSettingUserDefColor::OnDefaults)
END_MESSAGE_MAP()

CDlgSettingUserDefColor::CDlgSettingUserDefColor()
    : CSettingsPage(IDD_SETTING_USER_DEF_COLOR), m_RestorePoint(RestoredSettings())
{
}

BOOL CDlgSettingUserDefColor::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    // The statics 1128 to 1149 take the texts 129 to 150 in id order.
    for (UINT nID = 1128; nID <= 1149; ++nID)
        SetDlgItemText(nID, Text((int)nID - 1128 + 129));
    SetDlgItemText(IDC_COLOR_DEFAULTS, Text(151));
    for (int i = 0; i < BUTTON_COUNT; ++i)
    {
        m_Buttons[i].SubclassDlgItem(kBound[i].nButton, this);
        m_Buttons[i].EnableOtherButton(Text(389));
    }
    ShowSettings();
    m_RestorePoint.Take(Config());
    return TRUE;
}

void CDlgSettingUserDefColor::ShowSettings()
{
    const CConfigData& config = Config();
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_Buttons[i].SetColor((COLORREF)(config.*kBound[i].pSetting));
}

void CDlgSettingUserDefColor::ApplyControls()
{
    CConfigData& config = Config();
    for (int i = 0; i < BUTTON_COUNT; ++i)
        config.*kBound[i].pSetting = (int)m_Buttons[i].GetColor();
    RepaintCurrentView();
}

void CDlgSettingUserDefColor::OnColorButton(UINT)
{
    ApplyControls();
}

void CDlgSettingUserDefColor::OnSettingsOK()
{
    ApplyControls();
}

void CDlgSettingUserDefColor::OnSettingsApply()
{
    // ApplyControls has already stored the picked colours, so only the point that Cancel returns
    // to moves forward.
    m_RestorePoint.Take(Config());
}

void CDlgSettingUserDefColor::OnSettingsCancel()
{
    m_RestorePoint.PutBack(Config());
    RepaintCurrentView();
}

void CDlgSettingUserDefColor::OnDefaults()
{
    if (UIMsgBox(m_hWnd, Text(kAskDefaults), Text(1), MB_OKCANCEL) != IDOK)
        return;
    CConfigData& config = Config();
    for (const ColorSetting& bound : kBound)
        config.*bound.pSetting = bound.nDefault;
    config.m_ColorPlugSideMute = kSideMuteDefault;
    // Brings the buttons in line with the new settings; otherwise the next colour pick would write
    // the old button colours back over the defaults.
    ShowSettings();
    RepaintCurrentView();
}
