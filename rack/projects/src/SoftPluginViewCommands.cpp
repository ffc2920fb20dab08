// The VST view's edit, view and state commands: most go straight to the editor; those that
// change the graph do nothing while the edit lock is set, and the ones that remove effects or
// links run with engine 0's processing stopped. Also the toolbar, menu and status-line states.
#include "SoftPluginView.h"

#include <SmpEffect.h>
#include "SRackToolBar.h"
#include "ViewEditStates.h"

namespace
{
enum
{
    TEXT_ENGINE_BUSY = 564,
};

// Stops engine 0's processing for the scope and starts it again, rebuilding the order. A block
// that does not end within the engine's wait refuses the halt: Held() is then false, and the
// graph must stay as it is.
class CProcessingHalt
{
public:
    CProcessingHalt(SonaferDealEntry* pEngine, bool bHalt) : m_pEngine(bHalt ? pEngine : nullptr)
    {
        if (m_pEngine != nullptr)
            m_bHeld = m_pEngine->StopEffect() != 0;
    }
    ~CProcessingHalt() { Resume(); }
    bool Held() const { return m_bHeld; }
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
    bool m_bHeld = true;
};

// A refused halt starts processing again at once: nothing changed, and the message that follows
// must not keep the audio waiting.
bool Refused(CProcessingHalt& halt)
{
    if (halt.Held())
        return false;
    halt.Resume();
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Undo and redo: processing stops once around a step that needs it (the history then keeps it
// stopped), the level bars keep out of the graph while the step changes it, and the editor
// windows show the values the step restored. A block that outlasts the engine's wait leaves the
// step where it was, and the user is told.

void CSoftPluginView::OnEditUndo()
{
    if (m_bEditLock || m_pUnRedo == nullptr)
        return;
    m_Calvex.OnEditCancelSelect();
    CProcessingHalt halt(m_pEngine, m_pUnRedo->IsUndoNeedStopEff() != 0);
    if (Refused(halt))
        return ShowRefusal(TEXT_ENGINE_BUSY);
    int nResult = CUnRedo::RESULT_NONE;
    {
        CDealSpectrumGraph::CDrawLock drawing(&m_Calvex.m_Spectrum);
        nResult = m_pUnRedo->Undo();
        if (nResult == CUnRedo::RESULT_MOVED)
        {
            m_Calvex.OnShowViewMid();
            FitScrollRange();
        }
        halt.Resume();
    }
    if (nResult == CUnRedo::RESULT_REFUSED)
        return ShowRefusal(TEXT_ENGINE_BUSY);
    Invalidate(FALSE);
    m_Calvex.RefreshPluginView(nullptr);
}

void CSoftPluginView::OnEditRedo()
{
    if (m_bEditLock || m_pUnRedo == nullptr)
        return;
    m_Calvex.OnEditCancelSelect();
    CProcessingHalt halt(m_pEngine, m_pUnRedo->IsRedoNeedStopEff() != 0);
    if (Refused(halt))
        return ShowRefusal(TEXT_ENGINE_BUSY);
    int nResult = CUnRedo::RESULT_NONE;
    {
        CDealSpectrumGraph::CDrawLock drawing(&m_Calvex.m_Spectrum);
        nResult = m_pUnRedo->Redo();
        halt.Resume();
    }
    if (nResult == CUnRedo::RESULT_REFUSED)
        return ShowRefusal(TEXT_ENGINE_BUSY);
    if (nResult == CUnRedo::RESULT_MOVED)
    {
        m_Calvex.OnShowViewMid();
        FitScrollRange();
    }
    Invalidate(FALSE);
    m_Calvex.RefreshPluginView(nullptr);
}

void CSoftPluginView::OnEditDisconnect()
{
    if (m_bEditLock)
        return;
    CProcessingHalt halt(m_pEngine, true);
    if (Refused(halt))
        return ShowRefusal(TEXT_ENGINE_BUSY);
    m_Calvex.OnEditDisconnect();
}

// ---------------------------------------------------------------------------------------------
// Forwarded commands: the editor's own command states, and those that differ from the KX view's

void CSoftPluginView::OnUpdateEditMove(CCmdUI* pCmdUI) { m_Calvex.OnUpdateEditMove(pCmdUI); }

void CSoftPluginView::OnShowViewMid()
{
    if (!m_bEditLock)
        m_Calvex.OnShowViewMid();
}

#define QX47_UPDATE_FORWARD(name)                                                                                       \
    void CSoftPluginView::name(CCmdUI* pCmdUI) { m_Calvex.name(pCmdUI); }
QX47_UPDATE_FORWARD(OnUpdateEditDelete)
QX47_UPDATE_FORWARD(OnUpdateMaxAll)
QX47_UPDATE_FORWARD(OnUpdateMinAll)
QX47_UPDATE_FORWARD(OnUpdateAutoAlign)
QX47_UPDATE_FORWARD(OnUpdateMmMouseArrow)
#undef QX47_UPDATE_FORWARD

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
    if (m_pStatus == nullptr || IsAnotherViewShown())
        return;
    CViewStatusLine::SFigures figures = Figures();
    figures.nSelected = m_Calvex.GetSelectPlugCount();
    const CSmpEffect* pSelected = figures.nSelected == 1 ? m_Calvex.GetOnePluginFromSelList() : nullptr;
    m_pStatus->SetText(CViewStatusLine::Format(figures, pSelected, nullptr));
    m_pStatus->Invalidate();
}
