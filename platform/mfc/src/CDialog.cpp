/*
 * Creates dialogs from templates and runs them modal or modeless. The template comes from a
 * resource name, a global memory handle or a plain pointer, and LockTemplate tries them in that
 * order. Both kinds of dialog are created by CreateDlgIndirect, so a modal one is a modeless
 * window for which DoModal disables the owner and runs a message loop until EndDialog stops it.
 * AfxDlgProc turns WM_INITDIALOG into OnInitDialog.
 */
#include "CDialog.h"
#include "ModalLoop.h"
#include "CWinApp.h"
#include "AfxHelpers.h"
#include "CException.h"
#include <wchar.h>
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_lpDialogTemplate(NULL), m_hDialogTemplate(NULL), m_pParentWnd(NULL), m_nIDHelp(0),
      m_pszOwnedName(NULL), m_hLockedResource(NULL)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    SetTemplateName(lpszTemplateName);
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    // The number itself is stored in the pointer, so there is no text to copy or free.
    m_lpszTemplateName = MAKEINTRESOURCEW(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog()
{
    // Derived parts are already gone here, so their overrides no longer run. A class that needs
    // them during destruction should destroy the window in its own destructor.
    if (m_hWnd != NULL)
        DestroyWindow();
    free(m_pszOwnedName);
}

void CDialog::SetTemplateName(LPCTSTR lpszTemplateName)
{
    free(m_pszOwnedName);
    m_pszOwnedName = NULL;
    // Real names are copied so the caller's buffer may go away. Integer IDs only look like
    // pointers and must not be read as text.
    if (lpszTemplateName != NULL && !IS_INTRESOURCE(lpszTemplateName))
        lpszTemplateName = m_pszOwnedName = _wcsdup(lpszTemplateName);
    m_lpszTemplateName = lpszTemplateName;
}

// ---------------------------------------------------------------------------------------------
// Templates and creation

LPCDLGTEMPLATE CDialog::LockTemplate(HINSTANCE hInst)
{
    if (m_lpszTemplateName != NULL)
    {
        HRSRC hResource = ::FindResourceW(hInst, m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
        m_hLockedResource = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
        return m_hLockedResource != NULL ? (LPCDLGTEMPLATE)::LockResource(m_hLockedResource) : NULL;
    }
    if (m_hDialogTemplate != NULL)
        return (LPCDLGTEMPLATE)::GlobalLock(m_hDialogTemplate);
    return m_lpDialogTemplate;
}

void CDialog::UnlockTemplate()
{
    // Undoes only the GlobalLock made by LockTemplate, under the same order of choice, so the two
    // must change together.
    if (m_lpszTemplateName == NULL && m_hDialogTemplate != NULL)
        ::GlobalUnlock(m_hDialogTemplate);
    m_hLockedResource = NULL;   // resources of a loaded module need no freeing
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // A missing template ends here as FALSE, so callers may pass on LockTemplate's result
    // unchecked. An object that already has a window is refused.
    if (lpDialogTemplate == NULL || m_hWnd != NULL)
        return FALSE;
    AfxInitCommonControls();
    // WM_INITDIALOG arrives before the create call returns, and AfxDlgProc then looks the dialog
    // up by its handle, so the hook has to surround the call.
    HookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(hInst, lpDialogTemplate, pParentWnd != NULL ? pParentWnd->m_hWnd : NULL,
                                             &AfxDlgProc, 0);
    UnhookWindowCreate();
    if (hWnd == NULL && m_hWnd != NULL)
        Detach();   // created, then refused in WM_INITDIALOG's aftermath: nothing of it is left
    return hWnd != NULL;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    SetTemplateName(lpszTemplateName);
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    HINSTANCE hInst = AfxGetResourceHandle();
    BOOL bResult = CreateDlgIndirect(LockTemplate(hInst), pParentWnd, hInst);
    UnlockTemplate();
    return bResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*)
{
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetInstanceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    LPCDLGTEMPLATE lpTemplate = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    BOOL bResult = CreateIndirect(lpTemplate, pParentWnd);
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*)
{
    // LockTemplate prefers a name and then a memory handle, so both are cleared or the new pointer
    // would be ignored.
    SetTemplateName(NULL);
    m_hDialogTemplate = NULL;
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != NULL;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    SetTemplateName(NULL);
    m_lpDialogTemplate = NULL;
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != NULL;
}

// ---------------------------------------------------------------------------------------------
// The modal run

INT_PTR CDialog::DoModal()
{
    // Named templates are looked up in the resource module; templates in memory belong to no
    // module and use the program's own instance.
    HINSTANCE hInst = m_lpszTemplateName != NULL ? AfxGetResourceHandle() : AfxGetInstanceHandle();
    LPCDLGTEMPLATE lpTemplate = LockTemplate(hInst);
    if (lpTemplate == NULL)
    {
        UnlockTemplate();
        return -1;
    }

    HWND hWndTop = NULL;
    CWnd* pOwner = GetSafeOwner(m_pParentWnd, &hWndTop);
    HWND hWndOwner = pOwner != NULL ? pOwner->m_hWnd : NULL;
    CModalLoop loop(CModalLoop::BOX, hWndOwner);
    bool bEnableOwner = false;
    // Only an owner that was enabled is disabled here and enabled later. One already disabled, for
    // example by an outer dialog, stays as it was.
    if (hWndOwner != NULL && hWndOwner != ::GetDesktopWindow() && ::IsWindowEnabled(hWndOwner))
    {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = true;
    }

    // This is still the result if the window can't be created, the same -1 as for a missing
    // template.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;   // EndDialog inside OnInitDialog ends the run before the loop
    if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndOwner), hInst))
    {
        if (m_nFlags & WF_CONTINUEMODAL)
            RunModalLoop(MLF_SHOWONIDLE | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
        // Hidden but not yet destroyed. A handler may have destroyed the window during the loop,
        // so the handle is tested here and again below.
        if (m_hWnd != NULL)
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;

    // The owner (and the thread's other windows) come back before the dialog goes, so Windows
    // activates the owner and not another program.
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    loop.Leave();
    // Activation passes to the owner only if the dialog had it, so a window the user has moved to
    // keeps it.
    if (hWndOwner != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndOwner);
    if (m_hWnd != NULL)
        DestroyWindow();
    UnlockTemplate();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // For a modal run this stops the loop and DoModal destroys the window. A modeless dialog has
    // no loop to stop and is not destroyed here, so it should override OnOK and OnCancel to call
    // DestroyWindow.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::OnOK()
{
    // Data that fails validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnInitDialog()
{
    // The first exchange also attaches controls bound with DDX_Control, so an override should call
    // this before using them. It returns FALSE if it set the focus itself.
    UpdateData(FALSE);
    return TRUE;   // Windows puts the focus on the first tab stop
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard navigation (Tab, arrows, Enter, Esc, mnemonics) of this dialog's controls.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || m_hWnd == NULL)
        return FALSE;
    // Leaves alone keys meant for windows outside this dialog.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // TRUE means the key has been handled and must not be dispatched again.
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
// With a last argument of 0, the 1 means the previous tab stop, not a handle.
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // The final 1 marks the first value as a window handle. Unlike a bare SetFocus, this message
    // also updates the default button's border.
    if (pWndCtrl != NULL)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

void CDialog::SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
// The low word is the ID and the high word is DC_HASDEFID; 0 means there is no default button.
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0); }
// Converts dialog units to pixels, 4 to an average character width and 8 to its height: with a 6
// by 13 font, (40, 16) becomes (60, 26).
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

// ---------------------------------------------------------------------------------------------

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // FALSE hands the message to Windows' default dialog handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    if (pDlg == NULL)
        return TRUE;
    // Runs under Windows' dialog code: nothing may be thrown through it.
    try
    {
        return pDlg->OnInitDialog();
    }
    catch (CException* e)
    {
        // The procedure has no MSG of its own, so one is built to tell the exception handler where
        // the failure happened.
        MSG msg = {hWnd, message, 0, 0, 0, {0, 0}};
        AfxProcessWndProcException(e, &msg);
        // The exception was thrown as a pointer, so whoever catches it must delete it.
        e->Delete();
    }
    catch (...)
    {
        MSG msg = {hWnd, message, 0, 0, 0, {0, 0}};
        AfxProcessWndProcException(NULL, &msg);
    }
    // After an exception the dialog stays open, and Windows sets the default focus.
    return TRUE;
}
