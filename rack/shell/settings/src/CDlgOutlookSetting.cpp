/*
 * Edits the grid colour and eight background colours with their opacity, showing each change in
 * the program at once. A colour button or a moved slider leads to ApplyControls, which writes all
 * controls to the settings and has the frame and the current view updated. Because the settings
 * change before OK, m_RestorePoint keeps the values from the opening or the last Apply, and Cancel
 * puts them back. ShowSettings goes the other way, from settings to controls; it must follow a
 * direct change to the settings while the page stays open, or the next ApplyControls would
 * overwrite that change.
 */
#include "CDlgOutlookSetting.h"
#include "ISettingsFrame.h"
#include "SettingsResource.h"
#include "UIMessageBox.h"

IMPLEMENT_DYNCREATE(CDlgOutlookSetting, CSettingsPage)

namespace
{
using C = CConfigData;

// One background: its setting (0xAARRGGBB), colour button, opacity slider, value field, default.
struct Background
{
    int CConfigData::*pSetting;
    UINT nButton;
    UINT nSlider;
    UINT nValue;
    int nDefault;
};
const Background kBackgrounds[CDlgOutlookSetting::BACKGROUND_COUNT] = {
    {&C::m_ColorBK, 1040, 1088, 1079, (int)0x87FFFFFF},    {&C::m_ColorBK2, 1042, 1073, 1080, 0x59FFFFFF},
    {&C::m_PanelBk, 1043, 1170, 1085, (int)0x9EFFFFFF},    {&C::m_PanelBk2, 1044, 1171, 1086, 0x6BFFFFFF},
    {&C::m_ToolBarBK, 1045, 1089, 1081, 0x3F808080},       {&C::m_ToolBarBK2, 1047, 1074, 1082, 0x63FFFFFF},
    {&C::m_StateBarBk, 1046, 1093, 1083, (int)0x8CFFFFFF}, {&C::m_StateBarBk2, 1048, 1075, 1084, 0x35FFFFFF},
};
const UINT kGridButton = 1041;
const int kGridDefault = 0x808080;
// The command range 1040 to 1048 covers the eight background buttons and, at 1041, the grid's
// button.
const UINT kFirstColorButton = 1040;
const UINT kLastColorButton = 1048;
const int kMaxPosition = 100;
const int kAskDefaults = 390;

std::vector<CColorRestorePoint::Setting> RestoredSettings()
{
    std::vector<CColorRestorePoint::Setting> settings{&C::m_ColorGrid};
    for (const Background& background : kBackgrounds)
        settings.push_back(background.pSetting);
    return settings;
}

// 0xAARRGGBB and a Windows colour value 0x00BBGGRR.
COLORREF ColorOf(int nArgb)
{
    // RGB puts red in the lowest byte, so the bytes change places: 0x87112233 gives 0x00332211.
    // The alpha is dropped and has to be read with AlphaOf.
    return RGB((nArgb >> 16) & 0xFF, (nArgb >> 8) & 0xFF, nArgb & 0xFF);
}
int Argb(int nAlpha, COLORREF color)
{
    // nAlpha is expected in 0 to 255. The shift is done on a DWORD because an alpha from 128 up
    // reaches the sign bit of an int.
    return (int)(((DWORD)nAlpha << 24) | ((DWORD)GetRValue(color) << 16) | ((DWORD)GetGValue(color) << 8) |
                 GetBValue(color));
}
int AlphaOf(int nArgb)
{
    return (int)(((DWORD)nArgb >> 24) & 0xFF);
}
}

BEGIN_MESSAGE_MAP(CDlgOutlookSetting, CSettingsPage)
    ON_COMMAND_RANGE(kFirstColorButton, kLastColorButton, &CDlgOutlookSetting::OnColorButton)
    ON_BN_CLICKED(IDC_COLOR_DEFAULTS, &CDlgOutlookSetting::OnDefaults)
    ON_NOTIFY(NM_CUSTOMDRAW, 1088, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1073, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1170, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1171, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1089, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1074, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1093, &CDlgOutlookSetting::OnSliderDraw)
    ON_NOTIFY(NM_CUSTOMDRAW, 1075, &CDlgOutlookSetting::OnSliderDraw)
END_MESSAGE_MAP()

CDlgOutlookSetting::CDlgOutlookSetting() : CSettingsPage(IDD_OUTLOOK_SETTING), m_RestorePoint(RestoredSettings()) {}

int CDlgOutlookSetting::PositionFromAlpha(int nAlpha)
{
    // The 1 added makes up for the truncation in AlphaFromPosition: position 53 is stored as alpha
    // 135 (135.15 cut), and 136 / 2.55 = 53.3 gives 53 again, where 135 / 2.55 = 52.9 would give
    // 52.
    return (int)((nAlpha + 1) / 2.55);
}

