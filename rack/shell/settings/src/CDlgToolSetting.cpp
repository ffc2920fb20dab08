/*
 * Shows a checkable list with one row per toolbar button and moves the check marks to and from
 * integer switches in the shared configuration. A single table gives each row its caption, switch
 * and default, so the row index is the link between list and configuration. Check-all and invert
 * touch the list alone; OK and apply both go through Commit, which stores every row and then has
 * the frame apply the toolbar.
 */
#include "CDlgToolSetting.h"
#include "ISettingsFrame.h"
#include "SettingsResource.h"

IMPLEMENT_DYNCREATE(CDlgToolSetting, CSettingsPage)

BEGIN_MESSAGE_MAP(CDlgToolSetting, CSettingsPage)
    ON_BN_CLICKED(IDC_TOOL_CHECK_ALL, &CDlgToolSetting::OnCheckAll)
    ON_BN_CLICKED(IDC_TOOL_INVERT, &CDlgToolSetting::OnInvert)
    ON_BN_CLICKED(IDC_TOOL_DEFAULTS, &CDlgToolSetting::OnDefaults)
END_MESSAGE_MAP()

namespace
{
const int kColumnWidth = 375;

// One toolbar button: its caption's text number, its switch and its state after "defaults".
struct ToolItem
{
    int nTextId;
    // A pointer to member lets one loop reach every switch: config.*kItems[0].pSetting is
    // config.m_NewPrj.
    int CConfigData::*pSetting;
    int nDefault;
};
using C = CConfigData;
// Entry i is list row i, in display order and not by text number: 46 and 47 come before 44 and 45.
// The array length is fixed by ITEM_COUNT, so an entry left out would be zero-filled, with a null
// member pointer that the loops would still use.
const ToolItem kItems[CDlgToolSetting::ITEM_COUNT] = {
    {33, &C::m_NewPrj, 1},     {34, &C::m_OpenPrj, 1},        {35, &C::m_SavePrj, 1},
    {36, &C::m_SaveAsPrj, 1},  {37, &C::m_Undo, 1},           {38, &C::m_Redo, 1},
    {39, &C::m_Del, 1},        {40, &C::m_SideRoad, 1},       {41, &C::m_NoSideRoad, 1},
    {42, &C::m_Disconnect, 1}, {43, &C::m_Reconnect, 1},      {46, &C::m_Mute, 1},
    {47, &C::m_Respeak, 1},    {44, &C::m_MinSelect, 0},      {45, &C::m_MaxSelect, 0},
    {48, &C::m_LeftAlign, 0},  {49, &C::m_TopAlign, 0},       {50, &C::m_LevelEQ, 0},
    {51, &C::m_VerEQ, 0},      {52, &C::m_BKGrid, 1},         {53, &C::m_AutoAlign, 1},
    {54, &C::m_ViewMid, 1},    {55, &C::m_ZoomIn, 1},         {56, &C::m_ZoomOut, 1},
    {57, &C::m_ViewNormal, 1}, {58, &C::m_AllObj, 1},         {59, &C::m_Hand, 1},
    {60, &C::m_Adjust, 0},     {61, &C::m_DwonLoadEffect, 1}, {62, &C::m_AddText, 1},
};
}

CDlgToolSetting::CDlgToolSetting() : CSettingsPage(IDD_TOOL_SETTING) {}

BOOL CDlgToolSetting::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    SetWindowText(Text(452));
    static const ItemText kTexts[] = {
        {1128, 107}, {IDC_TOOL_CHECK_ALL, 75}, {IDC_TOOL_INVERT, 441}, {IDC_TOOL_DEFAULTS, 124}, {IDOK, 4}, {IDCANCEL, 5},
    };
    SetItemTexts(kTexts, _countof(kTexts));
    m_List.SubclassDlgItem(IDC_TOOL_LIST, this);
    // The check box style has to be set before ShowSettings runs, because SetCheck works through
    // the state images that this style brings.
    m_List.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, Text(242), LVCFMT_LEFT, kColumnWidth);
    for (int i = 0; i < ITEM_COUNT; ++i)
        m_List.InsertItem(i, Text(kItems[i].nTextId));
    ShowSettings();
    return TRUE;
}

void CDlgToolSetting::ShowSettings()
{
    const CConfigData& config = Config();
    // Any nonzero switch shows as checked, and Commit stores it as 1: a value of 2 comes back as
    // 1.
    for (int i = 0; i < ITEM_COUNT; ++i)
        m_List.SetCheck(i, config.*kItems[i].pSetting != 0);
}

void CDlgToolSetting::OnCheckAll()
{
    for (int i = 0; i < ITEM_COUNT; ++i)
        m_List.SetCheck(i, TRUE);
}

void CDlgToolSetting::OnInvert()
{
    for (int i = 0; i < ITEM_COUNT; ++i)
        m_List.SetCheck(i, !m_List.GetCheck(i));
}

// The defaults go straight into the settings: they stay even when the dialog is cancelled.
void CDlgToolSetting::OnDefaults()
{
    CConfigData& config = Config();
    for (const ToolItem& item : kItems)
        config.*item.pSetting = item.nDefault;
    // Without this reload the list would keep its old marks, and a later OK would write them over
    // the defaults.
    ShowSettings();
}

void CDlgToolSetting::OnSettingsOK()
{
    Commit();
}

void CDlgToolSetting::OnSettingsApply()
{
    Commit();
}

void CDlgToolSetting::Commit()
{
    CConfigData& config = Config();
    for (int i = 0; i < ITEM_COUNT; ++i)
        config.*kItems[i].pSetting = m_List.GetCheck(i) ? 1 : 0;
    if (ISettingsFrame* pFrame = Frame())
        pFrame->ApplyToolbarSetting();
}
