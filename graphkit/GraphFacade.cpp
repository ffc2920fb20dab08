// The facade's own part (the canvas binding, the plug-in windows, loading an effect onto the grid,
// the selection's helpers) and its entry points, which forward to the part of their concern.
#include "GraphFacade.h"
#include "GraphHelpers.h"
#include "GraphBoxLayer.h"
#include "PluginCommand.h"
#include <algorithm>

namespace
{
// These are not the editor's own menu numbers, which come in m_Ids.nUndo and m_Ids.nRedo.
// SendViewUndo and SendViewRedo hand these two to SendViewCommand, so the view must know undo and
// redo by the same values.
enum
{
    VIEW_UNDO = 60001,
    VIEW_REDO = 60002,
};
// The plug-in's flag: it has an editor of its own.
const VstInt32 kHasEditor = 1;
} // namespace

// Takes over pObjList, which the destructor deletes. The parts are declared after all other
// members, so the data they may reach through the facade is initialised before them, whatever the
// order written here. Each part gets *this twice, as facade and as hooks, while the derived editor
// is not yet built: a part's constructor may keep the hooks but must not call them, since the
// editor's overrides are not in place. The view, engine and graph pointers stay null until
// InitCanvas.
CGraphFacade::CGraphFacade(CGraphObjList* pObjList, const SCommandIds& ids, const SWindowHooks& hooks)
    : m_pObjList(pObjList), m_bAllExpanded(0), m_pView(nullptr),
      m_bDrawGrid(CSettingConfig::m_ConfigData.m_DrawGridFlag), m_CurrEditStatus(OP_OBJ_IDLE), m_hWnd(nullptr),
      m_pDealEntry(nullptr), m_pPlugInList(nullptr), m_pTessel(new CTessel), m_pTransform(nullptr),
      m_pMultiLineSetting(nullptr), m_pScrollHelper(nullptr), m_ptRButton(0, 0), m_State(), m_pUnRedo(nullptr),
      m_Ids(ids), m_WindowHooks(hooks), m_Input(*this, *this), m_Menus(*this, *this), m_Commands(*this, *this),
      m_CommandStates(*this), m_Clipboard(*this, *this), m_Layout(*this)
{
    memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
}

// DeletePending reads m_pTessel, so it has to run before the canvas is deleted. The pointers given
// to InitCanvas are borrowed and are left alone.
CGraphFacade::~CGraphFacade()
{
    delete m_pObjList;
    DeletePending();
    delete m_pTessel;
    m_CopyList.RemoveAll();
}

UINT CGraphFacade::TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    // With TPM_RETURNCMD the result is the identifier of the chosen entry, or 0 when the menu was
    // dismissed, and not a success flag. The caller has to act on that answer.
    return (UINT)::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0,
                                  hOwner, nullptr);
}

// ---- the canvas

void CGraphFacade::InitCanvas(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                              int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    m_pView = pView;
    // The handle is copied once, so the view's window must exist before this call, and a view
    // whose window is created anew has to be bound again. A null handle is allowed and makes
    // Refresh do nothing.
    m_hWnd = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
    m_pDealEntry = pDealEntry;
    m_pTransform = pTransform;
    m_pPlugInList = pPlugInList;
    m_pMultiLineSetting = pMultiLineSetting;
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
    m_pObjList->InitScrollHelperData(pScrollHelper);
    // The canvas gets the address of m_CurrEditStatus, not its value: canvas, pending object and
    // facade share one edit state, and a change made by one is seen by the others.
    m_pTessel->InitTessel(m_hWnd, pPlugInList, pTransform, m_pObjList, &m_CurrEditStatus, pUnRedo, pScrollHelper);
}

void CGraphFacade::StartDragIn(CGraphBoxLayer* pBox, const wchar_t* pszPath, const wchar_t* pszName)
{
    // InitPending overwrites the pending pointer without deleting what it held, so an object left
    // from an earlier drag has to go first. From InitPending on the box belongs to the canvas's
    // pending slot, and the caller must not delete it.
    DeletePending();
    m_strDragPath = pszPath != nullptr ? pszPath : L"";
    pBox->InitPlugInPath(pszPath, pszName);
    InitPending(pBox, OP_OBJ_INSERT);
}

void CGraphFacade::Refresh()
{
    // The window test matters: ::InvalidateRect with a null handle repaints every window on the
    // desktop. The transform's rectangle is converted first because the call expects client
    // coordinates.
    if (m_hWnd != nullptr && m_pTransform != nullptr)
        ::InvalidateRect(m_hWnd, m_pTransform->PhyToLog(m_pTransform->GetPhyRect()), TRUE);
}

