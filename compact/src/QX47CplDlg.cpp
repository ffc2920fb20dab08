#include "QX47CplDlg.h"

BEGIN_MESSAGE_MAP(CQX47CplDlg, CDialogEx)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQX47CplDlg::CQX47CplDlg(CWnd* pParent)
    : CDialogEx(IDD, pParent), m_hIcon(NULL)
{
}

CQX47CplDlg::~CQX47CplDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CQX47CplDlg::CreateMainWindow()
{
    return Create(IDD, NULL);
}

BOOL CQX47CplDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_hIcon = AfxGetApp()->LoadIcon(IDR_QX47CPL_ICON);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CenterWindow();
    return TRUE;
}

void CQX47CplDlg::OnDestroy()
{
    CDialogEx::OnDestroy();
    // The program lives as long as this window.
    ::PostQuitMessage(0);
}
