// The facade operations both graph editors share: input routing, hit tests, the plug-in windows,
// tools, zoom and grid, folding, alignment and layout, the selection's states and their command
// states, the context menus' common parts, the command dispatch, loading, copy and paste, and the
// state commands' common steps.
#include "GraphFacade.h"
#include <PluginLayout.h>
#include <UIInputDlg.h>
#include <algorithm>
#include <vector>
#include "GraphHelpers.h"
#include "GraphLinkLayer.h"
#include "GraphEditState.h"
#include "GraphBoxLayer.h"
#include "LineUtils.h"

namespace
{
// The TEXT_ values are string numbers handed to Text() for menu captions and the rename title.
// KIND_THROUGH and KIND_SINK are compared with an effect's m_nPortKind: a sink counts for neither
// mute nor bypass, and only a through effect counts for bypass.
enum
{
    TEXT_EDIT_NOTE = 69,
    TEXT_RENAME = 71,
    TEXT_DELETE = 70,
    TEXT_UNDO = 73,
    TEXT_REDO = 74,
    TEXT_SELECT_ALL = 75,
    TEXT_DISCONNECT = 76,
    TEXT_RECONNECT = 77,
    TEXT_BYPASS = 78,
    TEXT_NO_BYPASS = 79,
    TEXT_MUTE = 80,
    TEXT_UNMUTE = 81,
    TEXT_EXPAND = 82,
    TEXT_COLLAPSE = 83,
    TEXT_EDITOR_WINDOW = 534,
    TEXT_COPY = 549,
    TEXT_PASTE = 550,
    KIND_THROUGH = 1,
    KIND_SINK = 2,
    // The steps are distances between neighbouring left or top edges in SpreadSelection, not gaps
    // between boxes, so a box larger than the step overlaps the next one.
    LEVEL_STEP = 140,
    VERTICAL_STEP = 136,
    // Sent to the canvas window as WM_COMMAND ids, so the window's own command handling has to
    // know the same two numbers.
    VIEW_UNDO = 60001,
    VIEW_REDO = 60002,
};
// The plug-in's flag: it has an editor of its own.
const VstInt32 kHasEditor = 1;
} // namespace

// Takes ownership of pObjList, which the destructor deletes. The canvas pointers stay null until
// InitCanvas, and most handlers use them without a test, so InitCanvas has to run before input or
// commands arrive.
CGraphFacade::CGraphFacade(CGraphObjList* pObjList, const SCommandIds& ids, const SWindowHooks& hooks)
    : m_pObjList(pObjList), m_bAllExpanded(0), m_pView(nullptr),
      m_bDrawGrid(CSettingConfig::m_ConfigData.m_DrawGridFlag), m_CurrEditStatus(OP_OBJ_IDLE), m_hWnd(nullptr),
      m_pDealEntry(nullptr), m_pPlugInList(nullptr), m_pTessel(new CTessel), m_pTransform(nullptr),
      m_pMultiLineSetting(nullptr), m_pScrollHelper(nullptr), m_ptRButton(0, 0), m_State(), m_pUnRedo(nullptr),
      m_Ids(ids), m_Hooks(hooks)
{
    memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
}

CGraphFacade::~CGraphFacade()
{
    delete m_pObjList;
    // Has to come before the tessel is deleted, because the pending object is reached through
    // m_pTessel.
    DeletePending();
    delete m_pTessel;
    m_CopyList.RemoveAll();
}

// TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead of
// sending WM_COMMAND. TrackMenu depends on this, since it posts the command itself.
UINT CGraphFacade::TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    return (UINT)::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0,
                                  hOwner, nullptr);
}

// The hook is the address of a function pointer and is read again at each call, so exchanging the
// pointer takes effect with the next menu. It is called without a null test and must be set.
UINT CGraphFacade::TrackMenuCommand(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    return (*m_Hooks.ppfnTrackMenu)(hMenu, ptScreen, hOwner);
}

// Reads the hook once into a local, tests it and calls it. With no function set the result is 0,
// the same answer ShowPluginDlg gives when nothing was opened.
int CGraphFacade::OpenPluginWindow(CSmpEffect* pEffect)
{
    const PFN_OPEN_WINDOW pfnOpen = *m_Hooks.ppfnOpenWindow;
    return pfnOpen != nullptr ? pfnOpen(pEffect, m_hWnd, m_pUnRedo) : 0;
}

// Returns 0 in silence for a missing effect or one without a loaded plug-in, and 0 with a message
// for a plug-in whose flags lack the editor bit. Otherwise the result is that of the window hook.
int CGraphFacade::ShowPluginDlg(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || pEffect->m_pEffect == nullptr)
        return 0;
    if (!(pEffect->m_pEffect->flags & kHasEditor))
    {
        TellNoEditor();
        return 0;
    }
    return OpenPluginWindow(pEffect);
}

// A null pEffect stands for every effect. Effects without an editor window are passed over, so
// calling this with nothing open does no harm.
void CGraphFacade::RefreshPluginView(CSmpEffect* pEffect)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pOne = m_pPlugInList->GetAt(i);
        if (pOne != nullptr && (pEffect == nullptr || pOne == pEffect) && pOne->m_hEditorWnd != nullptr)
            RefreshWindow(pOne->m_hEditorWnd);
    }
}

// ---- commands

// Copy, paste, rename, the notes and the editor window leave the undo state as it was; every other
// command tells the main window that it may have changed.
int CGraphFacade::OnCommand(UINT wParam, long)
{
    typedef void (CGraphFacade::*PFN_COMMAND)();
    // Built at each call because the ids come from m_Ids, which differs with the editor that owns
    // this facade. The search stops at the first matching row, so an id used twice would reach
    // only the earlier one.
    const struct
    {
        UINT nID;
        PFN_COMMAND pfn;
        bool bUndoState;
    } commands[] = {
        {m_Ids.nCopy, &CGraphFacade::OnEditCopy, false},
        {m_Ids.nPaste, &CGraphFacade::OnEditPaste, false},
        {m_Ids.nRename, &CGraphFacade::OnEditReName, false},
        {m_Ids.nEditNote, &CGraphFacade::EditNoteAtRButton, false},
        {m_Ids.nDeleteNote, &CGraphFacade::DeleteSelectedNotes, false},
        {m_Ids.nEditorWindow, &CGraphFacade::OpenLastSelectedWindow, false},
        {m_Ids.nDelete, &CGraphFacade::OnEditDelete, true},
        {m_Ids.nNoSideRoad, &CGraphFacade::OnEditNoSideRoad, true},
        {m_Ids.nSideRoad, &CGraphFacade::OnEditSideRoad, true},
        {m_Ids.nMute, &CGraphFacade::OnEditMute, true},
        {m_Ids.nRespeak, &CGraphFacade::OnEditRespeak, true},
        {m_Ids.nSelectAll, &CGraphFacade::OnEditSelectAll, true},
        {m_Ids.nDisconnect, &CGraphFacade::OnEditDisconnect, true},
        {m_Ids.nReconnect, &CGraphFacade::OnEditReconnect, true},
        {m_Ids.nMinSelect, &CGraphFacade::OnMinSelectVst, true},
        {m_Ids.nMaxSelect, &CGraphFacade::OnMaxSelectVst, true},
        {m_Ids.nUndo, &CGraphFacade::SendViewUndo, true},
        {m_Ids.nRedo, &CGraphFacade::SendViewRedo, true},
    };
    // The high word carries the notification source, 1 for an accelerator and 0 for a menu, so it
    // is cut off; both routes then find the same row.
    const UINT nID = LOWORD(wParam);
    // The concrete editor is asked first and can take over an id that the table also holds. In
    // that case no undo notification is sent from here.
    if (OnEditorCommand(nID))
        return 1;
    for (const auto& command : commands)
    {
        if (command.nID != nID)
            continue;
        (this->*command.pfn)();
        if (command.bUndoState)
            NotifyUndoState();
        return 1;
    }
    return 0;
}

