// The main window's sides and layouts: the KX/VST switch with the card's mode, the normal,
// folded and compact layouts, the places of views and panes, and the window's size and place.
#include "MainFrmDlg.h"

#include <Language.h>
#include <PaneAudioTree.h>
#include <ProgressCtrlX.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <SonaferDealEntry.h>
#include <UIButton.h>
#include <UIEvent.h>
#include <UILabel.h>
#include <UIManager.h>
#include <UIMessageBox.h>
#include <UITab.h>
#include <UIToolBar.h>
#include <ViewEx.h>

#include "MainFrmHost.h"
#include "MainFrmRules.h"
#include "UIMainFrmBuilder.h"
#include "RackText.h"

namespace {

const int kTextSwitchCaption = 2;
const int kTextSendingWarning = 494;
const int kTextOtherCardsDriver = 495;
const int kTextSwitchFailed = 545;
const DWORD kOtherCardsDriverSeconds = 5;
const DWORD kSendingWarningSeconds = 3;
// Positions inside the side and compact tabs, not item IDs: the tab controls switch by position,
// while their events bring the IDs below.
const int kTabKx = 0;
const int kTabVst = 1;

// Items of the tabs.
enum
{
    ITEM_KX_PLUGINS = 1,
    ITEM_KX_PROJECTS = 2,
    ITEM_VST_PLUGINS = 3,
    ITEM_VST_PROJECTS = 4,
    ITEM_SIDE_KX = 18,
    ITEM_SIDE_VST = 19,
    ITEM_COMPACT_KX = 32,
    ITEM_COMPACT_VST = 33,
};

SonaferDealEntry* VstEngine()
{
    return CMainFrmHost::Engine(false);
}

CRect WorkArea()
{
    RECT rc = {0, 0, 800, 600};
    // When the work area can't be read, the whole primary screen takes its place.
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0))
        ::SetRect(&rc, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return CRect(rc);
}

} // namespace

CMainFrmLayout::Kind CMainFrmDlg::GetLayoutKind() const
{
    // Compact wins over folded, so the fold flag matters only in the other layouts.
    if (m_bCompact)
        return CMainFrmLayout::COMPACT;
    return m_bPanelCollapsed ? CMainFrmLayout::FOLDED : CMainFrmLayout::NORMAL;
}

CPaneAudioTree* CMainFrmDlg::SidePane(int nSide, bool bProject) const
{
    if (nSide == SIDE_KX)
        return m_pPanes[bProject ? CMainFrmParts::KX_PROJECT_PANE : CMainFrmParts::KX_PLUGIN_PANE];
    return m_pPanes[bProject ? CMainFrmParts::VST_PROJECT_PANE : CMainFrmParts::VST_PLUGIN_PANE];
}

CUITab* CMainFrmDlg::SidePaneTab(int nSide) const
{
    return nSide == SIDE_KX ? m_pKxPaneTab : m_pVstPaneTab;
}

void CMainFrmDlg::SetControlVisible(CUIControl* pControl, bool bVisible)
{
    if (pControl)
        pControl->SetVisible(bVisible);
}

// ---------------------------------------------------------------------------------------------
// The side switch

void CMainFrmDlg::SwitchSide(int nSide, BOOL bQuiet)
{
    CViewEx* pView = nSide == SIDE_KX ? m_pKxView : m_pVstView;
    if (!IsWindowOf(pView))
        return;
    // While the panes are folded, choosing the current side again changes nothing. Unfolded, the
    // call goes on even for the current side, because FoldPanes and SetCompactLayout rely on it to
    // bring the panes back.
    if (pView == m_pCurView && m_bPanelCollapsed)
        return;
    const bool bSwitched = nSide == SIDE_KX ? SwitchCardToKx(bQuiet) : SwitchCardToVst(bQuiet);
    if (bSwitched)
        ShowSide(nSide);
}

