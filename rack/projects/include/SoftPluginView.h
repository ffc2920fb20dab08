#pragma once
// The VST effect view: the child window of the rack's main window that shows the software-effect
// graph of engine 0 (the VST engine) around the software editor facade CCalvex, with the VST
// project. It is engine 0's ASIO notification object: it admits only the card's own driver
// (language text 529 with a card, 528 without, nothing while a project opens), keeps the ASIO
// channel links of the driver in use in step with the project without changing whether the
// project counts as modified, pauses and resumes the editor's level bars with effect processing,
// and stops engine 0's processing around the undo, redo and disconnect steps that need it.
//
// Ownership: the main window creates the view after the KX view and deletes it with its window;
// the view owns the project object, the scroll helper and the undo history; engine 0 (with its
// plug-in list and channel-link manager), the device manager, the shell and the labels are
// borrowed and outlive the view. Engine 0 calls IAsioNotify synchronously inside the operations
// the UI thread asks of it, so everything here runs on the UI thread; the only other thread is
// the editor's level-bar drawer, which the view pauses (7) and resumes (6) and ends before its
// window goes.
#include <Calvex.h>
#include <IAsioNotify.h>
#include <Lumarel.h>
#include "ViewEx.h"
#include "ViewStatusLine.h"

class CDeviceManager;
class CEffPrjFile;
class CScrollHelper;
class IRackShell;

class CSoftPluginView : public CViewEx, public IAsioNotify
{
public:
    enum
    {
        ID_VIEW = 43470,
        ID_NOTES_CHANGED = 43476,          // from the editor's note layer: refresh the main window
        ID_OBJECTS_MOVED = 60000,
        ID_VIEW_UNDO = 60001,
        ID_VIEW_REDO = 60002,
        CURSOR_HAND = 393,
        CURSOR_GRAB = 401,
        MIX6_UNIQUE_ID = 0x4D495836,        // 'MIX6'
        ASIO_INPUT_ID = 20000,
        ASIO_OUTPUT_ID = 20001,
        DRIVER_LABEL_BYTES = 36,
    };
    // Messages the view answers.
    enum
    {
        WM_ASK_PATH_NOTICE = WM_USER + 3,  // 1027
    };

    // pEngine: engine 0, whose plug-in list the view empties and whose channel-link manager it
    // initialises with the program's "data\AsioChnnMark.dat"; pDeviceManager may be null (then
    // every driver is admitted).
    CSoftPluginView(SonaferDealEntry* pEngine, IRackShell* pShell, CDeviceManager* pDeviceManager);
    ~CSoftPluginView() override;

    // The main window's ASIO driver label, refreshed at every driver load and unload; may be null.
    void SetAsioLabel(CUILabel* pLabel) { m_pAsioLabel = pLabel; }
    // Fits the scroll range to the graph (after an open, a whole-view undo, moves).
    void FitScrollRange();
    CEffPrjFile* GetPrjFile() const { return m_pPrjFile; }
    int IsOpening() const { return m_bOpening; }

