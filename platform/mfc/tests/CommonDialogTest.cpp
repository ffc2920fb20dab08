// The common dialogs as the system shows them: the test finds the dialog, fills its fields and
// presses its buttons, then checks what comes back (a chosen file, a multiple selection over a
// caller's large buffer, a saved name with its default extension and the overwrite question,
// a font).
#include <gtest/gtest.h>
#include "QxMfc.h"
#include "uitest/UiTest.h"
#include <string>
#include <vector>

namespace
{
// Control ids of the system's Explorer-style file dialog.
const int kFileNameCombo = 0x47C;   // cmb13
const int kFileNameEdit = 0x480;    // edt1

// Each test gets an owner window on the screen and a folder of its own. The modal dialogs run
// inside DoModal, so a test describes the user's actions first, as steps of a uitest::ModalScript,
// and checks the results after DoModal has returned. The static helpers find the dialogs among the
// top-level windows by class, title and owner.
class CommonDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, szTemp);
        // The process id in the name keeps two test programs running at the same time out of each
        // other's folder.
        m_strFolder.Format(L"%sQxMfcFileDlg%lu", szTemp, ::GetCurrentProcessId());
        ::CreateDirectoryW(m_strFolder, NULL);
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), L"dialog owner",
                                     WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        // The files go first: RemoveDirectoryW removes only an empty folder. A file that a test
        // makes without MakeFile would not be in m_files and would leave the folder behind.
        for (const CString& strFile : m_files)
            ::DeleteFileW(strFile);
        ::RemoveDirectoryW(m_strFolder);
    }

    // Makes an empty file in the test's folder, notes it for TearDown and gives back its full
    // path.
    CString MakeFile(LPCWSTR pszName)
    {
        CString strPath = m_strFolder + L"\\" + pszName;
        // Share mode 0 keeps everyone else out while the handle is open, so it is closed at once
        // and the dialog can then get at the file.
        HANDLE hFile = ::CreateFileW(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ::CloseHandle(hFile);
        m_files.push_back(strPath);
        return strPath;
    }

    static bool IsDialog(HWND hWnd)
    {
        // A class name too long for the buffer is cut to 15 characters, which still cannot equal
        // the six of "#32770", the system's class for dialog windows.
        wchar_t szClass[16] = {};
        ::GetClassNameW(hWnd, szClass, 16);
        return lstrcmpW(szClass, L"#32770") == 0;
    }

    // The visible dialog with this title whose owner is no dialog: the system's questions
    // (owned by the dialog they ask for) may carry the same title.
    static HWND FindDialog(LPCWSTR pszTitle)
    {
        // GetTopWindow(NULL) and GW_HWNDNEXT walk the top-level windows from the top of the
        // z-order down, owned ones included.
        for (HWND hWnd = ::GetTopWindow(NULL); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        {
            wchar_t szTitle[64] = {};
            ::GetWindowTextW(hWnd, szTitle, 64);
            HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
            // The owner test is what tells a file dialog from its question. The file dialog
            // belongs to m_owner, a window of a registered class, or to nobody; the overwrite
            // question belongs to the file dialog, whose class is #32770, so it is passed over.
            if (::IsWindowVisible(hWnd) && IsDialog(hWnd) && lstrcmpW(szTitle, pszTitle) == 0 &&
                (hOwner == NULL || !IsDialog(hOwner)))
                return hWnd;
        }
        return NULL;
    }

    static void SetFileName(HWND hDlg, LPCWSTR pszText)
    {
        // SetDlgItemTextW fails when the dialog has no control with that id, so a dialog without
        // the combo box gets the name in its plain edit field.
        if (!::SetDlgItemTextW(hDlg, kFileNameCombo, pszText))
            ::SetDlgItemTextW(hDlg, kFileNameEdit, pszText);
    }

    // Posts the click instead of sending it. The call returns at once, so a script step ends
    // before the dialog acts on the button, which may close the dialog or open a second modal one.
    static void Press(HWND hDlg, int nID)
    {
        ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nID));
    }

    // A dialog owned by hOwner (the overwrite question of a save dialog), or NULL. Other windows
    // the dialog owns (a tip, a list dropped from a box) are no question.
    static HWND OwnedPopup(HWND hOwner)
    {
        // Goes through the same top-level walk as FindDialog, but asks for one exact owner.
        // Passing NULL would match dialogs that have no owner at all, so callers make sure of the
        // owner first.
        HWND hFound = NULL;
        for (HWND hWnd = ::GetTopWindow(NULL); hWnd != NULL && hFound == NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        {
            if (::GetWindow(hWnd, GW_OWNER) == hOwner && ::IsWindowVisible(hWnd) && IsDialog(hWnd))
                hFound = hWnd;
        }
        return hFound;
    }

    // Steps that type pszName into the dialog titled pszTitle and press OK.
    static void TypeAndOpen(uitest::ModalScript& script, LPCWSTR pszTitle, std::wstring name)
    {
        // The lambdas run during DoModal, long after this function has returned, so they capture
        // by value. The name is copied with them; of pszTitle only the pointer is, so the title
        // has to outlive the script, as a literal does.
        script.When("file dialog shown", [=] { return FindDialog(pszTitle) != NULL; },
                    [=] {
                        // Looked up afresh, since the condition above answers only yes or no and
                        // keeps no handle.
                        HWND hDlg = FindDialog(pszTitle);
                        SetFileName(hDlg, name.c_str());
                        Press(hDlg, IDOK);
                    });
    }

    CWnd m_owner;
    // The dialogs get a pointer to this string as lpstrInitialDir, so it must not change between
    // that assignment and the end of DoModal.
    CString m_strFolder;
    std::vector<CString> m_files;
};
} // namespace

