// Dialogs from a library's templates: a modal run with keyboard navigation and a disabled
// owner, a modeless dialog that deletes itself once, in-memory templates, and the failures
// (a template the current module lacks) that must answer -1 and leave nothing behind.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "uitest/UiTest.h"
#include "res/TestDialogsRes.h"
#include <vector>

namespace
{
// Exports are looked up by name, so the compiler can't compare these signatures with the
// library's. A change to an export's parameters or calling convention must be made here as well.
typedef INT_PTR(__cdecl* DoModalFn)(CDialog*);
typedef BOOL(__cdecl* CreateFn)(CDialog*, UINT, CWnd*);
typedef BOOL(__cdecl* LoadStringFn)(UINT, LPWSTR, int);
typedef int(__cdecl* MessageBoxFn)(UINT, UINT);

// The constructor gets just a template id. Which module supplies the template depends on the
// module state current when DoModal runs, so these tests start the dialog through the library's
// export.
class CEntryDlg : public CDialog
{
public:
    explicit CEntryDlg(CWnd* pParent) : CDialog(IDD_TEST_ENTRY, pParent) {}

    CString m_strName;
    int m_nCount = 0;
    int m_bLoud = 0;
    int m_nInits = 0;

protected:
    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // OK. The DDV call must directly follow the DDX call for its field, because a refusal puts the
    // focus on the control exchanged last.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_ENTRY_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 20);
        DDX_Text(pDX, IDC_ENTRY_COUNT, m_nCount);
        DDX_Check(pDX, IDC_ENTRY_LOUD, m_bLoud);
    }
    // The base call performs the first exchange, which puts the members' starting values into the
    // controls. The counter lets a test prove that initialisation ran exactly once.
    BOOL OnInitDialog() override
    {
        m_nInits++;
        return CDialog::OnInitDialog();
    }
};

// A modeless dialog in the usual manner: Cancel destroys the window, the object deletes itself.
class CModelessDlg : public CDialog
{
public:
    explicit CModelessDlg(int* pDeleted) : m_pDeleted(pDeleted) {}
    // Counts through a pointer because the object is gone when the test looks, so the counter must
    // outlive the dialog.
    ~CModelessDlg() override { (*m_pDeleted)++; }

protected:
    // The base version calls EndDialog, which ends a modal loop but merely hides a modeless
    // dialog. DestroyWindow is what leads on to PostNcDestroy and the deletion.
    void OnCancel() override { DestroyWindow(); }
    // The last call the window makes on its object, so nothing may touch a member afterwards. It
    // also means that the object has to come from new.
    void PostNcDestroy() override { delete this; }

private:
    int* m_pDeleted;
};

// Supplies each test with a visible owner window, the library's two dialog exports and a baseline
// of the handle maps. When an assertion in SetUp fails, the test body is skipped but TearDown
// still runs.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dialog keys such as Escape become commands during message pre-translation, which a
        // modeless dialog gets from whoever pumps the messages. The previous filter is kept so
        // that TearDown can put it back.
        m_pfnOldFilter = uitest::SetMessageFilter(&AfxPreTranslateMessage);
        ASSERT_NE(nullptr, wintest::TestDialogsDll());
        m_pfnDoModal = wintest::TestDialogsExport<DoModalFn>("TestDialogsDoModal");
        m_pfnCreate = wintest::TestDialogsExport<CreateFn>("TestDialogsCreate");
        ASSERT_TRUE(m_pfnDoModal && m_pfnCreate);
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), L"owner",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
        // Taken after the owner exists, so the owner is part of the baseline and a test can expect
        // exactly this count again once its dialogs are gone.
        m_before = wintest::Counts();
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        uitest::SetMessageFilter(m_pfnOldFilter);
    }
    HWND Item(CWnd& dlg, int nID) { return ::GetDlgItem(dlg.m_hWnd, nID); }

    uitest::MessageFilter m_pfnOldFilter = NULL;
    DoModalFn m_pfnDoModal = NULL;
    CreateFn m_pfnCreate = NULL;
    CWnd m_owner;
    wintest::MapCounts m_before = {};
};
} // namespace

