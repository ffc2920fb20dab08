// The compact application object in this process on one simulated card, with the settings in a
// folder of the test's own: start-up in its order into the hidden rack frame (the program's own
// views) and the main dialog (shown, or hidden with "-hide" anywhere in the command line), both
// window classes, the shared texts and fonts, the card connected; the opening of projects by
// extension in the frame's views, with projects saved by the views' own project code; and the end
// in its order, with a firmware update that is still writing cancelled and finished before
// anything it may use is freed. The KX path to the card: the dialog's changes reach the card through
// the frame's KX view, one transfer after a burst of moves.
#include <BitmapSlider.h>
#include <CardSim.h>
#include <CrashReport.h>
#include <DeviceManager.h>
#include <EffPrjFile.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <SonaferDealEntry.h>
#include <UpgradeClock.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <uitest/UiTest.h>
#include <uitest/RunElsewhere.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "CplDlgIds.h"
#include "CplFirmwareDevice.h"
#include "EffectSender.h"
#include "SimFirmwareImage.h"
#include "CplFixtures.h"
#include "EffectListDlg.h"
#include "PaneSingPrj.h"
#include "SPrjEntry.h"
#include "HeldFirmwareCard.h"
#include "IAppStepRecorder.h"
#include "KitVariant.h"
#include "MainFrmDlg.h"
#include "QX47CplApp.h"
#include "QX47CplDlg.h"
#include "SEffectorSet.h"
#include "ScrollApiHooks.h"
#include "testsupport/SavedRegValue.h"
#include "CplInstanceNames.h"

namespace {


class CStepLog : public IAppStepRecorder
{
public:
    void OnAppStep(const wchar_t* pszStep) override
    {
        m_steps.push_back(pszStep);
        ++m_nCount;
    }
    std::vector<std::wstring> m_steps;
    std::atomic<int> m_nCount{0};
};

// The threads of this process that the suite's code started: Wine's own services (the audio
// device enumerator, which lives on once asked) are not the program's to end.
int ThreadCount()
{
    typedef LONG(WINAPI * PFN_QUERY_THREAD)(HANDLE, int, PVOID, ULONG, PULONG);
    const int kStartAddressClass = 9;
    const auto pfnQuery = reinterpret_cast<PFN_QUERY_THREAD>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    wchar_t szSystem[MAX_PATH] = L"";
    const UINT nSystem = GetSystemDirectoryW(szSystem, MAX_PATH);
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {sizeof(entry)};
    int nCount = 0;
    for (BOOL bMore = Thread32First(hSnapshot, &entry); bMore; bMore = Thread32Next(hSnapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        PVOID pStart = NULL;
        HANDLE hThread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (hThread && pfnQuery)
            pfnQuery(hThread, kStartAddressClass, &pStart, sizeof(pStart), NULL);
        if (hThread)
            CloseHandle(hThread);
        HMODULE hModule = NULL;
        wchar_t szModule[MAX_PATH] = L"";
        if (pStart && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                         static_cast<LPCWSTR>(pStart), &hModule))
            GetModuleFileNameW(hModule, szModule, MAX_PATH);
        nCount += _wcsnicmp(szModule, szSystem, nSystem) != 0;
    }
    CloseHandle(hSnapshot);
    return nCount;
}

bool ClassRegistered(const wchar_t* pszClass)
{
    WNDCLASSW wc = {};
    return GetClassInfoW(GetModuleHandleW(NULL), pszClass, &wc) != FALSE;
}

struct CFolderConfig : CConfigData
{
    CFolderConfig(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder) : CConfigData(pszLocalAppData, pszProgramFolder) {}
};

// What the project code says goes here instead of a box.
std::vector<std::wstring> g_messages;
int RecordMessage(HWND, const wchar_t* pszText, const wchar_t*, UINT)
{
    g_messages.push_back(pszText ? pszText : L"");
    return IDOK;
}

class QX47CplAppInProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(MutexExists()) << "a rack program runs";
        m_savedConfig = CSettingConfig::m_ConfigData;
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_folder = std::wstring(szTemp) + L"QX47CplAppTest" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), NULL);
        CSettingConfig::m_ConfigData = CFolderConfig(m_folder.c_str(), CResourceManager::GetCurrentDir(NULL, 0));
        m_pfnOldBox = CEffPrjFile::s_pfnMsgBox.Set(&RecordMessage);
        g_messages.clear();
        m_pSim.reset(new CCardSim);
        m_pSim->AddCard();
        uitest::SetMessageFilter(&AfxPreTranslateMessage);
        m_nThreadsBefore = ThreadCount();
    }
    void TearDown() override
    {
        m_pApp.reset();
        uitest::SetMessageFilter(NULL);
        m_pSim.reset();
        CEffPrjFile::s_pfnMsgBox.Set(m_pfnOldBox);
        CSettingConfig::m_ConfigData = m_savedConfig;
        for (const std::wstring& file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    std::wstring InFolder(const std::wstring& name)
    {
        m_files.push_back(m_folder + L"\\" + name);
        return m_files.back();
    }

    // A new application object as the program's start makes it, with the command line.
    void Construct(const wchar_t* pszCommandLine)
    {
        lstrcpynW(m_szCommandLine, pszCommandLine, MAX_PATH);
        m_log.m_steps.clear();
        CVeltaphonApp::SetStepRecorder(&m_log);
        m_pApp.reset(new CVeltaphonApp);
        CVeltaphonApp::SetStepRecorder(NULL);
        m_pApp->AfxInitModule(GetModuleHandleW(NULL), m_szCommandLine, SW_SHOWNORMAL);
    }

    // The dialog's window goes as the exit command ends it, and the framework ends the program.
    void DestroyDialogAndExit()
    {
        if (m_pApp->m_pMainDlg && m_pApp->m_pMainDlg->GetSafeHwnd())
            m_pApp->m_pMainDlg->DestroyWindow();
        MSG msg;
        EXPECT_TRUE(PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));   // the dialog's end
        m_log.m_steps.clear();
        m_pApp->ExitInstance();
    }

    CStepLog m_log;
    std::unique_ptr<CCardSim> m_pSim;
    std::unique_ptr<CVeltaphonApp> m_pApp;
    CConfigData m_savedConfig;
    CEffPrjFile::PFN_MSGBOX m_pfnOldBox = nullptr;
    std::wstring m_folder;
    std::vector<std::wstring> m_files;
    int m_nThreadsBefore = 0;
    wchar_t m_szCommandLine[MAX_PATH] = L"";
};

} // namespace