// One file chosen out of two, with a space and non-ASCII letters in its name, so that path, name,
// extension and title are all checked on wide text.
TEST_F(CommonDialogTest, OpenDialogGivesBackTheChosenFile)
{
    MakeFile(L"a.txt");
    CString strChosen = MakeFile(L"选择 chosen.txt");
    CFileDialog dlg(TRUE, NULL, NULL, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, L"Text (*.txt)|*.txt|All (*.*)|*.*||",
                    &m_owner);
    // The fields of m_ofn are set between construction and DoModal, which reads them when it opens
    // the dialog.
    dlg.m_ofn.lpstrInitialDir = m_strFolder;
    dlg.m_ofn.lpstrTitle = L"Open one";
    bool bOwnerDisabled = false;
    uitest::ModalScript script;
    script.When("file dialog shown", [] { return FindDialog(L"Open one") != NULL; },
                [&] {
                    HWND hDlg = FindDialog(L"Open one");
                    // Whether the owner is disabled can be seen only while the dialog is up, so
                    // the step records it and the test checks it afterwards.
                    bOwnerDisabled = !::IsWindowEnabled(m_owner.m_hWnd);
                    uitest::SaveScreenshot(hDlg, L"QxMfcFileOpenDialog");
                    SetFileName(hDlg, L"选择 chosen.txt");
                    Press(hDlg, IDOK);
                });
    // Start has to come before DoModal: DoModal returns only when the dialog closes, and it is the
    // script that closes it.
    script.Start();
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bOwnerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));

    EXPECT_EQ(0, strChosen.CompareNoCase(dlg.GetPathName())) << (LPCWSTR)dlg.GetPathName();
    EXPECT_STREQ(L"选择 chosen.txt", dlg.GetFileName());
    EXPECT_STREQ(L"txt", dlg.GetFileExt());
    EXPECT_STREQ(L"选择 chosen", dlg.GetFileTitle());
    EXPECT_EQ(0, m_strFolder.CompareNoCase(dlg.GetFolderPath()));
    // A single selection is walked like a list of one: the first GetNextPathName gives the path
    // and sets pos to NULL.
    POSITION pos = dlg.GetStartPosition();
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(0, strChosen.CompareNoCase(dlg.GetNextPathName(pos)));
    EXPECT_EQ(nullptr, pos);
}

