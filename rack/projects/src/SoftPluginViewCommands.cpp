// The VST view's edit, view and state commands: most go straight to the editor; those that
// change the graph do nothing while the edit lock is set, and the ones that remove effects or
// links run with engine 0's processing stopped. Also the toolbar, menu and status-line states.
#include "SoftPluginView.h"

#include <SmpEffect.h>
#include "SRackToolBar.h"

namespace
{
// The menu bar's sub-menus and the ids whose state the view sets there.
enum
{
    MENU_EDIT = 1,
    MENU_VIEW = 2,
    MENU_TOOLS = 3,
    ID_UNDO = 2003,
    ID_REDO = 2004,
    ID_DELETE = 2005,
    ID_SIDE_ROAD = 2006,
    ID_NO_SIDE_ROAD = 2007,
    ID_DISCONNECT = 2008,
    ID_RECONNECT = 2009,
    ID_MUTE = 2010,
    ID_RESPEAK = 2011,
    ID_MIN_SELECT = 2012,
    ID_MAX_SELECT = 2013,
    ID_PLUGIN_ON_LEFT = 2014,
    ID_PLUGIN_ON_TOP = 2015,
    ID_LEVEL_EQ = 2016,
    ID_VER_EQ = 2017,
    ID_DRAW_GRID = 2021,
    ID_AUTO_ALIGN = 2022,
    ID_HAND_TOOL = 2023,
    ID_ASIO_SETTINGS = 2028,
    ID_SAVE_TO_CARD = 2030,
    ID_EDIT_LOCK = 43005,
    ID_SELECT_ALL = 57642,
#if QX47_COMPACT
    ID_CANCEL_SELECT = 32788,
    ID_TOOL_22823 = 32823,
    ID_TOOL_22824 = 32824,
    ID_TOOL_22926 = 32926,
#else
    ID_CANCEL_SELECT = 22788,
    ID_TOOL_22823 = 22823,
    ID_TOOL_22824 = 22824,
    ID_TOOL_22926 = 22926,
#endif
};

UINT EnableFlag(int bOn)
{
    return MF_BYCOMMAND | (bOn == 1 ? MF_ENABLED : MF_GRAYED);
}

UINT CheckFlag(bool bOn)
{
    return MF_BYCOMMAND | (bOn ? MF_CHECKED : MF_UNCHECKED);
}

void EnableControl(CUIControl* pControl, int bOn)
{
    if (pControl != nullptr)
        pControl->SetEnable(bOn == 1);
}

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

void CSoftPluginView::UpdateToolBar(SRackToolBar* p, BOOL bKeepButtons)
{
    if (p != nullptr)
    {
        EnableControl(p->pUndo, OnUpdateEditUndo(nullptr));
        EnableControl(p->pRedo, OnUpdateEditRedo(nullptr));
        EnableControl(p->pDelete, m_Calvex.OnUpdateEditDelete(nullptr));
        EnableControl(p->pSideRoad, m_Calvex.OnUpdateEditSideRoad(nullptr));
        EnableControl(p->pNoSideRoad, m_Calvex.OnUpdateEditNoSideRoad(nullptr));
        EnableControl(p->pDisconnect, m_Calvex.OnUpdateEditDisconnect(nullptr));
        EnableControl(p->pReconnect, m_Calvex.OnUpdateEditReconnect(nullptr));
        EnableControl(p->pMinSelect, m_Calvex.OnUpdateEditMinSelect(nullptr));
        EnableControl(p->pMaxSelect, m_Calvex.OnUpdateEditMaxSelect(nullptr));
        EnableControl(p->pMute, m_Calvex.OnUpdateEditMute(nullptr));
        EnableControl(p->pRespeak, m_Calvex.OnUpdateEditRespeak(nullptr));
        EnableControl(p->pPluginOnLeft, m_Calvex.OnUpdatePluginOnLeft(nullptr));
        EnableControl(p->pPluginOnTop, m_Calvex.OnUpdatePluginOnTop(nullptr));
        EnableControl(p->pLevelEq, m_Calvex.OnUpdatePluginLevelEq(nullptr));
        EnableControl(p->pVerEq, m_Calvex.OnUpdatePluginVerEq(nullptr));
        const int bGrid = m_Calvex.OnUpdateDrawBkGrid(nullptr);
        if (!bKeepButtons && p->pGrid != nullptr)
            p->pGrid->SwitchButtonState(bGrid);
        if (!bKeepButtons && p->pHandTool != nullptr)
            p->pHandTool->SwitchButtonState(m_Calvex.OnUpdateMmMouseHand(nullptr));
        EnableControl(p->pGridDependent, bGrid);
        EnableControl(p->pLast, 0);
    }
    UpdateStatus();
}

void CSoftPluginView::UpdateMenu(CMenu* pMenuBar)
{
    CMenu* pEdit = pMenuBar != nullptr ? pMenuBar->GetSubMenu(MENU_EDIT) : nullptr;
    if (pEdit != nullptr)
    {
        const struct
        {
            UINT nID;
            int bOn;
        } items[] = {
            {ID_UNDO, OnUpdateEditUndo(nullptr)},
            {ID_REDO, OnUpdateEditRedo(nullptr)},
            {ID_SELECT_ALL, m_Calvex.OnUpdateEditSelectAll(nullptr)},
            {ID_CANCEL_SELECT, m_Calvex.OnUpdateEditCancelSelect(nullptr)},
            {ID_DELETE, m_Calvex.OnUpdateEditDelete(nullptr)},
            {ID_SIDE_ROAD, m_Calvex.OnUpdateEditSideRoad(nullptr)},
            {ID_NO_SIDE_ROAD, m_Calvex.OnUpdateEditNoSideRoad(nullptr)},
            {ID_DISCONNECT, m_Calvex.OnUpdateEditDisconnect(nullptr)},
            {ID_RECONNECT, m_Calvex.OnUpdateEditReconnect(nullptr)},
            {ID_MUTE, m_Calvex.OnUpdateEditMute(nullptr)},
            {ID_RESPEAK, m_Calvex.OnUpdateEditRespeak(nullptr)},
            {ID_MIN_SELECT, m_Calvex.OnUpdateEditMinSelect(nullptr)},
            {ID_MAX_SELECT, m_Calvex.OnUpdateEditMaxSelect(nullptr)},
        };
        for (const auto& item : items)
            pEdit->EnableMenuItem(item.nID, EnableFlag(item.bOn));
        // The alignment entries sit in the Edit menu's sub-menu at position 20, when it has one.
        if (pEdit->GetSubMenu(20) != nullptr)
        {
            pEdit->EnableMenuItem(ID_PLUGIN_ON_LEFT, EnableFlag(m_Calvex.OnUpdatePluginOnLeft(nullptr)));
            pEdit->EnableMenuItem(ID_PLUGIN_ON_TOP, EnableFlag(m_Calvex.OnUpdatePluginOnTop(nullptr)));
            pEdit->EnableMenuItem(ID_LEVEL_EQ, EnableFlag(m_Calvex.OnUpdatePluginLevelEq(nullptr)));
            pEdit->EnableMenuItem(ID_VER_EQ, EnableFlag(m_Calvex.OnUpdatePluginVerEq(nullptr)));
        }
        pEdit->CheckMenuItem(ID_EDIT_LOCK, CheckFlag(m_bEditLock != 0));
    }
    CMenu* pView = pMenuBar != nullptr ? pMenuBar->GetSubMenu(MENU_VIEW) : nullptr;
    if (pView != nullptr)
    {
        const bool bGrid = m_Calvex.OnUpdateDrawBkGrid(nullptr) == 1;
        pView->CheckMenuItem(ID_DRAW_GRID, CheckFlag(bGrid));
        pView->EnableMenuItem(ID_AUTO_ALIGN, EnableFlag(bGrid ? 1 : 0));
        pView->CheckMenuItem(ID_HAND_TOOL, CheckFlag(m_Calvex.OnUpdateMmMouseHand(nullptr) == 1));
    }
    CMenu* pTools = pMenuBar != nullptr ? pMenuBar->GetSubMenu(MENU_TOOLS) : nullptr;
    if (pTools != nullptr)
    {
        for (UINT nID : {(UINT)ID_TOOL_22824, (UINT)ID_ASIO_SETTINGS, (UINT)ID_TOOL_22926})
            pTools->EnableMenuItem(nID, EnableFlag(1));
        for (UINT nID : {(UINT)ID_TOOL_22823, (UINT)ID_SAVE_TO_CARD})
            pTools->EnableMenuItem(nID, EnableFlag(0));
    }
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