TEST_F(QX47CplAppInProcessTest, StartsInItsOrderIntoTheHiddenFrameAndTheDialogAndEndsInItsOrder)
{
    Construct(L"");
    ASSERT_TRUE(m_pApp->InitInstance());
    const std::vector<std::wstring> startUp = {L"CrashReporter", L"Folders", L"OLE", L"Mutex", L"Classes",
                                               L"Hooks", L"ResourceManager", L"Fonts", L"DeviceManager",
                                               L"Frame", L"Engine0", L"Engine1", L"FrameWindow", L"Dialog",
                                               L"Show"};
    EXPECT_EQ(startUp, m_log.m_steps);
    EXPECT_STREQ("13CVeltaphonApp", typeid(*AfxGetApp()).name()) << "the rack's application class, by its mangled name";
    EXPECT_STREQ(L"Veltaphon", CrashReportGetAppName());
    EXPECT_EQ(39u, CrashReportGetFlags());
    EXPECT_TRUE(MutexExists());
    EXPECT_TRUE(ClassRegistered(kFrameClass));
    EXPECT_TRUE(ClassRegistered(kDialogClass));
    EXPECT_TRUE(CScrollApiHooks::IsInstalled());

    // The framework's texts are the language table's; both fonts are Arial.
    CResourceManager* pResources = CResourceManager::GetInstance();
    ASSERT_TRUE(pResources != NULL);
    for (int nID : {1, 166, 381})
        EXPECT_STREQ(CLanguage::GetInstance().GetString(nID), pResources->GetLanguageString(nID)) << nID;
    const LOGFONTW* pFont = pResources->GetDefaultLogFont();
    EXPECT_STREQ(L"Arial", pFont->lfFaceName);
    EXPECT_EQ(15, pFont->lfHeight);
    for (CFont* pAppFont : {&m_pApp->m_font, &m_pApp->m_smallFont}) {
        LOGFONTW lf = {};
        ASSERT_TRUE(pAppFont->GetLogFont(&lf));
        EXPECT_STREQ(L"Arial", lf.lfFaceName);
        EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    }
    LOGFONTW small = {};
    m_pApp->m_smallFont.GetLogFont(&small);
    EXPECT_EQ(14, small.lfHeight);

    // The frame hosts the engines but is never seen; the dialog is the main window and shows.
    ASSERT_TRUE(m_pApp->m_pRackFrame && m_pApp->m_pMainDlg && m_pApp->m_pDeviceManager);
    const HWND hFrame = m_pApp->m_pRackFrame->GetSafeHwnd();
    const HWND hDialog = m_pApp->m_pMainDlg->GetSafeHwnd();
    EXPECT_EQ(hFrame, FindWindowW(kFrameClass, NULL));
    EXPECT_EQ(hDialog, FindWindowW(kDialogClass, NULL));
    EXPECT_FALSE(IsWindowVisible(hFrame));
    CRect rcFrame;
    GetWindowRect(hFrame, &rcFrame);
    EXPECT_EQ(CRect(-9999, -9999, -9999, -9999), rcFrame);
    EXPECT_EQ(static_cast<CWnd*>(m_pApp->m_pMainDlg), m_pApp->m_pMainWnd);
    EXPECT_TRUE(IsWindowVisible(hDialog));
    EXPECT_EQ(m_pApp->m_pVstEngine, m_pApp->GetEngine(0));
    EXPECT_EQ(m_pApp->m_pKxEngine, m_pApp->GetEngine(1));
    EXPECT_TRUE(m_pApp->GetEngine(0) && m_pApp->GetEngine(1) && !m_pApp->GetEngine(2));
    EXPECT_EQ(hDialog, m_pApp->GetMainDialogWindow());
    // The frame connects the simulated card at its start.
    EXPECT_TRUE(uitest::WaitFor([&] { return m_pApp->m_pDeviceManager->IsConnectDevice() != 0; }, 30000));

    // A firmware update still writing when the program ends: cancelled, and its worker done
    // with the card before any object of the program goes.
    CUpgradeClock::SetDivisor(100);
    CHeldCard card;
    int nStepsAtClose = -1;
    card.m_onClose = [&] { nStepsAtClose = m_log.m_nCount; };
    m_pApp->m_firmwareManagers.Add(card.BusyManager());
    ASSERT_TRUE(uitest::WaitFor([&] { return card.m_bEntered.load(); }, CHeldCard::kBoundMs));

    const int nStepsBeforeExit = m_log.m_nCount;
    DestroyDialogAndExit();
    const std::vector<std::wstring> shutDown = {L"FirmwareStopped", L"ObjectsDeleted", L"FontsDeleted",
                                                L"ResourceManagerDeleted", L"HooksRemoved", L"MutexReleased",
                                                L"OLEEnded"};
    EXPECT_EQ(shutDown, m_log.m_steps);
    EXPECT_TRUE(card.m_bSawCancel);
    EXPECT_TRUE(card.m_bClosedByWorker);
    EXPECT_EQ(nStepsBeforeExit, nStepsAtClose);
    EXPECT_EQ(0, m_pApp->m_firmwareManagers.GetCount());
    CUpgradeClock::SetDivisor(1);

    EXPECT_TRUE(m_pApp->m_pRackFrame == NULL && m_pApp->m_pMainDlg == NULL && m_pApp->m_pDeviceManager == NULL);
    EXPECT_TRUE(m_pApp->m_pVstEngine == NULL && m_pApp->m_pKxEngine == NULL);
    EXPECT_TRUE(m_pApp->m_font.GetSafeHandle() == NULL && m_pApp->m_smallFont.GetSafeHandle() == NULL);
    EXPECT_TRUE(CResourceManager::GetInstance() == NULL);
    EXPECT_FALSE(CScrollApiHooks::IsInstalled());
    EXPECT_FALSE(MutexExists());
    EXPECT_FALSE(IsWindow(hFrame) || IsWindow(hDialog));
    EXPECT_TRUE(uitest::WaitFor([&] { return ThreadCount() <= m_nThreadsBefore; }, 30000))
        << ThreadCount() << " threads, " << m_nThreadsBefore << " before";
}

