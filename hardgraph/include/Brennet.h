#pragma once
// Front door of the hardware-effect graph editor library and its facade, CBrennet, through which
// the rack's KX view drives the hardware graph: it owns the canvas and the object list (link and
// box layers), makes the pending objects of a drag-in and of a link being drawn, installs the edit
// state of a press on a box, paints the canvas with the DSP resource line, runs the commands and
// context menus (states, delete, copy and paste, alignment and layout, renaming, notes), and
// relinks the library's one DSP context (g_DspManager) after every change and when the plug-in
// host reports a parameter.
//
// Ownership: the view owns the facade; the facade owns the canvas, the object list, the overlay
// and the clipboard; the engine, its graph, the transform, the scroll helper, the undo history and
// the device manager are borrowed. UI thread only; the two host callbacks are process-wide and
// hand a report from another thread to the UI thread.
#include <TesselLib.h>
#include <Sonafer.h>
#include <vector>
#include "BrennetExport.h"
#include "DspManager.h"
#include "LineUtils.h"
#include "HardMessageBox.h"
#include "ResCountOverlay.h"
#include "PluginState.h"
#include "DrawHardPlugIn.h"
#include "DrawHardLinkLine.h"
#include "DrawHardObjList.h"
#include "DealHardPlugInGraph.h"

class CDeviceManager;
class CMenu;
class CCmdUI;

// Commands of the hardware graph (WM_COMMAND ids of the menus, the view and the rack).
enum
{
    ID_BRENNET_COPY = 2038,
    ID_BRENNET_PASTE = 2039,
    ID_BRENNET_DELETE = 32781,
    ID_BRENNET_NO_SIDE_ROAD = 32803,
    ID_BRENNET_MUTE = 32804,
    ID_BRENNET_SELECT_ALL = 32807,
    ID_BRENNET_DISCONNECT = 32808,
    ID_BRENNET_SIDE_ROAD = 32809,
    ID_BRENNET_RECONNECT = 32810,
    ID_BRENNET_RESPEAK = 32811,
    ID_BRENNET_MIN_SELECT = 32812,
    ID_BRENNET_MAX_SELECT = 32813,
    ID_BRENNET_RENAME = 32814,
    ID_BRENNET_EDIT_NOTE = 32815,
    ID_BRENNET_DELETE_NOTE = 32816,
    ID_BRENNET_EDITOR_WINDOW = 32817,
    ID_BRENNET_DISCONNECT_DEVICE = 43004,
    ID_BRENNET_UNDO = 43005,
    ID_BRENNET_REDO = 43006,
    ID_VIEW_UNDO = 60001,
    ID_VIEW_REDO = 60002,
    ID_PLUGIN_WINDOW_REFRESH = 43215,
};

class BRENNET_API CBrennet
{
public:
    enum { COPY_ID_LIMIT = 300, GRID_PIXELS = 110, GRID_COLUMNS = 6, NAME_CHARS = 30 };

    // Opens the plug-in window of an effect (owner window, undo history); set by whoever
    // provides the plug-in windows.
    typedef int (*PFN_OPEN_WINDOW)(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);
    static PFN_OPEN_WINDOW s_pfnOpenWindow;
    // Shows a context menu at a screen point and answers the command chosen (0 for none); the
    // menu's own tracking unless a host puts another in place (a test reads the menu instead).
    typedef UINT (*PFN_TRACK_MENU)(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    static PFN_TRACK_MENU s_pfnTrackMenu;

    CBrennet();
    ~CBrennet();
    CBrennet(const CBrennet&) = delete;
    CBrennet& operator=(const CBrennet&) = delete;

    void Init(SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList, CTransform* pTransform, CWnd* pView,
              int* pMultiLineSetting, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper, CDeviceManager* pDeviceManager);
    void Paint(HDC hDC);
    void PaintMulti(HDC) {}
    void PaintSingle(HDC) {}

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
    // Where a pin of an unfolded box of the standard width at boxPos is linked: its left edge
    // for an input, its right edge for an output.
    CPoint GetSelChannelPoint(int bOutputSide, int nPin, CPoint boxPos);
    void DrawLinkLine();

    // Placing effects.
    void DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName);
    int LoadPlugin(CString strPath, CString strName);
    int ShowPluginDlg(CSmpEffect* pEffect);
    void ClosePlugInDlg();
    void SwitchPlugInShowState();
    void RefreshPluginView(CSmpEffect* pEffect);