// The view runs undo and redo: it knows what else the step touches.
void CGraphFacade::SendViewUndo()
{
    // SendMessage returns only after the window has handled the command, so the NotifyUndoState
    // that OnCommand calls next comes after the undo step and not before it.
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_COMMAND, VIEW_UNDO, 0);
}

void CGraphFacade::SendViewRedo()
{
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_COMMAND, VIEW_REDO, 0);
}

void CGraphFacade::EditNoteAtRButton()
{
    // m_ptRButton is the window point that OnRButtonUp stored before the note menu opened. The
    // command arrives later as a posted message, which carries no position.
    if (m_pTessel->m_pDrawTextObject != nullptr)
        m_pTessel->m_pDrawTextObject->OnEditText(m_ptRButton);
}

void CGraphFacade::DeleteSelectedNotes()
{
    // The 1 and 0 calls form a bracket around the recording of a single user action; the position,
    // state and paste commands use the same pair. Leaving between them would keep the bracket
    // open.
    m_pUnRedo->SetSameDo(1);
    m_pTessel->m_pDrawTextObject->DeleteTextObj();
    m_pUnRedo->SetSameDo(0);
    Refresh();
}

// As a double click does: a plug-in without an editor gets its message, not an empty window.
void CGraphFacade::OpenLastSelectedWindow()
{
    // Counted afresh, because the command is posted and the selection may have changed since
    // m_State was filled for the menu.
    CheckPluginState(m_State);
    if (m_State.pLastPlugin != nullptr)
        ShowPluginDlg(m_State.pLastPlugin);
}

CSmpEffect* CGraphFacade::LoadEffect(const char* pszPath)
{
    return m_pDealEntry->LoadPlugin(pszPath);
}

// A path whose ANSI form does not fit the effect's path is refused rather than cut to another
// file's name.
int CGraphFacade::LoadPlugin(CString strPath, CString strName)
{
    char szPath[SPlugin::PATH_SIZE] = {};
    // The order matters: without an entry nothing can load, szPath is filled by the conversion
    // inside this condition, and a refused path ends here before any effect exists.
    if (m_pDealEntry == nullptr || !GraphKit::ToAnsiWhole(strPath, szPath, sizeof(szPath)) || IsLoadRefused(strPath))
        return 0;
    CSmpEffect* pEffect = LoadEffect(szPath);
    if (pEffect == nullptr)
        return 0;
    // Index of the new effect, taken as the last in the list. It picks the grid cell, so effects
    // loaded one after another do not land on the same spot.
    const int n = m_pPlugInList->GetCount() - 1;
    GraphKit::ToAnsi(strName, pEffect->m_szName, sizeof(pEffect->m_szName));
    // Cells fill row by row: index 0 gives column 0 of row 0, and index GRID_COLUMNS gives column
    // 0 of row 1. The cell is in window pixels; the next line turns it into graph coordinates when
    // a transform exists, so placement follows the current view.
    const CPoint cell((n % GRID_COLUMNS) * GRID_PIXELS, (n / GRID_COLUMNS) * GRID_PIXELS);
    const CPoint at = m_pTransform != nullptr ? m_pTransform->LogToPhy(cell) : cell;
    pEffect->m_x = at.x;
    pEffect->m_y = at.y;
    // Comes after the name and position are set, so what the tessel selects and records is the
    // finished effect.
    m_pTessel->SetSelAndUnRedo(pEffect);
    AfterLoad(*pEffect);
    return 1;
}

// Apart from the object list and the tessel, which the facade already owns, everything passed in
// is borrowed and not deleted here. A null pView gives a null m_hWnd, which Refresh and the
// command senders test for.
void CGraphFacade::InitCanvas(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                              int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper)
{
    m_pView = pView;
    m_hWnd = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
    m_pDealEntry = pDealEntry;
    m_pTransform = pTransform;
    m_pPlugInList = pPlugInList;
    m_pMultiLineSetting = pMultiLineSetting;
    m_pUnRedo = pUnRedo;
    m_pScrollHelper = pScrollHelper;
    m_pObjList->InitScrollHelperData(pScrollHelper);
    // The tessel receives the address of m_CurrEditStatus, so facade, tessel and pending objects
    // share one tool state. A tool change made by one of them is seen at once by the others.
    m_pTessel->InitTessel(m_hWnd, pPlugInList, pTransform, m_pObjList, &m_CurrEditStatus, pUnRedo, pScrollHelper);
}

// Takes over pBox: it becomes the pending object and is deleted by a later DeletePending. The
// previous pending object goes first, since InitPending overwrites the pointer without deleting
// it.
void CGraphFacade::StartDragIn(CGraphBoxLayer* pBox, const wchar_t* pszPath, const wchar_t* pszName)
{
    DeletePending();
    // A null path becomes an empty string, because m_strDragPath is assigned from the pointer.
    m_strDragPath = pszPath != nullptr ? pszPath : L"";
    pBox->InitPlugInPath(pszPath, pszName);
    InitPending(pBox, OP_OBJ_INSERT);
}

// Converts the whole graph area to window coordinates before invalidating it. Before InitCanvas,
// or without a window or transform, it does nothing.
void CGraphFacade::Refresh()
{
    if (m_hWnd != nullptr && m_pTransform != nullptr)
        ::InvalidateRect(m_hWnd, m_pTransform->PhyToLog(m_pTransform->GetPhyRect()), TRUE);
}

// Selection entries hold ids, not pointers, so the effect is looked up each time and an entry
// whose effect has gone can give null. Link entries also give null. nIndex must be a valid
// selection index.
CSmpEffect* CGraphFacade::SelectedEffect(int nIndex) const
{
    const CSelObj& sel = Selection()[nIndex];
    return sel.m_nType == CSelObj::TYPE_EFFECT && m_pPlugInList != nullptr ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID)
                                                                           : nullptr;
}

// Narrows SelectedEffect to real plug-ins: ids from ASIO_INPUT_ID upwards belong to the nodes and
// give null. Rename, disconnect and link removal use this form so that they pass the nodes by.
CSmpEffect* CGraphFacade::SelectedPlugin(int nIndex) const
{
    CSmpEffect* pEffect = SelectedEffect(nIndex);
    return pEffect != nullptr && pEffect->m_nPlugInID < CSmpEffect::ASIO_INPUT_ID ? pEffect : nullptr;
}

void CGraphFacade::DeletePending()
{
    delete m_pTessel->m_pInsertObj;
    // Cleared so that a second call deletes null, which C++ allows, and so that OnRButtonUp does
    // not take a deleted object for a pending one.
    m_pTessel->m_pInsertObj = nullptr;
}

// The tessel's pointer takes over pObject and the shared tool state is set with it. Call
// DeletePending first; an object still pending would otherwise be lost without being deleted.
void CGraphFacade::InitPending(CDrawObject* pObject, OpOBJ_TYPE state)
{
    m_pTessel->m_pInsertObj = pObject;
    m_CurrEditStatus = state;
    pObject->Init(&m_CurrEditStatus, m_hWnd, m_pDealEntry, m_pPlugInList, m_pTransform, m_pUnRedo,
                  m_pObjList->m_pSelObjList, m_pScrollHelper);
    // The setting is read through the pointer at this moment, so a change made later reaches the
    // next pending object, not this one.
    if (m_pMultiLineSetting != nullptr)
        pObject->InitOnceDrawMultiLineSetting(*m_pMultiLineSetting);
}

