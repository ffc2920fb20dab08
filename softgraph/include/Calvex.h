#pragma once
// Front door of the software-effect graph editor library and its facade, CCalvex, through which
// the rack's VST view drives the graph of engine 0: it owns the canvas and the object list (link
// and box layers), makes the pending objects of a drag-in and of a link being drawn, installs the
// edit state of a press on a box, runs the commands and context menus (states, delete, copy and
// paste, alignment, notes) and the level-bar drawer's thread. Every removal of effects or links
// runs with the engine's processing stopped (StopEffect ... StartEffect(1)). The two ASIO nodes
// (IDs 20000 and 20001) stay in the graph: they are never counted, copied or deleted.
//
// Ownership: the view owns the facade; the facade owns the canvas, the object list, the level-bar
// drawer and the clipboard; the engine, its graph, the transform, the scroll helper and the undo
// history are borrowed. UI thread only, except the level-bar drawer's own thread.
#include <TesselLib.h>
#include <Sonafer.h>
#include <vector>
#include "CalvexExport.h"
#include "LineUtils.h"
#include "PluginState.h"
#include "DrawPlugIn.h"
#include "DrawLinkLine.h"
#include "DrawSoftObjList.h"
#include "DealPlugInGraph.h"
#include "DealSpectrumGraph.h"

class CMenu;
class CCmdUI;

// Commands of the software graph (WM_COMMAND ids of the menus, the view and the rack).
enum
{
    ID_CALVEX_COPY = 2038,
    ID_CALVEX_PASTE = 2039,
    ID_CALVEX_DELETE = 22779,
    ID_CALVEX_NO_SIDE_ROAD = 22783,
    ID_CALVEX_MIN_SELECT = 22787,
    ID_CALVEX_MAX_SELECT = 22788,
    ID_CALVEX_RENAME = 22790,
    ID_CALVEX_UNDO = 22798,
    ID_CALVEX_REDO = 22799,
    ID_CALVEX_SIDE_ROAD = 22801,
    ID_CALVEX_MUTE = 22804,
    ID_CALVEX_SELECT_ALL = 22812,
    ID_CALVEX_DISCONNECT = 22815,
    ID_CALVEX_EDITOR_WINDOW = 22817,
    ID_CALVEX_RECONNECT = 22820,
    ID_CALVEX_RESPEAK = 22821,
    ID_CALVEX_EDIT_NOTE = 22822,
    ID_CALVEX_DELETE_NOTE = 22823,
    ID_CALVEX_VIEW_UNDO = 60001,
    ID_CALVEX_VIEW_REDO = 60002,
    ID_CALVEX_WINDOW_REFRESH = 43215,
    // Handled by the view: the microphone entries of the canvas menu.
    ID_CALVEX_MIC_BOOST = 43483,
    ID_CALVEX_MIC_SETTINGS = 43484,
};

// Messages to the VST view.
enum
{
    WM_GET_MIC_TYPE = WM_USER + 6,           // 1030: answers the card's microphone type
    WM_SHOW_ASIO_IO_DIALOG = WM_USER + 9,    // 1033: wParam the ASIO node's ID
};

class CALVEX_API CCalvex
{
public:
    enum { COPY_ID_LIMIT = 300, GRID_PIXELS = 110, GRID_COLUMNS = 6 };

    // Opens the skinned plug-in window of an effect (owner window, undo history); set by whoever
    // provides the plug-in windows.
    typedef int (*PFN_OPEN_WINDOW)(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);
    static PFN_OPEN_WINDOW s_pfnOpenWindow;
    // Shows a context menu at a screen point and answers the command chosen (0 for none).
    typedef UINT (*PFN_TRACK_MENU)(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    static PFN_TRACK_MENU s_pfnTrackMenu;
    // The plain system message box (not the skinned one) for "this plug-in has no editor".
    typedef int(WINAPI* PFN_MESSAGE_BOX)(HWND hOwner, LPCWSTR pszText, LPCWSTR pszCaption, UINT nFlags);
    static PFN_MESSAGE_BOX s_pfnMessageBox;

    CCalvex();
    ~CCalvex();
    CCalvex(const CCalvex&) = delete;
    CCalvex& operator=(const CCalvex&) = delete;

    void Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
              int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);
    void Paint(HDC hDC);
    void PaintMulti(HDC) {}
    void PaintSingle(HDC) {}

    // The level-bar drawer's thread.
    void StartSpectrum();
    void StopSpectrum();
    void OnClose();
    void CloseSpectrum();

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
    int IsVstInSelectList(int nID);
    void DrawLinkLine();

    // Placing effects and their windows.
    void DragAndPaintSoftPlugIn(const wchar_t* pszPath, const wchar_t* pszName);
    int LoadPlugin(CString strPath, CString strName);
    int ShowPluginDlg(CSmpEffect* pEffect);
    void ClosePlugInDlg();
    void SwitchPlugInShowState();
    void RefreshPluginView(CSmpEffect* pEffect);