TEST_F(QX47CplAppInProcessTest, HideAnywhereInTheCommandLineKeepsTheDialogHidden)
{
    struct SCase
    {
        const wchar_t* commandLine;
        bool bShown;
    };
    const SCase cases[] = {
        {L"", true},
        {L"-hide", false},
        {L"\"C:\\Mirvok QX47\\x.spj\" -hide --other", false},
        {L"-hid", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.commandLine)));
        Construct(c.commandLine);
        ASSERT_TRUE(m_pApp->InitInstance());
        ASSERT_TRUE(m_pApp->m_pMainDlg && m_pApp->m_pMainDlg->GetSafeHwnd());
        EXPECT_EQ(c.bShown, IsWindowVisible(m_pApp->m_pMainDlg->GetSafeHwnd()) != FALSE);
        EXPECT_EQ(c.bShown ? L"Show" : L"Hidden", m_log.m_steps.back());
        EXPECT_FALSE(IsWindowVisible(m_pApp->m_pRackFrame->GetSafeHwnd()));
        DestroyDialogAndExit();
        m_pApp.reset();
    }
}

// The opening by extension goes to the frame's view of the project's kind (by the lower-cased
// extension) and answers what that view's project code answers; another extension answers 0 and
// leaves the frame's view as it was. The projects are an empty graph of each kind saved by the
// views' own project code.
TEST_F(QX47CplAppInProcessTest, ProjectsOpenByExtensionInTheFramesViews)
{
    Construct(L"-hide");
    ASSERT_TRUE(m_pApp->InitInstance());
    CMainFrmDlg& frame = *m_pApp->m_pRackFrame;
    ASSERT_TRUE(frame.GetKxView() && frame.GetVstView());
    const struct
    {
        const wchar_t* name;
        int nKind;
    } saved[] = {{L"Hall.spj", CEffPrjFile::KIND_VST}, {L"Room.hpj", CEffPrjFile::KIND_KX},
                 {L"Big Hall.SPJ", CEffPrjFile::KIND_VST}, {L"Stage.RACK", CEffPrjFile::KIND_VST},
                 {L"notes.txt", CEffPrjFile::KIND_VST}, {L"Club.spj", CEffPrjFile::KIND_VST}};
    for (const auto& file : saved) {
        SonaferDealEntry* pEngine = m_pApp->GetEngine(file.nKind);
        CEffPrjFile writer(pEngine->m_pPlugInList, pEngine, NULL, file.nKind, NULL);
        ASSERT_TRUE(writer.SavePrjFile(InFolder(file.name).c_str())) << file.name;
    }
    CViewEx* const pVst = frame.GetVstView();
    CViewEx* const pKx = frame.GetKxView();
    const struct
    {
        const wchar_t* name;   // null: an empty path
        int nResult;
        CViewEx* pView;        // the frame's view afterwards (null: as it was)
        bool bMessage;         // the view's project code refused the file with a message
    } cases[] = {
        {L"Hall.spj", 1, pVst, false},
        {L"Room.hpj", 1, pKx, false},
        {L"Big Hall.SPJ", 0, pVst, true},   // the VST view, whose own check is by letter case
        {L"Stage.RACK", 0, pVst, true},
        {L"notes.txt", 0, NULL, false},
        {L"Room.hp", 0, NULL, false},
        {NULL, 0, NULL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name ? c.name : L"(empty)")));
        CViewEx* const pBefore = frame.GetCurrentView();
        g_messages.clear();
        const std::wstring path = c.name ? m_folder + L"\\" + c.name : L"";
        EXPECT_EQ(c.nResult, m_pApp->OpenProjectByExtension(path.c_str()));
        EXPECT_EQ(c.pView ? c.pView : pBefore, frame.GetCurrentView());
        EXPECT_EQ(c.bMessage, !g_messages.empty());
    }
    // The engines reach the same opening through the application.
    ICplShell& shell = *m_pApp;
    EXPECT_EQ(1, shell.OpenProjectByExtension((m_folder + L"\\Club.spj").c_str()));
    EXPECT_EQ(pVst, frame.GetCurrentView());
    shell.SwitchSide(CMainFrmDlg::SIDE_KX, TRUE);
    EXPECT_EQ(pKx, frame.GetCurrentView());
    shell.SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
    EXPECT_EQ(pVst, frame.GetCurrentView());
    DestroyDialogAndExit();
}

