/*
 * Builds the main window's controls in code and hands the finished tree to the UI manager. InitUI
 * drives it: the base builder runs first, then the caption controls, the tool strip with its tabs
 * and toolbar, and the status strip are added. Sizes and colours come partly from CSettingConfig,
 * pictures from the program's image folder and texts from the language table. ApplyBarColors can
 * be called later to give the two strips the current colours.
 */
#include "UIMainFrmBuilder.h"

#include <ResourceManager.h>
#include <SettingConfig.h>
#include <UIButton.h>
#include <UIDialog.h>
#include <UILabel.h>
#include <UIManager.h>
#include <UIPanel.h>
#include <UITab.h>
#include <UIToolBar.h>

namespace {

const UINT kAlignRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;   // 38
const UINT kAlignCentreV = DT_VCENTER | DT_SINGLELINE;           // 36
// Used for the toolbar's item size and for the icon size given with its pictures, so the two stay
// equal.
const int kToolIconSize = 22;

// The three looks of a control cut from one picture: cells of w x h side by side from x.
void SetStripLooks(ControlState& looks, const CString& strImage, int x, int w, int h)
{
    looks.SetAllBkImage(strImage);
    // With x = 21 and w = 7, normal takes 21 to 28, hover 28 to 35 and pressed 35 to 42.
    looks.normal.SetBkImageRect(CRect(x, 0, x + w, h));
    looks.hover.SetBkImageRect(CRect(x + w, 0, x + 2 * w, h));
    looks.pressed.SetBkImageRect(CRect(x + 2 * w, 0, x + 3 * w, h));
}

void NoBackground(CUIControl* pControl)
{
    // The attribute and the state looks each carry their own flag, so both have to be switched
    // off.
    pControl->GetAttribute().EnableDrawBkColor(false);
    pControl->GetState().EnableAllDrawBkColor(false);
}

// A strip's background: a vertical gradient between two ARGB colours of the settings.
void SetGradientBackground(CUIControl* pControl, int nFrom, int nTo)
{
    ControlAttribute& look = pControl->GetAttribute();
    look.EnableDrawBkColor(true);
    look.SetGradient(COLORREF(nFrom), COLORREF(nTo), Gdiplus::LinearGradientModeVertical);
    look.EnableBkGradient(true);
}

// One toolbar item: its icon, command, number of states and tool tip text.
struct ToolItem
{
    int nIcon;
    int nCommand;
    int nStates;
    int nTip;
};

// The order of the rows is the order on the toolbar; icon and command numbers need not follow it,
// as the fourth row with icon 34 and command 2025 shows. Commands 2021 and 2023 have two states,
// the others one.
const ToolItem kToolItems[] = {
    {0, 2000, 1, 33},  {1, 2001, 1, 34},  {2, 2002, 1, 35},  {34, 2025, 1, 36}, {3, 2003, 1, 37},
    {4, 2004, 1, 38},  {5, 2005, 1, 39},  {6, 2006, 1, 40},  {7, 2007, 1, 41},  {8, 2008, 1, 42},
    {9, 2009, 1, 43},  {12, 2010, 1, 46}, {13, 2011, 1, 47}, {10, 2012, 1, 44}, {11, 2013, 1, 45},
    {14, 2014, 1, 48}, {15, 2015, 1, 49}, {16, 2016, 1, 50}, {17, 2017, 1, 51}, {22, 2021, 2, 52},
    {23, 2022, 1, 53}, {27, 2027, 1, 54}, {18, 2018, 1, 55}, {19, 2019, 1, 56}, {20, 2020, 1, 57},
    {33, 2031, 1, 58}, {24, 2023, 2, 59}, {28, 2029, 1, 60}, {31, 2030, 1, 61}, {25, 2032, 1, 62},
};

// A status-strip button: the device button and the ASIO button share place and colours.
CUIButton* NewStatusButton(int nID, const wchar_t* pszText, const wchar_t* pszTip)
{
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetID(nID);
    pButton->SetRect(CRect(0, 0, 135, 21));
    pButton->SetLayout(3, 7, 5, 0, 0);
    pButton->SetTextAlign(kAlignCentreV);
    pButton->SetTextPadding(CRect(3, 0, 3, 0));
    // These buttons have a single state, so index 0 is the one to fill.
    ControlState& looks = pButton->m_buttonStates[0];
    looks.normal.SetBkColor(0xC4A900);
    looks.hover.SetBkColor(0xD8BD14);
    looks.pressed.SetBkColor(0xCEB30A);
    // The flag belongs to each look, not to the button, so it is set three times.
    looks.normal.EnableDrawBkColor(true);
    looks.hover.EnableDrawBkColor(true);
    looks.pressed.EnableDrawBkColor(true);
    pButton->SetText(pszText);
    pButton->SetToolTip(pszTip);
    // Done last, once the looks and texts of state 0 are in place.
    pButton->SwitchButtonState(0);
    return pButton;
}

} // namespace