TEST_F(CommonDialogTest, CancelledOpenDialogAnswersCancelAndNoName)
{
    CFileDialog dlg(TRUE);
    dlg.m_ofn.lpstrTitle = L"Open none";
    uitest::ModalScript script;
    script.When("file dialog shown", [] { return FindDialog(L"Open none") != NULL; },
                [] { Press(FindDialog(L"Open none"), IDCANCEL); });
    script.Start();
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    // A cancelled dialog has no names to walk, so a loop over the positions ends before its first
    // turn.
    EXPECT_EQ(nullptr, dlg.GetStartPosition());
}

TEST_F(CommonDialogTest, MultipleSelectionFillsTheCallersLargeBuffer)
{
    // More and longer names than the dialog's own buffer could hold.
    std::vector<CString> expected;
    // The file name field takes several names when each is in quotes with a space between them.
    // Without the quotes the spaces inside these names would split them.
    std::wstring typed;
    for (int i = 0; i < 12; i++)
    {
        CString strName;
        strName.Format(L"effect snapshot number %02d with a rather long descriptive name.vstkz", i);
        expected.push_back(MakeFile(strName));
        typed += L"\"" + std::wstring(strName) + L"\" ";
    }
    // Each name has 67 characters, 70 with its quotes and the space, so twelve make 840, well over
    // MAX_PATH (260).
    ASSERT_GT(typed.size(), (size_t)MAX_PATH);

    // The dialog writes into this memory through lpstrFile and the walk reads from it afterwards.
    // The vector therefore has to outlive dlg's use and must not be resized after data() is taken.
    std::vector<wchar_t> buffer(130501, L'\0');
    CFileDialog dlg(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, NULL, &m_owner);
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = (DWORD)buffer.size();
    dlg.m_ofn.lpstrInitialDir = m_strFolder;
    dlg.m_ofn.lpstrTitle = L"Open many";
    uitest::ModalScript script;
    TypeAndOpen(script, L"Open many", typed);
    script.Start();
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();

    std::vector<CString> chosen;
    for (POSITION pos = dlg.GetStartPosition(); pos != NULL;)
        chosen.push_back(dlg.GetNextPathName(pos));
    ASSERT_EQ(expected.size(), chosen.size());
    // Compared index by index, so the paths must come back in the order the names were typed, and
    // without regard to case.
    for (size_t i = 0; i < chosen.size(); i++)
    {
        SCOPED_TRACE(testing::Message() << "name " << i);
        EXPECT_EQ(0, expected[i].CompareNoCase(chosen[i])) << (LPCWSTR)chosen[i];
    }
    EXPECT_EQ(0, m_strFolder.CompareNoCase(dlg.GetPathName())) << "several files: the folder";
}