bool CMainFrmDlg::SwitchCardToKx(BOOL bQuiet)
{
    // Without a device manager there is no mode to change, and true lets the window show the side
    // all the same.
    if (!m_device.HasManager())
        return true;
    if (!m_device.IsConnected()) {
        m_device.SwitchRackMode(1, FALSE);   // remembered for the next connection
        return true;
    }
    SonaferDealEntry* pVst = VstEngine();
    // Must be read before StopEffect, after which it could no longer tell whether there is
    // anything to start again. It is true only with a valid pVst, so the restart below needs no
    // further check.
    const bool bEffectsRan = pVst && !pVst->IsEffectStop();
    if (pVst)
        pVst->StopEffect();
    if (!m_device.SwitchRackMode(1, bQuiet)) {
        // The card stays in VST mode, and so do its effects.
        if (bEffectsRan)
            pVst->StartEffect(1);
        // A quiet caller learns of the refusal from the result alone. Otherwise the tab, which may
        // already show KX, is put back to VST.
        if (!bQuiet)
            RefuseModeSwitch(kTabVst);
        return false;
    }
    // When the connection started the VST effects, the card's DSP program is not the KX one.
    if (!bQuiet && m_device.ArmWholeSendIfNeverDone())
        m_pParts->RelinkKxGraph(m_pKxView);
    return true;
}

bool CMainFrmDlg::SwitchCardToVst(BOOL bQuiet)
{
    if (!m_device.HasManager())
        return true;
    // With no connection the mode is only handed to the device object, and the side changes
    // without warnings or effects.
    if (!m_device.IsConnected()) {
        m_device.SwitchRackMode(0, FALSE);
        return true;
    }
    // Also for a project that comes by a drop, a second start or the tray: it plays on this card.
    WarnOfOtherCardsDriver();
    if (!bQuiet) {
        // The message only informs and closes by itself after kSendingWarningSeconds; the switch
        // goes on afterwards.
        if (IsSending())
            UITimerMsgBox(m_hWnd, Text(kTextSendingWarning), Text(RackText::kCaption), kSendingWarningSeconds, MB_OK);
    }
    if (!m_device.SwitchRackMode(0, FALSE)) {
        if (!bQuiet)
            RefuseModeSwitch(kTabKx);
        return false;
    }
    // After a quiet switch the effects are not started here, so a caller that wants them must
    // start them itself.
    if (!bQuiet)
        StartVstEffects();
    return true;
}

// The VST effects play on the connected card only.
void CMainFrmDlg::StartVstEffects()
{
    SonaferDealEntry* pVst = VstEngine();
    if (pVst && m_device.HasManager() && m_device.IsConnected())
        pVst->StartEffect(1);
}

void CMainFrmDlg::WarnOfOtherCardsDriver()
{
    SonaferDealEntry* pVst = VstEngine();
    GUID driver = GUID_NULL;
    // There is something to compare only when the engine has an ASIO driver loaded and can give
    // its CLSID.
    if (!pVst || !pVst->IsAsioLoaded() || !pVst->GetCurrentDriverCLSID(&driver))
        return;
    // For example, the protocol 14 driver with a card of type 17 passes silently, but with a card
    // of type 11 the warning appears.
    if (!CMainFrmRules::IsOtherCardsDriver(driver, m_device.CardProtocolType()))
        return;
    CString strText;
    strText.Format(Text(kTextOtherCardsDriver), static_cast<LPCWSTR>(m_device.CardName()));
    UITimerMsgBox(m_hWnd, strText, Text(RackText::kCaption), kOtherCardsDriverSeconds, MB_OK);
}

void CMainFrmDlg::RefuseModeSwitch(int nTabIndex)
{
    // The views have not changed yet, since ShowSide runs only after a successful switch. Moving
    // the tab back is enough to make the window agree with the card.
    if (m_pSideTab)
        m_pSideTab->SwitchTab(nTabIndex);
    UiManager()->Invalidate();
    UIMsgBox(m_hWnd, Text(kTextSwitchFailed), Text(kTextSwitchCaption), MB_OK);
}