    // Tools, zoom, grid and layout.
    void OnEditMove();
    int OnUpdateEditMove(CCmdUI* pCmdUI);
    void OnMmMouseHand();
    void CancelHandTool();
    int OnUpdateMmMouseHand(CCmdUI* pCmdUI);
    void OnMmMouseArrow();
    int OnUpdateMmMouseArrow(CCmdUI* pCmdUI);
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
    int OnUpdateAutoAlign(CCmdUI*) { return 1; }
    void OnWholeAdjustPostion();
    void OnMinAll();
    void OnMaxAll();
    void OnMinSelectVst();
    void OnMaxSelectVst();
    int OnUpdateMaxAll(CCmdUI* pCmdUI);
    int OnUpdateMinAll(CCmdUI* pCmdUI);
    void GetLPDrawTextList(CDrawTextObject** ppList);
    void ClearAllTextList();
    int IsDrawNewText();

    // Commands and menus.
    int OnCommand(UINT wParam, long lParam);
    void ShowPopupMenu(CPoint windowPoint);
    // The context menu for a window point, built but not shown.
    void BuildPopupMenu(CPoint windowPoint, CMenu& menu);
    void SetPopupMenu(CMenu& menu, PluginState* pState);
    void SetLinePopupMenu(CMenu& menu);
    void SetViewPopupMenu(CMenu& menu);
    void SetNotePopupMenu(CMenu& menu);
    void ShowNoteMenu(CPoint windowPoint);
    void CheckPluginState(PluginState& state);
    void OnEditSelectAll();
    void OnEditCancelSelect();
    void OnEditDelete();
    void OnEditDisconnect();
    void OnEditReconnect();
    void OnEditSideRoad();
    void OnEditNoSideRoad();
    void OnEditMute();
    void OnEditRespeak();
    void OnEditReName();
    int SetDisConnectState(int bDisconnect);
    int SetSideRoadState(int bBypass);
    int SetMuteState(int bMute);
    void DeleteSelectListSChannel();
    void DeleteLinkSChannel(CSmpEffect& effect, int nID);
    void DealPlugDisconnectUnRedoData();
    void OnEditCopy();
    void OnEditPaste();
    void OnPluginOnLeft();
    void OnPluginOnTop();
    void OnPluginLevelEq();
    void OnPluginVerEq();
    void OnMenuSnapShots() {}
    void OnEditUndo() {}
    void OnEditRedo() {}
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
    int OnUpdateEditDelete(CCmdUI* pCmdUI);
    int OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    int OnUpdatePluginOnLeft(CCmdUI* pCmdUI);
    int OnUpdatePluginOnTop(CCmdUI* pCmdUI);
    int OnUpdatePluginLevelEq(CCmdUI* pCmdUI);
    int OnUpdatePluginVerEq(CCmdUI* pCmdUI);
    int OnUpdateMenuSnapShots(CCmdUI* pCmdUI);
    int OnUpdateEditUndo(CCmdUI* pCmdUI);
    int OnUpdateEditRedo(CCmdUI* pCmdUI);

    CDrawSoftObjList* m_pObjList;
    int m_bAllExpanded;
    CWnd* m_pView;
    int m_bDrawGrid;
    CString m_strDragPath;
    OpOBJ_TYPE m_CurrEditStatus;
    HWND m_hWnd;
    CPlugInList* m_pPlugInList;
    CTessel* m_pTessel;
    CTransform* m_pTransform;
    int* m_pMultiLineSetting;
    CUnRedo* m_pUnRedo;
    CDealSpectrumGraph m_Spectrum;
    CScrollHelper* m_pScrollHelper;
    CPoint m_ptRButton;
    PluginState m_State;
    CSPluginList m_CopyList;
    int m_CopyIdMap[COPY_ID_LIMIT];
    SonaferDealEntry* m_pDealEntry;

private:
    CSelObjList& Selection() const { return *m_pObjList->m_pSelObjList; }
    CSmpEffect* SelectedEffect(int nIndex) const;
    // The selected effects that are not ASIO nodes.
    CSmpEffect* SelectedPlugin(int nIndex) const;
    void DeletePending();
    void InitPending(CDrawObject* pObject, OpOBJ_TYPE state);
    void Refresh();
    void NotifyUndoState();
    // The engine's processing halted around a change of the graph's effects or links.
    void StopEngine();
    void StartEngine();
    void TrackMenu(CMenu& menu, CPoint windowPoint);
    void AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey = false);
    void AppendBoxEntries(CMenu& menu);
    void AppendMicEntry(CMenu& menu);
    void RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates);
    template <class ACCEPTS, class APPLY> int ChangeStates(ACCEPTS accepts, APPLY apply);
    void AlignSelection(bool bLeft);
    void SpreadSelection(bool bHorizontal);
    void RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind);
    void SetAllFolded(bool bFolded, bool bSelectedOnly);
    bool LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point);
    void PasteLinks(CSmpEffect& effect, const SPlugin& copy, const std::vector<CSmpEffect*>& pasted);
};
