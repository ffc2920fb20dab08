// The rack's application object in this process: start-up and shut-down in their order with
// the real hooks, resource manager, device manager and engines, the frame as the builder makes
// it (bin/testout/Veltaphon-frame.png), and the plug-in check with both engines.
#include <CrashReport.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <gtest/gtest.h>
#include <dbt.h>
#include <tlhelp32.h>
#include <uitest/UiTest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "AboutDlg.h"
#include "RackFrameClose.h"
#include "IAppStepRecorder.h"
#include "MainFrmDlg.h"
#include "ScrollApiHooks.h"
#include "VeltaphonApp.h"
#include "VeltaphonResource.h"

namespace {

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";

class CStepLog : public IAppStepRecorder
{
public:
    void OnAppStep(const wchar_t* pszStep) override { m_steps.push_back(pszStep); }
    std::vector<std::wstring> m_steps;
};

int ThreadCount()
{
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {sizeof(entry)};
    int nCount = 0;
    for (BOOL bMore = Thread32First(hSnapshot, &entry); bMore; bMore = Thread32Next(hSnapshot, &entry))
        nCount += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(hSnapshot);
    return nCount;
}

// The system's device-notice listener is a thread of its own that starts with the first
// registration for device notices in the process and lives as long as the process; started here
// before the count, it leaves the count to the rack's own threads.
void StartSystemNoticeListener()
{
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HDEVNOTIFY hNotify = RegisterDeviceNotificationW(hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    if (hNotify)
        UnregisterDeviceNotification(hNotify);
    DestroyWindow(hWnd);
}

bool MutexExists()
{
    HANDLE hMutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
    if (hMutex)
        CloseHandle(hMutex);
    return hMutex != NULL;
}

class VeltaphonAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigData& config = CSettingConfig::m_ConfigData;
        m_savedConfig = config;
        config.m_MainWidth = 800;
        config.m_MainHeight = 600;
        config.m_ShowRackUIType = 1;
        config.m_MainPosX = -1;
        config.m_MainPosY = -1;
        config.m_ShowEffectListFirst = 1;
        ASSERT_FALSE(MutexExists()) << "another rack runs";
        StartSystemNoticeListener();
        m_nThreadsBefore = ThreadCount();
        CVeltaphonApp::SetStepRecorder(&m_log);
        m_pApp.reset(new CVeltaphonApp);
        CVeltaphonApp::SetStepRecorder(NULL);
        m_pApp->AfxInitModule(GetModuleHandleW(NULL), m_szCommandLine, SW_SHOWNORMAL);
    }

    void TearDown() override
    {
        m_pApp.reset();
        CSettingConfig::m_ConfigData = m_savedConfig;
    }

    // Closes the frame as the user would and ends the application as the framework does.
    void CloseAndExit()
    {
        CloseRackFrame(*m_pApp);
        m_log.m_steps.clear();
        m_pApp->ExitInstance();
    }

    CStepLog m_log;
    std::unique_ptr<CVeltaphonApp> m_pApp;
    CConfigData m_savedConfig;
    int m_nThreadsBefore = 0;
    wchar_t m_szCommandLine[1] = L"";
};

} // namespace