void CMainFrmDlg::ShowSide(int nSide)
{
    CViewEx* pView = nSide == SIDE_KX ? m_pKxView : m_pVstView;
    CViewEx* pOther = nSide == SIDE_KX ? m_pVstView : m_pKxView;
    // The outgoing view gets this call while it is still m_pCurView, and the incoming one after
    // the change below. When the current side is shown again, the same view gets both calls.
    if (m_pCurView)
        m_pCurView->SwitchPlugInShowState();
    // pView is used without a check, so a caller must have made sure of its window, as SwitchSide
    // does.
    pView->ShowWindow(SW_SHOW);
    if (IsWindowOf(pOther))
        pOther->ShowWindow(SW_HIDE);
    // Panes of both sides are hidden first; ShowSidePanes then brings back at most one, and none
    // while folded.
    for (CPaneAudioTree* pPane : m_pPanes) {
        if (IsWindowOf(pPane))
            pPane->ShowWindow(SW_HIDE);
    }
    ShowSidePanes(nSide);
    if (m_pSideTab)
        m_pSideTab->SwitchTab(nSide == SIDE_KX ? kTabKx : kTabVst);
    SetControlVisible(m_pDeviceButton, nSide == SIDE_KX);
    SetControlVisible(m_pAsioButton, nSide == SIDE_VST);
    m_pCurView = pView;
    m_pCurView->SwitchPlugInShowState();
    UpdateFrameTitle();
    RefreshToolbar();
    m_pCurView->UpdateStatus();
}

void CMainFrmDlg::ShowSidePanes(int nSide)
{
    if (m_bCompact) {
        // The compact layout has no room for a choice of panes, so it shows the projects of the
        // side.
        ShowPane(SidePane(nSide, true));
        if (m_pCompactTab)
            m_pCompactTab->SwitchTab(nSide == SIDE_KX ? kTabKx : kTabVst);
        return;
    }
    if (m_bPanelCollapsed)
        return;
    CUITab* pTab = SidePaneTab(nSide);
    // Position 0 of a pane tab is the projects and 1 the plug-ins. Without a tab the projects are
    // shown.
    ShowPane(SidePane(nSide, !pTab || pTab->GetSelectedItemIndex() == 0));
    SetControlVisible(SidePaneTab(nSide == SIDE_KX ? SIDE_VST : SIDE_KX), false);
    SetControlVisible(pTab, true);
}

void CMainFrmDlg::ShowPane(CPaneAudioTree* pPane)
{
    // A pane without a window leaves m_pCurPane as it was, so later repaints still go to the
    // former pane.
    if (!IsWindowOf(pPane))
        return;
    pPane->ShowWindow(SW_SHOW);
    m_pCurPane = pPane;
    pPane->m_Tree.SetFocus();
}

void CMainFrmDlg::PlacePane(CPaneAudioTree* pPane)
{
    if (!IsWindowOf(pPane))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Panes have no place of their own in the folded layout. They get the normal one, ready for
    // when they are unfolded.
    const CRect rc = CMainFrmLayout::PaneRect(m_bCompact ? CMainFrmLayout::COMPACT : CMainFrmLayout::NORMAL,
                                              rcClient.Size(), CSettingConfig::m_ConfigData.m_PanelWidth);
    pPane->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrmDlg::LayoutPanes(int nWidth)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // Only the views move here, the panes keep their places. GetLayoutKind reads the layout flags,
    // so a caller must set those first.
    const CRect rc = CMainFrmLayout::ViewRect(GetLayoutKind(), rcClient.Size(), nWidth);
    for (CViewEx* pView : {m_pKxView, m_pVstView}) {
        if (IsWindowOf(pView))
            pView->MoveWindow(rc);
    }
}

