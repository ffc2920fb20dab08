// The settings export and import: the wizard's ways through its pages, the marker, a fresh
// profile taking an export, and the messages of what cannot be done.
#include "SettingsTestHost.h"
#include "CEnvExportOrImport.h"
#include "CEnvSettingsFile.h"
#include "SettingsResource.h"
#include "uitest/UiTest.h"

namespace
{
// The tests keep no handle of the wizard. Wizard() looks it up by this caption at each use, and
// the "closed" steps take a failed lookup as the sign that it has gone, so the text has to match
// the wizard's title exactly.
const wchar_t kWizardTitle[] = L"导入和导出设置";

// The stored members as raw bytes, from the first setting to the last.
std::string Members(const CConfigData& c)
{
    // This relies on the declaration order in CConfigData: a setting declared before
    // m_TrayBtnClose or after m_ShowRackUIType is not compared. Being raw memory, the result also
    // includes padding and whatever follows the terminator of a text.
    const char* pFirst = (const char*)&c.m_TrayBtnClose;
    const char* pEnd = (const char*)(&c.m_ShowRackUIType + 1);
    return std::string(pFirst, pEnd);
}

// A missing file, section or key reads as an empty string, the same as an empty value. Longer
// values are cut at 299 characters.
std::wstring ProfileString(LPCWSTR pszSection, LPCWSTR pszKey, const std::wstring& path)
{
    wchar_t szValue[300] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", szValue, 300, path.c_str());
    return szValue;
}

// The static helpers act on whichever wizard page is open at the moment of the call, so the
// script's steps can share them. Each step pairs a condition to wait for with the action to take
// once it holds.
class EnvExportTest : public SettingsTest
{
protected:
    static HWND Wizard() { return uitest::FindTopLevel(NULL, kWizardTitle); }
    static HWND CurrentPage() { return PropSheet_GetCurrentPageHwnd(Wizard()); }
    static bool OnPage(int nIndex)
    {
        // The window is tested first because conditions also run when no wizard is open. The
        // indexes are those of the sheet: 0 the choice of import or export, 1 the backup, 2 the
        // import, 3 the export.
        return Wizard() != NULL && PropSheet_HwndToIndex(Wizard(), CurrentPage()) == nIndex;
    }
    // Posted rather than sent, so the step returns before the sheet acts on the button. A press
    // that raises a message box would otherwise hold the step until the box closes, and the box is
    // answered by a later step.
    static void Press(int nButton) { ::PostMessageW(Wizard(), PSM_PRESSBUTTON, nButton, 0); }
    // The backup, import and export pages use the same control id for their path, so the text
    // lands on the current page. Wait for OnPage() first.
    static void SetPath(const std::wstring& path) { ::SetDlgItemTextW(CurrentPage(), IDC_ENV_PATH, path.c_str()); }
    // Clicks a radio button of the current page and waits till it is checked.
    static void ClickRadio(int nID)
    {
        EXPECT_TRUE(uitest::ClickButton(::GetDlgItem(CurrentPage(), nID), [nID] { return Checked(nID); }));
    }
    static bool Checked(int nID) { return ::IsDlgButtonChecked(CurrentPage(), nID) == BST_CHECKED; }
    static bool Enabled(int nID) { return ::IsWindowEnabled(::GetDlgItem(CurrentPage(), nID)) != FALSE; }

    // A step answering the plain message box with the caption; its text goes into *pText, and
    // its picture into the named screenshot when one is given.
    static void AnswerBox(uitest::ModalScript& script, LPCWSTR pszCaption, std::wstring* pText,
                          LPCWSTR pszScreenshot = NULL)
    {
        // The lambdas copy their captures because they run after AnswerBox() has returned. What
        // pText and the caption point to must therefore outlive the script.
        script.When("message box", [=] { return uitest::FindTopLevel(L"#32770", pszCaption) != NULL; },
                    [=] {
                        HWND hBox = uitest::FindTopLevel(L"#32770", pszCaption);
                        wchar_t szText[300] = {};
                        ::GetWindowTextW(::GetDlgItem(hBox, 0xFFFF), szText, 300);
                        *pText = szText;
                        // The picture has to come before the posted IDOK, which closes the box.
                        if (pszScreenshot)
                            uitest::SaveScreenshot(hBox, pszScreenshot);
                        ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
                    });
    }