int CDlgOutlookSetting::AlphaFromPosition(int nPosition)
{
    // The 101 positions cannot express all 256 alphas: a stored 100 shows as position 39 and is
    // written back as 99 by the next ApplyControls.
    return (int)(nPosition * 2.55);
}

BOOL CDlgOutlookSetting::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    static const ItemText kTexts[] = {
        {1128, 250}, {1129, 251}, {1130, 252}, {1131, 253}, {1132, 254}, {1133, 254}, {1137, 122}, {1138, 251},
        {1139, 252}, {1140, 254}, {1141, 254}, {1147, 526}, {1148, 251}, {1149, 252}, {1150, 254}, {1151, 254},
        {1142, 123}, {1143, 251}, {1144, 252}, {1145, 254}, {1146, 254}, {IDC_COLOR_DEFAULTS, 124},
    };
    SetItemTexts(kTexts, _countof(kTexts));
    for (int i = 0; i < BACKGROUND_COUNT; ++i)
    {
        m_Buttons[i].SubclassDlgItem(kBackgrounds[i].nButton, this);
        m_Buttons[i].EnableOtherButton(Text(389));
        m_Sliders[i].SubclassDlgItem(kBackgrounds[i].nSlider, this);
        m_Sliders[i].SetRange(0, kMaxPosition);
        GetDlgItem(kBackgrounds[i].nValue)->EnableWindow(FALSE);
    }
    m_GridButton.SubclassDlgItem(kGridButton, this);
    m_GridButton.EnableOtherButton(Text(389));
    ShowSettings();
    // Taken while the settings still hold what they had when the page opened, before the user can
    // change them through a control.
    m_RestorePoint.Take(Config());
    return TRUE;
}

void CDlgOutlookSetting::ShowSettings()
{
    const CConfigData& config = Config();
    for (int i = 0; i < BACKGROUND_COUNT; ++i)
    {
        const int nArgb = config.*kBackgrounds[i].pSetting;
        m_Sliders[i].SetPos(PositionFromAlpha(AlphaOf(nArgb)));
        ShowPosition(i);
        m_Buttons[i].SetColor(ColorOf(nArgb));
    }
    // The grid colour is stored as a Windows colour value without alpha, so it skips the
    // conversion the backgrounds need.
    m_GridButton.SetColor((COLORREF)config.m_ColorGrid);
}

void CDlgOutlookSetting::ShowPosition(int nIndex)
{
    SetDlgItemInt(kBackgrounds[nIndex].nValue, m_Sliders[nIndex].GetPos(), FALSE);
}

void CDlgOutlookSetting::ApplyControls()
{
    CConfigData& config = Config();
    config.m_ColorGrid = (int)m_GridButton.GetColor();
    for (int i = 0; i < BACKGROUND_COUNT; ++i)
        config.*kBackgrounds[i].pSetting = Argb(AlphaFromPosition(m_Sliders[i].GetPos()), m_Buttons[i].GetColor());
    RefreshFrame();
}

void CDlgOutlookSetting::RefreshFrame()
{
    if (ISettingsFrame* pFrame = Frame())
        pFrame->ApplyBarColors();
    RepaintCurrentView();
}

void CDlgOutlookSetting::OnColorButton(UINT)
{
    ApplyControls();
}

// A slider draws itself whenever it moves; only the one the user works (it has the focus) counts.
void CDlgOutlookSetting::OnSliderDraw(NMHDR*, LRESULT* pResult)
{
    *pResult = CDRF_DODEFAULT;
    // Without the focus test, the first painting of the page would already run ApplyControls and
    // store the rounded opacities.
    HWND hFocus = ::GetFocus();
    for (int i = 0; i < BACKGROUND_COUNT; ++i)
    {
        // GetFocus gives NULL when no window of this thread has the focus, which must not match a
        // slider that has no window yet.
        if (m_Sliders[i].m_hWnd != NULL && m_Sliders[i].m_hWnd == hFocus)
        {
            ShowPosition(i);
            ApplyControls();
            return;
        }
    }
}

void CDlgOutlookSetting::OnSettingsOK()
{
    ApplyControls();
}

// The values are applied already: they only become the point Cancel returns to.
void CDlgOutlookSetting::OnSettingsApply()
{
    m_RestorePoint.Take(Config());
}

void CDlgOutlookSetting::OnSettingsCancel()
{
    m_RestorePoint.PutBack(Config());
    RefreshFrame();
}

void CDlgOutlookSetting::OnDefaults()
{
    if (UIMsgBox(m_hWnd, Text(kAskDefaults), Text(1), MB_OKCANCEL) != IDOK)
        return;
    CConfigData& config = Config();
    for (const Background& background : kBackgrounds)
        config.*background.pSetting = background.nDefault;
    config.m_ColorGrid = kGridDefault;
    ShowSettings();
    RefreshFrame();
}
