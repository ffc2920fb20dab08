#pragma once
// The compact program's main dialog: its one visible window and the application's main window.
// The application object creates it without a parent once the hidden rack frame and the engines
// exist, shows it unless started with "-hide", and deletes it at exit; the window's destruction
// ends the program's message loop. UI thread only.
#include <QxMfc.h>

#include "QX47CplResource.h"

class CQX47CplDlg : public CDialogEx
{
public:
    enum { IDD = IDD_QX47CPL_DIALOG };

    explicit CQX47CplDlg(CWnd* pParent = NULL);
    ~CQX47CplDlg() override;

    // Creates the (hidden) window from its template, without a parent; FALSE when it failed.
    BOOL CreateMainWindow();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    HICON m_hIcon;
};
