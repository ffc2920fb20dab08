#pragma once
// The about box: the program's name and version over the skin's "BK_About" picture, a close
// button, and in the control panel a link and the rights line. Dragged by its top band.
//
// Ownership: the skin module is the program's (CKitShared); the box owns its background, its
// font and its controls. Modal, UI thread only.
#include "QxMfc.h"

#include "LinkStatic.h"
#include "SkinButton.h"
#include "SkinDialogBase.h"

class CSkinAboutDlg : public CSkinDialogBase
{
public:
#ifdef QX47_COMPACT
    enum { IDC_ABOUT_CLOSE = 21113 };
#else
    enum { IDC_ABOUT_CLOSE = 1113, IDC_ABOUT_LINK = 1115 };
#endif
    static const wchar_t kVersion[];

    CSkinAboutDlg();

    // The text painted over the picture.
    const CString& AboutText() const { return m_strAbout; }
    // The font it is painted in (while the box is up).
    CFont* TextFont() { return &m_font; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
#ifndef QX47_COMPACT
    void CreateLink();
    CRect LinkRect();
    CLinkStatic m_link;
#endif

    CSkinButton m_btnClose;
    CFont m_font;
    CString m_strAbout;
};