void CGraphFacade::NotifyUndoState()
{
    // SendMessage returns only after the window has handled the message, so its undo and redo
    // state is up to date when the caller goes on.
    if (m_pUnRedo != nullptr && m_pUnRedo->GetWnd() != nullptr)
        ::SendMessage(m_pUnRedo->GetWnd(), WM_UNDO_STATE_CHANGED, 0, 0);
}

CSmpEffect* CGraphFacade::SelectedEffect(int nIndex) const
{
    // nIndex must be a valid entry of the selection. An entry names its effect by ID, not by
    // address, so the answer is null for a link, for an effect that has left the graph and before
    // InitCanvas; callers test for it.
    const CSelObj& sel = Selection()[nIndex];
    return sel.m_nType == CSelObj::TYPE_EFFECT && m_pPlugInList != nullptr ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID)
                                                                           : nullptr;
}

CSmpEffect* CGraphFacade::SelectedPlugin(int nIndex) const
{
    CSmpEffect* pEffect = SelectedEffect(nIndex);
    // The ASIO nodes' IDs start at ASIO_INPUT_ID, so one comparison keeps them out. ChangeStates
    // relies on this null to pass over the nodes.
    return pEffect != nullptr && pEffect->m_nPlugInID < CSmpEffect::ASIO_INPUT_ID ? pEffect : nullptr;
}

void CGraphFacade::DeletePending()
{
    delete m_pTessel->m_pInsertObj;
    // Cleared because TakeBackLinkDrag tests this pointer and a second DeletePending would delete
    // it again. The edit state is not reset here; that is left to the caller.
    m_pTessel->m_pInsertObj = nullptr;
}

void CGraphFacade::InitPending(CDrawObject* pObject, OpOBJ_TYPE state)
{
    // The object must not be null, and the slot must be empty or already released by
    // DeletePending. The state is set before Init, which receives its address, so the object finds
    // the new state from the start.
    m_pTessel->m_pInsertObj = pObject;
    m_CurrEditStatus = state;
    pObject->Init(&m_CurrEditStatus, m_hWnd, m_pDealEntry, m_pPlugInList, m_pTransform, m_pUnRedo,
                  m_pObjList->m_pSelObjList, m_pScrollHelper);
    // The setting belongs to the view and is read through the pointer each time an object starts,
    // so a change made there applies to the next object. A view without the setting passes null.
    if (m_pMultiLineSetting != nullptr)
        pObject->InitOnceDrawMultiLineSetting(*m_pMultiLineSetting);
}

void CGraphFacade::GetLPDrawTextList(CDrawTextObject** ppList)
{
    // The text object stays the canvas's: the caller borrows it and must not delete it.
    if (ppList != nullptr)
        *ppList = m_pTessel->m_pDrawTextObject;
}

void CGraphFacade::ClearAllTextList()
{
    m_pTessel->m_pDrawTextObject->m_TextList.RemoveAll();
}

int CGraphFacade::IsDrawNewText()
{
    return m_pTessel->m_pDrawTextObject != nullptr ? m_pTessel->m_pDrawTextObject->m_bDrawNewText : 0;
}

// ---- the plug-in windows

int CGraphFacade::OpenPluginWindow(CSmpEffect* pEffect)
{
    // The hook is read at every call, so a replacement made by the host takes effect with the next
    // window opened. An empty hook answers 0, as if no window had opened.
    const PFN_OPEN_WINDOW pfnOpen = *m_WindowHooks.ppfnOpenWindow;
    return pfnOpen != nullptr ? pfnOpen(pEffect, m_hWnd, m_pUnRedo) : 0;
}

int CGraphFacade::ShowPluginDlg(CSmpEffect* pEffect)
{
    // There are two pointers to check: the graph's own effect object and the loaded plug-in inside
    // it, whose flags are read next.
    if (pEffect == nullptr || pEffect->m_pEffect == nullptr)
        return 0;
    // The editor flag is one bit among others, hence the mask: flags of 5 (binary 101) open the
    // window, flags of 4 (binary 100) bring the message and 0.
    if (!(pEffect->m_pEffect->flags & kHasEditor))
    {
        TellNoEditor();
        return 0;
    }
    return OpenPluginWindow(pEffect);
}