namespace {

// Control ids of the system's Explorer-style save dialog: the file name box and the type list.
const int kFileNameCombo = 0x47C;
const int kFileNameEdit = 0x480;
const int kFileTypeCombo = 0x470;

struct SThreadSearch
{
    int nControl;
    HWND hFound;
};
BOOL CALLBACK FindDialogWith(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<SThreadSearch*>(lParam);
    if (IsWindowVisible(hWnd) && GetDlgItem(hWnd, p->nControl)) {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
// The visible top-level window of this thread that holds the control.
HWND ThreadWindowWith(int nControl)
{
    SThreadSearch search = {nControl, NULL};
    EnumThreadWindows(GetCurrentThreadId(), FindDialogWith, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

std::string FileText(const std::wstring& path)
{
    std::string text;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;)
            text.append(buffer, n);
        fclose(f);
    }
    return text;
}

// The entries of a list group as the tree shows them, "A;B;".
std::wstring TreeLine(CTreeCtrl& tree, HTREEITEM hGroup)
{
    std::wstring text;
    for (HTREEITEM h = tree.GetChildItem(hGroup); h; h = tree.GetNextSiblingItem(h))
        text += std::wstring(tree.GetItemText(h)) + L";";
    return text;
}

} // namespace

// Save as from the sing pane, through the system's save dialog: a new name joins the list right
// after the saved entry, a file that existed and is replaced joins it too, and a cancelled dialog
// leaves the list as it was. The list file keeps what the tree shows.
TEST_F(QX47CplAppInProcessTest, SaveAsFromTheSingPaneFilesWhatTheViewSaved)
{
    Construct(L"-hide");
    ASSERT_TRUE(m_pApp->InitInstance());
    SonaferDealEntry* pEngine = m_pApp->GetEngine(CEffPrjFile::KIND_VST);
    for (const wchar_t* name : {L"Hall.spj", L"Existing.spj"}) {
        CEffPrjFile writer(pEngine->m_pPlugInList, pEngine, NULL, CEffPrjFile::KIND_VST, NULL);
        ASSERT_TRUE(writer.SavePrjFile(InFolder(name).c_str()));
    }
    const std::wstring hall = m_folder + L"\\Hall.spj";
    ASSERT_EQ(1, m_pApp->OpenProjectByExtension(hall.c_str()));
    CEffectListDlg* pList = m_pApp->m_pMainDlg->GetEffectList();
    ASSERT_NE(nullptr, pList);
    CPaneAudioTree2* pPane = pList->GetPane(CEffectListDlg::TAB_VST);
    ASSERT_NE(nullptr, pPane);
    CTreeCtrl& tree = pPane->m_Tree;
    const HTREEITEM hGroup = tree.GetRootItem();
    ASSERT_NE(nullptr, hGroup);
    SPrjEntry entry;
    entry.strName = L"Hall";
    entry.strPath = hall.c_str();
    const HTREEITEM hHall = pPane->AddPrjItem(hGroup, &entry);
    ASSERT_NE(nullptr, hHall);
    const std::wstring before = TreeLine(tree, hGroup);
    ASSERT_NE(std::wstring::npos, before.find(L"Hall;"));
    const std::wstring listFile = std::wstring(m_pApp->GetDataFolder()) + L"\\VSTSING.XML";

    const struct
    {
        const char* name;
        const wchar_t* file;     // typed into the save dialog; null: the dialog is cancelled
        bool bReplaces;          // the file exists and the system asks before replacing it
        const wchar_t* inserted; // the entry that joins the list after Hall, or null
    } cases[] = {
        {"a new name", L"Copy.spj", false, L"Copy"},
        {"an existing file", L"Existing.spj", true, L"Existing"},
        {"cancelled", nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring line = TreeLine(tree, hGroup);
        const std::wstring path = c.file ? InFolder(c.file) : L"";
        uitest::ModalScript script;
        script.When("the save dialog", [] { return ThreadWindowWith(kFileTypeCombo) != NULL; }, [&] {
            const HWND hSave = ThreadWindowWith(kFileTypeCombo);
            HWND hName = GetDlgItem(hSave, kFileNameCombo) ? GetDlgItem(hSave, kFileNameCombo) : GetDlgItem(hSave, kFileNameEdit);
            if (c.file)
                SetWindowTextW(hName, path.c_str());
            PostMessageW(hSave, WM_COMMAND, MAKEWPARAM(c.file ? IDOK : IDCANCEL, BN_CLICKED), 0);
        });
        if (c.bReplaces) {
            script.When("the question before replacing", [] { return ThreadWindowWith(IDYES) != NULL; },
                        [] { PostMessageW(ThreadWindowWith(IDYES), WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0); });
        }
        script.Start();
        tree.SelectItem(hHall);
        pPane->SendMessage(WM_COMMAND, CPaneSingPrj::ID_SAVE_AS, 0);
        ASSERT_TRUE(script.Finished()) << script.Failure();

        std::wstring expected = line;
        if (c.inserted)
            expected.insert(expected.find(L"Hall;") + 5, std::wstring(c.inserted) + L";");
        EXPECT_EQ(expected, TreeLine(tree, hGroup));
        const std::string xml = FileText(listFile);
        EXPECT_EQ(c.inserted != nullptr, c.inserted && xml.find(std::string(CW2A(path.c_str(), CP_UTF8))) != std::string::npos)
            << "the list file";
        if (c.inserted) {
            EXPECT_EQ(std::wstring(c.inserted), std::wstring(tree.GetItemText(tree.GetSelectedItem())));
            EXPECT_STREQ(path.c_str(), m_pApp->m_strLastSavedProject);
        } else {
            EXPECT_TRUE(m_pApp->m_strLastSavedProject.IsEmpty()) << "a cancelled dialog saved nothing";
        }
    }
    pList->SelectTab(CEffectListDlg::TAB_VST);
    pList->ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(uitest::WaitFor([&] { return pList->IsWindowVisible() != FALSE; }));
    pList->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(pList->m_hWnd, L"QX47Cpl-list-saveas"));
    DestroyDialogAndExit();
}

namespace {

int Transfers(const SimDspMemory& memory)
{
    return memory.nFullHeaders + memory.nPartialHeaders;
}

// The registers whose value differs between the two pictures of the card's memory, or that
// only one of them holds.
std::map<uint16_t, uint32_t> ChangedRegisters(const SimDspMemory& before, const SimDspMemory& after)
{
    std::map<uint16_t, uint32_t> changed;
    for (const auto& reg : after.Registers) {
        const auto it = before.Registers.find(reg.first);
        if (it == before.Registers.end() || it->second != reg.second)
            changed.insert(reg);
    }
    for (const auto& reg : before.Registers)
        if (after.Registers.count(reg.first) == 0)
            changed.insert(reg);
    return changed;
}

bool g_bProofFired = false;
void CALLBACK ProofFired(HWND, UINT, UINT_PTR, DWORD)
{
    g_bProofFired = true;
}

// Pumps until a thread timer of the period has fired: a transfer due before it was set has
// begun by then (the dialog's relink timer is 100 ms).
bool PumpThroughTimer(UINT nMs)
{
    g_bProofFired = false;
    const UINT_PTR id = SetTimer(NULL, 0, nMs, &ProofFired);
    const bool bFired = uitest::WaitFor([] { return g_bProofFired; });
    KillTimer(NULL, id);
    return bFired;
}

} // namespace

// The user's effect library of the KX tests: the local application data folder of the test
// (for as long as it lives) holds the four KX mode projects. The equaliser runs on the card as a
// source of its own; the other effects are linked to nothing and stay off the card. The rig keeps
// the effects' libraries loaded with their identities: it goes after the application.
class CKxLibrary
{
public:
    CKxLibrary() : m_appData(L"QX47CplKxPath"), m_saved(HKEY_CURRENT_USER, kShellFolders, L"Local AppData")
    {
        CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", m_appData.Path().c_str());
        TestFolder::MakeFolders(Root() + L"\\SimplifiedEffect\\KXDef");
        SFixGraph graph = CompleteKxGraph();
        graph.Nodes[KxNode::EQ].nInputs = 0;
        for (const wchar_t* mode : {L"music", L"sing", L"mc", L"chat"})
            m_bWritten = m_bWritten && !m_rig.AddProject(Root() + L"\\SimplifiedEffect\\" + CCplRig::KxMode(mode), graph).empty();
    }
    std::wstring Root() const { return m_appData / L"Mirvok QX47"; }
    bool Written() const { return m_bWritten; }

private:
    static constexpr const wchar_t* kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    TestFolder m_appData;
    CSavedRegValue m_saved;
    CCplRig m_rig;
    bool m_bWritten = true;
};

class QX47CplKxPathTest : public QX47CplAppInProcessTest
{
protected:
    void TearDown() override
    {
        m_pApp.reset();
        m_pLibrary.reset();
        QX47CplAppInProcessTest::TearDown();
    }

    // The program started on the library with the card connected, the KX sing mode chosen and
    // everything its load sent on the card: no transfer runs and none came through a timer
    // longer than the relink's. Answers the card's memory then.
    SimDspMemory StartOnKxSing()
    {
        m_pLibrary = std::make_unique<CKxLibrary>();
        EXPECT_TRUE(m_pLibrary->Written());
        Construct(L"");
        EXPECT_TRUE(m_pApp->InitInstance());
        EXPECT_STREQ(m_pLibrary->Root().c_str(), m_pApp->GetLibraryRoot()) << "the library of this test";
        EXPECT_TRUE(uitest::WaitFor([&] { return m_pApp->m_pDeviceManager->IsConnectDevice() != 0; }, 30000));
        Click(CplDlgId::KX_SING);
        SEffectorSet* pSet = m_pApp->m_pEffectorSet;
        EXPECT_TRUE(pSet && pSet->pCurrent && !pSet->pCurrent->IsVST() && pSet->pCurrent->GetMode() == IEffector::MODE_SING);
        SimDspMemory settled;
        EXPECT_TRUE(uitest::WaitFor([&] {
            const int nTransfers = Transfers(m_pSim->GetDspMemory(0));
            if (!PumpThroughTimer(300) || Sender().IsSending())
                return false;
            settled = m_pSim->GetDspMemory(0);
            return Transfers(settled) == nTransfers && nTransfers > 0;
        }, 60000)) << "the sing mode on the card";
        return settled;
    }

    HWND Dialog() const { return m_pApp->m_pMainDlg->GetSafeHwnd(); }
    HWND Item(int nID) const { return GetDlgItem(Dialog(), nID); }
    bool Checked(int nID) const { return SendMessageW(Item(nID), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    CRealTimeSender& Sender() { return m_pApp->m_pDeviceManager->m_RealTimeSender; }
    // A click as the button reports it: a check box toggles, a radio button becomes checked.
    void Click(int nID)
    {
        const LONG style = GetWindowLongW(Item(nID), GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_AUTOCHECKBOX)
            SendMessageW(Item(nID), BM_SETCHECK, Checked(nID) ? BST_UNCHECKED : BST_CHECKED, 0);
        else
            SendMessageW(Item(nID), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nID)));
    }

    std::unique_ptr<CKxLibrary> m_pLibrary;
};

// The dialog's KX changes go through its 100 ms timer to the frame's KX view, which relinks the
// graph and sends it: a burst of moves is one transfer no sooner than 100 ms after the last move,
// and only the register of the effect that was moved changes in the card's memory.
TEST_F(QX47CplKxPathTest, KxChangesReachTheCardAsOneTransferAfterTheBurst)
{
    const SimDspMemory before = StartOnKxSing();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(before.Registers.empty());
    ASSERT_TRUE(m_pApp->m_pEffectorSet->pCurrent->IsParamActive(1));

    CBitmapSlider* pBass = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(Item(CplDlgId::EFFECT_SLIDER + 1)));
    ASSERT_NE(nullptr, pBass);
    for (int nPos : {10, 30, 45, 60}) {
        pBass->SetPos(nPos);
        SendMessageW(Dialog(), WM_BITMAPSLIDER_NOTIFY, CplDlgId::EFFECT_SLIDER + 1, 0);
    }
    const ULONGLONG nLastMove = GetTickCount64();
    ASSERT_TRUE(uitest::WaitFor([&] { return Transfers(m_pSim->GetDspMemory(0)) > Transfers(before); }, 30000));
    EXPECT_GE(GetTickCount64() - nLastMove, 90u) << "sent by the timer after the last move";
    ASSERT_TRUE(uitest::WaitFor([&] { return !Sender().IsSending(); }, 30000));
    ASSERT_TRUE(PumpThroughTimer(300));
    const SimDspMemory after = m_pSim->GetDspMemory(0);
    EXPECT_EQ(Transfers(before) + 1, Transfers(after)) << "one transfer for the burst";
    EXPECT_EQ(0, after.nErrors);
    // The bass is the equaliser's parameter 0: 0.6 of -100..100, which the effect keeps in its
    // register in thousandths.
    const std::map<uint16_t, uint32_t> changed = ChangedRegisters(before, after);
    ASSERT_EQ(1u, changed.size()) << "only the equaliser's register";
    EXPECT_EQ(20000u, changed.begin()->second);
    EXPECT_EQ(before.Code, after.Code);

    // On the VST side a KX change is not sent.
    m_pApp->m_pRackFrame->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
    SendMessageW(Dialog(), WM_TIMER, CplDlgTimer::KX_RELINK, 0);
    ASSERT_TRUE(PumpThroughTimer(300));
    EXPECT_EQ(Transfers(after), Transfers(m_pSim->GetDspMemory(0)));
    DestroyDialogAndExit();
}

// A KX mode chosen while the card takes a program (it answers late, so each record holds its
// line): the mode loads once the transfer is through, shows, and its changes reach the card.
TEST_F(QX47CplKxPathTest, AKxModeChosenDuringATransferLoadsAndItsChangesReachTheCard)
{
    StartOnKxSing();
    ASSERT_FALSE(HasFailure());
    m_pSim->AddFault(0, SimFault::Delay, -1, -1, 80);
    CBitmapSlider* pBass = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(Item(CplDlgId::EFFECT_SLIDER + 1)));
    ASSERT_NE(nullptr, pBass);
    pBass->SetPos(70);
    SendMessageW(Dialog(), WM_BITMAPSLIDER_NOTIFY, CplDlgId::EFFECT_SLIDER + 1, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->GetDspMemory(0).nRecordsOwed > 0; }, 30000)) << "a transfer runs";

    ASSERT_TRUE(Sender().IsSending());
    Click(CplDlgId::KX_CHAT);
    SEffectorSet* pSet = m_pApp->m_pEffectorSet;
    ASSERT_TRUE(pSet->pCurrent != nullptr) << "the mode was not loaded";
    EXPECT_EQ(IEffector::MODE_CHAT, pSet->pCurrent->GetMode());
    EXPECT_EQ(SEffectorSet::SIDE_KX, pSet->nSide);
    EXPECT_TRUE(Checked(CplDlgId::KX_CHAT));
    EXPECT_FALSE(Checked(CplDlgId::KX_SING));
    wchar_t szName[64] = L"";
    GetWindowTextW(Item(CplDlgId::CURRENT_EFFECT), szName, 64);
    EXPECT_STREQ(L"当前音效：聊天模式", szName);

    // The chat mode runs on the card: its bass reaches it.
    m_pSim->ClearFaults(0);
    ASSERT_TRUE(uitest::WaitFor([&] { return !Sender().IsTransferUnderWay(); }, 60000));
    ASSERT_TRUE(pSet->pCurrent->IsParamActive(1));
    pBass->SetPos(25);
    SendMessageW(Dialog(), WM_BITMAPSLIDER_NOTIFY, CplDlgId::EFFECT_SLIDER + 1, 0);
    // 0.25 of -100..100 in thousandths, as the equaliser keeps it in its register.
    const uint32_t nBass = static_cast<uint32_t>(-50000);
    EXPECT_TRUE(uitest::WaitFor([&] {
        for (const auto& reg : m_pSim->GetDspMemory(0).Registers)
            if (reg.second == nBass)
                return true;
        return false;
    }, 60000)) << "the chat mode's bass on the card";
    EXPECT_TRUE(uitest::SaveScreenshot(Dialog(), L"QX47Cpl-mode-chosen-during-transfer"));
    DestroyDialogAndExit();
}

