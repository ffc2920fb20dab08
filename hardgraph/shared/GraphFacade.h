#pragma once
// What the facades of both graph editors share (CBrennet for the KX view, CCalvex for the VST
// view): the canvas and the object list they own, the input routing (a port starts a link line,
// a box gets its edit state unless Ctrl or Shift is held), the hit tests, the plug-in windows,
// tools, zoom and grid, folding, alignment and the whole-graph layout, the selection's states and
// their command states, the common parts of the context menus, the command dispatch, copy and
// paste, loading an effect onto the grid, and removing links. Each facade derives from it and
// supplies its link and box classes, its edit state, its command numbers, and hooks for what its
// graph does its own way: the effects it refuses, how it loads one, the bracket that keeps its
// engine out while links change, and what follows a change (the hardware graph relinks its DSP).
//
// Ownership: the facade owns the canvas, the object list and the clipboard; the engine, its graph,
// the transform, the scroll helper and the undo history are borrowed. UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include <TestHook.h>
#include "GraphKitExport.h"
#include "GraphObjList.h"
#include "PluginState.h"
#include "GraphHelpers.h"
#include <memory>
#include <vector>

class CMenu;
class CCmdUI;
class CGraphBoxLayer;
class CGraphLinkLayer;
class CGraphEditState;

class GRAPHKIT_API CGraphFacade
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

    // A change of the graph's links; CanEdit is false when the engine cannot be kept out now and
    // the links must stay as they are. The scope ends the bracket.
    class GRAPHKIT_API CLinkEdit
    {
    public:
        virtual ~CLinkEdit() {}
        virtual bool CanEdit() const { return true; }
    };

    // The menu's own tracking; it sends its command to the owner, as a menu owned by the view does.
    static UINT TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner);

    CGraphFacade(CGraphObjList* pObjList, const SCommandIds& ids, const SWindowHooks& hooks);
    virtual ~CGraphFacade();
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
    virtual void OnEditDelete() = 0;
    virtual int SetDisConnectState(int bDisconnect) = 0;
    virtual int SetSideRoadState(int bBypass) = 0;
    virtual int SetMuteState(int bMute) = 0;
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
    // The editor's own classes.
    virtual CGraphLinkLayer* NewLinkLine() = 0;
    virtual CGraphEditState* NewEditState() = 0;
    // Effects whose display name the effect itself decides are not renamed.
    virtual bool IsRenameRefused(const CSmpEffect&) const { return false; }
    // The menu's rename entry is greyed for the effect.
    virtual bool IsRenameGreyed(const CSmpEffect&) const { return false; }
    // Entries of the canvas menu before undo, redo, select all and paste.
    virtual void AppendCanvasEntries(CMenu&) {}
    // A command only this editor has: 1 when handled.
    virtual int OnEditorCommand(UINT) { return 0; }
    // An effect of this library path that the graph does not take (load and paste).
    virtual bool IsLoadRefused(const CString&) { return false; }
    // Loads the effect into the engine; null when it fails.
    virtual CSmpEffect* LoadEffect(const char* pszPath);
    // What follows placing an effect that LoadPlugin loaded.
    virtual void AfterLoad(CSmpEffect&) {}
    // The bracket around a change of the graph's links.
    virtual std::unique_ptr<CLinkEdit> OpenLinkEdit() { return std::unique_ptr<CLinkEdit>(new CLinkEdit); }
    // The user is told that the links could not change now.
    virtual void TellLinksBusy() {}
    // The user is told that the plug-in has no editor.
    virtual void TellNoEditor() = 0;
    // Shows the states anew in the effect's open plug-in window.
    virtual void RefreshWindow(HWND hWnd) = 0;
    // After a paste that brought both a source and a sink.
    virtual void AfterSourceAndSinkPasted() {}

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
    // changes are one step, after the links of the effects they disconnected when bTakeLinks (the
    // caller removes those links); the sum of the answers.
    template <class ACCEPTS, class APPLY> int ChangeStates(ACCEPTS accepts, APPLY apply, bool bTakeLinks = false);
    // What follows a state change that changed something.
    virtual void AfterStateChange() {}
    // Enables the command when bOn; answers it as 1 or 0.
    static int Answer(CCmdUI* pCmdUI, bool bOn);
    // Enabled while some box is in the other state; also notes whether every box is expanded.
    int UpdateFold(CCmdUI* pCmdUI, bool bExpand);

private:
    // The state entries, delete, and rename when one plug-in is selected.
    void AppendBoxEntries(CMenu& menu, const CSmpEffect* pEffect, int nPlugins);
    UINT TrackMenuCommand(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    int OpenPluginWindow(CSmpEffect* pEffect);
    void AfterStateCommand(int nResult);
    // Loads every copy's module; the pasted effect by the copy's ID.
    std::vector<CSmpEffect*> LoadCopies();
    void PasteLinks(CSmpEffect& effect, const SPlugin& copy, const std::vector<CSmpEffect*>& pasted);
    void AlignSelection(bool bLeft);
    void SpreadSelection(bool bHorizontal);
    void SetAllFolded(bool bFolded, bool bSelectedOnly);
    bool LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point);

    SCommandIds m_Ids;
    SWindowHooks m_Hooks;
};

template <class ACCEPTS, class APPLY> int CGraphFacade::ChangeStates(ACCEPTS accepts, APPLY apply, bool bTakeLinks)
{
    SOBJ_DATA lines, updates;
    lines.m_nKind = SOBJ_LINES;
    updates.m_nKind = SOBJ_UPDATE;
    int nResult = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (pEffect == nullptr || !accepts(*pEffect))
            continue;
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        const int nAnswer = apply(*pEffect);
        if (nAnswer == 0)
        {
            GraphKit::RestoreState(*pEffect, update);   // not taken: the box says so
            continue;
        }
        if (bTakeLinks)
            GraphKit::AddRemovedLinks(*pEffect, lines.m_LineList);
        GraphKit::TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
        nResult += nAnswer;
    }
    if (nResult != 0)
    {
        RecordStates(lines, updates, OP_STATE);
        AfterStateChange();
    }
    return nResult;
}