void CGraphFacade::RefreshPluginView(CSmpEffect* pEffect)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pOne = m_pPlugInList->GetAt(i);
        // pEffect is only compared with the graph's entries, never read through, so a pointer that
        // matches none of them refreshes nothing.
        if (pOne != nullptr && (pEffect == nullptr || pOne == pEffect) && pOne->m_hEditorWnd != nullptr)
            RefreshWindow(pOne->m_hEditorWnd);
    }
}

void CGraphFacade::ClosePlugInDlg()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (pEffect->m_hEditorWnd != nullptr && ::IsWindow(pEffect->m_hEditorWnd))
                ::DestroyWindow(pEffect->m_hEditorWnd);
}

void CGraphFacade::EnablePluginWindows(bool bEnable)
{
    for (int i = 0; m_pPlugInList != nullptr && i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        const HWND hWnd = pEffect != nullptr ? pEffect->m_hEditorWnd : nullptr;
        // The running test counts only when enabling. A window in the middle of a command is
        // disabled with the rest when bEnable is false, but passed over when it is true, and so
        // keeps the state it has. The loop condition covers a call before InitCanvas.
        if (hWnd == nullptr || !::IsWindow(hWnd) || (bEnable && CPluginCommand::IsRunning(hWnd)))
            continue;
        ::EnableWindow(hWnd, bEnable ? TRUE : FALSE);
    }
}

void CGraphFacade::SwitchPlugInShowState()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        // Each window is flipped by itself, so with one shown and one hidden the two swap.
        // Minimised windows are passed over because IsWindowVisible still answers true for them,
        // and they would be hidden.
        if (pEffect == nullptr || pEffect->m_hEditorWnd == nullptr || ::IsIconic(pEffect->m_hEditorWnd))
            continue;
        ::ShowWindow(pEffect->m_hEditorWnd, ::IsWindowVisible(pEffect->m_hEditorWnd) ? SW_HIDE : SW_SHOW);
    }
}

// ---- loading

CSmpEffect* CGraphFacade::LoadEffect(const char* pszPath)
{
    // The default for an editor that does not override it. It uses the engine without a check,
    // which LoadPlugin has made before calling; another caller has to make its own.
    return m_pDealEntry->LoadPlugin(pszPath);
}

// A path whose ANSI form does not fit the effect's path is refused rather than cut to another
// file's name.
int CGraphFacade::LoadPlugin(CString strPath, CString strName)
{
    char szPath[SPlugin::PATH_SIZE] = {};
    // All refusals come before the engine is asked to load, so an answer of 0 from here leaves the
    // graph as it was.
    if (m_pDealEntry == nullptr || !GraphKit::ToAnsiWhole(strPath, szPath, sizeof(szPath)) || IsLoadRefused(strPath))
        return 0;
    CSmpEffect* pEffect = LoadEffect(szPath);
    if (pEffect == nullptr)
        return 0;
    // The count is taken after the load and includes the new effect, so n is its zero-based place
    // in the list.
    const int n = m_pPlugInList->GetCount() - 1;
    GraphKit::ToAnsi(strName, pEffect->m_szName, sizeof(pEffect->m_szName));
    // Fills rows from the left. For the eighth effect n is 7: column 7 % 6 = 1, row 7 / 6 = 1, so
    // the cell is at (110, 110). The cell is then converted to canvas units, which places the grid
    // relative to the part of the canvas in view; without a transform the numbers are used
    // unchanged.
    const CPoint cell((n % GRID_COLUMNS) * GRID_PIXELS, (n / GRID_COLUMNS) * GRID_PIXELS);
    const CPoint at = m_pTransform != nullptr ? m_pTransform->LogToPhy(cell) : cell;
    pEffect->m_x = at.x;
    pEffect->m_y = at.y;
    // Comes after the name and position are set, so that the selection and the undo step are made
    // with the effect already named and in place. The editor's own follow-up runs last, on an
    // effect that is fully placed.
    m_pTessel->SetSelAndUnRedo(pEffect);
    AfterLoad(*pEffect);
    return 1;
}

// ---- input and hit tests (CGraphInput; moves, releases, keys and the wheel go to the canvas)