TEST_F(DialogTest, ModalDialogFromTheLibraryNavigatesWithTabAndEndsWithEnter)
{
    CEntryDlg dlg(&m_owner);
    dlg.m_strName = L"初始";
    dlg.m_nCount = 3;
    // These are filled in while the dialog is up, since the owner is enabled again and the edit
    // control destroyed by the time DoModal returns.
    bool bOwnerDisabled = false;
    HWND hFirstFocus = NULL;
    HWND hNameEdit = NULL;
    uitest::ModalScript script;
    script.When("dialog shown with the focus",
                [&] { return dlg.m_hWnd != NULL && ::IsWindowVisible(dlg.m_hWnd) && ::GetFocus() != NULL; },
                [&] {
                    bOwnerDisabled = !::IsWindowEnabled(m_owner.m_hWnd);
                    hFirstFocus = ::GetFocus();
                    hNameEdit = Item(dlg, IDC_ENTRY_NAME);
                    // Tabbing into an edit control selects its content, so the typed 42 replaces
                    // the initial 3. Without the selection the digits would join up and the step
                    // waiting for 42 would not be met.
                    uitest::PostKey(::GetFocus(), VK_TAB);
                })
        .When("Tab reached the count", [&] { return ::GetFocus() == Item(dlg, IDC_ENTRY_COUNT); },
              [&] { uitest::TypeText(::GetFocus(), L"42"); })
        .When("count typed", [&] { return ::GetDlgItemInt(dlg.m_hWnd, IDC_ENTRY_COUNT, NULL, TRUE) == 42; },
              [&] {
                  EXPECT_TRUE(uitest::SaveScreenshot(dlg.m_hWnd, L"QxMfcEntryDialog"));
                  uitest::PostKey(::GetFocus(), VK_RETURN);
              });
    // Must come before the modal call, which doesn't return until the dialog ends. The steps have
    // to run from inside its message loop.
    script.Start();
    EXPECT_EQ(IDOK, m_pfnDoModal(&dlg));
    EXPECT_TRUE(script.Finished()) << script.Failure();

    EXPECT_EQ(1, dlg.m_nInits);
    EXPECT_TRUE(bOwnerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
    EXPECT_NE(nullptr, hFirstFocus);
    EXPECT_EQ(hNameEdit, hFirstFocus) << "focus starts on the first tab stop";
    // Enter pressed the default button, and OK read the controls back: the count changed from 3 to
    // 42, while the untouched name made the round trip unchanged.
    EXPECT_EQ(42, dlg.m_nCount);
    EXPECT_STREQ(L"初始", dlg.m_strName);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(m_before.nPermanent, wintest::Counts().nPermanent);
}

// The field is set to 99 before Escape. Cancel skips the exchange from controls to members, so
// m_nCount must still be 3.
TEST_F(DialogTest, EscapeCancelsWithoutReadingTheFields)
{
    CEntryDlg dlg(&m_owner);
    dlg.m_nCount = 3;
    uitest::ModalScript script;
    script.When("dialog shown", [&] { return dlg.m_hWnd != NULL && ::IsWindowVisible(dlg.m_hWnd); },
                [&] {
                    ::SetDlgItemTextW(dlg.m_hWnd, IDC_ENTRY_COUNT, L"99");
                    uitest::PostKey(::GetFocus(), VK_ESCAPE);
                });
    script.Start();
    EXPECT_EQ(IDCANCEL, m_pfnDoModal(&dlg));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(3, dlg.m_nCount);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
}

// "4x" is not an integer, so the exchange started by OK fails, shows a message box and leaves the
// dialog running. The script dismisses the box, checks that the focus is back on the count, and
// then cancels, hence the expected IDCANCEL.
TEST_F(DialogTest, RefusedFieldKeepsTheDialogOpen)
{
    CEntryDlg dlg(&m_owner);
    uitest::ModalScript script;
    // Found by class, not by activation: another program on the display can hold the foreground.
    auto box = [&] { return uitest::FindTopLevel(L"#32770", NULL, dlg.m_hWnd); };
    // The box is looked up anew on each poll, so one condition serves both for its appearance and
    // for its disappearance.
    auto isBoxUp = [&] { return box() != NULL; };
    script.When("dialog shown", [&] { return dlg.m_hWnd != NULL && ::IsWindowVisible(dlg.m_hWnd); },
                [&] {
                    ::SetDlgItemTextW(dlg.m_hWnd, IDC_ENTRY_COUNT, L"4x");
                    ::PostMessageW(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
                })
        .When("the refusal is shown", isBoxUp, [&] { ::PostMessageW(box(), WM_COMMAND, IDOK, 0); })
        .When("back at the dialog with the field focused",
              [&] { return !isBoxUp() && ::GetFocus() == Item(dlg, IDC_ENTRY_COUNT); },
              [&] { ::PostMessageW(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
    script.Start();
    EXPECT_EQ(IDCANCEL, m_pfnDoModal(&dlg));
    EXPECT_TRUE(script.Finished()) << script.Failure();
}

TEST_F(DialogTest, ModelessDialogThatDeletesItselfIsDeletedOnce)
{
    int nDeleted = 0;
    CModelessDlg* pDlg = new CModelessDlg(&nDeleted);
    ASSERT_TRUE(m_pfnCreate(pDlg, IDD_TEST_ENTRY, &m_owner));
    // Copied now because pDlg dangles once Escape has been handled; the later checks may use just
    // the handle and the counter.
    HWND hDlg = pDlg->m_hWnd;
    ::ShowWindow(hDlg, SW_SHOW);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));       // modeless: the owner stays usable
    // One entry more, for the dialog itself. The template's controls have no permanent objects of
    // their own.
    EXPECT_EQ(m_before.nPermanent + 1, wintest::Counts().nPermanent);
    ::SetFocus(::GetDlgItem(hDlg, IDC_ENTRY_NAME));
    uitest::PostKey(::GetFocus(), VK_ESCAPE);
    ASSERT_TRUE(uitest::WaitFor([&] { return nDeleted > 0; }));
    // Handles whatever is still queued, so that a late second deletion would show up in the count.
    uitest::PumpPending();
    EXPECT_EQ(1, nDeleted);
    EXPECT_FALSE(::IsWindow(hDlg));
    EXPECT_EQ(m_before.nPermanent, wintest::Counts().nPermanent);
}

TEST_F(DialogTest, MissingTemplateAnswersMinusOneAndLeavesNothing)
{
    struct
    {
        const char* szName;
        UINT nID;
        bool bInLibrary;
    } cases[] = {
        {"id in no module", 9999, true},
        {"library template asked for without the library's state", IDD_TEST_ENTRY, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CDialog dlg(c.nID, &m_owner);
        // The second case uses an id that does exist in the library, but calls DoModal directly.
        // The lookup then searches the test program's resources and must fail just like an unknown
        // id.
        INT_PTR nResult = c.bInLibrary ? m_pfnDoModal(&dlg) : dlg.DoModal();
        EXPECT_EQ(-1, nResult);
        EXPECT_EQ(nullptr, dlg.m_hWnd);
        // The owner is disabled for a modal run, so a failed start must not leave it that way, or
        // the user could no longer reach it.
        EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
        EXPECT_EQ(m_before.nPermanent, wintest::Counts().nPermanent);
    }
}


TEST_F(DialogTest, InMemoryTemplatesRunModalAndModeless)
{
    // The vector stays in scope until DoModal has returned, because InitModalIndirect is handed
    // the template before the dialog is created from it.
    std::vector<WORD> modal = wintest::OneButtonTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    CDialog dlg;
    ASSERT_TRUE(dlg.InitModalIndirect((LPCDLGTEMPLATE)modal.data(), &m_owner));
    uitest::ModalScript script;
    script.When("dialog shown", [&] { return dlg.m_hWnd != NULL && ::IsWindowVisible(dlg.m_hWnd); },
                [&] { uitest::PostKey(::GetFocus(), VK_RETURN); });
    script.Start();
    // Called directly, unlike the resource dialogs: a template in memory needs no resource lookup,
    // so the module state doesn't matter.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();

    // This template carries WS_VISIBLE because nothing here calls ShowWindow; the modal one can do
    // without, as DoModal shows its dialog.
    std::vector<WORD> modeless = wintest::OneButtonTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    CDialog box;
    ASSERT_TRUE(box.CreateIndirect((LPCDLGTEMPLATE)modeless.data(), &m_owner));
    EXPECT_TRUE(::IsWindowVisible(box.m_hWnd));
    EXPECT_NE(nullptr, ::GetDlgItem(box.m_hWnd, IDOK));
    EXPECT_TRUE(box.DestroyWindow());
    EXPECT_EQ(m_before.nPermanent, wintest::Counts().nPermanent);
}

TEST_F(DialogTest, StringsComeFromTheModuleWhoseStateIsCurrent)
{
    auto pfnLoad = wintest::TestDialogsExport<LoadStringFn>("TestDialogsLoadString");
    ASSERT_NE(nullptr, pfnLoad);
    wchar_t szText[64];
    EXPECT_TRUE(pfnLoad(IDS_GREETING, szText, 64));
    EXPECT_STREQ(L"来自测试库的问候", szText);
    CString strHere;
    EXPECT_FALSE(strHere.LoadString(IDS_GREETING));     // the test program has no such string
    EXPECT_TRUE(strHere.IsEmpty());
    {
        // The switch lasts until the end of the enclosing block, where the previous state returns.
        // The braces therefore limit it to these two checks, and the resource handle is tested
        // again after them.
        AFX_MANAGE_STATE(AfxGetModuleStateOf((HINSTANCE)wintest::TestDialogsDll()));
        EXPECT_TRUE(strHere.LoadString(IDS_WIZARD_TITLE));
        EXPECT_EQ((HINSTANCE)wintest::TestDialogsDll(), AfxGetResourceHandle());
    }
    EXPECT_STREQ(L"Test wizard", strHere);
    EXPECT_EQ(::GetModuleHandleW(NULL), AfxGetResourceHandle());
}

TEST_F(DialogTest, MessageBoxShowsTheLibrarysStringAndAnswersTheButton)
{
    auto pfnBox = wintest::TestDialogsExport<MessageBoxFn>("TestDialogsMessageBox");
    ASSERT_NE(nullptr, pfnBox);
    CString strCaption;
    uitest::ModalScript script;
    HWND hBox = NULL;
    // The condition also looks for the expected text, since other dialogs share the class #32770.
    // It stores the handle it found for the action that follows.
    script.When("box shown",
                [&] {
                    hBox = uitest::FindTopLevel(L"#32770", NULL);
                    return hBox != NULL && uitest::FindDescendant(hBox, L"Static", L"来自测试库的问候") != NULL;
                },
                [&] {
                    // No CWnd owns the box, so FromHandle makes a temporary object. DeleteTempMap
                    // at the end of the test frees it.
                    CWnd::FromHandle(hBox)->GetWindowText(strCaption);
                    uitest::PostKey(::GetFocus(), VK_ESCAPE);
                });
    script.Start();
    EXPECT_EQ(IDCANCEL, pfnBox(IDS_GREETING, MB_OKCANCEL));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_STREQ(L"QxMfcTestDialogs", strCaption);   // the library's application name
    CWnd::DeleteTempMap();
}
