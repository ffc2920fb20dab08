// The main window's commands: the edit and view commands handed to the current effect view with
// their enable and check states, the pane and side commands, the main menu, the accelerators from
// the stored shortcut records, the shortcut texts in the tooltips, the toolbar buttons the
// settings switch, the manuals, the video tutorial and the about box.
#include "MainFrmDlg.h"

#include <Language.h>
#include <PaneAudioTree.h>
#include <ResourceManager.h>
#include <SRackToolBar.h>
#include <SettingConfig.h>
#include <UIButton.h>
#include <UIManager.h>
#include <UITab.h>
#include <UIToolBar.h>
#ifndef QX47_COMPACT
#include <UIWebPageDlg.h>
#endif
#include <ViewEx.h>

#include "AboutDlg.h"
#include "AccelText.h"
#include "ShortcutCmdTable.h"
#include "ShortcutResource.h"
#include "UIMainFrmBuilder.h"

namespace {

// The ITEM_ values are control ids, not commands: kOtherTips uses them to find the controls that
// carry a tooltip.
enum
{
    ID_NEW_PROJECT = 2000,
    ID_OPEN_PROJECT = 2001,
    ID_ZOOM_IN = 2018,
    ID_ZOOM_OUT = 2019,
    ID_ASIO_SETTINGS = 2028,
    ID_SAVE_TO_CARD = 2030,
    ID_TEXT_NOTE = 2032,
    ID_SHOW_PROJECTS = 2033,
    ID_SHOW_PLUGINS = 2034,
    ID_SIDE_KX = 2035,
    ID_SIDE_VST = 2036,
    ID_CONTROL_PANEL = 2037,
    ID_MANUAL_FIRST = 43464,
    ID_MANUAL_SECOND = 43466,
    ID_UPDATE = 43480,
    ID_ABOUT = 57664,
    ITEM_KX_PLUGINS = 1,
    ITEM_KX_PROJECTS = 2,
    ITEM_VST_PLUGINS = 3,
    ITEM_VST_PROJECTS = 4,
};

const int kTextWheelUp = 456;
const int kTextWheelDown = 457;
const int kTextKxSide = 245;
const int kTextVstSide = 344;
const int kTextControlPanel = 87;
const int kTextVideoTutorial = 514;
const int kVideoWidth = 500;
const int kVideoHeight = 600;

// What follows a view command: nothing, the toolbar's refresh, or the refresh and a repaint.
enum After
{
    AFTER_NOTHING,
    AFTER_REFRESH,
    AFTER_REPAINT,
};

// A command handed to the current view, and the view's update operation for its state, if any
// (one of the two forms; neither while the command has an update handler that leaves the state).
struct SViewCommand
{
    UINT nID;
    void (CViewEx::*pfnRun)();
    After after;
    // False leaves the state to further routing in OnUpdateViewCommand. True with both pointers
    // null, as for 2022, stops the routing and leaves the item as it is.
    bool bHasUpdate;
    void (CViewEx::*pfnUpdate)(CCmdUI*);
    // The result of this form is dropped here; it exists because some of the view's update
    // operations return an int.
    int (CViewEx::*pfnUpdateAndTell)(CCmdUI*);
};

// One row for each command that only needs a call on the view. ID_OPEN_PROJECT has no row because
// OnViewCommand must look at its result, and the pane and side commands are run before this table
// is searched.
const SViewCommand kViewCommands[] = {
    {ID_NEW_PROJECT, &CViewEx::NewProject, AFTER_REPAINT, false, NULL, NULL},
    {2002, &CViewEx::SaveProject, AFTER_REFRESH, false, NULL, NULL},
    {2025, &CViewEx::SaveProjectAs, AFTER_REFRESH, false, NULL, NULL},
    {2003, &CViewEx::OnEditUndo, AFTER_REFRESH, true, NULL, &CViewEx::OnUpdateEditUndo},
    {2004, &CViewEx::OnEditRedo, AFTER_REFRESH, true, NULL, &CViewEx::OnUpdateEditRedo},
    {2005, &CViewEx::OnEditDelete, AFTER_REFRESH, false, NULL, NULL},
    {2006, &CViewEx::OnEditSideRoad, AFTER_REFRESH, true, &CViewEx::OnUpdateEditSideRoad, NULL},
    {2007, &CViewEx::OnEditNoSideRoad, AFTER_REFRESH, true, &CViewEx::OnUpdateEditNoSideRoad, NULL},
    {2008, &CViewEx::OnEditDisconnect, AFTER_REFRESH, true, &CViewEx::OnUpdateEditDisconnect, NULL},
    {2009, &CViewEx::OnEditReconnect, AFTER_REFRESH, true, &CViewEx::OnUpdateEditReconnect, NULL},
    {2010, &CViewEx::OnEditMute, AFTER_REFRESH, true, &CViewEx::OnUpdateEditMute, NULL},
    {2011, &CViewEx::OnEditRespeak, AFTER_REFRESH, true, &CViewEx::OnUpdateEditRespeak, NULL},
    {2012, &CViewEx::OnMinSelectVst, AFTER_REFRESH, true, &CViewEx::OnUpdateEditMinSelect, NULL},
    {2013, &CViewEx::OnMaxSelectVst, AFTER_REFRESH, true, &CViewEx::OnUpdateEditMaxSelect, NULL},
    {2014, &CViewEx::OnPluginOnLeft, AFTER_REFRESH, true, &CViewEx::OnUpdatePluginOnLeft, NULL},
    {2015, &CViewEx::OnPluginOnTop, AFTER_REFRESH, true, &CViewEx::OnUpdatePluginOnTop, NULL},
    {2016, &CViewEx::OnPluginLevelEq, AFTER_REFRESH, true, &CViewEx::OnUpdatePluginLevelEq, NULL},
    {2017, &CViewEx::OnPluginVerEq, AFTER_REFRESH, true, &CViewEx::OnUpdatePluginVerEq, NULL},
    {ID_ZOOM_IN, &CViewEx::OnViewZoomIn, AFTER_NOTHING, false, NULL, NULL},
    {ID_ZOOM_OUT, &CViewEx::OnViewZoomOut, AFTER_NOTHING, false, NULL, NULL},
    {2020, &CViewEx::OnViewNormal, AFTER_NOTHING, false, NULL, NULL},
    {2031, &CViewEx::OnShowAllObj, AFTER_NOTHING, false, NULL, NULL},
    {2021, &CViewEx::OnDrawBkGrid, AFTER_REFRESH, true, &CViewEx::OnUpdateDrawBkGrid, NULL},
    {2022, &CViewEx::OnAutoAlign, AFTER_REFRESH, true, NULL, NULL},
    {2023, &CViewEx::OnMmMouseHand, AFTER_REFRESH, true, NULL, &CViewEx::OnUpdateMmMouseHand},
    {2024, &CViewEx::OnMmMouseArrow, AFTER_REFRESH, true, &CViewEx::OnUpdateMmMouseArrow, NULL},
    {2027, &CViewEx::OnShowViewMid, AFTER_REFRESH, false, NULL, NULL},
    {ID_ASIO_SETTINGS, &CViewEx::ShowAsioSettings, AFTER_NOTHING, false, NULL, NULL},
    {2029, &CViewEx::OnWholeAdjustPostion, AFTER_REFRESH, false, NULL, NULL},
    {ID_SAVE_TO_CARD, &CViewEx::SaveEffectToDevice, AFTER_NOTHING, false, NULL, NULL},
    {2038, &CViewEx::OnEditCopy, AFTER_NOTHING, false, NULL, NULL},
    {2039, &CViewEx::OnEditPaste, AFTER_NOTHING, false, NULL, NULL},
    {ID_FRAME_CANCEL_SELECT, &CViewEx::OnEditCancelSelect, AFTER_REFRESH, true, &CViewEx::OnUpdateEditCancelSelect, NULL},
    {ID_EDIT_SELECT_ALL, &CViewEx::OnEditSelectAll, AFTER_REFRESH, true, &CViewEx::OnUpdateEditSelectAll, NULL},
    {CMainFrmDlg::ID_SNAPSHOTS, &CViewEx::OnMenuSnapShots, AFTER_NOTHING, true, &CViewEx::OnUpdateMenuSnapShots, NULL},
    {CMainFrmDlg::ID_DEVICE_MANAGER, &CViewEx::ShowDeviceManageDlg, AFTER_NOTHING, false, NULL, NULL},
    {43005, &CViewEx::ToggleEditLock, AFTER_NOTHING, true, &CViewEx::OnUpdateEditLock, NULL},
};

// Returns a pointer into the static table, or NULL for a command without a row; both callers rely
// on the NULL to tell the two cases apart.
const SViewCommand* FindViewCommand(UINT nID)
{
    for (const SViewCommand& command : kViewCommands) {
        if (command.nID == nID)
            return &command;
    }
    return NULL;
}

// The [ToolBarSetting] switch of each toolbar button.
struct SToolbarSwitch
{
    int CConfigData::*pSwitch;
    UINT nID;
};

// Commands 2024 and 2028 have no row, so ApplyToolbarSetting leaves the visibility of their items
// alone.
const SToolbarSwitch kToolbarSwitches[] = {
    {&CConfigData::m_NewPrj, 2000},     {&CConfigData::m_OpenPrj, 2001},    {&CConfigData::m_SavePrj, 2002},
    {&CConfigData::m_SaveAsPrj, 2025},  {&CConfigData::m_Undo, 2003},       {&CConfigData::m_Redo, 2004},
    {&CConfigData::m_Del, 2005},        {&CConfigData::m_SideRoad, 2006},   {&CConfigData::m_NoSideRoad, 2007},
    {&CConfigData::m_Disconnect, 2008}, {&CConfigData::m_Reconnect, 2009},  {&CConfigData::m_Mute, 2010},
    {&CConfigData::m_Respeak, 2011},    {&CConfigData::m_MinSelect, 2012},  {&CConfigData::m_MaxSelect, 2013},
    {&CConfigData::m_LeftAlign, 2014},  {&CConfigData::m_TopAlign, 2015},   {&CConfigData::m_LevelEQ, 2016},
    {&CConfigData::m_VerEQ, 2017},      {&CConfigData::m_BKGrid, 2021},     {&CConfigData::m_AutoAlign, 2022},
    {&CConfigData::m_ViewMid, 2027},    {&CConfigData::m_ZoomIn, 2018},     {&CConfigData::m_ZoomOut, 2019},
    {&CConfigData::m_ViewNormal, 2020}, {&CConfigData::m_AllObj, 2031},     {&CConfigData::m_Hand, 2023},
    {&CConfigData::m_Adjust, 2029},     {&CConfigData::m_DwonLoadEffect, 2030}, {&CConfigData::m_AddText, 2032},
};

// Where the shortcut texts of the pane and side commands are shown, with the base text.
struct SOtherTip
{
    UINT nID;
    int nControlID;
    int nBaseText;   // 0: the control's own text
};

// ID_SHOW_PROJECTS and ID_SHOW_PLUGINS appear twice because one command serves both sides: the
// shortcut text has to reach the KX item and the VST item alike.
const SOtherTip kOtherTips[] = {
    {ID_SHOW_PROJECTS, ITEM_VST_PROJECTS, 0}, {ID_SHOW_PROJECTS, ITEM_KX_PROJECTS, 0},
    {ID_SHOW_PLUGINS, ITEM_VST_PLUGINS, 0},   {ID_SHOW_PLUGINS, ITEM_KX_PLUGINS, 0},
    {ID_SIDE_KX, MAINFRM_RACK_KX_ITEM, kTextKxSide},
    {ID_SIDE_VST, MAINFRM_RACK_VST_ITEM, kTextVstSide},
    {ID_CONTROL_PANEL, MAINFRM_PANEL_BUTTON, kTextControlPanel},
};

bool IsToolbarButtonCommand(UINT nID)
{
    // Accepts 2000 to 2025 and 2027 to 2032. 2026 is left out, and so are the pane, side and panel
    // commands from 2033 on, although they share the same number range.
    return (nID >= 2000 && nID <= 2025) || (nID >= 2027 && nID <= ID_TEXT_NOTE);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Commands handed to the current view

void CMainFrmDlg::OnViewCommand(UINT nID)
{
    // Pane and side commands come first because they do not need a current view; everything below
    // does.
    if (RunPaneOrSideCommand(nID) || !m_pCurView)
        return;
    After after = AFTER_NOTHING;
    if (nID == ID_OPEN_PROJECT) {
        // When OpenProject returns zero, the toolbar and the view are left as they were.
        if (!m_pCurView->OpenProject())
            return;
        after = AFTER_REPAINT;
    } else if (const SViewCommand* pCommand = FindViewCommand(nID)) {
        (m_pCurView->*pCommand->pfnRun)();
        // The row is in a static table, so it can still be read after the command has run,
        // whatever became of the view.
        after = pCommand->after;
    }
    // The command may have closed the window (its view with it).
    if (after == AFTER_NOTHING || !m_pCurView)
        return;
    RefreshToolbar();
    if (after == AFTER_REPAINT && IsWindowOf(m_pCurView))
        m_pCurView->Invalidate();
}

void CMainFrmDlg::OnUpdateViewCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    if (nID == ID_ASIO_SETTINGS || nID == ID_SAVE_TO_CARD) {
        // Each belongs to one side's view.
        const bool bKxCurrent = m_pCurView && m_pCurView == m_pKxView;
        // With the KX view current, 2028 is disabled and 2030 enabled. With the VST view current,
        // or no view at all, it is the other way round.
        pCmdUI->Enable(nID == ID_ASIO_SETTINGS ? !bKxCurrent : bKxCurrent);
        // These two must be settled before the table lookup: their rows have bHasUpdate false, so
        // the code below would only pass them on.
        return;
    }
    const SViewCommand* pCommand = FindViewCommand(nID);
    if (!pCommand || !pCommand->bHasUpdate) {
        pCmdUI->ContinueRouting();
        return;
    }
    // Without a view there is nothing to ask, so the item keeps its present state.
    if (!m_pCurView)
        return;
    if (pCommand->pfnUpdate)
        (m_pCurView->*pCommand->pfnUpdate)(pCmdUI);
    else if (pCommand->pfnUpdateAndTell)
        (m_pCurView->*pCommand->pfnUpdateAndTell)(pCmdUI);
}

// Runs a toolbar click through the same command routing as a menu item or accelerator. The flag
// set here reaches the view's UpdateToolBar with the next RefreshToolbar, which then clears it.
void CMainFrmDlg::OnToolbarCommand(UINT nID)
{
    m_bToolbarClick = TRUE;
    // The view operations refuse on their own while a transfer runs.
    if (IsToolbarButtonCommand(nID))
        OnCmdMsg(nID, CN_COMMAND, NULL, NULL);
}

// Hands the view the buttons whose state it controls. FindToolButtons must have run before, and an
// entry is null when the window has no button with that id.
void CMainFrmDlg::FillToolbarRecord(SRackToolBar& toolbar) const
{
    // The button array is indexed by command id less TOOL_FIRST, as are the tooltip and shortcut
    // arrays, so an id outside the tool range must not be passed here.
    auto button = [this](UINT nID) { return m_pToolButtons[nID - TOOL_FIRST]; };
    toolbar.pUndo = button(2003);
    toolbar.pRedo = button(2004);
    toolbar.pDelete = button(2005);
    toolbar.pSideRoad = button(2006);
    toolbar.pNoSideRoad = button(2007);
    toolbar.pDisconnect = button(2008);
    toolbar.pReconnect = button(2009);
    toolbar.pMute = button(2010);
    toolbar.pRespeak = button(2011);
    toolbar.pMinSelect = button(2012);
    toolbar.pMaxSelect = button(2013);
    toolbar.pPluginOnLeft = button(2014);
    toolbar.pPluginOnTop = button(2015);
    toolbar.pLevelEq = button(2016);
    toolbar.pVerEq = button(2017);
    toolbar.pGrid = button(2021);
    toolbar.pGridDependent = button(2022);
    toolbar.pHandTool = button(2023);
    toolbar.pLast = button(ID_SAVE_TO_CARD);
}

void CMainFrmDlg::RefreshToolbar()
{
    if (m_pCurView) {
        SRackToolBar toolbar;
        FillToolbarRecord(toolbar);
        m_pCurView->UpdateToolBar(&toolbar, m_bToolbarClick);
    }
    // Cleared even when there is no view, so that one click is not reported again by a later
    // refresh.
    m_bToolbarClick = FALSE;
    UiManager()->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Panes and sides

bool CMainFrmDlg::RunPaneOrSideCommand(UINT nID)
{
    // True means the id belongs to this group, even when nothing had to change, such as choosing
    // the side already shown; OnViewCommand then stops looking.
    switch (nID) {
    case ID_SHOW_PROJECTS:
    case ID_SHOW_PLUGINS:
        ShowProjectOrPluginPane(nID == ID_SHOW_PROJECTS);
        return true;
    case ID_SIDE_KX:
    case ID_SIDE_VST: {
        const int nSide = nID == ID_SIDE_KX ? SIDE_KX : SIDE_VST;
        CViewEx* pView = nSide == SIDE_KX ? m_pKxView : m_pVstView;
        if (pView && pView != m_pCurView) {
            // Both panes of the new side get their place before SwitchSide makes that side the
            // current one.
            PlacePane(SidePane(nSide, true));
            PlacePane(SidePane(nSide, false));
            SwitchSide(nSide, FALSE);
        }
        return true;
    }
    default:
        return false;
    }
}

void CMainFrmDlg::ShowProjectOrPluginPane(bool bProject)
{
    // The side whose pane tab shows.
    const int nSide = m_pVstPaneTab && m_pVstPaneTab->IsVisible() ? SIDE_VST
                      : m_pKxPaneTab && m_pKxPaneTab->IsVisible() ? SIDE_KX
                                                                  : -1;
    // Neither pane tab is visible, as can happen when the panes are not on show, so there is no
    // side to act on.
    if (nSide < 0)
        return;
    CPaneAudioTree* pShow = SidePane(nSide, bProject);
    CPaneAudioTree* pHide = SidePane(nSide, !bProject);
    // Checked before the other pane is hidden: if the wanted pane has no window, the one on show
    // stays rather than leaving an empty space.
    if (!IsWindowOf(pShow))
        return;
    if (IsWindowOf(pHide))
        pHide->ShowWindow(SW_HIDE);
    ShowPane(pShow);
    // Tab 0 is the project pane and tab 1 the plug-in pane, the order that SidePaneTab's control
    // must keep.
    SidePaneTab(nSide)->SwitchTab(bProject ? 0 : 1);
    UiManager()->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// The main menu

void CMainFrmDlg::OnUpdatePluginManager(CCmdUI* pCmdUI)
{
    // Each side has its own plug-in manager.
    CViewEx* pSideView = pCmdUI->m_nID == ID_KX_PLUGIN_MANAGER ? m_pKxView : m_pVstView;
    // The null test matters: without it, a missing side view would equal a missing current view
    // and the command would be enabled.
    pCmdUI->Enable(pSideView && pSideView == m_pCurView);
}

void CMainFrmDlg::ShowMainMenu()
{
    CMenu help;
    help.CreatePopupMenu();
    help.AppendMenu(MF_STRING, ID_MANUAL_FIRST, Text(439));
    help.AppendMenu(MF_STRING, ID_MANUAL_SECOND, Text(440));
    help.AppendMenu(MF_STRING, ID_UPDATE, Text(516));
    help.AppendMenu(MF_STRING, ID_ABOUT, Text(491));
    CMenu menu;
    menu.CreatePopupMenu();
    // Exactly one of the two plug-in manager items is greyed. With no current view this is false,
    // so the KX item is the grey one.
    const bool bKxCurrent = m_pCurView && m_pCurView == m_pKxView;
    menu.AppendMenu(MF_STRING | (bKxCurrent ? MF_GRAYED : 0), ID_VST_PLUGIN_MANAGER, Text(97));
    menu.AppendMenu(MF_STRING | (bKxCurrent ? 0 : MF_GRAYED), ID_KX_PLUGIN_MANAGER, Text(96));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_SETTINGS, Text(98));
    menu.AppendMenu(MF_SEPARATOR);
    // Detach gives up the submenu's handle, because a popup belongs to the menu it is appended to
    // and is destroyed with it. Without Detach, the help object's destructor would destroy the
    // same handle too.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help.Detach()), Text(222));
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    // The choice is not returned here: it arrives at this window as an ordinary command message.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    menu.DestroyMenu();
}

// ---------------------------------------------------------------------------------------------
// Accelerators and tooltips

void CMainFrmDlg::BuildAcceleratorTable()
{
    // The old table goes first, so this can be called again whenever the shortcut settings change.
    // The handle is reset because the returns below may leave the window without a new table.
    if (m_hAccel) {
        ::DestroyAcceleratorTable(m_hAccel);
        m_hAccel = NULL;
    }
    CConfigData& config = CSettingConfig::m_ConfigData;
    if (!config.m_bShortcutEnable)
        return;
    if (config.m_Count <= 0) {
        // A first start: the default set, which the settings store at their next save.
        for (ACCEL& record : config.m_ShortcutRecords)
            record = ACCEL();
        // All records are cleared before the defaults are loaded, so nothing stale remains behind
        // the new count. The change is made in the shared settings, where UpdateShortcutTips reads
        // it as well.
        config.m_Count = LoadDefaultShortcutRecords(config.m_ShortcutRecords);
    }
    // A count larger than the record array is cut to the array's size, so the system never reads
    // past its end. UpdateShortcutTips applies the same limit, which keeps the tooltips in step
    // with the table.
    const int nCount = config.m_Count < CConfigData::SHORTCUT_RECORDS ? config.m_Count : CConfigData::SHORTCUT_RECORDS;
    if (nCount > 0)
        m_hAccel = ::CreateAcceleratorTableW(config.m_ShortcutRecords, nCount);
}

void CMainFrmDlg::FindToolButtons()
{
    // An id with no control, or with a control that is not a button, gives null; code that uses
    // this array has to allow for that.
    for (int i = 0; i < TOOL_COUNT; ++i)
        m_pToolButtons[i] = dynamic_cast<CUIButton*>(UiManager()->FindControlById(TOOL_FIRST + i));
}

// Saves the buttons' plain tooltips as the base for all later updates. It must run after
// FindToolButtons and before shortcut texts are added: run later, it would take "Undo(Ctrl+Z)" as
// the base and the next update would show "Undo(Ctrl+Z)(Ctrl+Z)".
void CMainFrmDlg::CollectToolTips()
{
    for (int i = 0; i < TOOL_COUNT; ++i) {
        if (m_pToolButtons[i])
            m_strToolTips[i] = m_pToolButtons[i]->GetToolTip();
    }
    UpdateShortcutTips();
}

void CMainFrmDlg::SetTipOn(CUIControl* pControl, const CString& strBase, const CString& strShortcut)
{
    if (!pControl)
        return;
    CString strTip = strBase;
    // "Undo" with the shortcut "Ctrl+Z" becomes "Undo(Ctrl+Z)"; without a shortcut the base stands
    // alone, with no empty brackets.
    if (!strShortcut.IsEmpty())
        strTip.Format(L"%s(%s)", strBase.GetString(), strShortcut.GetString());
    pControl->SetToolTip(strTip);
}

void CMainFrmDlg::UpdateShortcutTips()
{
    // The texts are built anew on each call, so shortcuts that were removed or changed disappear
    // from the tooltips.
    for (CString& strText : m_strShortcutTexts)
        strText.Empty();
    // The mouse wheel zooms with Ctrl held.
    m_strShortcutTexts[int(ID_ZOOM_IN) - TOOL_FIRST] = CString(L"Ctrl+") + Text(kTextWheelUp);
    m_strShortcutTexts[int(ID_ZOOM_OUT) - TOOL_FIRST] = CString(L"Ctrl+") + Text(kTextWheelDown);
    // Only the records in the table: those past the count are no shortcuts.
    const CConfigData& config = CSettingConfig::m_ConfigData;
    const int nCount = config.m_Count < CConfigData::SHORTCUT_RECORDS ? config.m_Count : CConfigData::SHORTCUT_RECORDS;
    for (int i = 0; i < nCount; ++i) {
        const ACCEL& record = config.m_ShortcutRecords[i];
        // Shortcuts may also belong to commands outside the tool range, and their ids would index
        // past the array. Texts are appended, so a command with two records shows both, two spaces
        // apart.
        if (record.cmd >= TOOL_FIRST && record.cmd < TOOL_FIRST + TOOL_COUNT)
            m_strShortcutTexts[record.cmd - TOOL_FIRST] += GetAccelText(record) + L"  ";
    }
    // Removes the two spaces left behind the last shortcut of each command.
    for (CString& strText : m_strShortcutTexts)
        strText.Trim();
    for (const SOtherTip& tip : kOtherTips) {
        CUIControl* pControl = UiManager()->FindControlById(tip.nControlID);
        // The base is a fixed text or the control's own caption, not its present tooltip, so
        // repeated updates do not pile up shortcut texts.
        if (pControl)
            SetTipOn(pControl, tip.nBaseText ? CString(Text(tip.nBaseText)) : pControl->GetText(),
                     m_strShortcutTexts[tip.nID - TOOL_FIRST]);
    }
    for (int i = 0; i < TOOL_COUNT; ++i) {
        const UINT nID = TOOL_FIRST + i;
        // Ids 2033 to 2037 are skipped because the loop over kOtherTips has already set their tips
        // on the controls that stand for them. The others start from the tips saved by
        // CollectToolTips.
        if (nID < ID_SHOW_PROJECTS || nID > ID_CONTROL_PANEL)
            SetTipOn(m_pToolButtons[i], m_strToolTips[i], m_strShortcutTexts[i]);
    }
}

void CMainFrmDlg::ApplyToolbarSetting()
{
    if (!m_pToolbar)
        return;
    const CConfigData& config = CSettingConfig::m_ConfigData;
    // Only the value 1 shows a button; 0 or any other number in the setting hides it.
    for (const SToolbarSwitch& item : kToolbarSwitches)
        m_pToolbar->SetItemVisible(item.nID, config.*item.pSwitch == 1);
    m_pToolbar->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Help, video tutorial and about box

void CMainFrmDlg::OnManual(UINT nID)
{
    // Any id other than ID_MANUAL_FIRST shows the second manual.
    m_manuals.Show(nID == ID_MANUAL_FIRST ? CRackManuals::FIRST : CRackManuals::SECOND, m_hWnd);
}

BOOL CMainFrmDlg::OnHelpInfo(HELPINFO*)
{
    // F1 takes the same path as the menu command, so both share one help window.
    OnManual(ID_MANUAL_SECOND);
    return FALSE;
}

#ifndef QX47_COMPACT
void CMainFrmDlg::OnVideoTutorial()
{
    // The page is a local file in the "data" folder below the directory that GetCurrentDir
    // returns.
    const CString strPage = CString(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\data\\videotutorial.html";
    CUIWebPageDlg dlg(kVideoWidth, kVideoHeight, Text(kTextVideoTutorial), strPage, 0, 1, NULL);
    dlg.CreateModalDlg(this);
}
#endif

void CMainFrmDlg::OnAbout()
{
    CAboutDlg dlg;
    // DoModal returns only after the box is closed, so the dialog object can live on the stack.
    dlg.DoModal();
}
