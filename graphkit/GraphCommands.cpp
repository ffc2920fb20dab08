#include "GraphCommands.h"
#include <UIInputDlg.h>
#include <algorithm>
#include "GraphFacade.h"
#include "GraphEditorHooks.h"
#include "GraphHelpers.h"

namespace
{
const int kRenameText = 71;
} // namespace

CGraphCommands::CGraphCommands(CGraphFacade& facade, IGraphEditorHooks& hooks) : m_Facade(facade), m_Hooks(hooks) {}

// Copy, paste, rename, the notes and the editor window leave the undo state as it was; every other
// command tells the main window that it may have changed.
int CGraphCommands::OnCommand(UINT wParam)
{
    typedef void (CGraphFacade::*PFN_COMMAND)();
    const CGraphFacade::SCommandIds& ids = m_Facade.m_Ids;
    const struct
    {
        UINT nID;
        PFN_COMMAND pfn;
        bool bUndoState;
    } commands[] = {
        {ids.nCopy, &CGraphFacade::OnEditCopy, false},
        {ids.nPaste, &CGraphFacade::OnEditPaste, false},
        {ids.nRename, &CGraphFacade::OnEditReName, false},
        {ids.nEditNote, &CGraphFacade::EditNoteAtRButton, false},
        {ids.nDeleteNote, &CGraphFacade::DeleteSelectedNotes, false},
        {ids.nEditorWindow, &CGraphFacade::OpenLastSelectedWindow, false},
        {ids.nDelete, &CGraphFacade::OnEditDelete, true},
        {ids.nNoSideRoad, &CGraphFacade::OnEditNoSideRoad, true},
        {ids.nSideRoad, &CGraphFacade::OnEditSideRoad, true},
        {ids.nMute, &CGraphFacade::OnEditMute, true},
        {ids.nRespeak, &CGraphFacade::OnEditRespeak, true},
        {ids.nSelectAll, &CGraphFacade::OnEditSelectAll, true},
        {ids.nDisconnect, &CGraphFacade::OnEditDisconnect, true},
        {ids.nReconnect, &CGraphFacade::OnEditReconnect, true},
        {ids.nMinSelect, &CGraphFacade::OnMinSelectVst, true},
        {ids.nMaxSelect, &CGraphFacade::OnMaxSelectVst, true},
        {ids.nUndo, &CGraphFacade::SendViewUndo, true},
        {ids.nRedo, &CGraphFacade::SendViewRedo, true},
    };
    const UINT nID = LOWORD(wParam);
    if (m_Hooks.OnEditorCommand(nID))
        return 1;
    for (const auto& command : commands)
    {
        if (command.nID != nID)
            continue;
        (m_Facade.*command.pfn)();
        if (command.bUndoState)
            m_Facade.NotifyUndoState();
        return 1;
    }
    return 0;
}

// The view runs undo and redo: it knows what else the step touches.
void CGraphCommands::SendViewCommand(UINT nID)
{
    if (m_Facade.m_hWnd != nullptr)
        ::SendMessage(m_Facade.m_hWnd, WM_COMMAND, nID, 0);
}

void CGraphCommands::EditNoteAtRButton()
{
    if (m_Facade.m_pTessel->m_pDrawTextObject != nullptr)
        m_Facade.m_pTessel->m_pDrawTextObject->OnEditText(m_Facade.m_ptRButton);
}

void CGraphCommands::DeleteSelectedNotes()
{
    m_Facade.m_pUnRedo->SetSameDo(1);
    m_Facade.m_pTessel->m_pDrawTextObject->DeleteTextObj();
    m_Facade.m_pUnRedo->SetSameDo(0);
    m_Facade.Refresh();
}

// As a double click does: a plug-in without an editor gets its message, not an empty window.
void CGraphCommands::OpenLastSelectedWindow()
{
    m_Facade.CheckPluginState(m_Facade.m_State);
    if (m_Facade.m_State.pLastPlugin != nullptr)
        m_Facade.ShowPluginDlg(m_Facade.m_State.pLastPlugin);
}

void CGraphCommands::OnEditSelectAll()
{
    m_Facade.m_pTessel->OnSelectAll();
    m_Facade.Refresh();
}

void CGraphCommands::OnEditCancelSelect()
{
    m_Facade.m_pTessel->OnCancelSelect();
    m_Facade.Refresh();
}

void CGraphCommands::DeleteLinkSChannel(CSmpEffect& effect, int nID)
{
    for (int i = effect.m_ChannelList.GetCount() - 1; i >= 0; --i)
        if (effect.m_ChannelList[i].m_nPeerID == nID)
            effect.m_ChannelList.RemoveAt(i);
}

// ---- renaming

// A selection of links or of ASIO nodes alone names none.
CSmpEffect* CGraphCommands::EffectToRename() const
{
    for (int i = m_Facade.Selection().GetCount() - 1; i >= 0; --i)
        if (CSmpEffect* pEffect = m_Facade.SelectedPlugin(i))
            return pEffect;
    return nullptr;
}

