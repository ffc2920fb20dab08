#pragma once
// What the facades of both graph editors share (CBrennet for the KX view, CCalvex for the VST
// view): the canvas and the object list they own, the input routing (a port starts a link line,
// a box gets its edit state unless Ctrl or Shift is held), the hit tests, the plug-in windows,
// tools, zoom and grid, folding, alignment and the whole-graph layout, the selection's states and
// their command states, the common parts of the context menus, and copying. Each facade derives
// from it and supplies its link and box classes, its edit state, its menus' command numbers and
// menu tracking, and everything that changes its graph in its own way.
//
// Ownership: the facade owns the canvas, the object list and the clipboard; the engine, its graph,
// the transform, the scroll helper and the undo history are borrowed. UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include "GraphKitExport.h"
#include "GraphObjList.h"
#include "PluginState.h"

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
            nMinSelect, nMaxSelect, nUndo, nRedo, nSelectAll, nEditNote, nDeleteNote;
    };

    // The menu's own tracking; it sends its command to the owner, as a menu owned by the view does.
    static UINT TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner);

    CGraphFacade(CGraphObjList* pObjList, const SCommandIds& ids);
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

    // The plug-in windows. ShowPluginDlg opens the effect's editor window, or tells the user that
    // the plug-in has none.
    virtual int ShowPluginDlg(CSmpEffect* pEffect) = 0;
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

    // Menus and the selection.
    void ShowPopupMenu(CPoint windowPoint);
    // The context menu for a window point, built but not shown.
    virtual void BuildPopupMenu(CPoint windowPoint, CMenu& menu) = 0;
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
    // Shows a menu at a screen point; the command chosen, 0 for none.
    virtual UINT TrackMenuCommand(HMENU hMenu, CPoint ptScreen, HWND hOwner) = 0;
    // Opens the effect's plug-in window, owned by the view, with the undo history.
    virtual int OpenPluginWindow(CSmpEffect* pEffect) = 0;
    // Effects whose display name the effect itself decides are not renamed.
    virtual bool IsRenameRefused(const CSmpEffect&) const { return false; }

    // The commands on text notes and the editor-window entry.
    void EditNoteAtRButton();
    void DeleteSelectedNotes();
    void OpenLastSelectedWindow();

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
    // Enables the command when bOn; answers it as 1 or 0.
    static int Answer(CCmdUI* pCmdUI, bool bOn);
    // Enabled while some box is in the other state; also notes whether every box is expanded.
    int UpdateFold(CCmdUI* pCmdUI, bool bExpand);

private:
    void AlignSelection(bool bLeft);
    void SpreadSelection(bool bHorizontal);
    void SetAllFolded(bool bFolded, bool bSelectedOnly);
    bool LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point);

    SCommandIds m_Ids;
};