void CMainFrmDlg::SwitchPaneTab()
{
    // With no current view this counts as the KX side.
    const int nSide = m_pCurView == m_pVstView ? SIDE_VST : SIDE_KX;
    CPaneAudioTree* pPlugins = SidePane(nSide, false);
    CPaneAudioTree* pProjects = SidePane(nSide, true);
    // Checked before anything is hidden, so the projects stay visible when there is no plug-in
    // pane to replace them.
    if (!IsWindowOf(pPlugins))
        return;
    if (IsWindowOf(pProjects))
        pProjects->ShowWindow(SW_HIDE);
    ShowPane(pPlugins);
    if (CUITab* pTab = SidePaneTab(nSide))
        pTab->SwitchTab(1);
    UiManager()->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Control events

int CMainFrmDlg::OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    if (nType == UIEVENT_CLOSE) {
        CloseFrame();
        return 1;
    }
    if (nType == UIEVENT_TABCHANGED && pSender) {
        // For a tab change the sender is the chosen item, whose ID tells a side switch from a pane
        // switch.
        const int nItem = pSender->GetID();
        if (nItem == ITEM_SIDE_KX || nItem == ITEM_SIDE_VST || nItem == ITEM_COMPACT_KX || nItem == ITEM_COMPACT_VST)
            OnSideTabItem(nItem);
        else
            OnPaneTabItem(nItem);
        return 1;
    }
    if (nType != UIEVENT_CLICK || !pSender)
        return CUICommonNotify::OnCommandUI(pSender, nType, wParam, lParam);
    const int nID = pSender->GetID();
    if (nID == MAINFRM_COLLAPSE_BUTTON) {
        // State 1 asks for folding. SetCompactLayout puts the button back to 0 whenever it unfolds
        // the panes.
        FoldPanes(static_cast<CUIButton*>(pSender)->GetButtonState() == 1);
        return 1;
    }
    if (nID == UIID_MAXRESTORE) {
        // Set before the layout changes the window's size; OnSize clears it once the children are
        // laid out.
        m_bToolbarClick = TRUE;
        SetCompactLayout(!m_bCompact);
        return 1;
    }
    if (nID == UIID_CLOSE) {
        SendMessage(WM_CLOSE);
        return 1;
    }
    if (nID == MAINFRM_DEVICE_BUTTON) {
        ShowDeviceMenu();
        return 1;
    }
    if (nID == MAINFRM_PANEL_BUTTON) {
        StartDriverPanel();
        return 1;
    }
    // The upper end is excluded: the last tool is TOOL_FIRST + TOOL_COUNT - 1.
    if (nID >= TOOL_FIRST && nID < TOOL_FIRST + TOOL_COUNT) {
        OnToolbarCommand(nID);
        return 1;
    }
    if (nID == UIID_OPTION) {
        ShowMainMenu();
        return 1;
    }
    if (nID == UIID_SKIN) {
        ShowSkinChooser();
        return 1;
    }
    if (nID == MAINFRM_ASIO_BUTTON) {
        SendMessage(WM_COMMAND, 2028, 0);   // the VST view's ASIO settings
        return 0;
    }
    return CUICommonNotify::OnCommandUI(pSender, nType, wParam, lParam);
}

void CMainFrmDlg::OnSideTabItem(int nItemID)
{
    const int nSide = nItemID == ITEM_SIDE_KX || nItemID == ITEM_COMPACT_KX ? SIDE_KX : SIDE_VST;
    CViewEx* pView = nSide == SIDE_KX ? m_pKxView : m_pVstView;
    if (!IsWindowOf(pView))
        return;
    if (nItemID == ITEM_COMPACT_KX || nItemID == ITEM_COMPACT_VST) {
        // Panes are placed before SwitchSide shows them, so they appear where they belong. The
        // compact layout shows only the project pane, and so only that one is placed.
        PlacePane(SidePane(nSide, true));
    } else {
        PlacePane(SidePane(nSide, true));
        PlacePane(SidePane(nSide, false));
    }
    // Not quiet, because the user clicked: a refused switch gives a message and puts the tab back.
    SwitchSide(nSide, FALSE);
    UiManager()->Invalidate();
}

