#pragma once
// The entry point of both graph editors (CBrennet for the KX view, CCalvex for the VST view): the
// canvas and the object list it owns, the plug-in windows, loading an effect onto the grid and the
// selection's helpers, with each concern in a part of its own that the facade owns and forwards
// to: input routing and hit tests (CGraphInput), commands (CGraphCommands) and their states
// (CGraphCommandStates), context menus (CGraphMenus), copy and paste (CGraphClipboard), tools,
// zoom, grid and layout (CGraphLayout). Each editor derives from it and gives what it does its own
// way through IGraphEditorHooks (GraphEditorHooks.h), which is all the parts ask of it.
//
// Ownership: the facade owns the canvas, the object list, the clipboard and its parts; the engine,
// its graph, the transform, the scroll helper and the undo history are borrowed. UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include <TestHook.h>
#include "GraphKitExport.h"
#include "GraphObjList.h"
#include "PluginState.h"
#include "GraphHelpers.h"
#include "GraphEditorHooks.h"
#include "GraphInput.h"
#include "GraphMenus.h"
#include "GraphCommands.h"
#include "GraphCommandStates.h"
#include "GraphClipboard.h"
#include "GraphLayout.h"
#include <memory>
#include <vector>

class CMenu;
class CCmdUI;
class CGraphBoxLayer;
class CGraphLinkLayer;
class CGraphEditState;

class GRAPHKIT_API CGraphFacade : public IGraphEditorHooks
{
public:
    enum { COPY_ID_LIMIT = 300, GRID_PIXELS = 110, GRID_COLUMNS = 6, NAME_CHARS = 30 };

    // The command numbers of an editor's menu entries.
    struct SCommandIds
    {
        UINT nDelete, nDisconnect, nReconnect, nSideRoad, nNoSideRoad, nMute, nRespeak, nEditorWindow, nCopy, nPaste,
            nMinSelect, nMaxSelect, nUndo, nRedo, nSelectAll, nEditNote, nDeleteNote, nRename;
    };

    // Opens the plug-in window of an effect (owner window, undo history).
    typedef int (*PFN_OPEN_WINDOW)(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);
    // Shows a context menu at a screen point and answers the command chosen (0 for none).
    typedef UINT (*PFN_TRACK_MENU)(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    // Where the facade finds them: each editor keeps its own pair, which a host may replace.
    struct SWindowHooks
    {
        CTestHook<PFN_OPEN_WINDOW>* ppfnOpenWindow;
        CTestHook<PFN_TRACK_MENU>* ppfnTrackMenu;
    };

    // The menu's own tracking; it sends its command to the owner, as a menu owned by the view does.
    static UINT TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner);

    CGraphFacade(CGraphObjList* pObjList, const SCommandIds& ids, const SWindowHooks& hooks);
    ~CGraphFacade() override;
    CGraphFacade(const CGraphFacade&) = delete;
    CGraphFacade& operator=(const CGraphFacade&) = delete;

    // Input (canvas units, window pixels for the right button).
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    // Drops the link being drawn, if any, as a right click does (the release then adds none).
    void TakeBackLinkDrag();
    // The commands of the editor's own menus that change the graph, the project or an effect's
    // parameters: all but copy. A view refuses them while its edit lock is set.
    bool IsEditCommand(UINT nID) const;

    // Hit tests (canvas units).
    int IsNeedDrawLinkLine(CPoint point);
    int IsNeedEditDealVst(CPoint point);
    int IsPtInPlugInChannel(const CSmpEffect& effect, CPoint point);
    int IsPtInPlugIn(const CSmpEffect& effect, CPoint point);
    CSmpEffect* IsRClickOnVst(CPoint point);
    int IsRClickOnLine(CPoint point);
    int IsPointAtSelectObj(CPoint point);
    // 1 when the effect with the ID is selected and the point is on its box.
    int IsPointAtSelectVst(int nID, CPoint point);
    int IsVstInSelectList(int nID);
    void DrawLinkLine();

    // Loads the effect of the path and places it on the grid, six to a row, selected, as one undo
    // step; 0 (and nothing changed) when the path does not fit whole, the graph refuses it or the
    // load fails.
    int LoadPlugin(CString strPath, CString strName);

    // The plug-in windows. ShowPluginDlg opens the effect's editor window, or tells the user that
    // the plug-in has none.
    int ShowPluginDlg(CSmpEffect* pEffect);
    // Shows the effects' windows the states anew (every effect's when null).
    void RefreshPluginView(CSmpEffect* pEffect);
    void ClosePlugInDlg();
    void SwitchPlugInShowState();
    // Every plug-in window disabled (a transfer's lock) or enabled again; a window whose command is
    // in progress keeps the state its box gave it, so that its close cannot end the command.
    void EnablePluginWindows(bool bEnable);

