/*
 * Runs one page of a property sheet as a dialog. InitPage fills the description that the sheet
 * copies, PageDlgProc ties the object to its window when Windows creates it, and OnNotify then
 * turns the sheet's notifications into calls such as OnSetActive and OnApply and sends their
 * answers back. Page and sheet point to each other, so a page that is destroyed first removes
 * itself from the sheet.
 */
#include "CPropertyPage.h"
#include "CPropertySheet.h"
#include "CWinApp.h"
#include "CWindowCreateHook.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

CPropertyPage::CPropertyPage() : m_psp(), m_pSheet(NULL), m_bFirstSetActive(TRUE) { InitPage(NULL, 0); }

// The delegated constructor sets the members and runs InitPage without a template; the second
// InitPage call overwrites that description.
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage()
{
    m_nIDHelp = nIDTemplate;
    InitPage(MAKEINTRESOURCEW(nIDTemplate), nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CPropertyPage()
{
    InitPage(lpszTemplateName, nIDCaption);
}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet != NULL)
        m_pSheet->RemovePage(this);
}

void CPropertyPage::InitPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
{
    m_lpszTemplateName = lpszTemplateName;
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.pszTemplate = lpszTemplateName;
    m_psp.pfnDlgProc = &CPropertyPage::PageDlgProc;
    m_psp.lParam = (LPARAM)this;
    if (nIDCaption != 0 && m_strCaption.LoadString(nIDCaption))
    {
        // Points into m_strCaption's own buffer, so the string must not change while the
        // description is in use.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

INT_PTR CALLBACK CPropertyPage::PageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // The sheet makes a page's window when the page is first shown; its object takes it over here,
    // and the window's later messages come through the object's map.
    CPropertyPage* pPage = (CPropertyPage*)((PROPSHEETPAGEW*)lParam)->lParam;
    if (pPage->m_hWnd == NULL)
        CWindowCreateHook::AttachAndSubclass(pPage, hWnd);
    return AfxDlgProc(hWnd, message, wParam, lParam);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation only clears the flag; each return to the page reloads the controls from
    // the members. CPropertySheet::BuildPages sets the flag again for every run.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Saves the controls on leaving; if UpdateData fails, OnNotify tells the sheet to stay on this
// page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(BOOL bChanged)
{
    HWND hWndSheet = ::GetParent(m_hWnd);
    if (hWndSheet != NULL)
        ::SendMessageW(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // Notifications from the page's own controls take the normal dialog route.
    if (pNMHDR->hwndFrom != ::GetParent(m_hWnd))
        return CDialog::OnNotify(wParam, lParam, pResult);
    LRESULT lResult = 0;
    switch (pNMHDR->code)
    {
    case PSN_SETACTIVE:
        lResult = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The sheet's convention is the reverse of the method's: nonzero keeps the page active.
        lResult = !OnKillActive();
        break;
    case PSN_APPLY:
        lResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        // Lets DoModal answer IDOK later, since a modeless sheet returns no result itself.
        if (lResult == PSNRET_NOERROR && m_pSheet != NULL)
            m_pSheet->OnPageAccepted(FALSE);
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        lResult = !OnQueryCancel();
        break;
    case PSN_WIZBACK:
        // 0 lets the wizard move on and -1 holds it on this page.
        lResult = OnWizardBack();
        break;
    case PSN_WIZNEXT:
        lResult = OnWizardNext();
        break;
    case PSN_WIZFINISH:
        lResult = !OnWizardFinish();
        if (!lResult && m_pSheet != NULL)
            m_pSheet->OnPageAccepted(TRUE);
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // The sheet reads a dialog's answer from DWLP_MSGRESULT.
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, lResult);
    *pResult = lResult;
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG*)
{
    return FALSE;   // the sheet does the keyboard navigation of its pages
}