// A log-off that another program refuses: the hidden frame was asked (and said yes), then the
// session goes on. The program stays as it was: its frame, its instance, its card; a mode loads
// and reaches the card.
TEST_F(QX47CplKxPathTest, AnEndOfSessionRefusedElsewhereLeavesTheProgramAsItWas)
{
    const SimDspMemory before = StartOnKxSing();
    ASSERT_FALSE(HasFailure());
    const HWND hFrame = m_pApp->m_pRackFrame->GetSafeHwnd();
    EXPECT_NE(0, SendMessageW(hFrame, WM_QUERYENDSESSION, 0, 0));
    for (HWND hWnd : {hFrame, Dialog()})
        SendMessageW(hWnd, WM_ENDSESSION, FALSE, 0);
    uitest::PumpPending();
    ASSERT_TRUE(IsWindow(hFrame)) << "the frame is kept";
    EXPECT_TRUE(MutexExists()) << "the instance is held";
    EXPECT_TRUE(m_pApp->m_pDeviceManager->IsConnectDevice());

    Click(CplDlgId::KX_MUSIC);
    SEffectorSet* pSet = m_pApp->m_pEffectorSet;
    ASSERT_TRUE(pSet && pSet->pCurrent);
    EXPECT_EQ(IEffector::MODE_MUSIC, pSet->pCurrent->GetMode());
    EXPECT_TRUE(Checked(CplDlgId::KX_MUSIC));
    EXPECT_TRUE(uitest::WaitFor([&] { return Transfers(m_pSim->GetDspMemory(0)) > Transfers(before); }, 30000))
        << "the mode reached the card";
    EXPECT_TRUE(uitest::SaveScreenshot(Dialog(), L"QX47Cpl-after-refused-logoff"));
    DestroyDialogAndExit();
}

