/*
 * Starts and stops the panel inside the test process and works its windows as a user would.
 * StartPanel points the registry at a driver library before it runs the application's start-up,
 * and StopPanel undoes the start so that the next test can begin in the same process. Menus and
 * message boxes run their own message loops and block the caller, so a script is armed first and
 * acts from within those loops. ChooseFromMainMenu combines two of them, one for the menu and one
 * for the boxes that follow.
 */
#include "PanelFixture.h"

#include "uitest/UiTest.h"

// The program's one application object, as Strovane.exe has it.
CDriverPanelApp theApp;

namespace {
// The filter that was set before the suite, kept from SetUpTestSuite until TearDownTestSuite puts
// it back.
uitest::MessageFilter g_pfnOldFilter = NULL;
}

void PanelFixture::SetUpTestSuite()
{
    // Static, so the buffer is still valid after this method returns, as the application object
    // outlives the call.
    static wchar_t szNoArguments[] = L"";
    theApp.AfxInitModule(::GetModuleHandleW(NULL), szNoArguments, SW_SHOWNORMAL);
    // The pump of the waits pre-translates like the program's message loop (pages pass keys on).
    g_pfnOldFilter = uitest::SetMessageFilter(&AfxPreTranslateMessage);
}

void PanelFixture::TearDownTestSuite() { uitest::SetMessageFilter(g_pfnOldFilter); }

std::wstring PanelFixture::ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring folder(path);
    // The folder comes without a trailing backslash, so callers add one before a file name.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring PanelFixture::TextOf(HWND hWnd)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(hWnd, text, 512);
    return text;
}

void PanelFixture::UseSimDriver()
{
    // A named copy means InstallDriverAs has already written its version, which must not be
    // overwritten by "sim". The install path is the same in both cases.
    if (m_strDriverCopy.empty())
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion", L"sim");
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"InstallPath", ProgramFolder().c_str());
}

CDriverPanelDlg* PanelFixture::StartPanel()
{
    UseSimDriver();
    if (!theApp.InitInstance())
        return NULL;
    return Dlg();
}

void PanelFixture::StopPanel()
{
    // Lets TearDown call this for a test that never started the panel.
    if (!PanelApp()->m_pMainDlg)
        return;
    theApp.ExitInstance();
    // The process lives on between tests, so its end does not free the mutex as it would for the
    // real program.
    theApp.ReleaseInstanceMutex();
}

void PanelFixture::TearDown()
{
    // The panel goes first, because Windows does not delete a library that is still loaded. The
    // saved registry values are members and are put back later still, when the fixture is
    // destroyed.
    StopPanel();
    if (!m_strDriverCopy.empty())
        ::DeleteFileW(m_strDriverCopy.c_str());
}

bool PanelFixture::WaitForPage(int nPage, DWORD boundMs)
{
    return uitest::WaitFor([&] { return Dlg()->GetCurPage() == nPage; }, boundMs);
}

void PanelFixture::InstallDriverAs(const wchar_t* pszVersion)
{
    // Remembered before the copy is tried, so TearDown also clears up after a failed one. Version
    // "7" would give "audiodrvapi_7.dll". Call this before StartPanel, which reads the name to
    // leave the version alone.
    m_strDriverCopy = ProgramFolder() + L"\\audiodrvapi_" + pszVersion + L".dll";
    ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"\\audiodrvapi_sim.dll").c_str(), m_strDriverCopy.c_str(), FALSE));
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion", pszVersion);
}

CString PanelFixture::FreshUserConfig()
{
    // Resolved first to learn which file to delete. m_strConfigIni was chosen while that file may
    // still have existed, so a caller that wants the defaults resolves again or sets it.
    theApp.FindConfigPaths();
    ::DeleteFileW(theApp.m_strUserConfigIni);
    return theApp.m_strUserConfigIni;
}

HWND PanelFixture::WaitForTopLevel(LPCWSTR pszClass, LPCWSTR pszTitle, HWND hSkip)
{
    HWND hFound = NULL;
    // The lambda stores each result, so after a timeout hFound is the NULL of the last try.
    uitest::WaitFor([&] { return (hFound = uitest::FindTopLevel(pszClass, pszTitle, hSkip)) != NULL; }, 20000);
    return hFound;
}

std::wstring PanelFixture::BoxText(HWND hBox)
{
    return TextOf(uitest::FindDescendant(hBox, L"Static", NULL));
}

namespace {

struct SControlSearch
{
    int nID;
    HWND hFound;
};

BOOL CALLBACK FindControlIn(HWND hWnd, LPARAM lParam)
{
    SControlSearch* pSearch = reinterpret_cast<SControlSearch*>(lParam);
    // GetDlgItem looks at direct children only, so a control deeper in a page is not found through
    // its top-level window. The search ends at the first hit.
    if (::IsWindowVisible(hWnd))
        pSearch->hFound = ::GetDlgItem(hWnd, pSearch->nID);
    return pSearch->hFound == NULL;
}

}  // namespace