void CGraphFacade::OnMouseMove(UINT nFlags, CPoint point) { m_pTessel->OnMouseMove(nFlags, point); }
void CGraphFacade::OnLButtonDown(UINT nFlags, CPoint point) { m_Input.OnLButtonDown(nFlags, point); }
void CGraphFacade::OnLButtonUp(UINT nFlags, CPoint point) { m_pTessel->OnLButtonUp(nFlags, point); }
void CGraphFacade::OnLButtonDblClk(UINT nFlags, CPoint point) { m_Input.OnLButtonDblClk(nFlags, point); }
void CGraphFacade::OnRButtonUp(UINT nFlags, CPoint point) { m_Input.OnRButtonUp(nFlags, point); }
void CGraphFacade::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { m_pTessel->OnKeyDown(nChar, nRepCnt, nFlags); }
void CGraphFacade::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { m_pTessel->OnKeyUp(nChar, nRepCnt, nFlags); }
void CGraphFacade::TakeBackLinkDrag()
{
    // Only a link in progress is dropped; a box being dragged in has another state and stays. The
    // link object's own right-click handling does the work, and the zero flags and point merely
    // fill the arguments.
    if (m_CurrEditStatus == OP_OBJ_LINE && m_pTessel->m_pInsertObj != nullptr)
        m_pTessel->m_pInsertObj->OnRButtonUp(0, CPoint(0, 0));
}

bool CGraphFacade::IsEditCommand(UINT nID) const
{
    // In a WM_COMMAND the high word of wParam tells the source, 1 for an accelerator key. Without
    // the cut, command 0x0065 sent by a key would arrive as 0x00010065 and match nothing in the
    // list.
    const UINT nCommand = LOWORD(nID);
    // Holds every number of SCommandIds except nCopy. A new command that changes the graph or the
    // project must be added here too, or a view's edit lock will let it through.
    const UINT edits[] = {m_Ids.nDelete, m_Ids.nDisconnect, m_Ids.nReconnect, m_Ids.nSideRoad, m_Ids.nNoSideRoad,
                          m_Ids.nMute, m_Ids.nRespeak, m_Ids.nEditorWindow, m_Ids.nPaste, m_Ids.nMinSelect,
                          m_Ids.nMaxSelect, m_Ids.nUndo, m_Ids.nRedo, m_Ids.nSelectAll, m_Ids.nEditNote,
                          m_Ids.nDeleteNote, m_Ids.nRename};
    return std::find(std::begin(edits), std::end(edits), nCommand) != std::end(edits);
}

void CGraphFacade::OnMouseWheel(UINT nFlags, short zDelta, CPoint point) { m_pTessel->OnMouseWheel(nFlags, zDelta, point); }
int CGraphFacade::IsNeedDrawLinkLine(CPoint point) { return m_Input.IsNeedDrawLinkLine(point); }
int CGraphFacade::IsNeedEditDealVst(CPoint point) { return m_Input.IsNeedEditDealVst(point); }
int CGraphFacade::IsPtInPlugInChannel(const CSmpEffect& effect, CPoint point) { return CGraphInput::IsPtInPlugInChannel(effect, point); }
int CGraphFacade::IsPtInPlugIn(const CSmpEffect& effect, CPoint point) { return CGraphInput::IsPtInPlugIn(effect, point); }
CSmpEffect* CGraphFacade::IsRClickOnVst(CPoint point) { return m_Input.IsRClickOnVst(point); }
int CGraphFacade::IsRClickOnLine(CPoint point) { return m_Input.IsRClickOnLine(point); }
int CGraphFacade::IsPointAtSelectObj(CPoint point) { return m_Input.IsPointAtSelectObj(point); }
int CGraphFacade::IsPointAtSelectVst(int nID, CPoint point) { return m_Input.IsPointAtSelectVst(nID, point); }
int CGraphFacade::IsVstInSelectList(int nID) { return m_Input.IsVstInSelectList(nID); }
void CGraphFacade::DrawLinkLine() { m_Input.DrawLinkLine(); }

// ---- tools, zoom, grid and layout (CGraphLayout)