// A KX mute sends the graph; while that transfer runs (the card answers slowly) a second mute is
// undone however often the settling timer has come, and once the transfer has ended the timer
// settles the first mute and a mute is taken again.
TEST_F(QX47CplKxPathTest, ASecondKxMuteDuringTheTransferIsUndoneUntilItEnds)
{
    StartOnKxSing();
    ASSERT_FALSE(HasFailure());
    m_pSim->AddFault(0, SimFault::Delay, -1, -1, 200);
    Click(CplDlgId::CHANNEL_MUTE + 0);
    ASSERT_TRUE(Checked(CplDlgId::CHANNEL_MUTE + 0));
    ASSERT_TRUE(uitest::WaitFor([&] { return Sender().IsSending() != 0; }, 30000));
    // Longer than two settling periods, with the transfer still running after it.
    ASSERT_TRUE(PumpThroughTimer(700));
    ASSERT_TRUE(Sender().IsSending()) << "the transfer outlasted the settling timer";
    Click(CplDlgId::CHANNEL_MUTE + 1);
    EXPECT_FALSE(Checked(CplDlgId::CHANNEL_MUTE + 1)) << "undone during the transfer";
    EXPECT_EQ(0, m_pApp->m_pEffectorSet->pCurrent->GetMute(1));

    m_pSim->ClearFaults(0);
    ASSERT_TRUE(uitest::WaitFor([&] { return !Sender().IsSending(); }, 60000));
    EXPECT_TRUE(uitest::WaitFor([&] {
        Click(CplDlgId::CHANNEL_MUTE + 1);
        return Checked(CplDlgId::CHANNEL_MUTE + 1);
    }, 30000));
    EXPECT_EQ(1, m_pApp->m_pEffectorSet->pCurrent->GetMute(1));
    EXPECT_TRUE(Checked(CplDlgId::CHANNEL_MUTE + 0)) << "the settled channel shows its stored mute";
    DestroyDialogAndExit();
}