    // Tools, zoom and grid.
    void OnEditMove();
    void OnUpdateEditMove(CCmdUI* pCmdUI);
    void OnMmMouseHand();
    void CancelHandTool();
    int OnUpdateMmMouseHand(CCmdUI* pCmdUI);
    void OnMmMouseArrow();
    void OnUpdateMmMouseArrow(CCmdUI* pCmdUI);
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
    int OnUpdateAutoAlign(CCmdUI*) { return 0; }
    // Lays the whole graph out along its links; one undo step when anything moved.
    void OnWholeAdjustPostion();
    void OnMinAll();
    void OnMaxAll();
    void OnMinSelectVst();
    void OnMaxSelectVst();
    void OnUpdateMaxAll(CCmdUI* pCmdUI);
    void OnUpdateMinAll(CCmdUI* pCmdUI);
    void GetLPDrawTextList(CDrawTextObject** ppList);
    void ClearAllTextList();
    int IsDrawNewText();

    // Commands and menus.
    void OnCommand(UINT wParam, long lParam);
    void ShowPopupMenu(CPoint windowPoint);
    // The context menu for a window point, built but not shown.
    void BuildPopupMenu(CPoint windowPoint, CMenu& menu);
    void SetPopupMenu(CMenu& menu, PluginState* pState);
    void SetLinePopupMenu(CMenu& menu);
    void SetViewPopupMenu(CMenu& menu);
    // The menu of a right click on a text note: edit and delete.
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
    int SetDisConnectState(int bDisconnect);
    int SetSideRoadState(int bBypass);
    int SetMuteState(int bMute);
    void DeleteSelectListSChannel();
    void DeleteLinkSChannel(CSmpEffect& effect, int nID);
    void OnEditCopy();
    void OnEditPaste();
    void OnPluginOnLeft();
    void OnPluginOnTop();
    void OnPluginLevelEq();
    void OnPluginVerEq();
    // Asks for a new display name of the selected effect in the input box (owned by the view);
    // a changed name is one undo step and the undo stack's window hears of it.
    void OnEditReName();
    void ModifyVstName();
    // The undo step of a disconnect (1) or an allow-connection (0) that a caller made itself on
    // the selected effects' flags, recorded as the disconnect command records its own: for a
    // disconnect first the links of those effects (so call it before the links are removed),
    // then each selected effect whose disconnect flag now is the one given, from the other
    // value. Records only: relinking is the caller's.
    void DealPlugStateUnRedoData(int bDisconnect);
    void OnMenuSnapShots() {}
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

    // Host callbacks and relinking.
    static int OnSetParamNotify(CSmpEffect* pEffect, int nIndex, float fValue);
    static int OnGetRealRegValue(CSmpEffect* pEffect, int nKind, int nRegister);
    void UpdateEx(bool bFull, bool bSecond);
    void UpdateBuildLink();
    void OnEditUndo(int bFull);
    void OnEditRedo(int bFull);
    void OnResetLinker();
    DspContext* GetDspData();

    CDrawHardObjList* m_pObjList;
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
    CDeviceManager* m_pDeviceManager;
    CResCountOverlay m_Overlay;
    CPoint m_ptRButton;
    PluginState m_State;
    CSPluginList m_CopyList;
    int m_CopyIdMap[COPY_ID_LIMIT];
    CUnRedo* m_pUnRedo;

private:
    CSelObjList& Selection() const { return *m_pObjList->m_pSelObjList; }
    CSmpEffect* SelectedEffect(int nIndex) const;
    void DeletePending();
    void InitPending(CDrawObject* pObject, OpOBJ_TYPE state);
    void Refresh();
    void NotifyUndoState();
    void TrackMenu(CMenu& menu, CPoint windowPoint);
    void AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey = false);
    void AppendBoxEntries(CMenu& menu, CSmpEffect* pEffect, int nPlugins);
    void RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op);
    std::vector<CSmpEffect*> SelectedEffects() const;
    std::vector<CSmpEffect*> AllEffects() const;
    CSmpEffect* EffectToRename() const;
    template <class ACCEPTS, class APPLY> int ChangeStates(ACCEPTS accepts, APPLY apply);
    void AlignSelection(bool bLeft);
    void SpreadSelection(bool bHorizontal);
    // Positions noted before a rearrangement; those that changed go in as one undo step.
    struct SNotedPositions
    {
        std::vector<CPoint> oldPos;
        std::vector<int> ids;
    };
    static SNotedPositions NotePositions(const std::vector<CSmpEffect*>& effects);
    bool AnyMoved(const SNotedPositions& noted) const;
    void RecordPositions(const SNotedPositions& noted, int nKind);
    void SetAllFolded(bool bFolded, bool bSelectedOnly);
    // The links of the selected effects (of those listed, when a list is given) and the selected
    // links leave the channel lists and the selection.
    void RemoveSelectedLinks(const std::vector<int>* pOnly);
    bool LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point);
};