TEST_F(VeltaphonAppTest, StartsInItsOrderIntoTheSkinnedFrameAndEndsWithEveryThreadJoined)
{
    ASSERT_TRUE(m_pApp->InitInstance());
    const std::vector<std::wstring> startUp = {L"CrashReporter", L"Folders", L"OLE", L"Mutex", L"Class", L"Hooks",
                                               L"ResourceManager", L"Font", L"DeviceManager", L"Frame", L"Engine0",
                                               L"Engine1", L"Window", L"Placement:centre", L"Show"};
    EXPECT_EQ(startUp, m_log.m_steps);

    // Construction: the crash reporter knows the program and catches its crashes.
    EXPECT_STREQ(L"Veltaphon", CrashReportGetAppName());
    EXPECT_EQ(39u, CrashReportGetFlags());
    EXPECT_TRUE(CrashReportIsFilterInstalled());

    // The framework's texts are the program's language table; its font is Arial 15/400.
    CResourceManager* pResources = CResourceManager::GetInstance();
    ASSERT_TRUE(pResources != NULL);
    for (int nID : {1, 87, 558})
        EXPECT_STREQ(CLanguage::GetInstance().GetString(nID), pResources->GetLanguageString(nID)) << nID;
    const LOGFONTW* pFont = pResources->GetDefaultLogFont();
    EXPECT_STREQ(L"Arial", pFont->lfFaceName);
    EXPECT_EQ(15, pFont->lfHeight);
    EXPECT_EQ(400, pFont->lfWeight);
    EXPECT_TRUE(m_pApp->m_font.GetSafeHandle() != NULL);
    EXPECT_TRUE(CScrollApiHooks::IsInstalled());
    EXPECT_TRUE(MutexExists());
    EXPECT_GT(ThreadCount(), m_nThreadsBefore);   // the device threads run

    // The frame: the rack's class, shown, 800 x 600 and centred on the screen.
    ASSERT_TRUE(m_pApp->m_pMainFrame != NULL);
    HWND hFrame = m_pApp->m_pMainFrame->GetSafeHwnd();
    EXPECT_EQ(hFrame, FindWindowW(kFrameClass, NULL));
    EXPECT_EQ(static_cast<CWnd*>(m_pApp->m_pMainFrame), m_pApp->m_pMainWnd);
    EXPECT_TRUE(IsWindowVisible(hFrame));
    EXPECT_TRUE(m_pApp->m_pMainFrame->IsPlacementDone());
    CRect rcFrame;
    GetWindowRect(hFrame, &rcFrame);
    EXPECT_EQ(CSize(800, 600), rcFrame.Size());
    EXPECT_NEAR((GetSystemMetrics(SM_CXSCREEN) - 800) / 2, rcFrame.left, 40);
    EXPECT_TRUE(m_pApp->m_pVstEngine != NULL && m_pApp->m_pKxEngine != NULL && m_pApp->m_pDeviceManager != NULL);
    uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
    RedrawWindow(hFrame, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-frame"));

    // Closing the window gives the mutex back at once.
    HWND hClosing = hFrame;
    PostMessageW(hClosing, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return !IsWindow(hClosing); }));
    EXPECT_FALSE(MutexExists());

    m_log.m_steps.clear();
    m_pApp->ExitInstance();
    const std::vector<std::wstring> shutDown = {L"ObjectsDeleted", L"ResourceManagerDeleted", L"HooksRemoved",
                                                L"MutexReleased", L"OLEEnded"};
    EXPECT_EQ(shutDown, m_log.m_steps);
    EXPECT_TRUE(m_pApp->m_pMainFrame == NULL && m_pApp->m_pDeviceManager == NULL);
    EXPECT_TRUE(m_pApp->m_pVstEngine == NULL && m_pApp->m_pKxEngine == NULL);
    EXPECT_TRUE(CResourceManager::GetInstance() == NULL);
    EXPECT_FALSE(CScrollApiHooks::IsInstalled());
    EXPECT_TRUE(uitest::WaitFor([&] { return ThreadCount() <= m_nThreadsBefore; }, 20000))
        << ThreadCount() << " threads, " << m_nThreadsBefore << " before";
}

// The letters of a box's caption (in the system's caption font) and of its items' texts (each in
// its own font) that their fonts cannot draw, each after the name of what shows it.
static std::wstring MissingLettersOfBox(HWND hBox, std::initializer_list<int> items)
{
    std::wstring missing;
    wchar_t szText[512] = {};
    ::GetWindowTextW(hBox, szText, 512);
    const std::wstring inCaption = uitest::MissingCaptionGlyphs(szText);
    if (!inCaption.empty())
        missing += L"caption: " + inCaption + L" ";
    for (int nID : items)
    {
        const HWND hItem = ::GetDlgItem(hBox, nID);
        ::GetWindowTextW(hItem, szText, 512);
        const std::wstring inItem = uitest::MissingGlyphs((HFONT)::SendMessageW(hItem, WM_GETFONT, 0, 0), szText);
        if (!inItem.empty())
            missing += L"item " + std::to_wstring(nID) + L": " + inItem + L" ";
    }
    return missing;
}

// The about box names the program and its version and rights in the language table's texts, in
// fonts that have their letters.
TEST_F(VeltaphonAppTest, AboutBoxShowsNameVersionAndRights)
{
    ASSERT_TRUE(m_pApp->InitInstance());
    CLanguage& language = CLanguage::GetInstance();
    CAboutDlg dlg;
    CString strCaption, strOk, strVersion, strRights;
    std::wstring missing;
    uitest::ModalScript script;
    script.When("the box is up", [&] { return dlg.GetSafeHwnd() != NULL && IsWindowVisible(dlg.GetSafeHwnd()); },
                [&] {
                    dlg.GetWindowText(strCaption);
                    dlg.GetDlgItemText(IDOK, strOk);
                    dlg.GetDlgItemText(IDC_ABOUT_VERSION, strVersion);
                    dlg.GetDlgItemText(IDC_ABOUT_RIGHTS, strRights);
                    missing = MissingLettersOfBox(dlg.GetSafeHwnd(), {IDC_ABOUT_VERSION, IDC_ABOUT_RIGHTS, IDOK});
                    uitest::SaveScreenshot(dlg.GetSafeHwnd(), L"Veltaphon-about");
                    dlg.PostMessage(WM_COMMAND, IDOK, 0);
                });
    script.Start();
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(CString(language.GetString(454)), strCaption);
    EXPECT_EQ(CString(language.GetString(4)), strOk);
    EXPECT_EQ(CString(language.GetString(363)) + L"v2.1.0520.01", strVersion);
    EXPECT_EQ(0, strRights.Find(language.GetString(364)));
    EXPECT_GT(strRights.GetLength(), int(wcslen(language.GetString(364))));
    EXPECT_EQ(L"", missing) << "letters of the box its fonts cannot draw";
    CloseAndExit();
}