void CGraphFacade::DrawLinkLine()
{
    DeletePending();
    InitPending(NewLinkLine(), OP_OBJ_LINE);
}

// Held on the keyboard now, or in the state the thread's messages carry.
static bool IsKeyHeld(int vk)
{
    // The key-down flag is the top bit of a signed short, so a held key reads as negative. The low
    // bit alone gives 1, which is positive and does not count.
    return ::GetAsyncKeyState(vk) < 0 || ::GetKeyState(vk) < 0;
}

void CGraphFacade::OnMouseMove(UINT nFlags, CPoint point) { m_pTessel->OnMouseMove(nFlags, point); }

void CGraphFacade::OnLButtonUp(UINT nFlags, CPoint point) { m_pTessel->OnLButtonUp(nFlags, point); }

void CGraphFacade::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { m_pTessel->OnKeyDown(nChar, nRepCnt, nFlags); }

void CGraphFacade::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { m_pTessel->OnKeyUp(nChar, nRepCnt, nFlags); }

void CGraphFacade::OnMouseWheel(UINT nFlags, short zDelta, CPoint point) { m_pTessel->OnMouseWheel(nFlags, zDelta, point); }

// Decides what a press starts: hand tool or link line first, then editing of a box, then whatever
// the tessel does on empty canvas. The hit tests compare point directly with effect positions, so
// it has to arrive in graph coordinates, unlike the window point given to OnRButtonUp.
void CGraphFacade::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The hand test stands first because IsNeedDrawLinkLine is not a pure question: on a port it
    // clears the selection and creates the link line. While the hand is active a press on a port
    // must only drag the view.
    if (m_CurrEditStatus == OP_OBJ_HAND || IsNeedDrawLinkLine(point))
    {
        m_pTessel->OnLButtonDown(nFlags, point);
        return;
    }
    DeletePending();
    CEditStatusDealEntry& entry = m_pTessel->m_EditStatusDealEntry;
    // The edit state of the previous press is owned by the entry and ends here. Setting the
    // pointer to null matters when no new state follows, as on empty canvas or with Ctrl or Shift
    // held.
    delete entry.m_pCurDeal;
    entry.m_pCurDeal = nullptr;
    const bool bKeys = IsKeyHeld(VK_CONTROL) || IsKeyHeld(VK_SHIFT);
    // With Ctrl or Shift held no edit state is made, and the tessel receives the press on the box
    // without one.
    if (IsNeedEditDealVst(point) && !bKeys)
    {
        CGraphEditState* pDeal = NewEditState();
        entry.m_pCurDeal = pDeal;
        pDeal->Init(m_hWnd, m_pPlugInList, m_pTessel);
        pDeal->InitEditStatusDeal(m_hWnd, m_pTransform, m_pObjList, &m_CurrEditStatus, m_pUnRedo, m_pScrollHelper);
    }
    m_pTessel->OnLButtonDown(nFlags, point);
}

// Sets the flag before forwarding, because the tessel's handler runs inside the next call. A
// double click on a box therefore does not open note editing underneath it.
void CGraphFacade::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_pTessel->m_bEditTextOnDblClk = !IsNeedEditDealVst(point);
    m_pTessel->OnLButtonDblClk(nFlags, point);
}

// Handles the notes first, then a running tool, then the menu. The parameter is a window point;
// the converted point serves the box test and the tessel, while the notes and the menus get the
// window point.
void CGraphFacade::OnRButtonUp(UINT nFlags, CPoint windowPoint)
{
    const CPoint point = m_pTransform->LogToPhy(windowPoint);
    CDrawTextObject* pNotes = m_pTessel->m_pDrawTextObject;
    // A click on a box belongs to the box even where a note lies at the same place, so the notes
    // only lose their selection.
    if (IsNeedEditDealVst(point) || m_pTessel->m_pObjList == nullptr)
        pNotes->CancelSelect();
    else
    {
        m_ptRButton = windowPoint;
        const UINT nHit = pNotes->OnRButtonUp(nFlags, windowPoint);
        Refresh();
        // With this answer the note menu is shown and the graph selection is dropped, so the two
        // kinds of selection do not stand side by side. Other answers go on to the ordinary menu.
        if (nHit == 2)
        {
            Selection().CancleSelect();
            ShowNoteMenu(windowPoint);
            return;
        }
    }
    // A pending object counts only while the tool state says insert or link. The pointer alone is
    // not enough, since the state may have moved on.
    const bool bPending = m_pTessel->m_pInsertObj != nullptr &&
                          (m_CurrEditStatus == OP_OBJ_INSERT || m_CurrEditStatus == OP_OBJ_LINE);
    if (m_CurrEditStatus == OP_OBJ_MOVE || m_CurrEditStatus == OP_OBJ_HAND || bPending)
    {
        // The tessel may change m_CurrEditStatus through the shared pointer, so the state is read
        // again afterwards. If the hand is still active the click belongs to it and no menu opens.
        m_pTessel->OnRButtonUp(nFlags, point);
        if (m_CurrEditStatus == OP_OBJ_HAND)
            return;
    }
    ShowPopupMenu(windowPoint);
}

int CGraphFacade::IsPtInPlugInChannel(const CSmpEffect& effect, CPoint point)
{
    // Folded boxes have no port areas to hit, so a press on one can select or move it but not
    // start a link.
    if (!effect.m_bUIAttrSet)
        return 0;
    for (int i = 0; i < (int)effect.m_InputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_InputPins[i].x, py = effect.m_y + effect.m_InputPins[i].y;
        // Input ports reach from the pin into the box, output ports from the pin back into it.
        // PtInRect leaves out the right and bottom edges: with px 100 an input covers x from 100
        // to 99 + PORT_LENGTH, an output from 100 - PORT_LENGTH to 99.
        if (CRect(px, py - CGraphLinkLayer::PORT_HALF, px + CGraphLinkLayer::PORT_LENGTH, py + CGraphLinkLayer::PORT_HALF).PtInRect(point))
            return 1;
    }
    for (int i = 0; i < (int)effect.m_OutputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_OutputPins[i].x, py = effect.m_y + effect.m_OutputPins[i].y;
        if (CRect(px - CGraphLinkLayer::PORT_LENGTH, py - CGraphLinkLayer::PORT_HALF, px, py + CGraphLinkLayer::PORT_HALF).PtInRect(point))
            return 1;
    }
    return 0;
}

// Answers whether a port was hit and, if so, also starts the link line and clears the selection.
// Call it only where a press should really begin a link.
int CGraphFacade::IsNeedDrawLinkLine(CPoint point)
{
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !IsPtInPlugInChannel(*pEffect, point))
            continue;
        Selection().CancleSelect();
        DrawLinkLine();
        return 1;
    }
    return 0;
}

int CGraphFacade::IsPtInPlugIn(const CSmpEffect& effect, CPoint point)
{
    return GraphKit::HitRect(effect).PtInRect(point);
}

// A pure test that neither selects nor starts anything, so the left, double and right click
// handlers can ask it freely.
int CGraphFacade::IsNeedEditDealVst(CPoint point)
{
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (IsPtInPlugIn(*pEffect, point))
                return 1;
    return 0;
}

int CGraphFacade::IsVstInSelectList(int nID)
{
    return Selection().IsPluginSelected(nID);
}

// Finds the box under the point and adds it to the selection if it is not there yet. Nothing is
// deselected here; BuildPopupMenu clears the selection first, so that the menu acts on this box
// alone.
CSmpEffect* CGraphFacade::IsRClickOnVst(CPoint point)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !IsPtInPlugIn(*pEffect, point))
            continue;
        if (!IsVstInSelectList(pEffect->m_nPlugInID))
        {
            Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
            Refresh();
        }
        return pEffect;
    }
    return nullptr;
}

