#pragma once
// The compact program's application object.
#include <QxMfc.h>

class CQX47CplDlg;

class CQX47CplApp : public CWinApp
{
public:
    CQX47CplApp();
    ~CQX47CplApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    CQX47CplDlg* m_pMainDlg;

private:
    void RegisterWindowClasses();
    bool CreateMainDialog();
};