// One library tab: its id, its items' texts and ids, and whether it shows at start and follows
// the setting that puts the effect list first.
struct CUIMainFrmBuilder::LibraryTab
{
    int nID;
    int nText0, nItem0;
    int nText1, nItem1;
    // When false, the tab starts on item 0 whatever the setting says.
    bool bFollowsSetting;
    bool bVisible;
};

CUIMainFrmBuilder::CUIMainFrmBuilder(int nResize, int nMaximize, int nMinimize, int nSkin, int nOption, int nClose)
    : CUICommonBuilder(nResize, nMaximize, nMinimize, nSkin, nOption, nClose)
{
}

CUIMainFrmBuilder::~CUIMainFrmBuilder() = default;

void CUIMainFrmBuilder::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    // Has to come first: the steps below use m_pCaptionPanel and m_pRootDlg without creating them.
    CUICommonBuilder::InitUI(pManager);
    SetUpMaxRestoreButton();

    const CConfigData& config = CSettingConfig::m_ConfigData;
    pManager->SetMinSize(740, 500);
    // The size kept in the settings, so the window opens as large as it was stored.
    pManager->SetClientRect(CRect(0, 0, config.m_MainWidth, config.m_MainHeight));

    const CString strProgram = CResourceManager::GetCurrentDir(NULL, 0);
    // Both strings must be set before the Add methods, which build their picture paths from them.
    m_strCommonFolder = strProgram + L"\\image\\common\\";
    // A prefix and not a folder: file names are joined straight on, so logo_all.png becomes
    // chs_logo_all.png.
    m_strLanguagePrefix = strProgram + L"\\image\\chinese\\chs_";

    AddCaptionControls();
    AddRackSwitch();
    // Created before the collapse button, the library tabs and the toolbar, which are all added to
    // it.
    CUIPanel* pToolStrip = AddToolStrip();
    AddCollapseButton(pToolStrip);

    ControlState tabLooks;
    // The three cells begin at 0, 67 and 134, so the looks cover the first 201 pixels of the
    // picture.
    SetStripLooks(tabLooks, m_strCommonFolder + L"tab.png", 0, 67, 35);
    tabLooks.normal.SetTextColor(0xC8C8C8);
    tabLooks.hover.SetTextColor(0xF0F0F0);
    tabLooks.pressed.SetTextColor(0xFAFAFA);
    // The three tabs share one place on the strip, and only the KX tab starts visible. The compact
    // tab joins the KX and VST texts 29 and 345 but has item ids of its own, 32 and 33.
    const LibraryTab tabs[] = {
        {MAINFRM_LIBRARY_TAB_KX, 29, 2, 30, 1, true, true},
        {MAINFRM_LIBRARY_TAB_VST, 345, 4, 346, 3, true, false},
        {MAINFRM_COMPACT_TAB, 29, 32, 345, 33, false, false},
    };
    for (const LibraryTab& tab : tabs)
        AddLibraryTab(pToolStrip, tab, tabLooks);
    AddToolbar(pToolStrip);
    AddStatusStrip();
    // Handed over last, when the tree of controls is complete.
    pManager->SetRootDlg(m_pRootDlg);
}

void CUIMainFrmBuilder::SetUpMaxRestoreButton()
{
    CUIButton* pButton = static_cast<CUIButton*>(m_pCaptionPanel->FindControlById(UIID_MAXRESTORE));
    // The button is looked up and not created here; without it there is nothing to set up.
    if (!pButton)
        return;
    // SwitchSaveIndex selects the state that the next tool tip belongs to, so each call has to
    // stand before its SetToolTip.
    pButton->SwitchSaveIndex(0);
    pButton->SetToolTip(LanguageText(553));
    pButton->SwitchSaveIndex(1);
    pButton->SetToolTip(LanguageText(552));
    // The button starts in state 1, the one with text 552.
    pButton->SwitchButtonState(1);
}