// The output end is where the link is painted, at the box's right edge.
bool CGraphFacade::LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point)
{
    const CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(end.m_nPeerID);
    // A link is out of reach when its peer is gone or when both of its boxes are folded. One
    // expanded end is enough for a hit.
    if (pPeer == nullptr || (!out.m_bUIAttrSet && !pPeer->m_bUIAttrSet))
        return false;
    const CPoint from = GraphKit::LinkEnd(out, true, end.m_nPin);
    const CPoint to = GraphKit::LinkEnd(*pPeer, false, end.m_nPeerPin);
    // The line is tested against a square of 6 units to each side, so a thin link need not be hit
    // exactly. A click at (50, 80) accepts a line crossing x 44 to 56 and y 74 to 86.
    return CLineUtils(from, to).IsInside(point.x - 6, point.y - 6, point.x + 6, point.y + 6) == 1;
}

int CGraphFacade::IsRClickOnLine(CPoint point)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pOut = m_pPlugInList->GetAt(i);
        for (int j = 0; pOut != nullptr && j < pOut->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = pOut->m_ChannelList[j];
            // Each link stands in the channel lists of both its effects; taking only direction 1,
            // the output end, visits it once and gives LinkHitsSquare its ends in the right order.
            // A link that is already selected is passed over, so it is not added twice.
            if (end.m_nDirection != 1 || !LinkHitsSquare(*pOut, end, point) ||
                m_pObjList->Links()->IsChannelInSelectList(end))
                continue;
            Selection().Add(CSelObj(pOut->m_nPlugInID, CSelObj::TYPE_LINK, 1, end.m_nPin, end.m_nPeerID, end.m_nPeerPin));
            Refresh();
            return 1;
        }
    }
    return 0;
}

int CGraphFacade::IsPointAtSelectVst(int nID, CPoint point)
{
    const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID);
    return pEffect != nullptr && IsVstInSelectList(nID) && IsPtInPlugIn(*pEffect, point) ? 1 : 0;
}

// Tells BuildPopupMenu whether a right click falls on something already selected, in which case
// the whole selection is kept for the menu.
int CGraphFacade::IsPointAtSelectObj(CPoint point)
{
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        const CSelObj& sel = Selection()[i];
        const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(sel.m_nPlugInID);
        if (pEffect == nullptr)
            continue;
        if (sel.m_nType == CSelObj::TYPE_EFFECT && IsPtInPlugIn(*pEffect, point))
            return 1;
        // A selection entry is not a channel entry, so one is built from its pins. Direction 1
        // fits because the lookup above starts from the link's output effect.
        if (sel.m_nType == CSelObj::TYPE_LINK &&
            LinkHitsSquare(*pEffect, SChannelAttr(1, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin), point))
            return 1;
    }
    return 0;
}

// Only the windows are destroyed; the effects stay loaded. IsWindow guards against a handle whose
// window has already gone.
void CGraphFacade::ClosePlugInDlg()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (pEffect->m_hEditorWnd != nullptr && ::IsWindow(pEffect->m_hEditorWnd))
                ::DestroyWindow(pEffect->m_hEditorWnd);
}

// Each window is switched by itself, so a mixed set is inverted rather than made equal: with A
// visible and B hidden, A hides and B appears. Minimized windows are left as they are.
void CGraphFacade::SwitchPlugInShowState()
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || pEffect->m_hEditorWnd == nullptr || ::IsIconic(pEffect->m_hEditorWnd))
            continue;
        ::ShowWindow(pEffect->m_hEditorWnd, ::IsWindowVisible(pEffect->m_hEditorWnd) ? SW_HIDE : SW_SHOW);
    }
}

void CGraphFacade::OnEditMove()
{
    DeletePending();
    m_pTessel->OnSymMove();
}

void CGraphFacade::OnMmMouseHand()
{
    DeletePending();
    m_pTessel->OnMmMouseHand();
}

// The hand command is also the way out of the hand tool, so it is called only while the tool is
// active. Without the test it would switch the hand on.
void CGraphFacade::CancelHandTool()
{
    if (m_CurrEditStatus == OP_OBJ_HAND)
        m_pTessel->OnMmMouseHand();
}

int CGraphFacade::OnUpdateMmMouseHand(CCmdUI*) { return m_CurrEditStatus == OP_OBJ_HAND; }

// Sets the shared state directly. The pending object goes first, so no half-placed box or link is
// left behind once the state is idle.
void CGraphFacade::OnMmMouseArrow()
{
    DeletePending();
    m_CurrEditStatus = OP_OBJ_IDLE;
}

void CGraphFacade::OnViewZoomIn() { m_pTessel->OnZoomIn(); }

void CGraphFacade::OnViewZoomOut() { m_pTessel->OnZoomOut(); }

void CGraphFacade::OnViewNormal() { m_pTessel->OnRestoreShow(); }

void CGraphFacade::OnShowViewMid()
{
    if (m_pPlugInList->GetCount() > 0)
        m_pTessel->OnShowViewMid();
}

void CGraphFacade::GetShowAllAreaRect(CRect& rc)
{
    m_pTessel->GetShowAllAreaRect(rc);
}

// An empty graph has no area to fit, so it returns before asking for one.
void CGraphFacade::OnShowAllObj()
{
    CRect rc;
    if (m_pPlugInList->GetCount() == 0)
        return;
    GetShowAllAreaRect(rc);
    m_pTessel->OnShowAllObj(rc);
}

// The flag lives in three places: this member, the settings and the tessel. They are set together
// so that the drawing, the menu tick and OnAutoAlign agree.
void CGraphFacade::OnDrawBkGrid()
{
    m_bDrawGrid = !m_bDrawGrid;
    CSettingConfig::m_ConfigData.m_DrawGridFlag = m_bDrawGrid;
    m_pTessel->OnDrawBkGrid(m_bDrawGrid);
    Refresh();
}

// Reads the setting back instead of trusting the member, because the settings are static and
// shared, and another editor may have switched the grid. The tessel is brought in line at the same
// time.
int CGraphFacade::OnUpdateDrawBkGrid(CCmdUI*)
{
    m_bDrawGrid = CSettingConfig::m_ConfigData.m_DrawGridFlag;
    m_pTessel->OnDrawBkGrid(m_bDrawGrid);
    return m_bDrawGrid;
}

// Snaps every box to the grid, but only while the grid is switched on. Old positions are kept for
// all boxes, moved or not, and stored as a single undo step.
void CGraphFacade::OnAutoAlign()
{
    if (!m_bDrawGrid)
        return;
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    bool bMoved = false;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr)
            continue;
        oldPos.Add(CPoint(pEffect->m_x, pEffect->m_y));
        ids.Add(pEffect->m_nPlugInID);
        CPoint at(pEffect->m_x, pEffect->m_y);
        // Changes the point in place; comparing it with the effect's position before that is
        // overwritten tells whether the box moved.
        m_pTessel->ModigyVstOffset(at);
        bMoved = bMoved || at != CPoint(pEffect->m_x, pEffect->m_y);
        pEffect->m_x = at.x;
        pEffect->m_y = at.y;
    }
    // If every box was on the grid already, no empty step is put on the undo list.
    if (bMoved)
        RecordPositions(oldPos, ids, SOBJ_MOVE);
    Refresh();
}

