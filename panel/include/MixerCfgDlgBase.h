#pragma once
// What the mixer page's two small boxes share (the configuration name and the configuration to
// delete): the program's blank template 130 owned by the page, the skin's "BK_Input" picture as
// background, the caption's close button (id 8), a title and a label drawn on the picture, and
// dragging by the top band. The close button and WM_CLOSE end the box with 8.
//
// Ownership: the skin module and the shared fonts are the application's, borrowed. Modal, UI
// thread only.
#include "PanelIds.h"
#include "SkinDialogBase.h"

class CMixerCfgDlgBase : public CSkinDialogBase
{
public:
    enum { IDD = IDD_INPUTTEXT, IDC_BOX_CLOSE = 8 };

protected:
    explicit CMixerCfgDlgBase(CWnd* pOwner);

    BOOL OnInitDialog() override;
    // The box's title and its one label, drawn on the background.
    virtual LPCTSTR Title() const = 0;
    virtual LPCTSTR Label() const = 0;
    virtual CRect LabelRect() const = 0;
    // Runs before the box ends through its close button or WM_CLOSE.
    virtual void OnLeaving() {}
    // The main dialog's balloon at a client point of this box.
    void ShowBalloon(LPCTSTR pszText, int x, int y, UINT nMs);
    // The application's text font (small), or the dialog's own when there is none.
    CFont* TextFont();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

    CSkinButton m_btnClose;

private:
    void EndWithClose();
};
