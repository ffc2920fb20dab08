#pragma once
// The KX effect view: the child window of the rack's main window that shows the hardware-effect
// graph of engine 1 (the KX engine) around the hardware editor facade CBrennet, with the KX
// project. It is the device library's view window: the card's transfers, connections and
// removals reach it as message 1034 and WM_DEVICECHANGE, and it shows the main window's progress
// bar and holds the edit lock while the card takes a program. It is also engine 1's load notice
// object: a loaded microphone effect is named and set after the card's microphone type.
//
// Ownership: the main window creates the view before the VST view and deletes it with its
// window; the view owns the project object, the scroll helper and the undo history; engine 1
// (with its plug-in list), engine 0, the device manager and the shell are borrowed and outlive
// the view. Everything here runs on the UI thread: the sending thread reaches the view only with
// message 1034, sent (codes 0, 1, 2, 3, 5) or posted (8), so nothing here ever waits for it.
#include <Brennet.h>
#include <IVSTHostNotify.h>
#include <Lumarel.h>
#include "GraphView.h"
#include "ViewEditStates.h"
#include "ViewStatusLine.h"

class CDeviceManager;
class CEffPrjFile;
class CRealTimeSender;
class IRackShell;

class CHardPluginView : public CGraphView, public IVSTHostNotify
{
public:
    enum
    {
        ID_VIEW = 43469,
        ID_DEVICE_LABEL = 43002,           // refresh the main window's device label
        ID_DEVICE_LABEL_TOO = 43004,
        ID_MIC_RENAMED = 43475,            // refresh the main window's undo and toolbar state
        ID_OBJECTS_MOVED = 60000,
        ID_VIEW_UNDO = 60001,
        ID_VIEW_REDO = 60002,
        DO8_UNIQUE_ID = 312,
        DO8_SMALL_UNIQUE_ID = 311,
        MIC_UNIQUE_ID = 8012,
        MIC_OLD_UNIQUE_ID = 275,
        ID_TIMER_ARRIVAL = 1,
        ID_TIMER_REMOVAL = 2,              // compact build: the card is looked for again
        ID_TIMER_HELD_NOTICES = 3,         // looks whether a firmware image is through
        ARRIVAL_WAIT_MS = 2000,            // also the compact build's wait after a removal
        HELD_NOTICE_POLL_MS = 200,
        PROGRESS_RANGE = 100,
    };
    // Message 1034's codes that the view acts on beyond the device library's own.
    enum
    {
        CODE_LINKS_CUT = 10,
    };

    // pKxEngine: engine 1, whose plug-in list the view empties and whose DSP budget becomes the
    // editor's DspContext; pVstEngine: engine 0, lent to the device manager; pDeviceManager may be
    // null (no card, no transfers).
    CHardPluginView(SonaferDealEntry* pKxEngine, SonaferDealEntry* pVstEngine, IRackShell* pShell,
                    CDeviceManager* pDeviceManager);
    ~CHardPluginView() override;

    // The view holds the main window's progress bar (between codes 0 and 1).
    bool HoldsProgress() const { return m_bHoldsProgress; }
    // A card arrived while none was connected: it is connected when the arrival timer fires.
    bool IsArrivalPending() const { return !m_strArrivedPath.IsEmpty(); }

