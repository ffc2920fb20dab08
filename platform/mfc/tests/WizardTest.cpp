// A property-sheet wizard from a library's page templates: walking forward and back, a page
// that jumps to another by its template id, and Finish.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"
#include "res/TestDialogsRes.h"

namespace
{
typedef INT_PTR(__cdecl* SheetDoModalFn)(CPropertySheet*);

class CWizardPage : public CPropertyPage
{
public:
    CWizardPage(UINT nIDTemplate, DWORD dwButtons, std::string* pVisits, char chName)
        : CPropertyPage(nIDTemplate), m_dwButtons(dwButtons), m_pVisits(pVisits), m_chName(chName)
    {
    }

    // Runs each time the page becomes active, so a page that is returned to adds its letter again.
    // The buttons belong to the sheet, not to the page, so every activation has to set them anew.
    BOOL OnSetActive() override
    {
        GetSheet()->SetWizardButtons(m_dwButtons);
        *m_pVisits += m_chName;
        return CPropertyPage::OnSetActive();
    }

protected:
    DWORD m_dwButtons;
    std::string* m_pVisits;
    char m_chName;
};

class CChoosePage : public CWizardPage
{
public:
    explicit CChoosePage(std::string* pVisits) : CWizardPage(IDD_WIZARD_CHOOSE, PSWIZB_NEXT, pVisits, 'C') {}

    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        CheckRadioButton(IDC_WIZARD_FULL, IDC_WIZARD_SKIP, IDC_WIZARD_FULL);
        return TRUE;
    }
    // 0 lets the sheet go on to the following page; any other value used here is the template id
    // of the page to jump to. With the skip button checked, 302 leads straight to the last page,
    // past the details page.
    LRESULT OnWizardNext() override
    {
        return IsDlgButtonChecked(IDC_WIZARD_SKIP) ? IDD_WIZARD_DONE : 0;
    }
};

class CDonePage : public CWizardPage
{
public:
    explicit CDonePage(std::string* pVisits) : CWizardPage(IDD_WIZARD_DONE, PSWIZB_BACK | PSWIZB_FINISH, pVisits, 'F') {}
    int m_nFinishes = 0;
    // TRUE lets the sheet close; the count shows that the handler ran once and not again during
    // the closing.
    BOOL OnWizardFinish() override
    {
        m_nFinishes++;
        return TRUE;
    }
};
} // namespace

TEST(WizardTest, WalksForwardAndBackAndFinishes)
{
    uitest::MessageFilter pfnOld = uitest::SetMessageFilter(&AfxPreTranslateMessage);
    auto pfnDoModal = wintest::TestDialogsExport<SheetDoModalFn>("TestDialogsSheetDoModal");
    ASSERT_NE(nullptr, pfnDoModal);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               NULL, NULL));
    // Taken once the owner exists, so its map entry is in both counts and only the sheet and its
    // pages could make a difference.
    wintest::MapCounts before = wintest::Counts();

    std::string visits;
    CChoosePage choose(&visits);
    CWizardPage details(IDD_WIZARD_DETAILS, PSWIZB_BACK | PSWIZB_NEXT, &visits, 'D');
    CDonePage done(&visits);
    CPropertySheet sheet(L"导入和导出设置", &owner);
    // The order of adding fixes the indices 0, 1 and 2 that the script waits for.
    sheet.AddPage(&choose);
    sheet.AddPage(&details);
    sheet.AddPage(&done);
    sheet.SetWizardMode();
    EXPECT_EQ(3, sheet.GetPageCount());
    EXPECT_TRUE(sheet.IsWizard());

    // The window check comes first because the condition may be asked before the sheet has a
    // window. nIndex is captured by value since the inner lambda outlives the call that made it.
    auto onPage = [&](int nIndex) { return [&sheet, nIndex] { return sheet.m_hWnd != NULL && sheet.GetActiveIndex() == nIndex; }; };
    // Posted rather than sent, so the script's step returns before the sheet handles the click and
    // changes page.
    auto press = [&](int nButton) { ::PostMessageW(::GetDlgItem(sheet.m_hWnd, nButton), BM_CLICK, 0, 0); };
    bool bOwnerDisabled = false;
    uitest::ModalScript script;
    script.When("first page", onPage(0), [&] { bOwnerDisabled = !::IsWindowEnabled(owner.m_hWnd); press(ID_WIZNEXT); })
        .When("second page", onPage(1), [&] { press(ID_WIZBACK); })
        .When("first page again", onPage(0),
              [&] {
                  ::PostMessageW(::GetDlgItem(choose.m_hWnd, IDC_WIZARD_SKIP), BM_CLICK, 0, 0);
                  EXPECT_TRUE(uitest::SaveScreenshot(sheet.m_hWnd, L"QxMfcWizardFirstPage"));
              })
        .When("skip chosen", [&] { return choose.IsDlgButtonChecked(IDC_WIZARD_SKIP) == BST_CHECKED; },
              [&] { press(ID_WIZNEXT); })
        .When("last page by jump", onPage(2),
              [&] {
                  EXPECT_TRUE(uitest::SaveScreenshot(sheet.m_hWnd, L"QxMfcWizardPage"));
                  press(ID_WIZFINISH);
              });
    // Must come before the modal call, which does not return until the script's last step has
    // finished the wizard.
    script.Start();
    EXPECT_EQ(ID_WIZFINISH, pfnDoModal(&sheet));
    EXPECT_TRUE(script.Finished()) << script.Failure();

    // Choose, details, back to choose, then the jump to done; a second D would mean that the jump
    // had not skipped the details page.
    EXPECT_EQ("CDCF", visits);
    EXPECT_EQ(1, done.m_nFinishes);
    EXPECT_TRUE(bOwnerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ(before.nPermanent, wintest::Counts().nPermanent);
    owner.DestroyWindow();
    uitest::SetMessageFilter(pfnOld);
}