    // Tools, zoom, grid and layout.
    void OnEditMove();
    void OnMmMouseHand();
    void CancelHandTool();
    int OnUpdateMmMouseHand(CCmdUI* pCmdUI);
    void OnMmMouseArrow();
    OpOBJ_TYPE GetCurrEditStatus() { return m_CurrEditStatus; }
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewNormal();
    void OnShowViewMid();
    void OnShowAllObj();
    void GetShowAllAreaRect(CRect& rc);
    void OnDrawBkGrid();
    int OnUpdateDrawBkGrid(CCmdUI* pCmdUI);
    void OnAutoAlign();
    void OnWholeAdjustPostion();
    void OnMinAll();
    void OnMaxAll();
    void OnMinSelectVst();
    void OnMaxSelectVst();
    void GetLPDrawTextList(CDrawTextObject** ppList);
    void ClearAllTextList();
    int IsDrawNewText();

    // Commands: 1 when the command is the editor's, 0 for the view to handle.
    int OnCommand(UINT wParam, long lParam);
    // The state commands; each repaints the canvas and, after a change, the plug-in windows.
    void OnEditReconnect();
    void OnEditSideRoad();
    void OnEditNoSideRoad();
    void OnEditMute();
    void OnEditRespeak();
    // OnEditDelete, SetDisConnectState, SetSideRoadState and SetMuteState are the editor's
    // (IGraphEditorHooks).
    // Disconnects the selected effects and takes their links away, all or nothing.
    void OnEditDisconnect();
    // The links of the selected effects and the selected links leave the graph and the selection.
    void DeleteSelectListSChannel();

    // Menus and the selection.
    void ShowPopupMenu(CPoint windowPoint);
    // The context menu for a window point, built but not shown: the entries for the selected
    // objects under the point, else for the box or the link under it (none for an ASIO node), else
    // the canvas's.
    void BuildPopupMenu(CPoint windowPoint, CMenu& menu);
    void SetPopupMenu(CMenu& menu, PluginState* pState);
    void SetLinePopupMenu(CMenu& menu);
    void SetViewPopupMenu(CMenu& menu);
    // The menu of a right click on a text note: edit and delete.
    void SetNotePopupMenu(CMenu& menu);
    void ShowNoteMenu(CPoint windowPoint);
    // The selected effects counted by state; the ASIO nodes count in nNodes only.
    void CheckPluginState(PluginState& state);
    void OnEditSelectAll();
    void OnEditCancelSelect();
    void DeleteLinkSChannel(CSmpEffect& effect, int nID);
    // Copies the selected effects (below ID 300) with their links among themselves.
    void OnEditCopy();
    // Pastes the copies, offset, selected, with their links among themselves, as one undo step;
    // nothing at all (and the user told) when the links cannot change now.
    void OnEditPaste();
    void OnPluginOnLeft();
    void OnPluginOnTop();
    void OnPluginLevelEq();
    void OnPluginVerEq();
    void OnMenuSnapShots() {}
    // Renames the last selected plug-in through the input box: a changed name is one undo step.
    void OnEditReName();
    void ModifyVstName();
    int GetSelectPlugCount();
    CSmpEffect* GetOnePluginFromSelList();
    int OnUpdateEditDisconnect(CCmdUI* pCmdUI);
    int OnUpdateEditReconnect(CCmdUI* pCmdUI);
    int OnUpdateEditSideRoad(CCmdUI* pCmdUI);
    int OnUpdateEditNoSideRoad(CCmdUI* pCmdUI);
    int OnUpdateEditMute(CCmdUI* pCmdUI);
    int OnUpdateEditRespeak(CCmdUI* pCmdUI);
    int OnUpdateEditMinSelect(CCmdUI* pCmdUI);
    int OnUpdateEditMaxSelect(CCmdUI* pCmdUI);
    int OnUpdateEditCancelSelect(CCmdUI* pCmdUI);
    int OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    int OnUpdatePluginOnLeft(CCmdUI* pCmdUI);
    int OnUpdatePluginOnTop(CCmdUI* pCmdUI);
    int OnUpdatePluginLevelEq(CCmdUI* pCmdUI);
    int OnUpdatePluginVerEq(CCmdUI* pCmdUI);
    int OnUpdateMenuSnapShots(CCmdUI* pCmdUI);
    int OnUpdateEditUndo(CCmdUI* pCmdUI);
    int OnUpdateEditRedo(CCmdUI* pCmdUI);