void CUIMainFrmBuilder::AddCaptionControls()
{
    CUILabel* pLogo = CUILabel::CreateObj();
    pLogo->SetID(MAINFRM_LOGO);
    pLogo->SetRect(CRect(15, 12, 191, 58));
    NoBackground(pLogo);
    // The picture is set in the attribute and in the state looks, so a change of logo has to touch
    // both lines.
    pLogo->GetAttribute().SetBkImage(m_strLanguagePrefix + L"logo_all.png");
    pLogo->GetState().SetAllBkImage(m_strLanguagePrefix + L"logo_all.png");
    m_pCaptionPanel->Add(pLogo);

    CUILabel* pTitle = CUILabel::CreateObj();
    pTitle->SetID(MAINFRM_TITLE_LABEL);
    pTitle->SetRect(CRect(0, 0, 187, 15));
    pTitle->SetLayout(2, 8, 35, 0, 0);
    pTitle->SetTextAlign(kAlignRight);
    NoBackground(pTitle);
    pTitle->GetAttribute().SetTextColor(0xFFFFFF);
    pTitle->GetState().SetAllTextColor(0xFFFFFF);
    m_pCaptionPanel->Add(pTitle);

    CUIButton* pPanelButton = CUIButton::CreateObj();
    pPanelButton->SetID(MAINFRM_PANEL_BUTTON);
    pPanelButton->SetRect(CRect(0, 0, 28, 20));
    pPanelButton->SetLayout(2, 151, 0, 0, 0);
    // Three cells of 28 x 20, the same size as the button's rectangle.
    SetStripLooks(pPanelButton->m_buttonStates[0], m_strCommonFolder + L"cpl.png", 0, 28, 20);
    pPanelButton->SetToolTip(LanguageText(87));
    pPanelButton->SwitchButtonState(0);
    m_pCaptionPanel->Add(pPanelButton);
}

void CUIMainFrmBuilder::AddRackSwitch()
{
    ControlState kxLooks, vstLooks;
    // The pictures carry the language prefix, and the items below get an empty text, so the
    // picture alone tells the racks apart.
    SetStripLooks(kxLooks, m_strLanguagePrefix + L"kxrack.png", 0, 151, 69);
    SetStripLooks(vstLooks, m_strLanguagePrefix + L"vstrack.png", 0, 151, 69);

    CUITab* pSwitch = CUITab::CreateObj();
    pSwitch->SetID(MAINFRM_RACK_SWITCH);
    pSwitch->SetRect(CRect(0, 0, 302, 69));
    pSwitch->SetLayout(1, 237, 2, 0, 0);
    pSwitch->SetStyle(3);
    // Two items of 151 fill the switch's width of 302; a change of one size needs the other.
    pSwitch->SetItemSize(CSize(151, 69));
    NoBackground(pSwitch);
    pSwitch->InsertItem(0, L"", kxLooks, MAINFRM_RACK_KX_ITEM, 0, LanguageText(245));
    pSwitch->InsertItem(1, L"", vstLooks, MAINFRM_RACK_VST_ITEM, 0, LanguageText(344));
    // The KX item is selected at the start, in step with the KX library tab being the visible one.
    pSwitch->SwitchTab(0);
    m_pCaptionPanel->Add(pSwitch);
}

void CUIMainFrmBuilder::ApplyBarColors(CUIManager* pManager)
{
    const CConfigData& config = CSettingConfig::m_ConfigData;
    // The strips are found by id, so one that has not been built yet is simply passed over. The
    // settings used are the same pairs as in AddToolStrip and AddStatusStrip; keep them alike, or
    // the colours would change at the first call.
    if (CUIControl* pStrip = pManager->FindControlById(MAINFRM_TOOL_STRIP))
        SetGradientBackground(pStrip, config.m_ToolBarBK, config.m_ToolBarBK2);
    if (CUIControl* pStrip = pManager->FindControlById(MAINFRM_STATUS_STRIP))
        SetGradientBackground(pStrip, config.m_StateBarBk, config.m_StateBarBk2);
}

CUIPanel* CUIMainFrmBuilder::AddToolStrip()
{
    const CConfigData& config = CSettingConfig::m_ConfigData;
    CUIPanel* pStrip = CUIPanel::CreateObj();
    pStrip->SetID(MAINFRM_TOOL_STRIP);
    pStrip->SetLayout(7, 2, 70, 2, 35);
    SetGradientBackground(pStrip, config.m_ToolBarBK, config.m_ToolBarBK2);
    m_pRootDlg->Add(pStrip);
    // Returned because the caller goes on to fill the strip.
    return pStrip;
}

void CUIMainFrmBuilder::AddCollapseButton(CUIPanel* pToolStrip)
{
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetID(MAINFRM_COLLAPSE_BUTTON);
    pButton->SetRect(CRect(0, 0, 7, 30));
    pButton->SetLayout(1, 5, 3, 0, 0);
    pButton->SetButtonStateCount(2);
    const CString strImage = m_strCommonFolder + L"collexp.png";
    const int nTips[] = {88, 89};
    for (int nState = 0; nState < 2; ++nState) {
        // Each state has three cells of 7 pixels, so state 1 starts at 21, right after the three
        // looks of state 0.
        SetStripLooks(pButton->m_buttonStates[nState], strImage, nState * 21, 7, 30);
        pButton->SwitchSaveIndex(nState);
        pButton->SetToolTip(LanguageText(nTips[nState]));
    }
    // The loop leaves the save index at 1; it goes back to 0 to match the state shown first.
    pButton->SwitchSaveIndex(0);
    pButton->SwitchButtonState(0);
    pToolStrip->Add(pButton);
}