TEST_F(CommonDialogTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacing)
{
    CString strExisting = MakeFile(L"exists.kz");
    // A name without an extension gets the default one, "kz"; a name that has one keeps it. The
    // question about exists.kz can come only after the extension is added, since no file is called
    // just "exists".
    struct
    {
        LPCWSTR pszTyped;
        LPCWSTR pszExpected;
        bool bAsked;
    } const cases[] = {
        {L"fresh", L"fresh.kz", false},
        {L"exists", L"exists.kz", true},
        {L"other.vstkz", L"other.vstkz", false},
    };
    // Each case has its own dialog and script. Choosing a name writes no file, so fresh.kz and
    // other.vstkz never come into being and need no clean-up.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typed " << c.pszTyped);
        CFileDialog dlg(FALSE, L"kz", L"untitled", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, L"Graphs (*.kz)|*.kz||",
                        &m_owner);
        dlg.m_ofn.lpstrInitialDir = m_strFolder;
        dlg.m_ofn.lpstrTitle = L"Save as";
        bool bAsked = false;
        uitest::ModalScript script;
        TypeAndOpen(script, L"Save as", c.pszTyped);
        // The step is added only where a question is due: in the other cases its condition would
        // never be met and Finished() would be false.
        if (c.bAsked)
        {
            script.When("overwrite question", [] { return OwnedPopup(FindDialog(L"Save as")) != NULL; },
                        [&] {
                            bAsked = true;
                            HWND hAsk = OwnedPopup(FindDialog(L"Save as"));
                            uitest::SaveScreenshot(hAsk, L"QxMfcOverwriteQuestion");
                            Press(hAsk, IDYES);
                        });
        }
        script.Start();
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.bAsked, bAsked);
        EXPECT_EQ(0, (m_strFolder + L"\\" + c.pszExpected).CompareNoCase(dlg.GetPathName()))
            << (LPCWSTR)dlg.GetPathName();
    }

    // Answering No keeps the dialog open; the user then cancels.
    CFileDialog dlg(FALSE, L"kz", NULL, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, NULL, &m_owner);
    dlg.m_ofn.lpstrInitialDir = m_strFolder;
    dlg.m_ofn.lpstrTitle = L"Save as";
    uitest::ModalScript script;
    TypeAndOpen(script, L"Save as", L"exists");
    // The last step waits until the question has gone, because the file dialog cannot be cancelled
    // by the user while its question is open. Its condition tests FindDialog first, so OwnedPopup
    // is not asked about a NULL owner, which would match unrelated dialogs.
    script.When("overwrite question", [] { return OwnedPopup(FindDialog(L"Save as")) != NULL; },
                [] { Press(OwnedPopup(FindDialog(L"Save as")), IDNO); })
        .When("question gone, dialog still open",
              [] { return FindDialog(L"Save as") != NULL && OwnedPopup(FindDialog(L"Save as")) == NULL; },
              [] { Press(FindDialog(L"Save as"), IDCANCEL); });
    script.Start();
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
}

TEST_F(CommonDialogTest, FontDialogStartsFromTheGivenFontAndGivesItBack)
{
    LOGFONTW lf = {};
    lf.lfHeight = -16;   // 12 points on a 96 dpi screen
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, L"Liberation Sans", LF_FACESIZE);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, NULL, &m_owner);
    uitest::ModalScript script;
    // Filled in by the step's condition and used by its action. The font dialog is given no title
    // here, so it is found as the dialog m_owner owns.
    HWND hFontDlg = NULL;
    script
        .When("font dialog shown", [&] { return (hFontDlg = OwnedPopup(m_owner.m_hWnd)) != NULL; },
              [&] {
                  uitest::SaveScreenshot(hFontDlg, L"QxMfcFontDialog");
                  Press(hFontDlg, IDOK);
              });
    script.Start();
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_STREQ(L"Liberation Sans", dlg.GetFaceName());
    // GetSize answers in tenths of a point: 16 pixels * 72 / 96 = 12 points, so 120.
    EXPECT_EQ(120, dlg.GetSize());
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_FALSE(dlg.IsItalic());
    LOGFONTW chosen = {};
    dlg.GetCurrentFont(&chosen);
    // The height comes back negative as it went in: a negative lfHeight gives the character
    // height, a positive one the cell height.
    EXPECT_EQ(-16, chosen.lfHeight);
}