// The box is modal: whatever the rack does meanwhile (a project handed over by a second start)
// may remove the effect, which is then looked for again by its serial and, gone, renamed no more.
void CGraphCommands::ModifyVstName()
{
    CSmpEffect* pEffect = EffectToRename();
    if (pEffect == nullptr || m_Hooks.IsRenameRefused(*pEffect))
        return;
    CUIInputDlg dlg;
    dlg.SetDlgTitle(Text(kRenameText));
    dlg.SetLimitText(CGraphFacade::NAME_CHARS);
    dlg.SetText(GraphKit::FromAnsi(pEffect->m_szName, sizeof(pEffect->m_szName)));
    const uint64_t nSerial = pEffect->GetSerial();
    if (dlg.DoModal(m_Facade.m_pView) != IDOK)
        return;
    pEffect = GraphKit::FindBySerial(*m_Facade.m_pPlugInList, nSerial);
    if (pEffect == nullptr)
        return;
    SPluginUpdate update;
    GraphKit::ToAnsi(dlg.GetText(), update.m_szNewName, sizeof(update.m_szNewName));
    if (strcmp(update.m_szNewName, pEffect->m_szName) == 0)
        return;
    update.m_nPlugInID = pEffect->m_nPlugInID;
    update.m_bNameChanged = 1;
    memcpy(update.m_szOldName, pEffect->m_szName, sizeof(update.m_szOldName));
    update.m_szOldName[sizeof(update.m_szOldName) - 1] = 0;
    GraphKit::AddUpdateStep(*m_Facade.m_pUnRedo, update, OP_UPDATE);
    memcpy(pEffect->m_szName, update.m_szNewName, sizeof(pEffect->m_szName));
    m_Facade.NotifyUndoState();
}

// ---- state commands

void CGraphCommands::RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op)
{
    CUnRedo* pUnRedo = m_Facade.m_pUnRedo;
    pUnRedo->SetSameDo(1);
    if (lines.m_LineList.GetCount() > 0)
        pUnRedo->Add(&lines, OP_DELETE);
    if (updates.m_PluginUpdateList.GetCount() > 0)
        pUnRedo->Add(&updates, op);
    pUnRedo->SetSameDo(0);
}

void CGraphCommands::AfterStateCommand(int nResult)
{
    if (nResult != 0 || m_Hooks.RefreshesWindowsAfterEveryStateCommand())
        m_Facade.RefreshPluginView(nullptr);
    m_Facade.Refresh();
}

// All or nothing: the flags, the undo record and the links change together inside the bracket.
// When the bracket cannot be had, nothing changes and the user is told. Links go only from the
// effects that this command disconnected, unless the editor takes those of every selected plug-in.
void CGraphCommands::OnEditDisconnect()
{
    CSelObjList& selection = m_Facade.Selection();
    if (selection.GetCount() == 0)
        return;
    std::vector<int> wasConnected;
    for (int i = 0; i < selection.GetCount(); ++i)
        if (const CSmpEffect* pEffect = m_Facade.SelectedPlugin(i))
            if (!pEffect->m_bDisconnected)
                wasConnected.push_back(pEffect->m_nPlugInID);
    {
        const std::unique_ptr<IGraphEditorHooks::CLinkEdit> edit = m_Hooks.OpenLinkEdit();
        if (!edit->CanEdit())
        {
            m_Hooks.TellLinksBusy();
            return;
        }
        const bool bAllLinks = m_Hooks.DisconnectTakesAllLinks();
        if (m_Hooks.SetDisConnectState(1) == 0 && !bAllLinks)
            return;
        std::vector<int> disconnected;
        for (int nID : wasConnected)
            if (const CSmpEffect* pEffect = m_Facade.m_pPlugInList->GetPlugInByID(nID))
                if (pEffect->m_bDisconnected)
                    disconnected.push_back(nID);
        RemoveSelectedLinks(bAllLinks ? nullptr : &disconnected);
    }
    m_Facade.Refresh();
    m_Facade.RefreshPluginView(nullptr);
}

void CGraphCommands::DeleteSelectListSChannel()
{
    if (m_Facade.Selection().GetCount() == 0)
        return;
    const std::unique_ptr<IGraphEditorHooks::CLinkEdit> edit = m_Hooks.OpenLinkEdit();
    if (edit->CanEdit())
        RemoveSelectedLinks(nullptr);
}

// The ASIO nodes keep their links: a disconnect never takes them, so their links were not
// recorded for undo.
void CGraphCommands::RemoveSelectedLinks(const std::vector<int>* pOnly)
{
    CSelObjList& selection = m_Facade.Selection();
    CPlugInList* pList = m_Facade.m_pPlugInList;
    for (int i = selection.GetCount() - 1; i >= 0; --i)
    {
        const CSelObj sel = selection[i];
        CSmpEffect* pEffect = m_Facade.SelectedPlugin(i);
        if (sel.m_nType == CSelObj::TYPE_LINK)
            selection.RemoveAt(i);
        else if (pEffect != nullptr &&
                 (pOnly == nullptr || std::find(pOnly->begin(), pOnly->end(), sel.m_nPlugInID) != pOnly->end()))
        {
            for (int j = 0; j < pList->GetCount(); ++j)
                if (CSmpEffect* pOther = pList->GetAt(j))
                    DeleteLinkSChannel(*pOther, sel.m_nPlugInID);
            pEffect->m_ChannelList.RemoveAll();
        }
    }
}