// A slider's change starts a transfer; the card pulled while it runs is disconnected by the
// sending thread when the transfer gives up, not by the removal itself. The dialog still ends
// with only its caption buttons and the cover, and the card plugged in again brings the rest back.
TEST_F(QX47CplKxPathTest, ACardPulledDuringASlidersTransferCoversTheDialogAndTheReplugUncoversIt)
{
    StartOnKxSing();
    ASSERT_FALSE(HasFailure());
    CQX47CplDlg& dialog = *m_pApp->m_pMainDlg;
    ASSERT_TRUE(dialog.IsDevicePresent());
    m_pSim->AddFault(0, SimFault::Delay, -1, -1, 200);
    CBitmapSlider* pBass = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(Item(CplDlgId::EFFECT_SLIDER + 1)));
    ASSERT_NE(nullptr, pBass);
    pBass->SetPos(70);
    SendMessageW(Dialog(), WM_BITMAPSLIDER_NOTIFY, CplDlgId::EFFECT_SLIDER + 1, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return Sender().IsSending() != 0; }, 30000));

    // Every answer of the card comes late, so the transfer outlasts the removal's handling. The
    // transfer cut off says so in a message box, which the user closes.
    uitest::ModalScript told;
    told.Answer(CLanguage::GetInstance().GetString(2), IDOK);
    told.Start(60000);
    ASSERT_TRUE(uitest::RunElsewhere([&] { m_pSim->Unplug(0); }));
    ASSERT_TRUE(uitest::WaitFor([&] { return !dialog.IsDevicePresent(); }, 60000)) << "the dialog was told";
    told.Stop();
    EXPECT_FALSE(m_pApp->m_pDeviceManager->IsConnectDevice());
    EXPECT_TRUE(IsWindowVisible(Item(CplDlgId::COVER)));
    EXPECT_FALSE(IsWindowVisible(Item(CplDlgId::EFFECT_SLIDER + 1)));
    int nShown = 0;
    for (HWND h = GetWindow(Dialog(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        nShown += IsWindowVisible(h) != FALSE;
    EXPECT_EQ(4, nShown) << "the three caption buttons and the cover";
    RedrawWindow(Dialog(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(Dialog(), L"QX47Cpl-pulled-in-transfer"));

    m_pSim->ClearFaults(0);
    ASSERT_TRUE(uitest::RunElsewhere([&] { m_pSim->Replug(0); }));
    ASSERT_TRUE(uitest::WaitFor([&] { return dialog.IsDevicePresent() != FALSE; }, 30000));
    EXPECT_TRUE(m_pApp->m_pDeviceManager->IsConnectDevice());
    EXPECT_FALSE(IsWindowVisible(Item(CplDlgId::COVER)));
    EXPECT_TRUE(IsWindowVisible(Item(CplDlgId::EFFECT_SLIDER + 1)));
    DestroyDialogAndExit();
}

namespace {

int VisibleChildren(HWND hParent)
{
    int n = 0;
    for (HWND h = GetWindow(hParent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        n += IsWindowVisible(h) != FALSE;
    return n;
}

} // namespace

// The card unplugged: the frame's KX view disconnects it, looks for a card after its wait and
// tells the dialog, which keeps only its caption buttons and the cover. Plugged in again (now
// with another microphone type) the view connects it after the arrival wait and the dialog shows
// its controls and the card's microphone type.
TEST_F(QX47CplAppInProcessTest, ACardUnpluggedAndPluggedAgainHidesAndShowsTheDialogsControls)
{
    Construct(L"");
    ASSERT_TRUE(m_pApp->InitInstance());
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pApp->m_pDeviceManager->IsConnectDevice() != 0; }, 30000));
    CQX47CplDlg& dialog = *m_pApp->m_pMainDlg;
    const HWND hDialog = dialog.GetSafeHwnd();
    ASSERT_TRUE(dialog.IsDevicePresent());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDialog, CplDlgId::COVER)));

    const ULONGLONG nUnplugged = GetTickCount64();
    ASSERT_TRUE(uitest::RunElsewhere([&] { m_pSim->Unplug(0); }));
    ASSERT_TRUE(uitest::WaitFor([&] { return !dialog.IsDevicePresent(); }, 30000));
    EXPECT_GE(GetTickCount64() - nUnplugged, 1900u) << "told after the view's wait";
    EXPECT_FALSE(m_pApp->m_pDeviceManager->IsConnectDevice());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDialog, CplDlgId::COVER)));
    EXPECT_EQ(4, VisibleChildren(hDialog)) << "the three caption buttons and the cover";
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-unplugged"));

    SimCardConfig config;
    config.nMicType = 3;
    m_pSim->UpdateInformation(0, config);
    ASSERT_TRUE(uitest::RunElsewhere([&] { m_pSim->Replug(0); }));
    ASSERT_TRUE(uitest::WaitFor([&] { return dialog.IsDevicePresent() != FALSE; }, 30000));
    EXPECT_TRUE(m_pApp->m_pDeviceManager->IsConnectDevice());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDialog, CplDlgId::COVER)));
    EXPECT_GT(VisibleChildren(hDialog), 60);
    wchar_t szMic[32] = L"";
    GetWindowTextW(GetDlgItem(hDialog, CplDlgId::MIC_TYPE), szMic, 32);
    EXPECT_STREQ(L"免电源电容麦", szMic);
    DestroyDialogAndExit();
}