void CUIMainFrmBuilder::AddLibraryTab(CUIPanel* pToolStrip, const LibraryTab& tab, const ControlState& looks)
{
    CUITab* pTab = CUITab::CreateObj();
    pTab->SetID(tab.nID);
    pTab->SetRect(CRect(15, 70, 149, 105));
    pTab->SetStyle(3);
    // Two items of 67 fill the rectangle's width, 149 - 15 = 134.
    pTab->SetItemSize(CSize(67, 35));
    NoBackground(pTab);
    // The looks passed in are const and shared by the three tabs, so each tab works with its own
    // copy.
    ControlState itemLooks = looks;
    pTab->InsertItem(0, LanguageText(tab.nText0), itemLooks, tab.nItem0, 0, NULL);
    pTab->InsertItem(1, LanguageText(tab.nText1), itemLooks, tab.nItem1, 0, NULL);
    // A tab that follows the setting starts on item 1 when m_ShowEffectListFirst is 0 and on item
    // 0 otherwise; the compact tab starts on item 0 either way.
    const bool bFirst = !tab.bFollowsSetting || CSettingConfig::m_ConfigData.m_ShowEffectListFirst != 0;
    pTab->SwitchTab(bFirst ? 0 : 1);
    pTab->SetVisible(tab.bVisible);
    pToolStrip->Add(pTab);
}

void CUIMainFrmBuilder::AddToolbar(CUIPanel* pToolStrip)
{
    CUIToolBar* pToolbar = CUIToolBar::CreateObj();
    pToolbar->SetID(MAINFRM_TOOLBAR);
    // The height, 98 - 76 = 22, matches kToolIconSize.
    pToolbar->SetRect(CRect(230, 76, 980, 98));
    pToolbar->SetItemSize(CSize(kToolIconSize, kToolIconSize));
    pToolbar->SetIconImage(m_strCommonFolder + L"toolbar.png", m_strCommonFolder + L"toolbar_grey.png", kToolIconSize);
    // Icons alone at rest; a frame and a background under the pointer and while pressed.
    ControlState& looks = pToolbar->GetItemTemplate();
    // This is the template for the items, so it is set up before they are inserted.
    looks.normal.EnableDrawBkColor(false);
    looks.normal.EnableDrawBorder(false);
    looks.disabled.EnableDrawBkColor(false);
    looks.disabled.EnableDrawBorder(false);
    looks.hover.EnableDrawBkColor(true);
    looks.hover.EnableDrawBorder(true);
    looks.pressed.EnableDrawBkColor(true);
    looks.pressed.EnableDrawBorder(true);
    // Counts up with the table, so a new row in kToolItems moves the items after it without
    // further changes.
    int nPosition = 0;
    for (const ToolItem& item : kToolItems)
        pToolbar->InsertItem(nPosition++, item.nIcon, item.nCommand, item.nStates, NULL, LanguageText(item.nTip));
    pToolStrip->Add(pToolbar);
}

void CUIMainFrmBuilder::AddStatusStrip()
{
    const CConfigData& config = CSettingConfig::m_ConfigData;
    CUIPanel* pStrip = CUIPanel::CreateObj();
    pStrip->SetID(MAINFRM_STATUS_STRIP);
    pStrip->SetLayout(8, 2, 35, 2, 2);
    // The same pair of settings that ApplyBarColors uses for this strip.
    SetGradientBackground(pStrip, config.m_StateBarBk, config.m_StateBarBk2);
    m_pRootDlg->Add(pStrip);

    CUILabel* pStatus = CUILabel::CreateObj();
    pStatus->SetID(MAINFRM_STATUS_LABEL);
    pStatus->SetLayout(8, 2, 25, 150, 3);
    pStatus->SetTextAlign(kAlignRight);
    NoBackground(pStatus);
    pStrip->Add(pStatus);

    pStrip->Add(NewStatusButton(MAINFRM_DEVICE_BUTTON, LanguageText(387), LanguageText(102)));
    CUIButton* pAsio = NewStatusButton(MAINFRM_ASIO_BUTTON, LanguageText(348), LanguageText(349));
    // Both buttons have the same rectangle and layout, so just one may show at a time; the device
    // button does at the start.
    pAsio->SetVisible(false);
    pStrip->Add(pAsio);
}
