#include "QX47CplApp.h"

#include "QX47CplDlg.h"

namespace {

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kDialogClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";

void RegisterDialogClassAs(HINSTANCE hInstance, const wchar_t* pszName)
{
    WNDCLASSW wc = {};
    if (!::GetClassInfoW(NULL, L"#32770", &wc))
        return;
    wc.lpszClassName = pszName;
    wc.hInstance = hInstance;
    ::RegisterClassW(&wc);
}

} // namespace

CQX47CplApp::CQX47CplApp()
    : m_pMainDlg(NULL)
{
}

CQX47CplApp::~CQX47CplApp()
{
    delete m_pMainDlg;
}

BOOL CQX47CplApp::InitInstance()
{
    CWinApp::InitInstance();
    RegisterWindowClasses();
    if (!CreateMainDialog())
        return FALSE;
    if (!wcsstr(m_lpCmdLine ? m_lpCmdLine : L"", L"-hide"))
        m_pMainDlg->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CQX47CplApp::RegisterWindowClasses()
{
    // Both names are the dialog class: the frame's templates and the main dialog's name them,
    // and other programs find the programs by them.
    RegisterDialogClassAs(m_hInstance, kFrameClass);
    RegisterDialogClassAs(m_hInstance, kDialogClass);
}

bool CQX47CplApp::CreateMainDialog()
{
    m_pMainDlg = new CQX47CplDlg;
    if (!m_pMainDlg->CreateMainWindow())
        return false;
    m_pMainWnd = m_pMainDlg;
    return true;
}

int CQX47CplApp::ExitInstance()
{
    m_pMainWnd = NULL;
    delete m_pMainDlg;
    m_pMainDlg = NULL;
    return CWinApp::ExitInstance();
}