void CMainFrmDlg::OnPaneTabItem(int nItemID)
{
    const int nSide = nItemID == ITEM_KX_PLUGINS || nItemID == ITEM_KX_PROJECTS ? SIDE_KX : SIDE_VST;
    // An ID that is not a KX one was taken as VST above, so this range check has to turn away
    // foreign IDs. An ID of 40, for example, ends here.
    if (nItemID < ITEM_KX_PLUGINS || nItemID > ITEM_VST_PROJECTS || !IsWindowOf(nSide == SIDE_KX ? m_pKxView : m_pVstView))
        return;
    const bool bProject = nItemID == ITEM_KX_PROJECTS || nItemID == ITEM_VST_PROJECTS;
    CPaneAudioTree* pShow = SidePane(nSide, bProject);
    CPaneAudioTree* pHide = SidePane(nSide, !bProject);
    PlacePane(pShow);
    if (IsWindowOf(pHide))
        pHide->ShowWindow(SW_HIDE);
    ShowPane(pShow);
    UiManager()->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Layouts

void CMainFrmDlg::FoldPanes(BOOL bFold)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (bFold) {
        SetControlVisible(m_pKxPaneTab, false);
        SetControlVisible(m_pVstPaneTab, false);
        for (CPaneAudioTree* pPane : m_pPanes) {
            if (IsWindowOf(pPane))
                pPane->ShowWindow(SW_HIDE);
        }
        // Set before LayoutPanes, which works out the view's width from it; the view then fills
        // the space of the panes.
        m_bPanelCollapsed = TRUE;
        LayoutPanes(CSettingConfig::m_ConfigData.m_PanelWidth);
    } else {
        // Cleared before both calls below. With the flag still set, the view would keep its folded
        // width and SwitchSide would return early for the current side, leaving the panes hidden.
        m_bPanelCollapsed = FALSE;
        LayoutPanes(CSettingConfig::m_ConfigData.m_PanelWidth);
        SwitchSide(m_pCurView == m_pVstView ? SIDE_VST : SIDE_KX, FALSE);
    }
    UiManager()->Invalidate();
}

void CMainFrmDlg::ShowNormalControls(bool bNormal)
{
    SetControlVisible(m_pToolbar, bNormal);
    SetControlVisible(m_pStatusLabel, bNormal);
    SetControlVisible(m_pLabel30, bNormal);
    // The side tab makes sense only when there are two views to choose from.
    SetControlVisible(m_pSideTab, bNormal && m_pKxView && m_pVstView);
    SetControlVisible(m_pFoldButton, bNormal);
    SetControlVisible(m_pCompactTab, !bNormal);
    // The pane tabs are only hidden here. On the way back to the normal layout, ShowSidePanes
    // shows the one that belongs to the side.
    if (!bNormal) {
        SetControlVisible(m_pKxPaneTab, false);
        SetControlVisible(m_pVstPaneTab, false);
    }
}