// Old positions are gathered before the layout runs and compared afterwards, since the layout
// writes straight into the effects. One box alone has nothing to be arranged against.
void CGraphFacade::OnWholeAdjustPostion()
{
    if (m_pPlugInList->GetCount() < 2)
        return;
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
        {
            oldPos.Add(CPoint(pEffect->m_x, pEffect->m_y));
            ids.Add(pEffect->m_nPlugInID);
        }
    CPluginLayout(m_pPlugInList, m_hWnd).Layout();
    bool bMoved = false;
    // Looked up by id, with ids[i] and oldPos[i] as a pair, so the comparison does not depend on
    // the order of the plug-in list after the layout.
    for (int i = 0; i < (int)ids.GetCount(); ++i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(ids[i]))
            bMoved = bMoved || CPoint(pEffect->m_x, pEffect->m_y) != oldPos[i];
    if (bMoved)
        RecordPositions(oldPos, ids, SOBJ_MOVE);
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// A nonzero m_bUIAttrSet means expanded, so folding writes 0. Nothing is recorded for undo here.
void CGraphFacade::SetAllFolded(bool bFolded, bool bSelectedOnly)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            if (!bSelectedOnly || IsVstInSelectList(pEffect->m_nPlugInID))
                pEffect->m_bUIAttrSet = bFolded ? 0 : 1;
    Refresh();
}

void CGraphFacade::OnMinAll() { SetAllFolded(true, false); }

void CGraphFacade::OnMaxAll() { SetAllFolded(false, false); }

void CGraphFacade::OnMinSelectVst() { SetAllFolded(true, true); }

void CGraphFacade::OnMaxSelectVst() { SetAllFolded(false, true); }

// Enabled while some box is in the other state; also notes whether every box is expanded.
int CGraphFacade::UpdateFold(CCmdUI* pCmdUI, bool bExpand)
{
    int nExpanded = 0, nCount = 0;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
        {
            ++nCount;
            nExpanded += pEffect->m_bUIAttrSet != 0;
        }
    m_bAllExpanded = nCount > 0 && nExpanded == nCount;
    // With three boxes of which two are expanded, both commands are enabled and m_bAllExpanded is
    // 0. With all three expanded only folding is enabled. An empty graph disables both.
    const bool bEnable = nCount > 0 && (bExpand ? nExpanded < nCount : nExpanded > 0);
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bEnable);
    return bEnable ? 1 : 0;
}

void CGraphFacade::GetLPDrawTextList(CDrawTextObject** ppList)
{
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

// Tells the undo list's window, not the canvas, and waits until it has handled the message. It
// does nothing without an undo list or before that has a window.
void CGraphFacade::NotifyUndoState()
{
    if (m_pUnRedo != nullptr && m_pUnRedo->GetWnd() != nullptr)
        ::SendMessage(m_pUnRedo->GetWnd(), WM_UNDO_STATE_CHANGED, 0, 0);
}

// Sorts the selection into counts that the menus and the command states read. m_State is shared by
// them and holds the result of the latest call only, so callers count again before using it.
void CGraphFacade::CheckPluginState(PluginState& state)
{
    state = PluginState();
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        if (Selection()[i].m_nType == CSelObj::TYPE_LINK)
        {
            ++state.nLines;
            continue;
        }
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr)
            continue;
        // Nodes are counted apart and add to none of the other counts, so a selection of nodes
        // alone enables no state command.
        if (GraphKit::IsAsioNode(pEffect->m_nPlugInID))
        {
            ++state.nNodes;
            continue;
        }
        ++state.nPlugins;
        state.pLastPlugin = pEffect;
        if (pEffect->m_bDisconnected)
            ++state.nDisconnect;
        else
        {
            ++state.nConnect;
            // Mute counts only for connected effects that are not sinks, and bypass only for
            // unmuted through effects. A connected, muted through effect gives nConnect 1 and
            // nMute 1 but neither bypass count, so both bypass commands are off for it.
            if (pEffect->m_nPortKind != KIND_SINK)
            {
                ++(pEffect->m_bMute ? state.nMute : state.nNoMute);
                if (!pEffect->m_bMute && pEffect->m_nPortKind == KIND_THROUGH)
                    ++(pEffect->m_bBypass ? state.nSidePass : state.nNoSidePass);
            }
        }
        // Counted for disconnected effects too, since folding does not depend on the connection.
        ++(pEffect->m_bUIAttrSet ? state.nMax : state.nMin);
    }
}

int CGraphFacade::GetSelectPlugCount()
{
    int n = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
        n += SelectedPlugin(i) != nullptr;
    return n;
}

// Stops at the first effect entry, whatever it is. That may be an ASIO node, or null if its id is
// no longer in the list.
CSmpEffect* CGraphFacade::GetOnePluginFromSelList()
{
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (Selection()[i].m_nType == CSelObj::TYPE_EFFECT)
            return SelectedEffect(i);
    return nullptr;
}

// Gives the answer both ways: through pCmdUI when there is one, and as the return value for
// callers that pass null.
int CGraphFacade::Answer(CCmdUI* pCmdUI, bool bOn)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn ? 1 : 0;
}

// This and the state handlers below ask whether some selected effect could still change. A mixed
// selection therefore enables both directions, for example mute and unmute together.
int CGraphFacade::OnUpdateEditDisconnect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nConnect > 0); }

int CGraphFacade::OnUpdateEditReconnect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nDisconnect > 0); }

int CGraphFacade::OnUpdateEditSideRoad(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nNoSidePass > 0); }

int CGraphFacade::OnUpdateEditNoSideRoad(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nSidePass > 0); }

int CGraphFacade::OnUpdateEditMute(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nNoMute > 0); }

int CGraphFacade::OnUpdateEditRespeak(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMute > 0); }

int CGraphFacade::OnUpdateEditMinSelect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMax > 0); }

int CGraphFacade::OnUpdateEditMaxSelect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMin > 0); }

int CGraphFacade::OnUpdateEditCancelSelect(CCmdUI* p) { return Answer(p, Selection().GetCount() > 0); }

// Aligning and spreading need at least two boxes. The count here leaves out the ASIO nodes,
// although AlignSelection and SpreadSelection also move nodes that are selected.
int CGraphFacade::OnUpdatePluginOnLeft(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }

int CGraphFacade::OnUpdatePluginOnTop(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }

int CGraphFacade::OnUpdatePluginLevelEq(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }

int CGraphFacade::OnUpdatePluginVerEq(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }

int CGraphFacade::OnUpdateMenuSnapShots(CCmdUI* p) { return Answer(p, GetSelectPlugCount() == 1); }

int CGraphFacade::OnUpdateEditUndo(CCmdUI* p) { return Answer(p, m_pUnRedo != nullptr && m_pUnRedo->UndoEnable()); }

int CGraphFacade::OnUpdateEditRedo(CCmdUI* p) { return Answer(p, m_pUnRedo != nullptr && m_pUnRedo->RedoEnable()); }

// Everything is every plug-in and every link (each link has an end in two channel lists). The
// ASIO nodes are left out of the count: select all takes them, a selection that has every plug-in
// and link is everything without them too.
int CGraphFacade::OnUpdateEditSelectAll(CCmdUI* p)
{
    int nAll = 0, nNodes = 0, nEnds = 0;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
        {
            ++nAll;
            nNodes += GraphKit::IsAsioNode(pEffect->m_nPlugInID);
            nEnds += pEffect->m_ChannelList.GetCount();
        }
    int nSelected = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        const CSelObj& sel = Selection()[i];
        // Links and plug-ins count, nodes do not, to match the total they are compared with.
        nSelected += sel.m_nType != CSelObj::TYPE_EFFECT || !GraphKit::IsAsioNode(sel.m_nPlugInID);
    }
    // With 3 plug-ins, 2 nodes and 4 links, nAll is 5, nNodes 2 and nEnds 8, so everything is 5 -
    // 2 + 4 = 7. Selecting the 3 plug-ins and 4 links gives 7 with or without the nodes, and the
    // command is disabled.
    return Answer(p, nAll > 0 && nSelected != nAll - nNodes + nEnds / 2);
}

