// One page of a property sheet or wizard, made from a dialog template of the current resource
// module. The sheet creates a page's window when the page is first shown; the page's
// notification handlers below are called as the user moves through the sheet.
#pragma once
#include "CDialog.h"
#include <prsht.h>

class CPropertySheet;

class QXMFC_API CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // TRUE: the page may be shown (the first time after OnInitDialog; later UpdateData(FALSE)).
    virtual BOOL OnSetActive();
    // TRUE: the page may be left (UpdateData(TRUE) accepted its fields).
    virtual BOOL OnKillActive();
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL OnApply();          // OK or Apply: OnOK, TRUE
    virtual void OnReset();          // Cancel: OnCancel
    virtual BOOL OnQueryCancel();
    // Wizard buttons: 0 goes to the next or previous page, -1 stays, a template id goes there.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // TRUE lets the wizard close.
    virtual BOOL OnWizardFinish();

    void SetModified(BOOL bChanged = TRUE);
    // The sheet this page was added to, or NULL.
    CPropertySheet* GetSheet() const { return m_pSheet; }

    PROPSHEETPAGEW m_psp;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DECLARE_MESSAGE_MAP()

private:
    void InitPage(LPCTSTR lpszTemplateName, UINT nIDCaption);
    static INT_PTR CALLBACK PageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    CPropertySheet* m_pSheet;
    CString m_strCaption;
    BOOL m_bFirstSetActive;

    friend class CPropertySheet;
};