void CMainFrmDlg::SetCompactLayout(BOOL bOn)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    CUIManager* pManager = UiManager();
    const int nSide = m_pCurView == m_pVstView ? SIDE_VST : SIDE_KX;
    // Restored while m_bCompact still has its old value, so the size that OnSize may store goes to
    // the main window's settings. The rectangle saved below is then the restored one, not the
    // maximised one.
    if (bOn && IsZoomed())
        ShowWindow(SW_RESTORE);
    // Changed before the client rectangle, because StoreSize and OnMove choose between the mini
    // and main settings by this flag.
    m_bCompact = bOn;
    config.m_IsMiniWindow = bOn ? 1 : 0;
    m_bPanelCollapsed = FALSE;
    // Both layouts show the panes unfolded: the fold button says so, and its next click folds.
    if (m_pFoldButton)
        m_pFoldButton->SwitchButtonState(0);
    const CMainFrmLayout::Kind kind = bOn ? CMainFrmLayout::COMPACT : CMainFrmLayout::NORMAL;
    if (bOn) {
        m_rcNormalClient = pManager->GetClientRect();
        pManager->SetClientRect(CRect(0, 0, config.m_MiniWidth, config.m_MiniHeight));
    } else if (!m_rcNormalClient.IsRectEmpty()) {
        // An empty rectangle means that no normal size has been kept, and the manager's present
        // one stays.
        pManager->SetClientRect(m_rcNormalClient);
    }
    ShowNormalControls(!bOn);
    if (m_pCompactButton)
        m_pCompactButton->SwitchButtonState(bOn ? 0 : 1);
    if (m_pCompactTab)
        m_pCompactTab->SwitchTab(nSide == SIDE_KX ? kTabKx : kTabVst);
    // Shows the side again in the new layout, with the pane that fits it. This also takes the path
    // through the card's mode switch, messages included.
    if (m_pCurView)
        SwitchSide(nSide, FALSE);
    const CSize minSize = CMainFrmLayout::MinTrackSize(kind), maxSize = CMainFrmLayout::MaxTrackSize(kind);
    pManager->SetMinSize(minSize.cx, minSize.cy);
    pManager->SetMaxSize(maxSize.cx, maxSize.cy);
    pManager->EnableMaximize(CMainFrmLayout::CanMaximise(kind));
    m_autoHide.Reset();
    MoveToStoredPosition(bOn ? config.m_MiniPosX : config.m_MainPosX, bOn ? config.m_MiniPosY : config.m_MainPosY);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The move above keeps the size and so brings no WM_SIZE; the children are therefore laid out
    // here by hand.
    LayoutChildren(rcClient.Size());
#ifndef QX47_COMPACT
    if (IsWindowOf(m_pCurPane))
        m_pCurPane->m_Tree.Invalidate();
#endif
    pManager->Invalidate();
}

void CMainFrmDlg::MoveToStoredPosition(int x, int y)
{
    // A -1 in either coordinate stands for no stored place, so x 300 with y -1 is centred too.
    if (x == -1 || y == -1)
        CenterWindow();
    else
        SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// Size and place

bool CMainFrmDlg::CanStoreWindowState() const
{
    // A maximised or minimised window, one not yet placed, or one still sliding in or out has a
    // passing size and place that must not overwrite the stored ones.
    return UiManager()->GetRootDlg() && m_bPlaced && !IsZoomed() && !IsIconic() && m_autoHide.IsShowHideFinished();
}

void CMainFrmDlg::OnSize(UINT nType, int cx, int cy)
{
    CUIDialogBase::OnSize(nType, cx, cy);
    // A minimised window reports a client of 0 by 0, from which the layout would work out negative
    // sizes.
    if (nType == SIZE_MINIMIZED)
        return;
    if (CanStoreWindowState())
        StoreSize(cx, cy);
    ReloadBackgroundFor(CSize(cx, cy));
    LayoutChildren(CSize(cx, cy));
    m_bToolbarClick = FALSE;
}

void CMainFrmDlg::StoreSize(int cx, int cy)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    (m_bCompact ? config.m_MiniWidth : config.m_MainWidth) = cx;
    (m_bCompact ? config.m_MiniHeight : config.m_MainHeight) = cy;
}

void CMainFrmDlg::ReloadBackgroundFor(CSize size)
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    // One larger side is enough: a window of 2000 by 1000 outgrows a background prepared for 1920
    // by 1080.
    if (!pResources || size == m_backgroundReloadedFor ||
        !CMainFrmLayout::OutgrowsBackground(size, CSize(pResources->GetPreScreenWidth(), pResources->GetPreScreenHeight())))
        return;
    // Once per size: the background is prepared for the screen, which the window still exceeds.
    m_backgroundReloadedFor = size;
    const CString strPicture = pResources->GetSkinImageFile();
    pResources->SetSkinImage(strPicture, CMainFrmRules::IsBackgroundFile(strPicture));
    SendMessage(WM_SKIN_CHANGED);
    Invalidate(FALSE);
}