void CGraphFacade::AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey)
{
    menu.AppendMenu(MF_STRING | (bGrey ? MF_GRAYED : 0), nID, Text((int)nText));
}

// Builds the part of the menu that depends on the counts, so pState must have been filled by
// CheckPluginState. A mixed selection gets both entries of a pair, such as disconnect and
// reconnect.
void CGraphFacade::SetPopupMenu(CMenu& menu, PluginState* pState)
{
    const PluginState& s = *pState;
    if (s.nConnect > 0)
        AppendState(menu, TEXT_DISCONNECT, m_Ids.nDisconnect);
    if (s.nDisconnect > 0)
        AppendState(menu, TEXT_RECONNECT, m_Ids.nReconnect);
    if (s.nConnect > 0)
    {
        // The bypass entries appear only when something selected is not muted, in line with
        // CheckPluginState, which counts no bypass for muted effects.
        if (s.nNoMute > 0)
        {
            if (s.nNoSidePass > 0)
                AppendState(menu, TEXT_BYPASS, m_Ids.nSideRoad);
            if (s.nSidePass > 0)
                AppendState(menu, TEXT_NO_BYPASS, m_Ids.nNoSideRoad);
            AppendState(menu, TEXT_MUTE, m_Ids.nMute);
        }
        if (s.nMute > 0)
            AppendState(menu, TEXT_UNMUTE, m_Ids.nRespeak);
    }
    else
    {
        // When every selected plug-in is disconnected, bypass and mute stay visible but grey.
        AppendState(menu, TEXT_BYPASS, m_Ids.nSideRoad, true);
        AppendState(menu, TEXT_MUTE, m_Ids.nMute, true);
    }
    menu.AppendMenu(MF_SEPARATOR);
    if (s.nPlugins == 1)
        AppendState(menu, TEXT_EDITOR_WINDOW, m_Ids.nEditorWindow);
    AppendState(menu, TEXT_COPY, m_Ids.nCopy);
    if (s.nMax > 0)
        AppendState(menu, TEXT_COLLAPSE, m_Ids.nMinSelect);
    if (s.nMin > 0)
        AppendState(menu, TEXT_EXPAND, m_Ids.nMaxSelect);
    menu.AppendMenu(MF_SEPARATOR);
}

void CGraphFacade::SetLinePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_DELETE, m_Ids.nDelete);
}

// Here the entries are greyed rather than left out, so the canvas menu keeps its shape: undo and
// redo by the undo list, select all by an empty graph, paste by an empty copy list.
void CGraphFacade::SetViewPopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_UNDO, m_Ids.nUndo, m_pUnRedo == nullptr || !m_pUnRedo->UndoEnable());
    AppendState(menu, TEXT_REDO, m_Ids.nRedo, m_pUnRedo == nullptr || !m_pUnRedo->RedoEnable());
    AppendState(menu, TEXT_SELECT_ALL, m_Ids.nSelectAll, m_pPlugInList->GetCount() == 0);
    AppendState(menu, TEXT_PASTE, m_Ids.nPaste, m_CopyList.GetCount() == 0);
}

void CGraphFacade::SetNotePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_EDIT_NOTE, m_Ids.nEditNote);
    AppendState(menu, TEXT_DELETE, m_Ids.nDeleteNote);
}

void CGraphFacade::ShowNoteMenu(CPoint windowPoint)
{
    CMenu menu;
    menu.CreatePopupMenu();
    SetNotePopupMenu(menu);
    TrackMenu(menu, windowPoint);
}

// Reads m_State, so CheckPluginState has to run first. Rename is offered for a single plug-in
// only, and the editor may still grey it for that effect.
void CGraphFacade::AppendBoxEntries(CMenu& menu, const CSmpEffect* pEffect, int nPlugins)
{
    SetPopupMenu(menu, &m_State);
    AppendState(menu, TEXT_DELETE, m_Ids.nDelete);
    if (nPlugins == 1)
        AppendState(menu, TEXT_RENAME, m_Ids.nRename, pEffect != nullptr && IsRenameGreyed(*pEffect));
}

// Fills the menu and also settles the selection it will act on. A click on a selected object keeps
// the selection; any other click clears it and then selects the box or link found under the point.
void CGraphFacade::BuildPopupMenu(CPoint windowPoint, CMenu& menu)
{
    menu.CreatePopupMenu();
    const CPoint point = m_pTransform->LogToPhy(windowPoint);
    if (Selection().GetCount() > 0 && IsPointAtSelectObj(point))
    {
        CheckPluginState(m_State);
        // Plug-ins take precedence in a mixed selection: with two boxes and three links selected
        // the box menu appears, and the link menu only when no plug-in is selected.
        if (m_State.nPlugins > 0)
            AppendBoxEntries(menu, m_State.pLastPlugin, m_State.nPlugins);
        else if (m_State.nLines > 0)
            SetLinePopupMenu(menu);
        return;
    }
    Selection().CancleSelect();
    Refresh();
    if (CSmpEffect* pEffect = IsRClickOnVst(point))
    {
        CheckPluginState(m_State);
        // A node stays selected by the click but gets no entries, because delete, rename and the
        // state commands are meant for plug-ins.
        if (!GraphKit::IsAsioNode(pEffect->m_nPlugInID))
            AppendBoxEntries(menu, pEffect, 1);
    }
    else if (IsRClickOnLine(point))
        SetLinePopupMenu(menu);
    else
    {
        AppendCanvasEntries(menu);
        SetViewPopupMenu(menu);
    }
}

void CGraphFacade::ShowPopupMenu(CPoint windowPoint)
{
    CMenu menu;
    BuildPopupMenu(windowPoint, menu);
    TrackMenu(menu, windowPoint);
}

// Windows wants screen coordinates for a menu, so a copy of the client point is converted.
void CGraphFacade::TrackMenu(CMenu& menu, CPoint windowPoint)
{
    CPoint screen = windowPoint;
    if (m_hWnd != nullptr)
        ::ClientToScreen(m_hWnd, &screen);
    const UINT nCommand = TrackMenuCommand(menu.GetSafeHmenu(), screen, m_hWnd);
    // Posted rather than sent, so the command runs after the menu object and the mouse handler
    // have finished. A result of 0 means that nothing was chosen.
    if (nCommand != 0 && m_hWnd != nullptr)
        ::PostMessage(m_hWnd, WM_COMMAND, nCommand, 0);
}

void CGraphFacade::OnEditSelectAll()
{
    m_pTessel->OnSelectAll();
    Refresh();
}

void CGraphFacade::OnEditCancelSelect()
{
    m_pTessel->OnCancelSelect();
    Refresh();
}

void CGraphFacade::DeleteLinkSChannel(CSmpEffect& effect, int nID)
{
    // Runs backwards because RemoveAt shifts the later entries down; going forwards would skip the
    // entry after each removed one.
    for (int i = effect.m_ChannelList.GetCount() - 1; i >= 0; --i)
        if (effect.m_ChannelList[i].m_nPeerID == nID)
            effect.m_ChannelList.RemoveAt(i);
}

// Call it after the boxes have moved: the new positions are read from the effects, the old ones
// from oldPos. The two arrays run in parallel, so oldPos[i] must belong to ids[i].
void CGraphFacade::RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind)
{
    SOBJ_DATA record;
    record.m_nKind = nKind;
    for (int i = 0; i < (int)ids.GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(ids[i]);
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update;
        update.m_nPlugInID = ids[i];
        update.m_nOldX = oldPos[i].x;
        update.m_nOldY = oldPos[i].y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
    }
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
}

