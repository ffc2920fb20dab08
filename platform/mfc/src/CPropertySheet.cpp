/*
 * Runs a set of CPropertyPage objects as a tabbed dialog or wizard. AddPage collects the pages,
 * BuildPages copies their descriptions into the header, and DoModal opens a modeless sheet,
 * disables the owner and loops until ContinueModal sees that the sheet has closed. Such a sheet
 * returns no result, so pages report through OnPageAccepted, whose two flags decide the return
 * value. The sheet holds plain pointers and does not own its pages.
 */
#include "CPropertySheet.h"
#include "ModalLoop.h"
#include "CWinApp.h"
#include <commctrl.h>
#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() { CommonConstruct(NULL, 0); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
}

CPropertySheet::~CPropertySheet()
{
    // Pages may outlive the sheet; without this their destructors would call RemovePage on a dead
    // object.
    for (CPropertyPage* pPage : m_pages)
        pPage->m_pSheet = NULL;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    m_psh = PROPSHEETHEADERW();
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_bAccepted = FALSE;
    m_bFinished = FALSE;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    // A page already in the list is ignored, which keeps each index tied to one page.
    if (pPage == NULL || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end())
        return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (m_hWnd != NULL)
    {
        // A running sheet takes the page at once.
        m_pageDescs.push_back(pPage->m_psp);
        m_pageDescs.back().hInstance = AfxGetResourceHandle();
        // Windows makes its own copy of the description, so later growth of the vector does no
        // harm.
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPageW(&m_pageDescs.back());
        if (hPage != NULL)
            ::SendMessageW(m_hWnd, PSM_ADDPAGE, 0, (LPARAM)hPage);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage < 0)
        return;
    // The window drops the page while nPage still matches both lists.
    if (m_hWnd != NULL)
        ::SendMessageW(m_hWnd, PSM_REMOVEPAGE, (WPARAM)nPage, 0);
    m_pages.erase(m_pages.begin() + nPage);
    pPage->m_pSheet = NULL;
}

int CPropertySheet::GetPageCount() const { return (int)m_pages.size(); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < (int)m_pages.size() ? m_pages[nPage] : NULL;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it != m_pages.end() ? (int)(it - m_pages.begin()) : -1;
}

int CPropertySheet::GetActiveIndex() const
{
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    HWND hWndPage = (HWND)::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
    // A page has no window until it is first shown, so the null check keeps such pages from
    // matching a null hWndPage.
    for (size_t i = 0; i < m_pages.size(); i++)
        if (m_pages[i]->m_hWnd != NULL && m_pages[i]->m_hWnd == hWndPage)
            return (int)i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int nPage)
{
    // Without a window the choice is only stored, and the sheet opens on that page.
    if (m_hWnd == NULL)
    {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)::SendMessageW(m_hWnd, PSM_SETCURSEL, (WPARAM)nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    if (m_hWnd != NULL)
        ::SendMessageW(m_hWnd, PSM_SETTITLEW, nStyle, (LPARAM)lpszText);
}

void CPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
BOOL CPropertySheet::IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    if (m_hWnd != NULL)
        ::SendMessageW(m_hWnd, PSM_SETWIZBUTTONS, 0, (LPARAM)dwFlags);
}

BOOL CPropertySheet::PressButton(int nButton)
{
    if (m_hWnd == NULL)
        return FALSE;
    ::SendMessageW(m_hWnd, PSM_PRESSBUTTON, (WPARAM)nButton, 0);
    return TRUE;
}

void CPropertySheet::OnPageAccepted(BOOL bFinish)
{
    m_bAccepted = TRUE;
    if (bFinish)
        m_bFinished = TRUE;
}

void CPropertySheet::BuildPages()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    m_pageDescs.clear();
    for (CPropertyPage* pPage : m_pages)
    {
        pPage->m_bFirstSetActive = TRUE;
        m_pageDescs.push_back(pPage->m_psp);
        m_pageDescs.back().hInstance = hInst;
    }
    m_psh.nPages = (UINT)m_pageDescs.size();
    // Taken only after all descriptions are added, because growing the vector can move its buffer.
    m_psh.ppsp = m_pageDescs.empty() ? NULL : m_pageDescs.data();
    m_psh.pszCaption = m_strCaption;
    m_psh.hInstance = hInst;
}

INT_PTR CPropertySheet::DoModal()
{
    // Refuses to run while a window is already open or when there are no pages.
    if (m_hWnd != NULL || m_pages.empty())
        return -1;
    BuildPages();
    HWND hWndTop = NULL;
    CWnd* pOwner = GetSafeOwner(m_pParentWnd, &hWndTop);
    HWND hWndOwner = pOwner != NULL ? pOwner->m_hWnd : NULL;
    m_psh.hwndParent = hWndOwner;
    // Modeless under our own modal loop, so the program's PreTranslateMessage and idle work run.
    m_psh.dwFlags |= PSH_MODELESS;
    m_bAccepted = FALSE;
    m_bFinished = FALSE;

    CModalLoop loop(CModalLoop::BOX, hWndOwner);
    bool bEnableOwner = false;
    // Only an owner that was enabled is disabled and later restored; one that somebody else
    // disabled stays that way.
    if (hWndOwner != NULL && ::IsWindowEnabled(hWndOwner))
    {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = true;
    }
    // The hook ties this object to the window PropertySheetW creates, which the m_hWnd check below
    // relies on.
    HookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetW(&m_psh);
    UnhookWindowCreate();
    m_psh.dwFlags &= ~PSH_MODELESS;

    int nResult = -1;
    if (hWnd != NULL && m_hWnd == hWnd)
    {
        m_nModalResult = -1;
        RunModalLoop(0);
        // Finishing sets both flags, so m_bFinished has to be tested first.
        nResult = m_bFinished ? ID_WIZFINISH : (m_bAccepted ? IDOK : IDCANCEL);
    }
    // The owner is enabled before the sheet's window goes away; otherwise Windows could activate
    // another program's window.
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    loop.Leave();
    if (hWndOwner != NULL && m_hWnd != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndOwner);
    if (m_hWnd != NULL)
        DestroyWindow();
    else if (hWnd != NULL)
        ::DestroyWindow(hWnd);
    return nResult;
}

BOOL CPropertySheet::ContinueModal()
{
    // A modeless sheet that was closed (OK, Cancel, Finish) has no current page any more.
    if (!CWnd::ContinueModal() || m_hWnd == NULL)
        return FALSE;
    // A null page ends the loop, and DoModal then destroys the window, which a modeless sheet does
    // not do itself.
    return ::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

void CPropertySheet::EndDialog(int nEndID)
{
    // DoModal takes its result from the flags and not from nEndID, so the accepting IDs must set
    // them here.
    if (nEndID == IDOK || nEndID == ID_WIZFINISH)
        OnPageAccepted(nEndID == ID_WIZFINISH);
    EndModalLoop(nEndID);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || m_hWnd == NULL)
        return FALSE;
    // Keys meant for windows outside the sheet are left alone.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // Handles Tab, Escape and the like; a nonzero result means the key is used up and must not be
    // dispatched again.
    return (BOOL)::SendMessageW(m_hWnd, PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
}