void CMainFrmDlg::LayoutChildren(CSize client)
{
    const int nPanel = CSettingConfig::m_ConfigData.m_PanelWidth;
    const CRect rcView = CMainFrmLayout::ViewRect(GetLayoutKind(), client, nPanel);
    // Hidden views and panes are moved as well, so showing them later needs no new layout.
    for (CViewEx* pView : {m_pKxView, m_pVstView}) {
        if (IsWindowOf(pView))
            pView->MoveWindow(rcView);
    }
    const CRect rcPane = CMainFrmLayout::PaneRect(m_bCompact ? CMainFrmLayout::COMPACT : CMainFrmLayout::NORMAL, client, nPanel);
    for (CPaneAudioTree* pPane : m_pPanes) {
        if (IsWindowOf(pPane))
            pPane->MoveWindow(rcPane);
    }
    if (IsWindowOf(m_pProgress))
        m_pProgress->MoveWindow(CMainFrmLayout::ProgressRect(client));
}

void CMainFrmDlg::OnMove(int x, int y)
{
    CUIDialogBase::OnMove(x, y);
    if (!CanStoreWindowState())
        return;
    CRect rc;
    // x and y are the corner of the client area, while MoveToStoredPosition sets the corner of the
    // window. The window's own rectangle is stored, so that the place doesn't drift by the frame's
    // width.
    GetWindowRect(&rc);
    CConfigData& config = CSettingConfig::m_ConfigData;
    (m_bCompact ? config.m_MiniPosX : config.m_MainPosX) = rc.left;
    (m_bCompact ? config.m_MiniPosY : config.m_MainPosY) = rc.top;
}

void CMainFrmDlg::OnSizing(UINT fwSide, LPRECT pRect)
{
    // The auto-hide logic gets the proposed rectangle first and may correct it in place; the base
    // class then works with the result.
    if (m_bCompact)
        m_autoHide.FixSizing(fwSide, pRect);
    CUIDialogBase::OnSizing(fwSide, pRect);
}

void CMainFrmDlg::OnMoving(UINT fwSide, LPRECT pRect)
{
    if (m_bCompact)
        m_autoHide.FixMoving(fwSide, pRect);
    CUIDialogBase::OnMoving(fwSide, pRect);
}

LRESULT CMainFrmDlg::OnNcHitTest(CPoint point)
{
    if (m_bCompact)
        m_autoHide.OnNcHitTest(&point);
    if (UiManager()->IsEnableResize() && !IsZoomed()) {
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        // A result of 0 means the point is on no edge, and the dialog's own test decides. A
        // maximised window skips the edges altogether.
        if (const UINT nHit = FrameHitTest(rcWindow, point))
            return nHit;
    }
    return CDialog::OnNcHitTest(point);
}

void CMainFrmDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CUIManager* pManager = UiManager();
    // Without resizing, the manager's limits don't apply and the dialog's defaults are kept.
    if (!pManager->IsEnableResize()) {
        CDialog::OnGetMinMaxInfo(lpMMI);
        return;
    }
    CMainFrmLayout::FillMinMax(*lpMMI, pManager->GetMinSize(), pManager->GetMaxSize(), pManager->GetClientRect(),
                               WorkArea());
}

void CMainFrmDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits itself, so they are masked off before comparing: a double
    // click on the caption sends 0xF032, which becomes SC_MAXIMIZE, 0xF030.
    const UINT nCommand = nID & 0xFFF0;
    if (m_bCompact && nCommand == SC_MAXIMIZE)
        return;
    // The compact window is undocked before the base class carries out the command, so that it
    // doesn't act on a docked window.
    if (m_bCompact && (nCommand == SC_MINIMIZE || nCommand == SC_RESTORE))
        UndockCompactWindow();
    CUIDialogBase::OnSysCommand(nID, lParam);
}