HWND PanelFixture::ThreadWindowWith(int nControlID)
{
    SControlSearch search = {nControlID, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindControlIn, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

std::vector<std::wstring> PanelFixture::RunAnswering(UINT nCommand, std::vector<int> answers)
{
    // SendMessage returns only when the command's handler has, including the boxes it shows.
    return AnswerBoxes([&] { Dlg()->SendMessage(WM_COMMAND, nCommand); }, std::move(answers));
}

std::vector<std::wstring> PanelFixture::AnswerBoxes(const std::function<void()>& start, std::vector<int> answers,
                                                    LPCWSTR pszShot)
{
    static const wchar_t kBoxTitle[] = L"提示";
    std::vector<std::wstring> texts;
    // The box answered last is passed over in the search, so one that is still closing is not
    // taken for the next.
    HWND hAnswered = NULL;
    uitest::ModalScript script;
    // Each answer becomes one step, run in order. The answer is captured by value because the loop
    // variable is gone by the time the step runs.
    for (int answer : answers)
        script.When("a box is up", [&] { return uitest::FindTopLevel(NULL, kBoxTitle, hAnswered) != NULL; },
                    [&texts, &hAnswered, answer, pszShot] {
                        HWND hBox = uitest::FindTopLevel(NULL, kBoxTitle, hAnswered);
                        texts.push_back(BoxText(hBox));
                        hAnswered = hBox;
                        // The text was added just above, so a size of 1 means the first box. Its
                        // pending paint is carried out before the picture is taken.
                        if (pszShot && texts.size() == 1) {
                            ::UpdateWindow(hBox);
                            EXPECT_TRUE(uitest::SaveScreenshot(hBox, pszShot));
                        }
                        uitest::PostButtonClick(hBox, answer);
                    });
    // Armed before start(), which may not return until its boxes are answered.
    script.Start(20000);
    start();
    // A command that a posted click started may still be on its way.
    uitest::WaitFor([&] { return script.Finished(); }, 20000);
    script.Stop();
    // Fails when fewer boxes came than answers were given: with two answers and one box, the
    // second step is still waiting when the time is up.
    EXPECT_TRUE(script.Finished()) << script.Failure();
    return texts;
}

void PanelFixture::ClickControl(HWND hControl)
{
    EXPECT_TRUE(uitest::ClickButton(hControl));
}

namespace {

BOOL CALLBACK FindShownMenu(HWND hWnd, LPARAM lParam)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(hWnd, cls, 16);
    // "#32768" is the window class Windows gives popup menus. The visibility check is needed
    // because such a window can exist while hidden.
    if (!::IsWindowVisible(hWnd) || lstrcmpW(cls, L"#32768") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

}  // namespace

HWND PanelFixture::ShownMenu()
{
    HWND hMenuWnd = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindShownMenu, reinterpret_cast<LPARAM>(&hMenuWnd));
    return hMenuWnd;
}

void PanelFixture::ChooseMenuItem(UINT nID)
{
    HWND hMenuWnd = ShownMenu();
    HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageW(hMenuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0));
    // Down from no selection reaches the first item; real separators are passed over, the
    // skinned menus' drawn ones are not.
    int nDowns = 0;
    // Counts the key presses. With an item, a separator and the wanted item, the separator is
    // skipped and the count is 2.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        if (::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        ++nDowns;
        if (::GetMenuItemID(hMenu, i) == nID)
            break;
    }
    for (int i = 0; i < nDowns; ++i)
        uitest::PostKey(hMenuWnd, VK_DOWN);
    uitest::PostKey(hMenuWnd, VK_RETURN);
}

std::vector<std::wstring> PanelFixture::ChooseFromMainMenu(UINT nID, std::vector<int> answers, LPCWSTR pszShot)
{
    bool bChosen = false;
    uitest::ModalScript menu;
    menu.When("the main menu is up", [] { return ShownMenu() != NULL; }, [&] {
        ChooseMenuItem(nID);
        bChosen = true;
    });
    // Armed before the click, since an open menu holds the thread in its own loop until an item is
    // chosen.
    menu.Start(20000);
    auto open = [&] {
        ClickControl(Dlg()->GetDlgItem(IDC_BTN_MENU)->GetSafeHwnd());
        // Keeps the start function from returning to AnswerBoxes before the item has been chosen.
        uitest::WaitFor([&] { return bChosen; }, 20000);
    };
    std::vector<std::wstring> texts = AnswerBoxes(open, std::move(answers), pszShot);
    menu.Stop();
    EXPECT_TRUE(bChosen) << menu.Failure();
    return texts;
}