// What the dialog leaves in the buffer, walked without a dialog: single names, several names,
// a folder at a drive's root, nothing.
TEST(FileDialogBufferTest, NamesAreWalkedAsFullPaths)
{
    // With one name the buffer holds the full path. With several it holds the folder, then the
    // bare names, each ended by a zero, and an empty string at the end. Folder and names have to
    // be joined, but a root such as "C:\" already ends in a backslash and must not get a second
    // one. The dot in "my.dir" must not be taken for the start of an extension.
    struct
    {
        const char* szCase;
        DWORD dwFlags;
        // Built with an explicit length, zeros counted, because a string made from the literal
        // alone would stop at the first zero: "C:\my.dir\take.kz" is 17 characters and its zero
        // makes 18.
        std::wstring buffer;   // with its zero separators
        std::vector<std::wstring> paths;
        LPCWSTR pszFileName;
        LPCWSTR pszFileExt;
        LPCWSTR pszFileTitle;
    } const cases[] = {
        {"one name", 0, std::wstring(L"C:\\my.dir\\take.kz\0", 18), {L"C:\\my.dir\\take.kz"}, L"take.kz", L"kz", L"take"},
        {"one name, no extension", 0, std::wstring(L"C:\\my.dir\\take\0", 15), {L"C:\\my.dir\\take"}, L"take", L"",
         L"take"},
        {"one of a multiple selection", OFN_ALLOWMULTISELECT, std::wstring(L"C:\\d\\a.txt\0\0", 12), {L"C:\\d\\a.txt"},
         L"a.txt", L"txt", L"a"},
        {"several", OFN_ALLOWMULTISELECT, std::wstring(L"C:\\d\0a.txt\0b c.txt\0\0", 20),
         {L"C:\\d\\a.txt", L"C:\\d\\b c.txt"}, L"", L"", L""},
        {"several at a root", OFN_ALLOWMULTISELECT, std::wstring(L"C:\\\0a\0b\0\0", 9), {L"C:\\a", L"C:\\b"}, L"", L"",
         L""},
        {"nothing", OFN_ALLOWMULTISELECT, std::wstring(L"\0\0", 2), {}, L"", L"", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szCase);
        std::vector<wchar_t> buffer(c.buffer.begin(), c.buffer.end());
        // Eight more zeros, so that even the single names without OFN_ALLOWMULTISELECT are
        // followed by an empty string inside the buffer.
        buffer.resize(buffer.size() + 8, L'\0');
        CFileDialog dlg(TRUE, NULL, NULL, c.dwFlags);
        dlg.m_ofn.lpstrFile = buffer.data();
        dlg.m_ofn.nMaxFile = (DWORD)buffer.size();
        std::vector<std::wstring> paths;
        // The limit of 10 turns a walk that does not end into a failed comparison instead of a
        // hang; the longest case has two paths.
        for (POSITION pos = dlg.GetStartPosition(); pos != NULL && paths.size() < 10;)
            paths.push_back((LPCWSTR)dlg.GetNextPathName(pos));
        EXPECT_EQ(c.paths, paths);
        // With several names there is no single file to speak of, so name, extension and title are
        // all expected to be empty.
        EXPECT_STREQ(c.pszFileName, dlg.GetFileName());
        EXPECT_STREQ(c.pszFileExt, dlg.GetFileExt());
        EXPECT_STREQ(c.pszFileTitle, dlg.GetFileTitle());
    }
}

TEST(FileDialogBufferTest, FilterBarsBecomeTheSeparatorsTheSystemReads)
{
    CFileDialog dlg(TRUE, NULL, NULL, 0, L"Text (*.txt)|*.txt|All (*.*)|*.*||");
    LPCWSTR pszFilter = dlg.m_ofn.lpstrFilter;
    ASSERT_NE(nullptr, pszFilter);
    std::vector<std::wstring> parts;
    // The filter is a row of zero-terminated strings closed by an empty one. Each turn steps over
    // a string and its zero: "Text (*.txt)" has 12 characters, so p moves on by 13. The two bars
    // at the end of the pattern supply the empty string that stops the loop.
    for (LPCWSTR p = pszFilter; *p != 0; p += wcslen(p) + 1)
        parts.push_back(p);
    EXPECT_EQ((std::vector<std::wstring>{L"Text (*.txt)", L"*.txt", L"All (*.*)", L"*.*"}), parts);
}
