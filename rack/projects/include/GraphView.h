#pragma once
// What the two effect views share around their editor facade (CBrennet in the KX view, CCalvex in
// the VST view): the canvas transform, the scroll helper and its fitting, the hand cursors, the
// double-buffered paint, the edit lock, and the canvas input, which goes to the facade in canvas
// units and, while the edit lock is set, not at all (the keys too, unless the view lets them
// through). The commands that only forward to the facade are here too; each view adds its own
// graph's rules.
//
// Ownership: the derived view owns the facade (a member constructed after this part, which only
// keeps a reference until the window exists), the project object and the undo history, and
// deletes them; the scroll helper is this part's, made with the window. The shell is borrowed.
// UI thread only.
#include <GraphFacade.h>
#include <Lumarel.h>
#include "ViewEx.h"

class CEffPrjFile;
class CScrollHelper;
class IRackShell;

class CGraphView : public CViewEx
{
public:
    enum
    {
        CURSOR_HAND = 393,
        CURSOR_GRAB = 401,
    };

    CGraphView(CGraphFacade& facade, IRackShell* pShell);
    ~CGraphView() override;

    // Fits the scroll range to the graph (after an open, a whole-view undo, moves).
    void FitScrollRange();
    CEffPrjFile* GetPrjFile() const { return m_pPrjFile; }

    // CViewEx: what both views do alike.
    void OnEditCopy() override;
    void OnEditMove() override;
    void OnEditPaste() override;
    void OnEditDelete() override;
    void OnEditSideRoad() override;
    void OnEditNoSideRoad() override;
    void OnEditDisconnect() override;
    void OnEditReconnect() override;
    void OnEditMute() override;
    void OnEditRespeak() override;
    int LoadPlugin(CString strPath, CString strName) override;
    int ShowPluginDlg(CSmpEffect* pEffect) override;
    int OnUpdateEditUndo(CCmdUI* pCmdUI) override;
    int OnUpdateEditRedo(CCmdUI* pCmdUI) override;
    void OnEditSelectAll() override;
    void OnEditCancelSelect() override;
    void OnMinAll() override;
    void OnMaxAll() override;
    void OnMinSelectVst() override;
    void OnMaxSelectVst() override;
    void OnUpdateEditSideRoad(CCmdUI* pCmdUI) override;
    void OnUpdateEditNoSideRoad(CCmdUI* pCmdUI) override;
    void OnUpdateEditDisconnect(CCmdUI* pCmdUI) override;
    void OnUpdateEditReconnect(CCmdUI* pCmdUI) override;
    void OnUpdateEditMute(CCmdUI* pCmdUI) override;
    void OnUpdateEditRespeak(CCmdUI* pCmdUI) override;
    void OnUpdateEditCancelSelect(CCmdUI* pCmdUI) override;
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI) override;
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
    void OnPluginLevelEq() override;
    void OnPluginVerEq() override;
    void OnUpdatePluginLevelEq(CCmdUI* pCmdUI) override;
    void OnUpdatePluginVerEq(CCmdUI* pCmdUI) override;
    void OnMenuSnapShots() override;
    void OnUpdateMenuSnapShots(CCmdUI* pCmdUI) override;
    void OnViewNormal() override;
    void OnShowAllObj() override;
    void OnMmMouseHand() override;
    int OnUpdateMmMouseHand(CCmdUI* pCmdUI) override;
    void CancelHandTool() override;
    void OnMmMouseArrow() override;
    void ToggleEditLock() override;
    void OnUpdateEditLock(CCmdUI* pCmdUI) override;
    int IsProjectModified() override;
    // The view's own close asks to save; a cancel there keeps the project.
    BOOL AskSaveAndClose() override;
    void CloseGoesOn() override;
    BOOL AskSaveForSessionEnd() override;
    CString GetProjectPath() override;
    void GetLPDrawTextList(CTextObjList** ppList) override;
    CDrawTextObject* GetTextNote() override;
    void ClearAllTextList() override;
    int GetEditLock() override { return m_bEditLock; }
    void SetEditLock(int bLock) override { m_bEditLock = bLock; }

    CEffPrjFile* m_pPrjFile;
    CTransform m_Transform;
    int* m_pMultiLineSetting;
    int m_bEditLock;
    CScrollHelper* m_pScrollHelper;
    HCURSOR m_hHandCursor;
    HCURSOR m_hGrabCursor;
    BITMAPINFOHEADER m_BitmapHeader;
    CUILinearGradient m_Gradient;

protected:
    // From the derived view's WM_CREATE: both scroll bars, the scroll helper on this window and
    // the hand cursors of the program's resources.
    void CreateCanvasParts();
    // The double-buffered paint over the main window's background, the canvas by Paint.
    void PaintBackdrop();
    CPoint ToCanvas(CPoint point) const { return m_Transform.LogToPhy(point); }
    HWND MainHwnd() const;
    // Message 1026: the main window refreshes its undo and toolbar state.
    void NotifyMain();
    // Both views write into the frame's one status line: only the view shown may.
    bool IsAnotherViewShown() const;
    // The editor's context-menu commands obey the lock as the main menu's do: false for one that
    // edits while the lock is set.
    bool PassesEditLock(UINT nID) const { return !m_bEditLock || !m_Facade.IsEditCommand(nID); }
    // Whether the keys (arrow-key moves of the selected boxes, paging the canvas) still reach the
    // editor while the edit lock is set.
    virtual bool KeysPassTheLock() const { return false; }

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
    DECLARE_MESSAGE_MAP()

    CGraphFacade& m_Facade;
    IRackShell* m_pShell;
};