    // CViewEx
    void Paint(CDC* pDC) override;
    void NewProject() override;
    BOOL OpenProjectFile(CString strPath) override;
    BOOL OpenProject() override;
    void SaveProject() override;
    void SaveProjectAs() override;
    void CloseProject() override;
    void CloseForExit() override;
    void OnEditUndo() override;
    void OnEditRedo() override;
    void OnUpdateEditMove(CCmdUI* pCmdUI) override;
    void OnUpdateEditDelete(CCmdUI* pCmdUI) override;
    void OnUpdateMaxAll(CCmdUI* pCmdUI) override;
    void OnUpdateMinAll(CCmdUI* pCmdUI) override;
    void OnAutoAlign() override;
    void OnUpdateAutoAlign(CCmdUI* pCmdUI) override;
    CString& GetViewType() override { return m_strViewType; }
    CString& GetViewClassName() override { return m_strClassName; }
    SonaferDealEntry* GetDealEntry() override { return m_pEngine; }
    void OnViewZoomIn() override;
    void OnViewZoomOut() override;
    void OnShowViewMid() override;
    void OnUpdateMmMouseArrow(CCmdUI* pCmdUI) override;
    void ShowDeviceManageDlg() override;
    void OnWholeAdjustPostion() override;
    void SaveEffectToDevice() override;
    void SetProjectTitle(CString strTitle) override;
    void OnResetLinker() override;
    void UpdateToolBar(SRackToolBar* pToolBar, BOOL bKeepButtons) override;
    void UpdateStatus() override;
    void UpdateMenu(CMenu* pMenuBar) override;
    CPlugInList* GetPlugInList() override { return m_pPlugInList; }
    void SetProjectPath(CString strPath) override;
    void UpdateEx(bool bFull, bool bSecond) override;
    // From the KX plug-in pane: a dropped or double-clicked plug-in goes to the editor.
    void DragAndPaintPlugIn(CString strPath, CString strName) override;

    // IVSTHostNotify: a loaded microphone effect (unique ID 8012 or 275) takes the name and the
    // type of the card's microphone; the whole part of its parameter 1 says which it has now.
    int OnEffectLoaded(CSmpEffect* pEffect) override;

    CBrennet m_Brennet;
    CPlugInList* m_pPlugInList;
    CString m_strViewType;
    CString m_strClassName;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A transfer's lock leaves the keys alone: they move boxes and page the canvas, which the
    // program on the card does not depend on (as arranging the boxes).
    bool KeysPassTheLock() const override { return true; }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnObjectsMoved();
    afx_msg void OnViewUndo();
    afx_msg void OnViewRedo();
    afx_msg LRESULT OnDeviceState(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
    DECLARE_MESSAGE_MAP()

private:
    // The graph, notes and history emptied (New without the send, as the view starts); false when
    // the project was kept.
    bool ClearProject();
    bool IsSending() const;
    bool IsCardConnected() const;
    // Opens through the project object's load (the dialog or a path) with the view's follow-ups;
    // bDialog picks the relink of a dialog open (the whole program sent) over that of a path.
    template <class LOAD> BOOL OpenWith(LOAD load, bool bDialog);
    CSmpEffect* Do8Effect() const;
    bool IsDo8WindowShowing() const;
    void ShowDo8Window();
    void AfterUndoStep(int nResult, bool bUndo);
    void ZoomScrollBars();
    CViewEditStates::SViewStates ViewStates();

    // Message 1034.
    void BeginProgress();
    void EndProgress();
    void SetProgress(LPARAM lPercent);
    void LockForTransfer(int bLock);
    // WM_DEVICECHANGE.
    void OnCardArrived(const CString& strPath);
    void OnCardRemoved(const CString& strPath);
    void OnCardNotice(UINT nEventType, const CString& strPath);
    // While a firmware image goes to the card, arrivals and removals wait here and are handled in
    // their order once it is through.
    void HoldNotice(UINT nEventType, const CString& strPath);
    void HandleHeldNotices();
    void EndArrivalWait();
    void ConnectArrivedCard();
    int ConnectDetectedCard(const CString& strPath);
    void ReconnectAfterRemoval();
    // The compact program's main dialog hears of the card going (lParam 2) and coming back (1).
    void TellCompactDialog(LPARAM lCard);

    CViewStatusLine::SFigures Figures() const;
    CString CardIdentification() const;

    SonaferDealEntry* m_pEngine;
    SonaferDealEntry* m_pVstEngine;
    CDeviceManager* m_pDeviceManager;
    bool m_bHoldsProgress;
    CString m_strArrivedPath;   // the card waiting for the arrival timer; empty: none
    CArray<UINT, UINT> m_heldEvents;  // notices held during a firmware image, with their paths
    CStringArray m_heldPaths;
};