void CGraphFacade::AlignSelection(bool bLeft)
{
    std::vector<CSmpEffect*> effects;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            effects.push_back(pEffect);
    if (effects.size() < 2)
        return;
    // The smallest coordinate wins, so boxes move only left or up. With left edges at 40, 90 and
    // 65 all three end at 40.
    int nEdge = bLeft ? effects[0]->m_x : effects[0]->m_y;
    for (CSmpEffect* e : effects)
        nEdge = std::min(nEdge, bLeft ? e->m_x : e->m_y);
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (CSmpEffect* e : effects)
    {
        oldPos.Add(CPoint(e->m_x, e->m_y));
        ids.Add(e->m_nPlugInID);
        (bLeft ? e->m_x : e->m_y) = nEdge;
    }
    RecordPositions(oldPos, ids, SOBJ_UPDATE);
    Refresh();
}

void CGraphFacade::SpreadSelection(bool bHorizontal)
{
    std::vector<CSmpEffect*> effects;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            effects.push_back(pEffect);
    if (effects.size() < 2)
        return;
    // Sorting by the current position keeps the boxes in the order the user sees, rather than the
    // order of selection. The stable sort leaves boxes at equal positions in selection order.
    std::stable_sort(effects.begin(), effects.end(), [&](const CSmpEffect* a, const CSmpEffect* b) {
        return bHorizontal ? a->m_x < b->m_x : a->m_y < b->m_y;
    });
    int nStart = bHorizontal ? effects[0]->m_x : effects[0]->m_y;
    // The start is snapped first and the fixed step is added to it. The steps themselves are not
    // snapped, so the distances stay equal whatever the grid.
    bHorizontal ? m_pTessel->ModigyVstOffset_X(nStart) : m_pTessel->ModigyVstOffset_Y(nStart);
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        CSmpEffect* e = effects[i];
        oldPos.Add(CPoint(e->m_x, e->m_y));
        ids.Add(e->m_nPlugInID);
        if (bHorizontal)
        {
            // From a snapped start of 100, three boxes get x 100, 240 and 380. The other
            // coordinate is only snapped, so each box keeps its row apart from that.
            e->m_x = nStart + LEVEL_STEP * (int)i;
            m_pTessel->ModigyVstOffset_Y(e->m_y);
        }
        else
        {
            e->m_y = nStart + VERTICAL_STEP * (int)i;
            m_pTessel->ModigyVstOffset_X(e->m_x);
        }
    }
    RecordPositions(oldPos, ids, SOBJ_UPDATE);
    Refresh();
}

void CGraphFacade::OnPluginOnLeft() { AlignSelection(true); }

void CGraphFacade::OnPluginOnTop() { AlignSelection(false); }

void CGraphFacade::OnPluginLevelEq() { SpreadSelection(true); }

void CGraphFacade::OnPluginVerEq() { SpreadSelection(false); }

// Links to the ASIO nodes are not copied: a paste makes effects, never nodes.
void CGraphFacade::OnEditCopy()
{
    bool bFirst = true;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        // The id has to lie below COPY_ID_LIMIT because LoadCopies uses it as an index. Entries
        // without a loaded plug-in cannot be loaded again from a copy.
        if (pEffect == nullptr || pEffect->m_pEffect == nullptr || pEffect->m_nPlugInID >= COPY_ID_LIMIT)
            continue;
        // The old copies are dropped only once something can be copied. Copying with only links
        // selected leaves the earlier contents ready for pasting.
        if (bFirst)
        {
            m_CopyList.RemoveAll();
            memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
            bFirst = false;
        }
        SPlugin copy;
        copy.CopyPlugin(pEffect);
        // The link list is rebuilt below from the channels, so that it holds only links whose
        // other end is selected too. With A linked to B and C and only A and B selected, just the
        // link to B is kept.
        copy.m_LineList.RemoveAll();
        for (int j = 0; j < pEffect->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = pEffect->m_ChannelList[j];
            if (GraphKit::IsAsioNode(end.m_nPeerID) || !IsVstInSelectList(end.m_nPeerID))
                continue;
            SLINE line;
            line.nID = pEffect->m_nPlugInID;
            line.nPin = end.m_nPin;
            line.nDirection = end.m_nDirection;
            line.nPeerID = end.m_nPeerID;
            line.nPeerPin = end.m_nPeerPin;
            copy.m_LineList.Add(line);
        }
        m_CopyList.Add(copy);
    }
}

// ---- renaming

// A selection of links or of ASIO nodes alone names none.
CSmpEffect* CGraphFacade::EffectToRename() const
{
    // Searches from the end, so among several selected plug-ins the one added last is renamed.
    for (int i = Selection().GetCount() - 1; i >= 0; --i)
        if (CSmpEffect* pEffect = SelectedPlugin(i))
            return pEffect;
    return nullptr;
}

void CGraphFacade::OnEditReName()
{
    ModifyVstName();
    Refresh();
}

void CGraphFacade::ModifyVstName()
{
    CSmpEffect* pEffect = EffectToRename();
    if (pEffect == nullptr || IsRenameRefused(*pEffect))
        return;
    CUIInputDlg dlg;
    dlg.SetDlgTitle(Text(TEXT_RENAME));
    dlg.SetLimitText(NAME_CHARS);
    dlg.SetText(GraphKit::FromAnsi(pEffect->m_szName, sizeof(pEffect->m_szName)));
    if (dlg.DoModal(m_pView) != IDOK)
        return;
    SPluginUpdate update;
    GraphKit::ToAnsi(dlg.GetText(), update.m_szNewName, sizeof(update.m_szNewName));
    // Compared after conversion to ANSI, in the form that is stored. An entry that comes out the
    // same leaves neither an undo step nor a notification.
    if (strcmp(update.m_szNewName, pEffect->m_szName) == 0)
        return;
    update.m_nPlugInID = pEffect->m_nPlugInID;
    update.m_bNameChanged = 1;
    memcpy(update.m_szOldName, pEffect->m_szName, sizeof(update.m_szOldName));
    update.m_szOldName[sizeof(update.m_szOldName) - 1] = 0;
    // The old name is already in the step, so the effect's name can be overwritten below. Undo
    // needs both names from this one record.
    GraphKit::AddUpdateStep(*m_pUnRedo, update, OP_UPDATE);
    memcpy(pEffect->m_szName, update.m_szNewName, sizeof(pEffect->m_szName));
    // Sent from here because OnCommand does not notify for rename, and only this method knows
    // whether the name really changed.
    NotifyUndoState();
}

// ---- state commands

void CGraphFacade::RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op)
{
    // Puts the removed links and the changed flags into one bracket, links first. Empty records
    // are left out, and with both empty nothing is added.
    m_pUnRedo->SetSameDo(1);
    if (lines.m_LineList.GetCount() > 0)
        m_pUnRedo->Add(&lines, OP_DELETE);
    if (updates.m_PluginUpdateList.GetCount() > 0)
        m_pUnRedo->Add(&updates, op);
    m_pUnRedo->SetSameDo(0);
}

// Plug-in editors are refreshed only if the command reported a change; the canvas is redrawn in
// either case.
void CGraphFacade::AfterStateCommand(int nResult)
{
    if (nResult != 0)
        RefreshPluginView(nullptr);
    Refresh();
}

void CGraphFacade::OnEditReconnect() { AfterStateCommand(SetDisConnectState(0)); }

void CGraphFacade::OnEditSideRoad() { AfterStateCommand(SetSideRoadState(1)); }

void CGraphFacade::OnEditNoSideRoad() { AfterStateCommand(SetSideRoadState(0)); }

void CGraphFacade::OnEditMute() { AfterStateCommand(SetMuteState(1)); }

void CGraphFacade::OnEditRespeak() { AfterStateCommand(SetMuteState(0)); }

