// A dialog box from a template: a resource of the current module state's resource handle (so a
// library's dialog comes from that library inside AFX_MANAGE_STATE), or a template in memory.
//
// Modal: DoModal creates the dialog owned by the parent's top-level window (the main window when
// no parent is given), disables that owner, runs the modal loop (keys go through
// PreTranslateMessage, so Tab, Enter and Esc navigate as in any dialog) until EndDialog, then
// enables the owner again, destroys the window and answers the EndDialog value; -1 when the
// template is missing or the window could not be made.
//
// Modeless: Create returns once the window exists. The object outlives the window unless the
// class deletes itself in PostNcDestroy; OnOK and OnCancel of a modeless dialog must destroy the
// window themselves (EndDialog only hides it).
#pragma once
#include "CWnd.h"

class QXMFC_API CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CDialog() override;

    // Modeless
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

    // Modal
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

protected:
    virtual void OnOK();       // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();   // EndDialog(IDCANCEL)

    // Makes the window from a template of module hInst; the object is attached before the
    // dialog's first message. FALSE when no window came to be.
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);

    LPCTSTR m_lpszTemplateName;     // a resource name, or MAKEINTRESOURCE(id)
    LPCDLGTEMPLATE m_lpDialogTemplate;
    HGLOBAL m_hDialogTemplate;
    CWnd* m_pParentWnd;
    UINT m_nIDHelp;

    DECLARE_MESSAGE_MAP()

private:
    // The template to make the dialog from; NULL when the resource is missing.
    LPCDLGTEMPLATE LockTemplate(HINSTANCE hInst);
    void UnlockTemplate();
    void SetTemplateName(LPCTSTR lpszTemplateName);

    LPTSTR m_pszOwnedName;          // a copy of a string template name
    HGLOBAL m_hLockedResource;
};

// The dialog procedure of the framework's dialogs: calls OnInitDialog.
QXMFC_API INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