    // The steps of an import through the wizard's pages: import chosen on page 0, no backup, the
    // file's path on the import page, Finish.
    static void AddImportSteps(uitest::ModalScript& script, const std::wstring& path)
    {
        // Page 0 takes two steps, so that Next is pressed only once the radio button is seen
        // checked. The steps end with Finish; the caller adds those for a warning box and for the
        // closing.
        script.When("page 0", [] { return OnPage(0); }, [] { ClickRadio(IDC_ENV_IMPORT); })
            .When("import chosen", [] { return Checked(IDC_ENV_IMPORT); }, [] { Press(PSBTN_NEXT); })
            .When("backup page", [] { return OnPage(1); }, [] { Press(PSBTN_NEXT); })
            .When("import page", [] { return OnPage(2); },
                  [path] {
                      SetPath(path);
                      Press(PSBTN_FINISH);
                  });
    }

    // Runs the wizard over the host until the script has ended it.
    void RunWizard(uitest::ModalScript& script)
    {
        // The script must be running before Run(), since its steps are what operate the wizard.
        // The wait afterwards leaves time for a last step such as "closed", which can hold only
        // when the window is gone.
        script.Start();
        CEnvExportOrImport::Run(&m_Host);
        EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
    }
};
}

TEST_F(EnvExportTest, ExportThenImportOnAFreshProfileRestoresSettingsToolbarAndBackground)
{
    const std::wstring image = m_Folder / L"bk.png";
    ASSERT_TRUE(TestFolder::WriteBytes(image, "png"));
    const std::wstring exported = m_Folder / L"export.ini";
    CConfigData& c = Config();
    c.m_ColorBK = 0x44332211;
    c.m_NewPrj = 0;
    c.m_PathType = 2;
    lstrcpynW(c.m_BkImagePath, image.c_str(), CConfigData::BKIMAGE_PATH_CHARS);
    // A load fits the window sizes to the screen; everything else comes back as it was.
    CConfigData expected(c);
    expected.FitWindowsToScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const std::string settings = Members(expected);

    uitest::ModalScript exporting;
    // Next is pressed without touching a radio button, so this also checks that export is the
    // choice page 0 starts with. The way then leads straight to page 3.
    exporting.When("page 0", [&] { return OnPage(0); },
                   [&] {
                       uitest::SaveScreenshot(Wizard(), L"Veltaphon-wizard");
                       Press(PSBTN_NEXT);
                   })
        .When("export page", [&] { return OnPage(3); },
              [&] {
                  SetPath(exported);
                  Press(PSBTN_FINISH);
              })
        .When("closed", [&] { return Wizard() == NULL; }, [] {});
    RunWizard(exporting);
    // This entry is the marker of an export; RefusalsTellTheUserAndChangeNothing shows an import
    // turning down a file without it.
    EXPECT_EQ(L"Orv-KX", ProfileString(L"Veltaphon", L"Orv-KX", exported));
    EXPECT_EQ(L"0", ProfileString(L"ToolBarSetting", L"NewPrj", exported));

    FreshProfile(L"other");
    // If the fresh profile already equalled the exported settings, the comparison after the import
    // would prove nothing.
    ASSERT_NE(settings, Members(Config()));
    uitest::ModalScript importing;
    AddImportSteps(importing, exported);
    importing.When("closed", [&] { return Wizard() == NULL; }, [] {});
    RunWizard(importing);
    EXPECT_EQ(settings, Members(Config()));
    EXPECT_EQ(std::vector<std::wstring>{image}, m_Host.SkinImages);
    EXPECT_EQ(1, m_Host.nToolbarApplies);
    EXPECT_EQ(1, m_Host.nViewRepaints);
    EXPECT_FALSE(TestFolder::Exists(IniPath())) << "the own settings file is written only when the settings are saved";
}