    // CViewEx
    void Paint(CDC* pDC) override;
    void NewProject() override;
    BOOL OpenProjectFile(CString strPath) override;
    BOOL OpenProject() override;
    void SaveProject() override;
    void SaveProjectAs() override;
    void CloseProject() override;
    void OnEditCopy() override;
    void OnEditPaste() override;
    void OnEditUndo() override;
    int OnUpdateEditUndo(CCmdUI* pCmdUI) override;
    void OnEditRedo() override;
    int OnUpdateEditRedo(CCmdUI* pCmdUI) override;
    void OnEditMove() override;
    void OnUpdateEditMove(CCmdUI* pCmdUI) override;
    void OnEditSelectAll() override;
    void OnEditCancelSelect() override;
    void OnEditDelete() override;
    void ShowAsioSettings() override;
    void StartEffect0() override;
    void StartEffect1() override;
    void StopEffectAndAsio() override;
    void OnMinAll() override;
    void OnMaxAll() override;
    void OnEditSideRoad() override;
    void OnEditNoSideRoad() override;
    void OnEditDisconnect() override;
    void OnEditReconnect() override;
    void OnEditMute() override;
    void OnEditRespeak() override;
    void OnMinSelectVst() override;
    void OnMaxSelectVst() override;
    void OnUpdateEditSideRoad(CCmdUI* pCmdUI) override;
    void OnUpdateEditNoSideRoad(CCmdUI* pCmdUI) override;
    void OnUpdateEditDisconnect(CCmdUI* pCmdUI) override;
    void OnUpdateEditReconnect(CCmdUI* pCmdUI) override;
    void OnUpdateEditMute(CCmdUI* pCmdUI) override;
    void OnUpdateEditRespeak(CCmdUI* pCmdUI) override;
    void OnUpdateEditCancelSelect(CCmdUI* pCmdUI) override;
    void OnUpdateEditDelete(CCmdUI* pCmdUI) override;
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI) override;
    void OnUpdateMaxAll(CCmdUI* pCmdUI) override;
    void OnUpdateMinAll(CCmdUI* pCmdUI) override;
    void OnUpdateEditMinSelect(CCmdUI* pCmdUI) override;
    void OnUpdateEditMaxSelect(CCmdUI* pCmdUI) override;
    void OnPluginOnLeft() override;
    void OnPluginOnTop() override;
    void OnUpdatePluginOnLeft(CCmdUI* pCmdUI) override;
    void OnUpdatePluginOnTop(CCmdUI* pCmdUI) override;
    void SwitchPlugInShowState() override;
    void OnDrawBkGrid() override;
    void OnUpdateDrawBkGrid(CCmdUI* pCmdUI) override;
    void OnAutoAlign() override;
    void OnUpdateAutoAlign(CCmdUI* pCmdUI) override;
    void OnPluginLevelEq() override;
    void OnPluginVerEq() override;
    void OnUpdatePluginLevelEq(CCmdUI* pCmdUI) override;
    void OnUpdatePluginVerEq(CCmdUI* pCmdUI) override;
    CString& GetViewType() override { return m_strViewType; }
    CString& GetViewClassName() override { return m_strClassName; }
    SonaferDealEntry* GetDealEntry() override { return m_pEngine; }
    void OnMenuSnapShots() override;
    void OnUpdateMenuSnapShots(CCmdUI* pCmdUI) override;
    void OnViewZoomIn() override;
    void OnViewZoomOut() override;
    void OnViewNormal() override;
    void OnShowAllObj() override;
    void OnShowViewMid() override;
    void OnMmMouseHand() override;
    int OnUpdateMmMouseHand(CCmdUI* pCmdUI) override;
    void CancelHandTool() override;
    void OnMmMouseArrow() override;
    void OnUpdateMmMouseArrow(CCmdUI* pCmdUI) override;
    void OnWholeAdjustPostion() override;
    void SetProjectTitle(CString strTitle) override;
    void ToggleEditLock() override;
    void OnUpdateEditLock(CCmdUI* pCmdUI) override;
    void UpdateToolBar(SRackToolBar* pToolBar, BOOL bKeepButtons) override;
    void UpdateStatus() override;
    void UpdateMenu(CMenu* pMenuBar) override;
    CPlugInList* GetPlugInList() override { return m_pPlugInList; }
    int IsProjectModified() override;
    void SetProjectPath(CString strPath) override;
    CString GetProjectPath() override;
    void GetLPDrawTextList(CTextObjList** ppList) override;
    CDrawTextObject* GetTextNote() override;
    void ClearAllTextList() override;
    int ResetASIO() override;
    int ShowPluginDlg(CSmpEffect* pEffect) override;
    int GetEditLock() override { return m_bEditLock; }
    // From the VST plug-in pane: a dropped or double-clicked plug-in goes to the editor.
    void DragAndPaintPlugIn(CString strPath, CString strName) override;
    int LoadPlugin(CString strPath, CString strName) override;
    void SetEditLock(int bLock) override { m_bEditLock = bLock; }

    // IAsioNotify, in engine 0's order: admission (1), after a load (2), after an unload (3),
    // streaming started (4) and stopping (5), processing started (6) and stopping (7), and the
    // canvas origin for the ASIO nodes (8).
    int OnDriverLoading(const char* pszDriverName, int nBufferSize) override;
    int OnDriverLoaded() override;
    int OnDriverUnloaded() override;
    int OnAsioStarted() override { return 1; }
    int OnAsioStopping() override { return 1; }
    int OnEffectStarted() override;
    int OnEffectStopping() override;
    void GetViewOrigin(int* pX, int* pY) override;

    CCalvex m_Calvex;
    CEffPrjFile* m_pPrjFile;
    CPlugInList* m_pPlugInList;
    CASIOChnnManager* m_pChnnManager;
    CTransform m_Transform;
    int* m_pMultiLineSetting;
    int m_bEditLock;
    int m_bOpening;
    CString m_strViewType;
    CString m_strClassName;
    CScrollHelper* m_pScrollHelper;
    HCURSOR m_hHandCursor;
    HCURSOR m_hGrabCursor;
    BITMAPINFOHEADER m_BitmapHeader;
    CUILinearGradient m_Gradient;
    CUILabel* m_pAsioLabel;
    GUID m_PrevDriver;
    GUID m_CurDriver;
    CString m_strLinkedPath;   // the project path the channel links were last re-applied for

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnClose();
    afx_msg void OnObjectsMoved();
    afx_msg void OnViewUndo();
    afx_msg void OnViewRedo();
    afx_msg LRESULT OnAskPathNotice(WPARAM, LPARAM);
    afx_msg LRESULT OnGetMicType(WPARAM, LPARAM);
    afx_msg LRESULT OnShowAsioIoDialog(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CPoint ToCanvas(CPoint point) const { return m_Transform.LogToPhy(point); }
    HWND MainHwnd() const;
    void NotifyMain();
    // Opens through the project object's load (the dialog or a path) with the view's follow-ups.
    template <class LOAD> BOOL OpenWith(LOAD load);
    bool IsMix6WindowShowing();
    void AfterLoad();
    // The project object takes the graph and notes as they are now as its saved state.
    void TakeSavedState();
    void ReapplyChannelLinks();
    void RefreshAsioLabel();
    void ShowRefusal(int nText);
    void StoreMicType(int nType);
    bool IsCardConnected() const;
    CViewStatusLine::SFigures Figures() const;

    SonaferDealEntry* m_pEngine;
    IRackShell* m_pShell;
    CDeviceManager* m_pDeviceManager;
};
