// What the settings pages and the settings import change on the running window: the toolbar's
// buttons and bar colours, the background, the accelerators and the tips that name shortcuts, and
// what they read of the connected card and of the plug-in editor windows.
#include "MainFrmDlg.h"

#include <DeviceManager.h>
#include <Language.h>
#include <PaneAudioTree.h>
#include <PlugInList.h>
#include <SettingConfig.h>
#include <SmpEffect.h>
#include <UIManager.h>
#include <UISkinBuilder.h>
#include <UIToolBar.h>
#include <ViewEx.h>

#include "AccelText.h"
#include "ShortcutCmdTable.h"
#include "UIMainFrmBuilder.h"

#include <algorithm>

namespace {

// A toolbar button and its [ToolBarSetting] switch.
struct ToolbarSwitch
{
    int CConfigData::*pSetting;
    int nCommand;
};
using C = CConfigData;
const ToolbarSwitch kToolbarSwitches[] = {
    {&C::m_NewPrj, 2000},     {&C::m_OpenPrj, 2001},    {&C::m_SavePrj, 2002},    {&C::m_SaveAsPrj, 2025},
    {&C::m_Undo, 2003},       {&C::m_Redo, 2004},       {&C::m_Del, 2005},        {&C::m_SideRoad, 2006},
    {&C::m_NoSideRoad, 2007}, {&C::m_Disconnect, 2008}, {&C::m_Reconnect, 2009},  {&C::m_Mute, 2010},
    {&C::m_Respeak, 2011},    {&C::m_MinSelect, 2012},  {&C::m_MaxSelect, 2013},  {&C::m_LeftAlign, 2014},
    {&C::m_TopAlign, 2015},   {&C::m_LevelEQ, 2016},    {&C::m_VerEQ, 2017},      {&C::m_BKGrid, 2021},
    {&C::m_AutoAlign, 2022},  {&C::m_ViewMid, 2027},    {&C::m_ZoomIn, 2018},     {&C::m_ZoomOut, 2019},
    {&C::m_ViewNormal, 2020}, {&C::m_AllObj, 2031},     {&C::m_Hand, 2023},       {&C::m_Adjust, 2029},
    {&C::m_DwonLoadEffect, 2030}, {&C::m_AddText, 2032},
};

// Commands whose shortcut is told on other controls than their toolbar button: the pane tabs'
// items, the side tab's items and the control panel button, each with its own base text (0: the
// item's own text).
struct ShortcutTipPlace
{
    int nCommand;
    int nControl;
    int nBaseText;
};
const ShortcutTipPlace kTipPlaces[] = {
    {2033, 4, 0},   {2033, 2, 0},     {2034, 3, 0},     {2034, 1, 0},
    {2035, MAINFRM_RACK_KX_ITEM, 245}, {2036, MAINFRM_RACK_VST_ITEM, 344}, {2037, MAINFRM_PANEL_BUTTON, 87},
};

// The zoom buttons work with the mouse wheel; they are named with their modifier only.
const struct
{
    int nCommand;
    int nText;
} kWheelShortcuts[] = {{2018, 456}, {2019, 457}};

CString TipWithShortcut(const CString& strBase, const CString& strShortcut)
{
    if (strShortcut.IsEmpty())
        return strBase;
    CString strTip;
    strTip.Format(L"%s(%s)", strBase.GetString(), strShortcut.GetString());
    return strTip;
}

} // namespace

void CMainFrmDlg::RepaintCurrentView()
{
    if (IsWindowOf(m_pCurView))
        m_pCurView->Invalidate();
}

void CMainFrmDlg::ApplyToolbarSetting()
{
    if (!m_pToolbar)
        return;
    const CConfigData& config = CSettingConfig::m_ConfigData;
    for (const ToolbarSwitch& button : kToolbarSwitches)
        m_pToolbar->SetItemVisible(button.nCommand, config.*button.pSetting == 1);
    m_pToolbar->UpdateUI();
}

void CMainFrmDlg::ApplyBarColors()
{
    CUIMainFrmBuilder::ApplyBarColors(UiManager());
    UiManager()->Invalidate();
    if (IsWindowOf(m_pCurPane))
        m_pCurPane->Invalidate();
}

void CMainFrmDlg::ApplySkinImage(LPCWSTR pszPath)
{
    CUISkinBuilder::ApplyBkImage(pszPath, TRUE);
}