namespace {
// Whether a heap of this process holds the block at p as allocated: a freed object is gone from
// there, however its bytes still look.
bool IsHeapBlockInUse(const void* p)
{
    HANDLE heaps[64];
    const DWORD nHeaps = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < nHeaps && i < 64; ++i) {
        PROCESS_HEAP_ENTRY entry = {};
        bool bFound = false, bBusy = false;
        HeapLock(heaps[i]);
        while (!bFound && HeapWalk(heaps[i], &entry)) {
            const BYTE* pData = static_cast<const BYTE*>(entry.lpData);
            bFound = p >= pData && p < pData + entry.cbData;
            bBusy = bFound && (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0;
        }
        HeapUnlock(heaps[i]);
        if (bFound)
            return bBusy;
    }
    return false;
}
} // namespace

// The end of a program whose firmware worker is stuck inside the image write (held at the
// library's gate, past the end's wait): the end keeps its bound, and the device manager the worker
// writes through stays allocated for it. Let go afterwards, the worker puts the whole image on the
// card through it and the card restarts on it.
TEST_F(QX47CplAppInProcessTest, AnEndThatGivesUpOnAStuckFirmwareWorkerLeavesItTheDeviceManager)
{
    Construct(L"");
    ASSERT_TRUE(m_pApp->InitInstance());
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pApp->m_pDeviceManager->IsConnectDevice() != 0; }, 30000));
    CUpgradeClock::SetDivisor(100);
    CDeviceManager* pKept = m_pApp->m_pDeviceManager;
    CEffectSender* pSender = pKept->m_pEffectSender;
    pSender->LockProtocol();

    // A write of one image from the card's version on, as the update's write stage runs it.
    const uint8_t nFirmware = SimCardConfig().nFirmware;  // the fixture's card
    const std::vector<uint8_t> image = SimFirmwareImage::Make(0x21, 9000);
    CCplFirmwareDevice* pDevice = new CCplFirmwareDevice(pKept);
    CFirmwareUpgradeManager* pManager = new CFirmwareUpgradeManager;
    pManager->InitTask(pDevice, L"");
    swprintf(pManager->m_szFirmwareVer, 24, L"%d.%d", nFirmware >> 4, nFirmware & 15);
    swprintf(pManager->m_szHardwareVer, 24, L"%d.%d", 0, 0);
    lstrcpyW(pManager->m_szNewestVer, L"2.1");
    FIRMWARE_STEP& step = pManager->m_steps[0];
    lstrcpyW(step.szVersion, L"2.1");
    lstrcpyW(step.szFile, L"fw21.bin");
    swprintf(step.szNeedVersion, 16, L"E%ls", pManager->m_szFirmwareVer);
    step.pData = new BYTE[image.size()];
    memcpy(step.pData, image.data(), image.size());
    step.nSize = static_cast<int>(image.size());
    pManager->m_nStepCount = 1;
    pManager->StartWorker(CFirmwareUpgradeManager::STAGE_WRITE);
    m_pApp->m_firmwareManagers.Add(pManager, pDevice);
    ASSERT_TRUE(uitest::WaitFor([&] { return pKept->IsWritingImage() != 0 || !pManager->IsBusy(); }, 30000));
    ASSERT_TRUE(pKept->IsWritingImage()) << "the worker waits at the gate; it ended with: "
                                          << static_cast<const char*>(CW2A(pManager->m_szError, CP_UTF8));

    m_pApp->m_nFirmwareEndWaitMs = 1000;
    const ULONGLONG ullStart = GetTickCount64();
    DestroyDialogAndExit();
    const ULONGLONG ullTook = GetTickCount64() - ullStart;
    EXPECT_LT(ullTook, 20000u) << "the end kept its bound";
    ASSERT_FALSE(m_log.m_steps.empty());
    EXPECT_EQ(L"FirmwareLeftRunning", m_log.m_steps.front());
    EXPECT_EQ(pKept, m_pApp->m_pDeviceManager);
    EXPECT_TRUE(IsHeapBlockInUse(pKept)) << "the worker's device manager is still allocated";
    EXPECT_TRUE(pManager->IsBusy());

    pSender->UnlockProtocol();
    ASSERT_TRUE(uitest::WaitFor([&] { return !pManager->IsBusy(); }, 120000));
    EXPECT_EQ(0, pKept->IsWritingImage()) << "the worker gave the connection back to the kept manager";
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->IsUpdatable(0) && m_pSim->GetStatus(0).nRestarts == 1; }, 30000));
    EXPECT_EQ(0x21, m_pSim->GetStatus(0).nFirmware);
    EXPECT_EQ(0, m_pSim->GetStatus(0).nCutWrites);
    CUpgradeClock::SetDivisor(1);

    // What the end left to the worker, now that it is done.
    delete pManager;
    delete pDevice;
    delete m_pApp->m_pDeviceManager;
    delete m_pApp->m_pVstEngine;
    delete m_pApp->m_pKxEngine;
    m_pApp->m_pDeviceManager = NULL;
    m_pApp->m_pVstEngine = m_pApp->m_pKxEngine = NULL;
    m_pApp->m_bCardObjectsKept = false;
}
