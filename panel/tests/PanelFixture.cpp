#include "PanelFixture.h"

#include "uitest/UiTest.h"

// The program's one application object, as Strovane.exe has it.
CDriverPanelApp theApp;

namespace {
uitest::MessageFilter g_pfnOldFilter = NULL;
}

void PanelFixture::SetUpTestSuite()
{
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
    if (!PanelApp()->m_pMainDlg)
        return;
    theApp.ExitInstance();
    theApp.ReleaseInstanceMutex();
}

void PanelFixture::TearDown()
{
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
    m_strDriverCopy = ProgramFolder() + L"\\audiodrvapi_" + pszVersion + L".dll";
    ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"\\audiodrvapi_sim.dll").c_str(), m_strDriverCopy.c_str(), FALSE));
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion", pszVersion);
}

CString PanelFixture::FreshUserConfig()
{
    theApp.FindConfigPaths();
    ::DeleteFileW(theApp.m_strUserConfigIni);
    return theApp.m_strUserConfigIni;
}

HWND PanelFixture::WaitForTopLevel(LPCWSTR pszClass, LPCWSTR pszTitle, HWND hSkip)
{
    HWND hFound = NULL;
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
    static const wchar_t kBoxTitle[] = L"提示";
    std::vector<std::wstring> texts;
    HWND hAnswered = NULL;
    uitest::ModalScript script;
    for (int answer : answers)
        script.When("a box is up", [&] { return uitest::FindTopLevel(NULL, kBoxTitle, hAnswered) != NULL; },
                    [&texts, &hAnswered, answer] {
                        HWND hBox = uitest::FindTopLevel(NULL, kBoxTitle, hAnswered);
                        texts.push_back(BoxText(hBox));
                        hAnswered = hBox;
                        uitest::PostButtonClick(hBox, answer);
                    });
    script.Start(20000);
    Dlg()->SendMessage(WM_COMMAND, nCommand);
    script.Stop();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    return texts;
}