std::vector<HWND> CMainFrmDlg::GetPluginEditorWindows(bool bVst)
{
    std::vector<HWND> windows;
    CViewEx* pView = bVst ? m_pVstView : m_pKxView;
    CPlugInList* pList = IsWindowOf(pView) ? pView->GetPlugInList() : NULL;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        const CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect && pEffect->m_hEditorWnd && ::IsWindow(pEffect->m_hEditorWnd))
            windows.push_back(pEffect->m_hEditorWnd);
    }
    return windows;
}

void CMainFrmDlg::BuildAcceleratorTable()
{
    if (m_hAccel)
        ::DestroyAcceleratorTable(m_hAccel);
    m_hAccel = NULL;
    CConfigData& config = CSettingConfig::m_ConfigData;
    if (!config.m_bShortcutEnable)
        return;
    if (config.m_Count <= 0) {
        // A first start stores the program's defaults with the next save of the settings.
        memset(config.m_ShortcutRecords, 0, sizeof(config.m_ShortcutRecords));
        config.m_Count = LoadDefaultShortcutRecords(config.m_ShortcutRecords);
    }
    const int nCount = std::min(config.m_Count, int(CConfigData::SHORTCUT_RECORDS));
    if (nCount > 0)
        m_hAccel = ::CreateAcceleratorTableW(config.m_ShortcutRecords, nCount);
}

void CMainFrmDlg::CollectToolTips()
{
    for (int i = 0; i < TOOLBAR_COMMANDS; ++i) {
        if (CUIControl* pButton = UiManager()->FindControlById(FIRST_TOOLBAR_COMMAND + i))
            m_strToolTips[i] = pButton->GetToolTip();
    }
    UpdateShortcutTips();
}

void CMainFrmDlg::UpdateShortcutTips()
{
    for (CString& strText : m_strShortcutTexts)
        strText.Empty();
    for (const auto& wheel : kWheelShortcuts)
        m_strShortcutTexts[wheel.nCommand - FIRST_TOOLBAR_COMMAND] = CString(L"Ctrl+") + Text(wheel.nText);
    // Only the records in the table: those past the count are no shortcuts.
    const CConfigData& config = CSettingConfig::m_ConfigData;
    const int nCount = std::min(config.m_Count, int(CConfigData::SHORTCUT_RECORDS));
    for (int i = 0; i < nCount; ++i) {
        const ACCEL& record = config.m_ShortcutRecords[i];
        const int nIndex = int(record.cmd) - FIRST_TOOLBAR_COMMAND;
        if (nIndex >= 0 && nIndex < TOOLBAR_COMMANDS)
            m_strShortcutTexts[nIndex] += GetAccelText(record) + L"  ";
    }
    for (int i = 0; i < TOOLBAR_COMMANDS; ++i) {
        m_strShortcutTexts[i].Trim();
        const int nCommand = FIRST_TOOLBAR_COMMAND + i;
        bool bElsewhere = false;
        for (const ShortcutTipPlace& place : kTipPlaces) {
            if (place.nCommand != nCommand)
                continue;
            bElsewhere = true;
            if (CUIControl* pControl = UiManager()->FindControlById(place.nControl)) {
                const CString strBase = place.nBaseText ? CString(Text(place.nBaseText)) : pControl->GetText();
                pControl->SetToolTip(TipWithShortcut(strBase, m_strShortcutTexts[i]));
            }
        }
        CUIControl* pButton = bElsewhere ? NULL : UiManager()->FindControlById(nCommand);
        if (pButton)
            pButton->SetToolTip(TipWithShortcut(m_strToolTips[i], m_strShortcutTexts[i]));
    }
}

BOOL CMainFrmDlg::IsDeviceConnected()
{
    return m_pDeviceManager && m_pDeviceManager->IsConnectDevice();
}

CString CMainFrmDlg::GetDeviceName()
{
    return IsDeviceConnected() ? CString(m_pDeviceManager->m_CurDevice.szName) : CString();
}

int CMainFrmDlg::GetDeviceInfo(uint32_t nKind, void* pOut, int nLength)
{
    return IsDeviceConnected() ? m_pDeviceManager->GetDeviceInfo(nKind, pOut, nLength, 0, 0) : 0;
}