TEST_F(EnvExportTest, BackupBeforeImportNeedsAPathAndWritesTheCurrentSettings)
{
    const std::wstring backup = m_Folder / L"backup.ini";
    Config().m_PathType = 1;
    // Stays empty until the error box has been read, which a later step uses as its signal.
    std::wstring text;
    uitest::ModalScript script;
    script.When("page 0", [&] { return OnPage(0); },
                [&] { ClickRadio(IDC_ENV_IMPORT); })
        .When("import chosen", [&] { return Checked(IDC_ENV_IMPORT); }, [&] { Press(PSBTN_NEXT); })
        .When("backup page", [&] { return OnPage(1); },
              [&] {
                  // Browse is disabled until a backup is chosen, so its becoming enabled shows
                  // that the page has taken the choice.
                  EXPECT_FALSE(Enabled(IDC_ENV_BROWSE));
                  ClickRadio(IDC_ENV_BACKUP_YES);
              })
        .When("browse enabled by the backup choice", [&] { return Enabled(IDC_ENV_BROWSE); },
              [&] { Press(PSBTN_NEXT); });
    AnswerBox(script, L"错误", &text);
    // Page 1 is current both before and during the error box, so the page alone cannot tell that
    // the box was answered. The filled text can.
    script.When("still the backup page", [&] { return OnPage(1) && text.size() > 0; },
                [&] {
                    SetPath(backup);
                    Press(PSBTN_NEXT);
                })
        .When("import page", [&] { return OnPage(2); }, [&] { Press(PSBTN_CANCEL); })
        .When("closed", [&] { return Wizard() == NULL; }, [] {});
    RunWizard(script);
    EXPECT_EQ(L"您未选择保存配置文件的路径!", text);
    // The wizard was cancelled on the import page, so the backup does not depend on the import
    // being finished.
    EXPECT_EQ(L"Orv-KX", ProfileString(L"Veltaphon", L"Orv-KX", backup));
    EXPECT_EQ(L"1", ProfileString(L"PathSetting", L"PathType", backup));
}

// An import takes every sound key of the file; each key whose value no setting can have keeps
// its default and is named to the user, who chose the file through the wizard's pages.
TEST_F(EnvExportTest, AnImportTakesTheSoundKeysAndNamesEachBadOne)
{
    const std::wstring image = m_Folder / L"bk.png";
    ASSERT_TRUE(TestFolder::WriteBytes(image, "png"));
    const std::wstring exported = m_Folder / L"bad values.ini";
    CConfigData& c = Config();
    c.m_PathType = 2;
    c.m_ColorBK = 0x11223344;
    c.m_DefualtDspType = 2;
    c.m_ShowResCount = 0;
    // Exported as 0 and then overwritten with "yes". The 1 expected at the end can thus only be
    // the default, neither the exported value nor a reading of the bad text.
    c.m_Undo = 0;
    lstrcpynW(c.m_BkImagePath, image.c_str(), CConfigData::BKIMAGE_PATH_CHARS);
    ASSERT_TRUE(CEnvSettingsFile::Export(m_Host.m_hWnd, exported.c_str()));
    WritePrivateProfileStringW(L"SystemSetting", L"ShowResCount", L"2", exported.c_str());
    WritePrivateProfileStringW(L"ToolBarSetting", L"Undo", L"yes", exported.c_str());

    FreshProfile(L"other");
    // Makes sure that the 2 found after the import came from the file.
    ASSERT_EQ(0, Config().m_PathType);
    const std::wstring lead = L"以下设置的值无效,已改用默认值:";
    std::wstring text;
    uitest::ModalScript importing;
    AddImportSteps(importing, exported);
    AnswerBox(importing, L"警告", &text, L"Veltaphon-import-bad-keys");
    importing.When("closed", [&] { return Wizard() == NULL; }, [] {});
    RunWizard(importing);
    // Each bad key would add a line of its own, key=value as the file has it. A rejected
    // ShowResCount would show up here as "ShowResCount=2".
    EXPECT_EQ(lead + L"\nUndo=yes", text) << "a switch of 2 is no bad value";
    EXPECT_EQ(2, Config().m_PathType);
    EXPECT_EQ(0x11223344, Config().m_ColorBK);
    EXPECT_EQ(2, Config().m_DefualtDspType);
    EXPECT_EQ(2, Config().m_ShowResCount) << "taken as the file gives it";
    EXPECT_EQ(1, Config().m_Undo) << "the default of a bad key";
    EXPECT_EQ(std::vector<std::wstring>{image}, m_Host.SkinImages) << "the import went on past the bad keys";
    EXPECT_EQ(1, m_Host.nToolbarApplies);
}

