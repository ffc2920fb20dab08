// The VST view's edit, view and state commands: most go straight to the editor; those that
// change the graph do nothing while the edit lock is set, and the ones that remove effects or
// links run with engine 0's processing stopped. Also the toolbar, menu and status-line states.
#include "SoftPluginView.h"

#include <SmpEffect.h>
#include "SRackToolBar.h"
#include "ViewEditStates.h"

namespace
{
// Stops engine 0's processing for the scope and starts it again, rebuilding the order.
class CProcessingHalt
{
public:
    CProcessingHalt(SonaferDealEntry* pEngine, bool bHalt) : m_pEngine(bHalt ? pEngine : nullptr)
    {
        if (m_pEngine != nullptr)
            m_pEngine->StopEffect();
    }
    ~CProcessingHalt() { Resume(); }
    void Resume()
    {
        if (m_pEngine != nullptr)
            m_pEngine->StartEffect(1);
        m_pEngine = nullptr;
    }
    CProcessingHalt(const CProcessingHalt&) = delete;
    CProcessingHalt& operator=(const CProcessingHalt&) = delete;

private:
    SonaferDealEntry* m_pEngine;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Undo and redo: processing stops once around a step that needs it (the history then keeps it
// stopped), and the editor windows show the values the step restored.

void CSoftPluginView::OnEditUndo()
{
    if (m_bEditLock || m_pUnRedo == nullptr)
        return;
    m_Calvex.OnEditCancelSelect();
    CProcessingHalt halt(m_pEngine, m_pUnRedo->IsUndoNeedStopEff() != 0);
    if (m_pUnRedo->Undo() == CUnRedo::RESULT_MOVED)
    {
        m_Calvex.OnShowViewMid();
        FitScrollRange();
    }
    halt.Resume();
    Invalidate(FALSE);
    m_Calvex.RefreshPluginView(nullptr);
}

void CSoftPluginView::OnEditRedo()
{
    if (m_bEditLock || m_pUnRedo == nullptr)
        return;
    m_Calvex.OnEditCancelSelect();
    CProcessingHalt halt(m_pEngine, m_pUnRedo->IsRedoNeedStopEff() != 0);
    const int nResult = m_pUnRedo->Redo();
    halt.Resume();
    if (nResult == CUnRedo::RESULT_MOVED)
    {
        m_Calvex.OnShowViewMid();
        FitScrollRange();
    }
    Invalidate(FALSE);
    m_Calvex.RefreshPluginView(nullptr);
}

int CSoftPluginView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    const int bOn = m_pUnRedo != nullptr ? m_pUnRedo->UndoEnable() : 0;
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn;
}

int CSoftPluginView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    const int bOn = m_pUnRedo != nullptr ? m_pUnRedo->RedoEnable() : 0;
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn;
}

void CSoftPluginView::OnEditDisconnect()
{
    if (m_bEditLock)
        return;
    CProcessingHalt halt(m_pEngine, true);
    m_Calvex.OnEditDisconnect();
}

// ---------------------------------------------------------------------------------------------
// Forwarded commands (locked: nothing while the edit lock is set)

void CSoftPluginView::OnEditCopy() { m_Calvex.OnEditCopy(); }

void CSoftPluginView::OnEditPaste()
{
    m_Calvex.OnEditPaste();
    Invalidate(FALSE);
    NotifyMain();
}

void CSoftPluginView::OnEditMove() { m_Calvex.OnEditMove(); }
void CSoftPluginView::OnUpdateEditMove(CCmdUI* pCmdUI) { m_Calvex.OnUpdateEditMove(pCmdUI); }

#define QX47_LOCKED_FORWARD(name)                                                                                       \
    void CSoftPluginView::name()                                                                                        \
    {                                                                                                                   \
        if (!m_bEditLock)                                                                                               \
            m_Calvex.name();                                                                                            \
    }
QX47_LOCKED_FORWARD(OnEditSelectAll)
QX47_LOCKED_FORWARD(OnEditCancelSelect)
QX47_LOCKED_FORWARD(OnEditDelete)
QX47_LOCKED_FORWARD(OnMinAll)
QX47_LOCKED_FORWARD(OnMaxAll)
QX47_LOCKED_FORWARD(OnEditSideRoad)
QX47_LOCKED_FORWARD(OnEditNoSideRoad)
QX47_LOCKED_FORWARD(OnEditReconnect)
QX47_LOCKED_FORWARD(OnEditMute)
QX47_LOCKED_FORWARD(OnEditRespeak)
QX47_LOCKED_FORWARD(OnMinSelectVst)
QX47_LOCKED_FORWARD(OnMaxSelectVst)
QX47_LOCKED_FORWARD(OnPluginOnLeft)
QX47_LOCKED_FORWARD(OnPluginOnTop)
QX47_LOCKED_FORWARD(OnAutoAlign)
QX47_LOCKED_FORWARD(OnShowViewMid)
#undef QX47_LOCKED_FORWARD

#define QX47_UPDATE_FORWARD(name)                                                                                       \
    void CSoftPluginView::name(CCmdUI* pCmdUI) { m_Calvex.name(pCmdUI); }
QX47_UPDATE_FORWARD(OnUpdateEditSideRoad)
QX47_UPDATE_FORWARD(OnUpdateEditNoSideRoad)
QX47_UPDATE_FORWARD(OnUpdateEditDisconnect)
QX47_UPDATE_FORWARD(OnUpdateEditReconnect)
QX47_UPDATE_FORWARD(OnUpdateEditMute)
QX47_UPDATE_FORWARD(OnUpdateEditRespeak)
QX47_UPDATE_FORWARD(OnUpdateEditCancelSelect)
QX47_UPDATE_FORWARD(OnUpdateEditDelete)
QX47_UPDATE_FORWARD(OnUpdateEditSelectAll)
QX47_UPDATE_FORWARD(OnUpdateMaxAll)
QX47_UPDATE_FORWARD(OnUpdateMinAll)
QX47_UPDATE_FORWARD(OnUpdateEditMinSelect)
QX47_UPDATE_FORWARD(OnUpdateEditMaxSelect)
QX47_UPDATE_FORWARD(OnUpdatePluginOnLeft)
QX47_UPDATE_FORWARD(OnUpdatePluginOnTop)
QX47_UPDATE_FORWARD(OnUpdateDrawBkGrid)
QX47_UPDATE_FORWARD(OnUpdateAutoAlign)
QX47_UPDATE_FORWARD(OnUpdatePluginLevelEq)
QX47_UPDATE_FORWARD(OnUpdatePluginVerEq)
QX47_UPDATE_FORWARD(OnUpdateMenuSnapShots)
QX47_UPDATE_FORWARD(OnUpdateMmMouseArrow)
#undef QX47_UPDATE_FORWARD

int CSoftPluginView::OnUpdateMmMouseHand(CCmdUI* pCmdUI) { return m_Calvex.OnUpdateMmMouseHand(pCmdUI); }

void CSoftPluginView::SwitchPlugInShowState() { m_Calvex.SwitchPlugInShowState(); }
void CSoftPluginView::OnDrawBkGrid() { m_Calvex.OnDrawBkGrid(); }
void CSoftPluginView::OnMenuSnapShots() { m_Calvex.OnMenuSnapShots(); }
void CSoftPluginView::OnViewNormal() { m_Calvex.OnViewNormal(); }
void CSoftPluginView::OnShowAllObj() { m_Calvex.OnShowAllObj(); }
void CSoftPluginView::OnMmMouseHand() { m_Calvex.OnMmMouseHand(); }
void CSoftPluginView::OnMmMouseArrow() { m_Calvex.OnMmMouseArrow(); }

void CSoftPluginView::OnPluginLevelEq()
{
    if (m_bEditLock)
        return;
    m_Calvex.OnPluginLevelEq();
    FitScrollRange();
}

void CSoftPluginView::OnPluginVerEq()
{
    if (m_bEditLock)
        return;
    m_Calvex.OnPluginVerEq();
    FitScrollRange();
}

void CSoftPluginView::OnWholeAdjustPostion()
{
    if (m_bEditLock)
        return;
    m_Calvex.OnWholeAdjustPostion();
    OnShowViewMid();
    FitScrollRange();
}

void CSoftPluginView::OnViewZoomIn()
{
    if (m_Transform.GetCurrZoomLayer() >= CTransform::MIN_ZOOM_LAYER + 1)
        m_Calvex.OnViewZoomIn();
}

void CSoftPluginView::OnViewZoomOut()
{
    if (m_Transform.GetCurrZoomLayer() <= CTransform::MAX_ZOOM_LAYER - 1)
        m_Calvex.OnViewZoomOut();
}

void CSoftPluginView::CancelHandTool()
{
    if (m_Calvex.GetCurrEditStatus() != OP_OBJ_HAND)
        return;
    m_Calvex.CancelHandTool();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CSoftPluginView::ToggleEditLock()
{
    m_Calvex.OnEditCancelSelect();
    m_bEditLock = !m_bEditLock;
}

void CSoftPluginView::OnUpdateEditLock(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(m_bEditLock ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Toolbar, menu and status line

CViewEditStates::SViewStates CSoftPluginView::ViewStates()
{
    return {OnUpdateEditUndo(nullptr), OnUpdateEditRedo(nullptr), m_Calvex.OnUpdateEditDelete(nullptr), m_bEditLock};
}

// The KX view's own control is off here; the ASIO entries are on, the card's grey.
void CSoftPluginView::UpdateToolBar(SRackToolBar* pToolBar, BOOL bKeepButtons)
{
    CViewEditStates::UpdateToolBar(pToolBar, m_Calvex, ViewStates(), bKeepButtons, false);
    UpdateStatus();
}

void CSoftPluginView::UpdateMenu(CMenu* pMenuBar)
{
    CViewEditStates::UpdateEditAndView(pMenuBar, m_Calvex, ViewStates());
    CViewEditStates::UpdateTools(
        pMenuBar, {CViewEditStates::ID_TOOL_22824, CViewEditStates::ID_ASIO_SETTINGS, CViewEditStates::ID_TOOL_22926},
        {CViewEditStates::ID_TOOL_22823, CViewEditStates::ID_SAVE_TO_CARD});
}

// n leaves the two ASIO nodes out; u counts every entry without a link, the nodes included.
CViewStatusLine::SFigures CSoftPluginView::Figures() const
{
    CViewStatusLine::SFigures figures;
    if (m_pPlugInList == nullptr)
        return figures;
    figures.nUnlinked = m_pPlugInList->GetCount();
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr)
            continue;
        if (pEffect->m_nPlugInID != ASIO_INPUT_ID && pEffect->m_nPlugInID != ASIO_OUTPUT_ID)
            ++figures.nEffects;
        if (CViewStatusLine::IsLinked(*pEffect))
            --figures.nUnlinked;
    }
    return figures;
}

void CSoftPluginView::UpdateStatus()
{
    if (m_pStatus == nullptr)
        return;
    CViewStatusLine::SFigures figures = Figures();
    figures.nSelected = m_Calvex.GetSelectPlugCount();
    const CSmpEffect* pSelected = figures.nSelected == 1 ? m_Calvex.GetOnePluginFromSelList() : nullptr;
    m_pStatus->SetText(CViewStatusLine::Format(figures, pSelected, nullptr));
    m_pStatus->Invalidate();
}