void CGraphFacade::OnEditMove() { m_Layout.OnEditMove(); }
void CGraphFacade::OnMmMouseHand() { m_Layout.OnMmMouseHand(); }
void CGraphFacade::CancelHandTool() { m_Layout.CancelHandTool(); }
// Answers the state and leaves the CCmdUI untouched, so the caller sets the check mark from the
// result.
int CGraphFacade::OnUpdateMmMouseHand(CCmdUI*) { return m_CurrEditStatus == OP_OBJ_HAND; }
void CGraphFacade::OnMmMouseArrow() { m_Layout.OnMmMouseArrow(); }
void CGraphFacade::OnViewZoomIn() { m_pTessel->OnZoomIn(); }
void CGraphFacade::OnViewZoomOut() { m_pTessel->OnZoomOut(); }
void CGraphFacade::OnViewNormal() { m_pTessel->OnRestoreShow(); }
void CGraphFacade::OnShowViewMid() { m_Layout.OnShowViewMid(); }
void CGraphFacade::OnShowAllObj() { m_Layout.OnShowAllObj(); }
void CGraphFacade::GetShowAllAreaRect(CRect& rc) { m_pTessel->GetShowAllAreaRect(rc); }
void CGraphFacade::OnDrawBkGrid() { m_Layout.OnDrawBkGrid(); }
int CGraphFacade::OnUpdateDrawBkGrid(CCmdUI*) { return m_Layout.OnUpdateDrawBkGrid(); }
void CGraphFacade::OnAutoAlign() { m_Layout.OnAutoAlign(); }
void CGraphFacade::OnWholeAdjustPostion() { m_Layout.OnWholeAdjustPostion(); }
// In these four calls the first flag chooses folding (true) or unfolding, and the second limits
// the change to the selected boxes.
void CGraphFacade::OnMinAll() { m_Layout.SetAllFolded(true, false); }
void CGraphFacade::OnMaxAll() { m_Layout.SetAllFolded(false, false); }
void CGraphFacade::OnMinSelectVst() { m_Layout.SetAllFolded(true, true); }
void CGraphFacade::OnMaxSelectVst() { m_Layout.SetAllFolded(false, true); }
void CGraphFacade::OnPluginOnLeft() { m_Layout.AlignSelection(true); }
void CGraphFacade::OnPluginOnTop() { m_Layout.AlignSelection(false); }
void CGraphFacade::OnPluginLevelEq() { m_Layout.SpreadSelection(true); }
void CGraphFacade::OnPluginVerEq() { m_Layout.SpreadSelection(false); }
int CGraphFacade::UpdateFold(CCmdUI* pCmdUI, bool bExpand) { return m_Layout.UpdateFold(pCmdUI, bExpand); }

void CGraphFacade::RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind)
{
    m_Layout.RecordPositions(oldPos, ids, nKind);
}

// ---- commands (CGraphCommands)

int CGraphFacade::OnCommand(UINT wParam, long) { return m_Commands.OnCommand(wParam); }
void CGraphFacade::SendViewUndo() { m_Commands.SendViewCommand(VIEW_UNDO); }
void CGraphFacade::SendViewRedo() { m_Commands.SendViewCommand(VIEW_REDO); }
void CGraphFacade::EditNoteAtRButton() { m_Commands.EditNoteAtRButton(); }
void CGraphFacade::DeleteSelectedNotes() { m_Commands.DeleteSelectedNotes(); }
void CGraphFacade::OpenLastSelectedWindow() { m_Commands.OpenLastSelectedWindow(); }
void CGraphFacade::OnEditSelectAll() { m_Commands.OnEditSelectAll(); }
void CGraphFacade::OnEditCancelSelect() { m_Commands.OnEditCancelSelect(); }
// The editor's setter runs first, as the argument, and its answer tells AfterStateCommand whether
// anything changed. The same setter serves both directions, with 0 taking the state back.
void CGraphFacade::OnEditReconnect() { m_Commands.AfterStateCommand(SetDisConnectState(0)); }
void CGraphFacade::OnEditSideRoad() { m_Commands.AfterStateCommand(SetSideRoadState(1)); }
void CGraphFacade::OnEditNoSideRoad() { m_Commands.AfterStateCommand(SetSideRoadState(0)); }
void CGraphFacade::OnEditMute() { m_Commands.AfterStateCommand(SetMuteState(1)); }
void CGraphFacade::OnEditRespeak() { m_Commands.AfterStateCommand(SetMuteState(0)); }
// Unlike the other state commands this one does not go straight through the setter and
// AfterStateCommand, because the links have to be taken away together with the state change.
void CGraphFacade::OnEditDisconnect() { m_Commands.OnEditDisconnect(); }
void CGraphFacade::DeleteSelectListSChannel() { m_Commands.DeleteSelectListSChannel(); }
void CGraphFacade::DeleteLinkSChannel(CSmpEffect& effect, int nID) { CGraphCommands::DeleteLinkSChannel(effect, nID); }
void CGraphFacade::RemoveSelectedLinks(const std::vector<int>* pOnly) { m_Commands.RemoveSelectedLinks(pOnly); }
CSmpEffect* CGraphFacade::EffectToRename() const { return m_Commands.EffectToRename(); }
void CGraphFacade::ModifyVstName() { m_Commands.ModifyVstName(); }

void CGraphFacade::OnEditReName()
{
    ModifyVstName();
    Refresh();
}

