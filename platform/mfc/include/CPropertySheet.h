// A property sheet (tabbed pages with OK, Cancel and Apply) or, in wizard mode, a wizard
// (Back, Next, Finish). The sheet does not own its pages: the caller keeps them alive while the
// sheet runs.
//
// DoModal runs the sheet as a modal window over the parent's top-level window (disabled while it
// runs) and answers IDOK, IDCANCEL or, for a wizard, ID_WIZFINISH; -1 when it could not be made.
#pragma once
#include "CWnd.h"
#include "CPropertyPage.h"
#include <vector>

#ifndef ID_WIZBACK
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#endif

class QXMFC_API CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);

    void SetWizardMode();
    BOOL IsWizard() const;
    void SetWizardButtons(DWORD dwFlags);   // PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH ...
    BOOL PressButton(int nButton);          // PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_OK...

    virtual INT_PTR DoModal();
    void EndDialog(int nEndID);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL ContinueModal() override;

    PROPSHEETHEADERW m_psh;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    // The pages' descriptions as the header needs them, rebuilt before each run.
    void BuildPages();
    void OnPageAccepted(BOOL bFinish);

    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEW> m_pageDescs;
    CWnd* m_pParentWnd;
    CString m_strCaption;
    BOOL m_bAccepted;        // an OK/Apply or Finish was accepted by the pages
    BOOL m_bFinished;

    friend class CPropertyPage;
};