// All or nothing: the flags, the undo record and the links change together inside the bracket.
// When the bracket cannot be had, nothing changes and the user is told. Links go only from the
// effects that this command disconnected.
void CGraphFacade::OnEditDisconnect()
{
    if (Selection().GetCount() == 0)
        return;
    // Has to be collected before the flags change, since afterwards an effect disconnected long
    // ago looks the same as one disconnected just now.
    std::vector<int> wasConnected;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (const CSmpEffect* pEffect = SelectedPlugin(i))
            if (!pEffect->m_bDisconnected)
                wasConnected.push_back(pEffect->m_nPlugInID);
    {
        // The inner block sets how long the links are held: the edit object is destroyed at its
        // end, before the windows are redrawn.
        const std::unique_ptr<CLinkEdit> edit = OpenLinkEdit();
        if (!edit->CanEdit())
        {
            TellLinksBusy();
            return;
        }
        if (SetDisConnectState(1) == 0)
            return;
        std::vector<int> disconnected;
        // Keeps only effects that changed in this call. With 3, 5 and 7 selected and 7
        // disconnected before, wasConnected is 3 and 5; if only 3 then takes the new state, only
        // its links are removed.
        for (int nID : wasConnected)
            if (const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID))
                if (pEffect->m_bDisconnected)
                    disconnected.push_back(nID);
        RemoveSelectedLinks(&disconnected);
    }
    Refresh();
    RefreshPluginView(nullptr);
}

// Removes the links of every selected plug-in, passing null for no restriction. If the links
// cannot be changed now, it leaves them all alone and shows no message.
void CGraphFacade::DeleteSelectListSChannel()
{
    if (Selection().GetCount() == 0)
        return;
    const std::unique_ptr<CLinkEdit> edit = OpenLinkEdit();
    if (edit->CanEdit())
        RemoveSelectedLinks(nullptr);
}

// The ASIO nodes keep their links: a disconnect never takes them, so their links were not
// recorded for undo.
void CGraphFacade::RemoveSelectedLinks(const std::vector<int>* pOnly)
{
    for (int i = Selection().GetCount() - 1; i >= 0; --i)
    {
        // Copied, not referenced, because RemoveAt may drop this entry. The loop runs backwards
        // for the same reason.
        const CSelObj sel = Selection()[i];
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (sel.m_nType == CSelObj::TYPE_LINK)
            Selection().RemoveAt(i);
        else if (pEffect != nullptr &&
                 (pOnly == nullptr || std::find(pOnly->begin(), pOnly->end(), sel.m_nPlugInID) != pOnly->end()))
        {
            // A link stands at both of its ends. The entries in other effects that point to this
            // one go first, then its own list; clearing one side only would leave links to a peer
            // that does not know them.
            for (int j = 0; j < m_pPlugInList->GetCount(); ++j)
                if (CSmpEffect* pOther = m_pPlugInList->GetAt(j))
                    DeleteLinkSChannel(*pOther, sel.m_nPlugInID);
            pEffect->m_ChannelList.RemoveAll();
        }
    }
}

// ---- paste

std::vector<CSmpEffect*> CGraphFacade::LoadCopies()
{
    // Indexed by the id the effect had when copied, not by its position in the copy list. A null
    // slot means that this copy was not loaded, which PasteLinks and OnEditPaste both test.
    std::vector<CSmpEffect*> pasted(COPY_ID_LIMIT, nullptr);
    for (int i = 0; i < (int)m_CopyList.GetCount(); ++i)
    {
        const SPlugin& copy = m_CopyList[i];
        // The range test protects the index used below. The editor may refuse a path here just as
        // in LoadPlugin, and one refused copy does not stop the others.
        if (copy.m_nPlugInID < 0 || copy.m_nPlugInID >= COPY_ID_LIMIT ||
            IsLoadRefused(GraphKit::FromAnsi(copy.m_szPath, SPlugin::PATH_SIZE)))
            continue;
        CSmpEffect* pEffect = LoadEffect(copy.m_szPath);
        if (pEffect == nullptr)
            continue;
        pasted[copy.m_nPlugInID] = pEffect;
        m_CopyIdMap[copy.m_nPlugInID] = pEffect->m_nPlugInID;
    }
    return pasted;
}

// Links to copies that were not pasted, or from or to a disconnected effect, are not made.
void CGraphFacade::PasteLinks(CSmpEffect& effect, const SPlugin& copy, const std::vector<CSmpEffect*>& pasted)
{
    // Adds only this effect's own end; the other end comes from the peer's copy. If copies 4 and 9
    // were linked and are pasted as 12 and 13, effect 12 gets an entry for 13, and 13 gets one for
    // 12 on its turn.
    for (int j = 0; !effect.m_bDisconnected && j < (int)copy.m_LineList.GetCount(); ++j)
    {
        const SLINE& line = copy.m_LineList[j];
        CSmpEffect* pPeer = line.nPeerID >= 0 && line.nPeerID < COPY_ID_LIMIT ? pasted[line.nPeerID] : nullptr;
        if (pPeer != nullptr && !pPeer->m_bDisconnected)
            effect.m_ChannelList.Add(SChannelAttr(line.nDirection, line.nPin, pPeer->m_nPlugInID, line.nPeerPin));
    }
}

void CGraphFacade::OnEditPaste()
{
    memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
    const int nCopies = (int)m_CopyList.GetCount();
    // The check is made for the whole paste before anything loads: existing effects and copies
    // together may reach COPY_ID_LIMIT - 1. One more and nothing is pasted.
    if (nCopies == 0 || nCopies + m_pPlugInList->GetCount() > COPY_ID_LIMIT - 1 || m_pDealEntry == nullptr)
        return;
    bool bSource = false, bSink = false;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_PASTE;
    {
        // All or nothing, as delete: copies pasted unlinked while the links cannot change would
        // be a half-done paste.
        const std::unique_ptr<CLinkEdit> edit = OpenLinkEdit();
        if (!edit->CanEdit())
        {
            TellLinksBusy();
            return;
        }
        // Cleared only after the links are known to be editable, so a refused paste leaves the
        // selection as it was. The pasted effects then become the selection.
        Selection().CancleSelect();
        m_pPlugInList->BeginEdit();
        m_pUnRedo->SetSameDo(1);
        // All copies are loaded before the first link is made, because a link may point to a copy
        // that stands later in the list.
        const std::vector<CSmpEffect*> pasted = LoadCopies();
        for (int i = 0; i < nCopies; ++i)
        {
            SPlugin copy = m_CopyList[i];
            CSmpEffect* pEffect = copy.m_nPlugInID >= 0 && copy.m_nPlugInID < COPY_ID_LIMIT ? pasted[copy.m_nPlugInID] : nullptr;
            if (pEffect == nullptr)
                continue;
            copy.PasteData(pEffect);
            Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
            PasteLinks(*pEffect, copy, pasted);
            const int nIn = (int)pEffect->m_InputPins.GetCount(), nOut = (int)pEffect->m_OutputPins.GetCount();
            // A source has outputs but no inputs, a sink inputs but no outputs. The flags gather
            // over all pasted effects, so the two may come from different ones.
            bSource = bSource || (nIn == 0 && nOut > 0);
            bSink = bSink || (nIn > 0 && nOut == 0);
            SPlugin undo;
            // Taken after the data and links are in place, so the undo record holds the effect as
            // pasted, with its new id, and not the original copy.
            undo.CopyPlugin(pEffect);
            record.m_PluginList.Add(undo);
        }
    }
    // If no copy could be loaded, no empty step is added. The bracket and the list edit opened
    // above are still closed below, so this path must not return early.
    if (record.m_PluginList.GetCount() > 0)
        m_pUnRedo->Add(&record, OP_ADD);
    m_pUnRedo->SetSameDo(0);
    m_pPlugInList->EndEdit();
    if (bSource && bSink)
        AfterSourceAndSinkPasted();
    Refresh();
}
