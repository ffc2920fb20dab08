#pragma once
// The real window behind every skinned window: a dialog made from an in-memory template with no
// controls, which hands its messages to a CUIManager, paints through it, drags and sizes its
// frameless window, and keeps its entry in the window map while it is open.
//
// Ownership: the dialog borrows its manager. ShowModalDlg keeps the dialog on its stack;
// ShowModelessDlg creates it with new and the owner deletes it with ReleaseModelessDlg (safe
// from inside the manager's post-NC-destroy event: nothing of the dialog is touched after it).
#include <QxMfc.h>
#include "LumarelExport.h"

class CUIManager;

class LUMAREL_API CUIDialogBase : public CDialog
{
public:
    explicit CUIDialogBase(CUIManager* pManager);
    ~CUIDialogBase() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CUIManager* GetUIManager() const { return m_pManager; }

    // The frame hit code of a screen point for a window rectangle: a 3-pixel band on the edges and
    // 6 x 6 corners; 0 inside.
    static UINT FrameHitTest(const RECT& rcWindow, POINT pt);
    // The system command a non-client press starts: SC_SIZE plus the edge for HTLEFT to
    // HTBOTTOMRIGHT, SC_MOVE plus HTCAPTION for the caption; 0 for any other hit code.
    static UINT SysCommandForHit(UINT nHitTest);

    // Window styles of the two kinds of run.
    static const DWORD kModalStyle = 0x86000800;
    static const DWORD kModelessStyle = 0x92080A08;
    static const DWORD kModelessExStyle = 0x40000;

#pragma pack(push, 2)
    struct Template
    {
        DLGTEMPLATE dlg;
        WORD menu;
        WORD windowClass;
        WORD title;
    };
#pragma pack(pop)

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

public:
    // Fills the template for a run of the kind and marks the dialog modeless or not.
    const DLGTEMPLATE* PrepareTemplate(DWORD dwStyle, DWORD dwExStyle, BOOL bModeless);

private:
    bool FailWithoutManager();

    CUIManager* m_pManager;
    Template m_template;
    RECT m_rcUpdate;
    BOOL m_bModeless;
};

// Runs the manager's window modally; *ppDialog points at the running dialog until it returns.
LUMAREL_API int ShowModalDlg(CUIManager* pManager, CWnd* pParent, CWnd** ppDialog);
// Creates the manager's window modelessly (new dialog object in *ppDialog); 1 on success.
LUMAREL_API int ShowModelessDlg(CUIManager* pManager, CWnd** ppDialog, CWnd* pParent, int nShowCmd);
// Deletes a modeless dialog object (and its window if it still exists); null is ignored.
LUMAREL_API void ReleaseModelessDlg(CWnd* pDialog);