// What the export and import refuse, each with its message, and the settings unchanged.
TEST_F(EnvExportTest, RefusalsTellTheUserAndChangeNothing)
{
    const std::wstring unmarked = m_Folder / L"unmarked.ini";
    const std::wstring marked = m_Folder / L"marked.ini";
    Config().m_PathType = 2;
    // A plain save writes the settings without the marker. The second file gets its marker by hand
    // below, and its background path is emptied first.
    Config().SaveConfingInfo(unmarked.c_str());
    Config().m_BkImagePath[0] = 0;
    Config().SaveConfingInfo(marked.c_str());
    WritePrivateProfileStringW(L"Veltaphon", L"Orv-KX", L"Orv-KX", marked.c_str());
    // Both files hold a PathType of 2. Going back to 0 makes a wrongly accepted file show in the
    // comparison of the members, and lets the last check prove that the marked one was taken.
    Config().m_PathType = 0;

    const struct
    {
        const char* szName;
        bool bImport;
        std::wstring path;
        BOOL bResult;
        LPCWSTR pszCaption;
        LPCWSTR pszText;
    } cases[] = {
        {"import unmarked", true, unmarked, FALSE, L"错误", L"错误的配置文件!"},
        {"import missing", true, m_Folder / L"none.ini", FALSE, L"错误", L"打开文件失败,请确认文件路径是否正确"},
        {"export no path", false, L"", FALSE, L"错误", L"您未选择保存配置文件的路径!"},
        {"export no folder", false, m_Folder / L"none\\x.ini", FALSE, L"错误", L"保存文件失败,请确认路径是否正确"},
        // Imported, but the file names no background: the warning shows the empty path.
        {"import without background", true, marked, TRUE, L"警告", L"未找到图片路径:     更换背景皮肤失败!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const std::string before = Members(Config());
        std::wstring text;
        uitest::ModalScript script;
        AnswerBox(script, c.pszCaption, &text);
        script.Start();
        // Called directly, without the wizard. Each case expects one box, even the import that
        // succeeds, and the script must have answered it by the time the call returns, as no wait
        // follows.
        const BOOL bResult = c.bImport ? CEnvSettingsFile::Import(m_Host.m_hWnd, c.path.c_str())
                                       : CEnvSettingsFile::Export(m_Host.m_hWnd, c.path.c_str());
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.bResult, bResult);
        EXPECT_EQ(std::wstring(c.pszText), text);
        if (!c.bResult) {
            EXPECT_EQ(before, Members(Config()));
        }
    }
    EXPECT_EQ(2, Config().m_PathType) << "the marked file was imported";
    // Even the accepted import hands the host no image, because its background path is empty.
    EXPECT_TRUE(m_Host.SkinImages.empty());
}