void CGraphFacade::RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op)
{
    m_Commands.RecordStates(lines, updates, op);
}

// ---- command states (CGraphCommandStates)

int CGraphFacade::Answer(CCmdUI* pCmdUI, bool bOn) { return CGraphCommandStates::Answer(pCmdUI, bOn); }
void CGraphFacade::CheckPluginState(PluginState& state) { m_CommandStates.CheckPluginState(state); }
int CGraphFacade::GetSelectPlugCount() { return m_CommandStates.GetSelectPlugCount(); }
CSmpEffect* CGraphFacade::GetOnePluginFromSelList() { return m_CommandStates.GetOnePluginFromSelList(); }
// Each command asks for the counter of the state it would change from: disconnect needs a
// connected effect, mute one that is not muted. With three plug-ins selected and one of them
// muted, nMute is 1 and nNoMute is 2, so both mute and its reverse have something to act on.
int CGraphFacade::OnUpdateEditDisconnect(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nConnect); }
int CGraphFacade::OnUpdateEditReconnect(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nDisconnect); }
int CGraphFacade::OnUpdateEditSideRoad(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nNoSidePass); }
int CGraphFacade::OnUpdateEditNoSideRoad(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nSidePass); }
int CGraphFacade::OnUpdateEditMute(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nNoMute); }
int CGraphFacade::OnUpdateEditRespeak(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nMute); }
int CGraphFacade::OnUpdateEditMinSelect(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nMax); }
int CGraphFacade::OnUpdateEditMaxSelect(CCmdUI* p) { return m_CommandStates.AnyInState(p, &PluginState::nMin); }
int CGraphFacade::OnUpdateEditCancelSelect(CCmdUI* p) { return m_CommandStates.OnUpdateEditCancelSelect(p); }
int CGraphFacade::OnUpdateEditSelectAll(CCmdUI* p) { return m_CommandStates.OnUpdateEditSelectAll(p); }
// The four arranging commands share one rule, so a change to it affects all of them.
int CGraphFacade::OnUpdatePluginOnLeft(CCmdUI* p) { return m_CommandStates.OnUpdateArrange(p); }
int CGraphFacade::OnUpdatePluginOnTop(CCmdUI* p) { return m_CommandStates.OnUpdateArrange(p); }
int CGraphFacade::OnUpdatePluginLevelEq(CCmdUI* p) { return m_CommandStates.OnUpdateArrange(p); }
int CGraphFacade::OnUpdatePluginVerEq(CCmdUI* p) { return m_CommandStates.OnUpdateArrange(p); }
int CGraphFacade::OnUpdateMenuSnapShots(CCmdUI* p) { return m_CommandStates.OnUpdateMenuSnapShots(p); }
int CGraphFacade::OnUpdateEditUndo(CCmdUI* p) { return m_CommandStates.OnUpdateEditUndo(p); }
int CGraphFacade::OnUpdateEditRedo(CCmdUI* p) { return m_CommandStates.OnUpdateEditRedo(p); }

// ---- menus (CGraphMenus)

void CGraphFacade::ShowPopupMenu(CPoint windowPoint) { m_Menus.ShowPopupMenu(windowPoint); }
void CGraphFacade::BuildPopupMenu(CPoint windowPoint, CMenu& menu) { m_Menus.BuildPopupMenu(windowPoint, menu); }
// The part takes the state by reference, so pState must not be null.
void CGraphFacade::SetPopupMenu(CMenu& menu, PluginState* pState) { m_Menus.SetPopupMenu(menu, *pState); }
void CGraphFacade::SetLinePopupMenu(CMenu& menu) { m_Menus.SetLinePopupMenu(menu); }
void CGraphFacade::SetViewPopupMenu(CMenu& menu) { m_Menus.SetViewPopupMenu(menu); }
void CGraphFacade::SetNotePopupMenu(CMenu& menu) { m_Menus.SetNotePopupMenu(menu); }
void CGraphFacade::ShowNoteMenu(CPoint windowPoint) { m_Menus.ShowNoteMenu(windowPoint); }
void CGraphFacade::TrackMenu(CMenu& menu, CPoint windowPoint) { m_Menus.TrackMenu(menu, windowPoint); }
void CGraphFacade::AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey) { m_Menus.AppendState(menu, nText, nID, bGrey); }

// ---- copy and paste (CGraphClipboard)

void CGraphFacade::OnEditCopy() { m_Clipboard.OnEditCopy(); }
void CGraphFacade::OnEditPaste() { m_Clipboard.OnEditPaste(); }
