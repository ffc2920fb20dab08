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
#include "GraphView.h"
#include "ViewEditStates.h"
#include "ViewStatusLine.h"

class CDeviceManager;
class CEffPrjFile;
class IRackShell;

class CSoftPluginView : public CGraphView, public IAsioNotify
{
public:
    enum
    {
        ID_VIEW = 43470,
        ID_NOTES_CHANGED = 43476,          // from the editor's note layer: refresh the main window
        ID_OBJECTS_MOVED = 60000,
        ID_VIEW_UNDO = 60001,
        ID_VIEW_REDO = 60002,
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
    int IsOpening() const { return m_bOpening; }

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
    void ShowAsioSettings() override;
    void StartEffect0() override;
    void StartEffect1() override;
    void StopEffectAndAsio() override;
    // With engine 0's processing stopped.
    void OnEditDisconnect() override;
    void OnUpdateEditDelete(CCmdUI* pCmdUI) override;
    void OnUpdateMaxAll(CCmdUI* pCmdUI) override;
    void OnUpdateMinAll(CCmdUI* pCmdUI) override;
    void OnUpdateAutoAlign(CCmdUI* pCmdUI) override;
    CString& GetViewType() override { return m_strViewType; }
    CString& GetViewClassName() override { return m_strClassName; }
    SonaferDealEntry* GetDealEntry() override { return m_pEngine; }
    void OnViewZoomIn() override;
    void OnViewZoomOut() override;
    void OnShowViewMid() override;
    void OnUpdateMmMouseArrow(CCmdUI* pCmdUI) override;
    void OnWholeAdjustPostion() override;
    void SetProjectTitle(CString strTitle) override;
    void UpdateToolBar(SRackToolBar* pToolBar, BOOL bKeepButtons) override;
    void UpdateStatus() override;
    void UpdateMenu(CMenu* pMenuBar) override;
    CPlugInList* GetPlugInList() override { return m_pPlugInList; }
    void SetProjectPath(CString strPath) override;
    int ResetASIO() override;
    // From the VST plug-in pane: a dropped or double-clicked plug-in goes to the editor.
    void DragAndPaintPlugIn(CString strPath, CString strName) override;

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
    CPlugInList* m_pPlugInList;
    CASIOChnnManager* m_pChnnManager;
    int m_bOpening;
    CString m_strViewType;
    CString m_strClassName;
    CUILabel* m_pAsioLabel;
    GUID m_PrevDriver;
    GUID m_CurDriver;
    CString m_strLinkedPath;   // the project path the channel links were last re-applied for

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnObjectsMoved();
    afx_msg void OnViewUndo();
    afx_msg void OnViewRedo();
    afx_msg LRESULT OnAskPathNotice(WPARAM, LPARAM);
    afx_msg LRESULT OnGetMicType(WPARAM, LPARAM);
    afx_msg LRESULT OnShowAsioIoDialog(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // Opens through the project object's load (the dialog or a path) with the view's follow-ups.
    template <class LOAD> BOOL OpenWith(LOAD load);
    bool IsMix6WindowShowing();
    void AfterLoad();
    // The project object takes the graph and notes as they are now as its saved state.
    void TakeSavedState();
    void ReapplyChannelLinks();
    // The links to the ASIO nodes moved to the driver's channels, under the level bars' lock.
    bool ChangeChannelLinks();
    void RefreshAsioLabel();
    void ShowRefusal(int nText);
    void StoreMicType(int nType);
    bool IsCardConnected() const;
    CViewStatusLine::SFigures Figures() const;
    CViewEditStates::SViewStates ViewStates();

    SonaferDealEntry* m_pEngine;
    CDeviceManager* m_pDeviceManager;
};