    CGraphObjList* m_pObjList;
    int m_bAllExpanded;
    CWnd* m_pView;
    int m_bDrawGrid;
    CString m_strDragPath;
    OpOBJ_TYPE m_CurrEditStatus;
    HWND m_hWnd;
    SonaferDealEntry* m_pDealEntry;
    CPlugInList* m_pPlugInList;
    CTessel* m_pTessel;
    CTransform* m_pTransform;
    int* m_pMultiLineSetting;
    CScrollHelper* m_pScrollHelper;
    CPoint m_ptRButton;
    PluginState m_State;
    CSPluginList m_CopyList;
    int m_CopyIdMap[COPY_ID_LIMIT];
    CUnRedo* m_pUnRedo;

protected:
    // The engine's own load.
    CSmpEffect* LoadEffect(const char* pszPath) override;

    // The commands on text notes and the editor-window entry.
    void EditNoteAtRButton();
    void DeleteSelectedNotes();
    void OpenLastSelectedWindow();
    void SendViewUndo();
    void SendViewRedo();

    // Binds the canvas to the view's window and data.
    void InitCanvas(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
                    int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);
    // The box becomes the pending object of a drag-in of the path.
    void StartDragIn(CGraphBoxLayer* pBox, const wchar_t* pszPath, const wchar_t* pszName);
    CSelObjList& Selection() const { return *m_pObjList->m_pSelObjList; }
    CSmpEffect* SelectedEffect(int nIndex) const;
    // The selected effect of entry i unless it is an ASIO node.
    CSmpEffect* SelectedPlugin(int nIndex) const;
    // The plug-in a rename names: the last selected one.
    CSmpEffect* EffectToRename() const;
    void DeletePending();
    void InitPending(CDrawObject* pObject, OpOBJ_TYPE state);
    void Refresh();
    void NotifyUndoState();
    void TrackMenu(CMenu& menu, CPoint windowPoint);
    void AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey = false);
    void RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind);
    // The removed links (when any) and the state changes go in as one step.
    void RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op);
    // The links of the selected plug-ins (of those listed, when a list is given) and the selected
    // links leave the channel lists and the selection.
    void RemoveSelectedLinks(const std::vector<int>* pOnly);
    // Each selected plug-in the rule accepts gets the change; a zero answer takes it back. The kept
    // changes are one step, after the links the caller then removes when bTakeLinks: those of the
    // effects they disconnected, or of every selected plug-in where the disconnect takes them all
    // (a step of those links alone when no flag changed); the sum of the answers.
    template <class ACCEPTS, class APPLY> int ChangeStates(ACCEPTS accepts, APPLY apply, bool bTakeLinks = false);
    // Enables the command when bOn; answers it as 1 or 0.
    static int Answer(CCmdUI* pCmdUI, bool bOn);
    // Enabled while some box is in the other state; also notes whether every box is expanded.
    int UpdateFold(CCmdUI* pCmdUI, bool bExpand);

private:
    friend class CGraphInput;
    friend class CGraphMenus;
    friend class CGraphCommands;
    friend class CGraphCommandStates;
    friend class CGraphClipboard;
    friend class CGraphLayout;

    int OpenPluginWindow(CSmpEffect* pEffect);

    SCommandIds m_Ids;
    SWindowHooks m_WindowHooks;
    CGraphInput m_Input;
    CGraphMenus m_Menus;
    CGraphCommands m_Commands;
    CGraphCommandStates m_CommandStates;
    CGraphClipboard m_Clipboard;
    CGraphLayout m_Layout;
};

template <class ACCEPTS, class APPLY> int CGraphFacade::ChangeStates(ACCEPTS accepts, APPLY apply, bool bTakeLinks)
{
    SOBJ_DATA lines, updates;
    lines.m_nKind = SOBJ_LINES;
    updates.m_nKind = SOBJ_UPDATE;
    // Undo brings back every link the command removes, also those of a selected effect that was
    // disconnected already (a project keeps its links).
    const bool bEveryLink = bTakeLinks && DisconnectTakesAllLinks();
    int nResult = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (pEffect == nullptr)
            continue;
        int nAnswer = 0;
        if (accepts(*pEffect))
        {
            SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
            nAnswer = apply(*pEffect);
            if (nAnswer == 0)
                GraphKit::RestoreState(*pEffect, update);   // not taken: the box says so
            else
            {
                GraphKit::TakeNewState(update, *pEffect);
                updates.m_PluginUpdateList.Add(update);
            }
        }
        if (bEveryLink || (bTakeLinks && nAnswer != 0))
            GraphKit::AddRemovedLinks(*pEffect, lines.m_LineList);
        nResult += nAnswer;
    }
    if (nResult != 0 || lines.m_LineList.GetCount() > 0)
        RecordStates(lines, updates, OP_STATE);
    if (nResult != 0)
        AfterStateChange();
    return nResult;
}
