// The KX view's project commands, its edit, view and state commands (forwarded to the editor;
// those that change the graph or the project do nothing while the edit lock is set, and the
// project commands nothing while the card takes a program), and its toolbar, menu and status line.
#include "HardPluginView.h"

#include <DeviceManager.h>
#include <Language.h>
#include <SettingConfig.h>
#include <SmpEffect.h>
#include "EffPrjFile.h"
#include "IRackShell.h"
#include "SRackToolBar.h"
#include "ViewEditStates.h"
#ifndef QX47_COMPACT
#include <UISaveEffectDlg.h>
#endif

namespace
{
enum
{
    CARD_INFO_KIND = 9,
    CARD_INFO_BYTES = 32,
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Projects

// The card would otherwise go on running the program of the effects just removed.
void CHardPluginView::NewProject()
{
    if (ClearProject())
        m_Brennet.SendEmptiedProgram();
}

bool CHardPluginView::ClearProject()
{
    if (m_bEditLock || IsSending() || m_pPlugInList == nullptr)
        return false;
    m_Brennet.OnEditCancelSelect();
    if (!m_pPrjFile->ClearPrj())
        return false;
    m_pUnRedo->ClearAll();
    m_pUnRedo->SetEnable(1);
    return true;
}

BOOL CHardPluginView::OpenProject()
{
    if (m_bEditLock || IsSending())
        return 0;
    return OpenWith([this] { return m_pPrjFile->OpenPrjFile(); }, true);
}

// Refused while the card takes a program: a recent project or a file handed over would replace
// and relink the graph the sending thread is transferring.
BOOL CHardPluginView::OpenProjectFile(CString strPath)
{
    if (IsSending())
        return 0;
    return OpenWith([this, &strPath] { return m_pPrjFile->OpenPrjFileByPath(strPath); }, false) ? 1 : 0;
}

template <class LOAD> BOOL CHardPluginView::OpenWith(LOAD load, bool bDialog)
{
    const bool bDo8 = IsDo8WindowShowing();
    m_Brennet.OnEditCancelSelect();
    const BOOL bLoaded = load();
    if (!bLoaded)
        return 0;
    if (bDialog && bDo8 && CSettingConfig::m_ConfigData.m_ShowDO8Only)
        ShowDo8Window();
    m_pUnRedo->ClearAll();
    m_pUnRedo->SetEnable(1);
    if (m_pDeviceManager != nullptr)
        m_pDeviceManager->UpdateMicType(0, nullptr);
    // The whole program goes to the card either way.
    if (bDialog)
        m_Brennet.UpdateEx(true, true);
    else
        m_Brennet.UpdateBuildLink();
    m_Brennet.OnShowAllObj();
    FitScrollRange();
    Invalidate(FALSE);
    if (!bDialog && bDo8 && CSettingConfig::m_ConfigData.m_ShowDO8Only)
        ShowDo8Window();
    return bLoaded;
}

CSmpEffect* CHardPluginView::Do8Effect() const
{
    if (m_pPlugInList == nullptr)
        return nullptr;
    CSmpEffect* pEffect = m_pPlugInList->GetPluginByUniqueID(DO8_UNIQUE_ID);
    return pEffect != nullptr ? pEffect : m_pPlugInList->GetPluginByUniqueID(DO8_SMALL_UNIQUE_ID);
}

bool CHardPluginView::IsDo8WindowShowing() const
{
    if (CSettingConfig::m_ConfigData.m_LastShowDO8)
        return true;
    const CSmpEffect* pDo8 = Do8Effect();
    return pDo8 != nullptr && pDo8->m_hEditorWnd != nullptr && ::IsWindow(pDo8->m_hEditorWnd) &&
           ::IsWindowVisible(pDo8->m_hEditorWnd);
}

void CHardPluginView::ShowDo8Window()
{
    CSmpEffect* pDo8 = Do8Effect();
    if (pDo8 != nullptr)
        ShowPluginDlg(pDo8);
}

void CHardPluginView::SaveProject()
{
    if (!m_bEditLock)
        m_pPrjFile->SavePrj();
}

void CHardPluginView::SaveProjectAs()
{
    if (!m_bEditLock)
        m_pPrjFile->SaveAsPrjFile();
}

void CHardPluginView::CloseProject()
{
#ifdef QX47_COMPACT
    m_pPrjFile->m_nSaveAnswer = IDNO;
#else
    m_pPrjFile->AskSavePrj();
    if (m_pPrjFile->m_nSaveAnswer == 0)
        return;
#endif
    CloseForExit();
}

void CHardPluginView::CloseForExit()
{
    m_Brennet.ClosePlugInDlg();
}

void CHardPluginView::SetProjectPath(CString strPath)
{
    m_pPrjFile->m_strPath = strPath;
}

// An untitled project leaves the view's text empty: the caption is then the program's alone.
void CHardPluginView::SetProjectTitle(CString strTitle)
{
    if (strTitle.IsEmpty())
    {
        const CString strPath = GetProjectPath();
        if (!strPath.IsEmpty())
            strTitle = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    }
    if (m_hWnd != nullptr)
        SetWindowText(strTitle);
    if (m_pShell != nullptr)
        m_pShell->UpdateFrameTitle();
}

void CHardPluginView::UpdateEx(bool bFull, bool bSecond)
{
    m_Brennet.UpdateEx(bFull, bSecond);
}

void CHardPluginView::DragAndPaintPlugIn(CString strPath, CString strName)
{
    m_Brennet.DragAndPaintHardPlugIn(strPath, strName);
}

void CHardPluginView::SaveEffectToDevice()
{
    if (m_bEditLock || IsSending())
        return;
#ifndef QX47_COMPACT
    CUISaveEffectDlg dlg(m_pDeviceManager);
    dlg.ShowModal(this);
#endif
    if (m_pShell != nullptr)
        m_pShell->RefreshDeviceLabel();
}

void CHardPluginView::ShowDeviceManageDlg()
{
    if (m_pDeviceManager != nullptr)
        m_pDeviceManager->ShowDeviceManageDlg();
}

// ---------------------------------------------------------------------------------------------
// Undo and redo: a whole-view step re-centres; any other step has the editor resend what it
// touched (in full for a step that says so).

void CHardPluginView::OnEditUndo()
{
    if (m_bEditLock || m_pUnRedo == nullptr)
        return;
    m_Brennet.OnEditCancelSelect();
    AfterUndoStep(m_pUnRedo->Undo(), true);
}

void CHardPluginView::OnEditRedo()
{
    if (m_bEditLock || m_pUnRedo == nullptr)
        return;
    m_Brennet.OnEditCancelSelect();
    AfterUndoStep(m_pUnRedo->Redo(), false);
}

void CHardPluginView::AfterUndoStep(int nResult, bool bUndo)
{
    if (nResult == CUnRedo::RESULT_MOVED)
    {
        m_Brennet.OnShowViewMid();
        FitScrollRange();
        Invalidate(FALSE);
    }
    else if (nResult > 0 && bUndo)
        m_Brennet.OnEditUndo(nResult - 1);
    else if (nResult > 0)
        m_Brennet.OnEditRedo(nResult - 1);
}

// ---------------------------------------------------------------------------------------------
// Forwarded commands

void CHardPluginView::OnUpdateEditMove(CCmdUI* pCmdUI) { m_Brennet.OnUpdateEditMove(pCmdUI); }

// Arranging moves boxes only: the program on the card stays as it is, so the lock allows it.
void CHardPluginView::OnAutoAlign() { m_Brennet.OnAutoAlign(); }

#define QX47_UPDATE_FORWARD(name)                                                                                       \
    void CHardPluginView::name(CCmdUI* pCmdUI) { m_Brennet.name(pCmdUI); }
QX47_UPDATE_FORWARD(OnUpdateEditDelete)
QX47_UPDATE_FORWARD(OnUpdateMaxAll)
QX47_UPDATE_FORWARD(OnUpdateMinAll)
QX47_UPDATE_FORWARD(OnUpdateAutoAlign)
QX47_UPDATE_FORWARD(OnUpdateMmMouseArrow)
#undef QX47_UPDATE_FORWARD

void CHardPluginView::OnShowViewMid()
{
    if (m_bEditLock)
        return;
    m_Brennet.OnShowViewMid();
    FitScrollRange();
    Invalidate(FALSE);
}

void CHardPluginView::OnWholeAdjustPostion()
{
    if (m_bEditLock)
        return;
    m_Brennet.OnWholeAdjustPostion();
    OnShowViewMid();
}

// The bars are recomputed around the client area's centre at the new zoom factor.
void CHardPluginView::OnViewZoomIn()
{
    if (m_Transform.GetCurrZoomLayer() < CTransform::MIN_ZOOM_LAYER + 1)
        return;
    m_Brennet.OnViewZoomIn();
    ZoomScrollBars();
}

void CHardPluginView::OnViewZoomOut()
{
    if (m_Transform.GetCurrZoomLayer() > CTransform::MAX_ZOOM_LAYER - 1)
        return;
    m_Brennet.OnViewZoomOut();
    ZoomScrollBars();
}

void CHardPluginView::ZoomScrollBars()
{
    if (m_hWnd == nullptr || m_pScrollHelper == nullptr)
        return;
    CRect rc;
    GetClientRect(rc);
    const double dZoom = m_Transform.GetZoom();
    const CSize display((int)(rc.Width() * dZoom + 0.5), (int)(rc.Height() * dZoom + 0.5));
    const int nX = (int)(((rc.left + rc.right) / 2) * dZoom + 0.5) + rc.Width() - display.cx;
    const int nY = (int)(((rc.top + rc.bottom) / 2) * dZoom + 0.5) + rc.Height() - display.cy;
    m_pScrollHelper->SetScrollPos(CSize(nX, nY));
    m_pScrollHelper->SetDisplaySize(display.cx, display.cy);
}

// ---------------------------------------------------------------------------------------------
// Toolbar, menu and status line

CViewEditStates::SViewStates CHardPluginView::ViewStates()
{
    return {OnUpdateEditUndo(nullptr), OnUpdateEditRedo(nullptr), m_Brennet.OnUpdateEditDelete(nullptr), m_bEditLock};
}

// The record's last control is the KX view's own; the card's Tools entries are on here, the
// ASIO settings grey.
void CHardPluginView::UpdateToolBar(SRackToolBar* pToolBar, BOOL bKeepButtons)
{
    CViewEditStates::UpdateToolBar(pToolBar, m_Brennet, ViewStates(), bKeepButtons, true);
    UpdateStatus();
}

void CHardPluginView::UpdateMenu(CMenu* pMenuBar)
{
    CViewEditStates::UpdateEditAndView(pMenuBar, m_Brennet, ViewStates());
    CViewEditStates::UpdateTools(pMenuBar,
                                 {CViewEditStates::ID_TOOL_22823, CViewEditStates::ID_DEVICE_MANAGER,
                                  CViewEditStates::ID_SAVE_TO_CARD, CViewEditStates::ID_TOOL_22926},
                                 {CViewEditStates::ID_TOOL_22824, CViewEditStates::ID_ASIO_SETTINGS});
}

CViewStatusLine::SFigures CHardPluginView::Figures() const
{
    CViewStatusLine::SFigures figures;
    if (m_pPlugInList == nullptr)
        return figures;
    figures.nEffects = m_pPlugInList->GetCount();
    figures.nUnlinked = figures.nEffects;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect != nullptr && CViewStatusLine::IsLinked(*pEffect))
            --figures.nUnlinked;
    }
    return figures;
}

// The card's identification as the card gives it (32 bytes in the thread's code page); empty
// without a card.
CString CHardPluginView::CardIdentification() const
{
    if (!IsCardConnected())
        return CString();
    char szText[CARD_INFO_BYTES + 1] = {};
    m_pDeviceManager->GetDeviceInfo(CARD_INFO_KIND, szText, CARD_INFO_BYTES, 0, 0);
    return CString(CA2W(szText, CP_THREAD_ACP));
}

void CHardPluginView::UpdateStatus()
{
    if (m_pStatus == nullptr || IsAnotherViewShown())
        return;
    CViewStatusLine::SFigures figures = Figures();
    figures.nSelected = m_Brennet.GetSelectPlugCount();
    const CSmpEffect* pSelected = figures.nSelected == 1 ? m_Brennet.GetOnePluginFromSelList() : nullptr;
#ifdef QX47_COMPACT
    // The compact program's status line never shows the card.
    const bool bCard = false;
#else
    const bool bCard = IsCardConnected();
#endif
    const CString strCard = bCard ? CardIdentification() : CString();
    m_pStatus->SetText(CViewStatusLine::Format(figures, pSelected, bCard ? (LPCWSTR)strCard : nullptr));
    m_pStatus->Invalidate();
}
