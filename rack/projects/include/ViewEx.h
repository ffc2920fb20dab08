#pragma once
// The base window of the two effect views (the KX view and the VST view) and the interface
// through which the main window, the library panes, the plug-in manager and the project object
// drive the current view without knowing its kind. Every operation has a default body, so a view
// overrides only what applies to it; CancelHandTool alone must be given by each view.
//
// Ownership: the derived view creates, enables and deletes the undo manager (m_pUnRedo); the
// status control is the main window's, borrowed. UI thread only.
#include <QxMfc.h>

class CCmdUI;
class CDC;
class CDrawTextObject;
class CMenu;
class CPlugInList;
class CSmpEffect;
class CTextObjList;
class CUILabel;
class CUnRedo;
class SonaferDealEntry;
struct SRackToolBar;

class CViewEx : public CWnd
{
public:
    CViewEx();
    ~CViewEx() override;

    // Keeps the rectangle and creates a child window without a class name or text of its own.
    virtual BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual void Paint(CDC* pDC);

    // Project commands.
    virtual void NewProject();
    virtual BOOL OpenProjectFile(CString strPath);
    virtual BOOL OpenProject();
    virtual void SaveProject();
    virtual void SaveProjectAs();
    virtual void CloseProject();
    // The program closes: the view asks whether to save its project and closes its effect
    // windows unless the user cancelled; FALSE when cancelled. A Yes saves the project where it
    // is, since the other view's question may still keep the program running.
    virtual BOOL AskSaveAndClose();
    // Every view's question let the close go on: a project saved at its question is done with.
    virtual void CloseGoesOn();
    // The Windows session may end: the view asks whether to save its project, and a Yes saves it
    // where it is; nothing closes, since the session can still go on. FALSE when cancelled.
    virtual BOOL AskSaveForSessionEnd();
    // What the close shuts once its question is answered (the KX view's effect windows, the VST
    // view's level-bar thread); the session's end shuts the same.
    virtual void CloseForExit();

    // Edit commands and their enable tests (update operations accept a null object).
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditUndo();
    virtual int OnUpdateEditUndo(CCmdUI* pCmdUI);
    virtual void OnEditRedo();
    virtual int OnUpdateEditRedo(CCmdUI* pCmdUI);
    virtual void OnEditMove();
    virtual void OnUpdateEditMove(CCmdUI* pCmdUI);
    virtual void OnEditSelectAll();
    virtual void OnEditCancelSelect();
    virtual void OnEditDelete();

    // Engine controls of the VST side.
    virtual void ShowAsioSettings();
    virtual void StartEffect0();
    virtual void StartEffect1();
    virtual void StopEffectAndAsio();

    // Box states.
    virtual void OnMinAll();
    virtual void OnMaxAll();
    virtual void OnEditSideRoad();
    virtual void OnEditNoSideRoad();
    virtual void OnEditDisconnect();
    virtual void OnEditReconnect();
    virtual void OnEditMute();
    virtual void OnEditRespeak();
    virtual void OnMinSelectVst();
    virtual void OnMaxSelectVst();
    virtual void OnUpdateEditSideRoad(CCmdUI* pCmdUI);
    virtual void OnUpdateEditNoSideRoad(CCmdUI* pCmdUI);
    virtual void OnUpdateEditDisconnect(CCmdUI* pCmdUI);
    virtual void OnUpdateEditReconnect(CCmdUI* pCmdUI);
    virtual void OnUpdateEditMute(CCmdUI* pCmdUI);
    virtual void OnUpdateEditRespeak(CCmdUI* pCmdUI);
    virtual void OnUpdateEditCancelSelect(CCmdUI* pCmdUI);
    virtual void OnUpdateEditDelete(CCmdUI* pCmdUI);
    virtual void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    virtual void OnUpdateMaxAll(CCmdUI* pCmdUI);
    virtual void OnUpdateMinAll(CCmdUI* pCmdUI);
    virtual void OnUpdateEditMinSelect(CCmdUI* pCmdUI);
    virtual void OnUpdateEditMaxSelect(CCmdUI* pCmdUI);

    // Alignment, grid and view.
    virtual void OnPluginOnLeft();
    virtual void OnPluginOnTop();
    virtual void OnUpdatePluginOnLeft(CCmdUI* pCmdUI);
    virtual void OnUpdatePluginOnTop(CCmdUI* pCmdUI);
    virtual void SwitchPlugInShowState();
    virtual void OnDrawBkGrid();
    virtual void OnUpdateDrawBkGrid(CCmdUI* pCmdUI);
    virtual void OnAutoAlign();
    virtual void OnUpdateAutoAlign(CCmdUI* pCmdUI);
    virtual void OnPluginLevelEq();
    virtual void OnPluginVerEq();
    virtual void OnUpdatePluginLevelEq(CCmdUI* pCmdUI);
    virtual void OnUpdatePluginVerEq(CCmdUI* pCmdUI);
    virtual CString& GetViewType();
    virtual CString& GetViewClassName();
    virtual SonaferDealEntry* GetDealEntry();
    virtual void OnMenuSnapShots();
    virtual void OnUpdateMenuSnapShots(CCmdUI* pCmdUI);
    virtual void OnViewZoomIn();
    virtual void OnViewZoomOut();
    virtual void OnViewNormal();
    virtual void OnShowAllObj();
    virtual void OnShowViewMid();
    virtual void OnMmMouseHand();
    virtual int OnUpdateMmMouseHand(CCmdUI* pCmdUI);
    virtual void CancelHandTool() = 0;
    virtual void OnMmMouseArrow();
    virtual void OnUpdateMmMouseArrow(CCmdUI* pCmdUI);

    // Device, project title, lock, toolbar, status and menu.
    virtual void ShowDeviceManageDlg();
    virtual void OnWholeAdjustPostion();
    virtual void SaveEffectToDevice();
    virtual void SetProjectTitle(CString strTitle);
    virtual void OnResetLinker();
    virtual void ToggleEditLock();
    virtual void OnUpdateEditLock(CCmdUI* pCmdUI);
    virtual void UpdateToolBar(SRackToolBar* pToolBar, BOOL bKeepButtons);
    virtual void SetStatusBar(CUILabel* pStatus);
    virtual void UpdateStatus();
    virtual void UpdateMenu(CMenu* pMenuBar);

    // The graph, the project and the notes.
    virtual CPlugInList* GetPlugInList();
    virtual int IsProjectModified();
    virtual void SetProjectPath(CString strPath);
    virtual CString GetProjectPath();
    virtual void GetLPDrawTextList(CTextObjList** ppList);
    // The note layer the text command writes to; null for a view without notes.
    virtual CDrawTextObject* GetTextNote();
    virtual void ClearAllTextList();
    virtual void UpdateEx(bool bFull, bool bSecond);
    virtual int ResetASIO();
    virtual int ShowPluginDlg(CSmpEffect* pEffect);

    // The edit lock as the project files keep it: set by a project read, saved with the project.
    virtual int GetEditLock();
    virtual void SetEditLock(int bLock);

    // A plug-in pane hands a plug-in file to the view's editor: to be placed where the user drops
    // it (the drag from the pane) or at the editor's next free place (a double click).
    virtual void DragAndPaintPlugIn(CString strPath, CString strName);
    virtual int LoadPlugin(CString strPath, CString strName);

    CUnRedo* m_pUnRedo;
    RECT m_rcCreate;
    CString m_strName;
    CUILabel* m_pStatus;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
