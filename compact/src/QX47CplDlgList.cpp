// The compact main dialog's effect list: made hidden beside the dialog, shown and hidden by its
// button, kept beside the dialog as it moves, switched to the sing tab of the current side, given
// the advertisement page the cloud list found; and what the list and its panes ask of the dialog.
#include "QX47CplDlg.h"

#include <EffectListDlg.h>
#include <IRackShell.h>
#include <ViewEx.h>
#include <WebWrapUI.h>

#include "ICplDialogHost.h"
#include "ICplShell.h"
#include "IEffector.h"
#include "SEffectorSet.h"

void CQX47CplDlg::CreateEffectList()
{
    m_pEffectList.reset(new CEffectListDlg(this, m_hSkin));
    if (!m_pEffectList->Create(CEffectListDlg::IDD, this)) {
        m_pEffectList.reset();
        return;
    }
    m_pEffectList->SelectTab(CEffectListDlg::TAB_VST);
    m_pEffectList->ShowWindow(SW_HIDE);
}

// The list goes before the dialog's own window, while everything it borrows from the dialog is
// still there.
void CQX47CplDlg::DestroyEffectList()
{
    if (m_pEffectList && m_pEffectList->GetSafeHwnd())
        m_pEffectList->DestroyWindow();
    m_pEffectList.reset();
}

void CQX47CplDlg::ToggleEffectList()
{
    if (!m_pEffectList || !m_pEffectList->GetSafeHwnd())
        return;
    if (m_pEffectList->IsWindowVisible()) {
        m_pEffectList->ShowWindow(SW_HIDE);
        return;
    }
    PlaceEffectList();
    m_pEffectList->ShowWindow(SW_SHOW);
}

void CQX47CplDlg::HideEffectList()
{
    if (m_pEffectList && m_pEffectList->GetSafeHwnd() && m_pEffectList->IsWindowVisible())
        m_pEffectList->ShowWindow(SW_HIDE);
}

void CQX47CplDlg::PlaceEffectList()
{
    CRect rc;
    GetWindowRect(&rc);
    m_pEffectList->SetWindowPos(NULL, rc.right - 1, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQX47CplDlg::OnMove(int x, int y)
{
    CDialogEx::OnMove(x, y);
    if (m_pEffectList && m_pEffectList->GetSafeHwnd() && m_pEffectList->IsWindowVisible())
        PlaceEffectList();
}

void CQX47CplDlg::FollowSingMode()
{
    IEffector* pEngine = Current();
    if (!m_pEffectList || !m_pEffectList->GetSafeHwnd() || !pEngine || pEngine->GetMode() != IEffector::MODE_SING)
        return;
    m_pEffectList->SelectTab(pEngine->IsVST() ? CEffectListDlg::TAB_VST : CEffectListDlg::TAB_KX);
}

void CQX47CplDlg::LoadAdUrl()
{
    if (!m_pEffectList || !m_pEffectList->GetSafeHwnd() || !m_pEffectList->GetWebView())
        return;
    m_pEffectList->GetWebView()->LoadURL(m_strAdUrl);
}

CString CQX47CplDlg::GetLibraryRoot()
{
    ICplShell* pShell = m_pHost ? m_pHost->GetShell() : NULL;
    return pShell ? CString(pShell->GetLibraryRoot()) : CString();
}

CString CQX47CplDlg::GetProgramFolder()
{
    return m_pHost ? CString(m_pHost->GetProgramFolder()) : CString();
}

CString CQX47CplDlg::GetDataFolder()
{
    ICplShell* pShell = m_pHost ? m_pHost->GetShell() : NULL;
    return pShell ? CString(pShell->GetDataFolder()) : CString();
}

IEffector* CQX47CplDlg::GetCurrentEffector()
{
    return m_pSet ? Current() : NULL;
}

HWND CQX47CplDlg::GetDialogHwnd()
{
    return m_hWnd;
}

void CQX47CplDlg::SetEffectToUse(LPCWSTR pszPath)
{
    SetChosenProject(pszPath);
}

void CQX47CplDlg::SetAdUrl(LPCWSTR pszUrl)
{
    m_strAdUrl = pszUrl;
}

IRackShell* CQX47CplDlg::GetRackShell()
{
    return m_pHost ? m_pHost->GetRackShell() : NULL;
}

// The frame's current view saves its project under a name the user chooses and, when it wrote
// it, names the file as the last saved project; a save cancelled or refused leaves it empty.
CString CQX47CplDlg::SaveCurrentProjectAs()
{
    IRackShell* pShell = GetRackShell();
    CViewEx* pView = pShell ? pShell->GetCurrentView() : NULL;
    if (!pView || !m_pHost)
        return CString();
    m_pHost->SetLastSavedProject(L"");
    pView->SaveProjectAs();
    return CString(m_pHost->GetLastSavedProject());
}
