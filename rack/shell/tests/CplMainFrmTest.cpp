// The compact program's build of the main frame in this process on one simulated card: a test
// application object plays the compact application (ICplFrameOwner, with the compact program's
// opening by extension) and a plain window stands in for the compact main dialog, whose timer
// 17224 hides the frame again as the dialog's does. The frame's views are stand-ins that record
// what the frame asks of them; its panes are the program's own.
#include <CardSim.h>
#include <DeviceManager.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <SonaferDealEntry.h>
#include <ViewEx.h>
#include <gtest/gtest.h>
#include <UIManager.h>
#include <shellapi.h>
#include <shlobj.h>
#include <testsupport/SavedRegValue.h>
#include <uitest/UiTest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EffectPackMerge.h"
#include "ICplFrameOwner.h"
#include "MainFrmDlg.h"
#include "PackVersion.h"
#include "ProjectByExtension.h"
#include "SkinScrollBar.h"
#include "UIMainFrmBuilder.h"
#include "VeltaphonResource.h"

namespace {

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kDialogClass[] = L"CplMainFrmTestDialog";
const UINT_PTR kHideFrameTimer = 17224;

std::string Narrow(const std::wstring& text)
{
    return std::string(CW2A(text.c_str(), CP_UTF8));
}

void InitDevicesFor(HWND hKxView);

// A view that records what the frame asks of it; its update operations enable every command. The
// KX one takes the card's notices, as the program's KX view does.
class CRecordingView : public CViewEx
{
public:
    explicit CRecordingView(bool bKx) : m_bKx(bKx) {}
    void CancelHandTool() override {}
#define QX47_RECORD(name) \
    void name() override { m_calls.push_back(#name); }
    QX47_RECORD(NewProject) QX47_RECORD(OnEditCancelSelect) QX47_RECORD(OnEditSelectAll) QX47_RECORD(OnEditCopy)
    QX47_RECORD(OnEditPaste) QX47_RECORD(OnMenuSnapShots) QX47_RECORD(ShowDeviceManageDlg)
#undef QX47_RECORD
    void OnUpdateEditCancelSelect(CCmdUI* pCmdUI) override { pCmdUI->Enable(TRUE); }
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI) override { pCmdUI->Enable(TRUE); }
    void OnUpdateMenuSnapShots(CCmdUI* pCmdUI) override { pCmdUI->Enable(TRUE); }
    BOOL OpenProjectFile(CString strPath) override
    {
        m_opened.push_back(strPath.GetString());
        return TRUE;
    }
    BOOL AskSaveAndClose() override
    {
        ++m_nAsked;
        return TRUE;
    }

    std::vector<std::string> m_calls;
    std::vector<std::wstring> m_opened;
    int m_nAsked = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CViewEx::OnCreate(lpCreateStruct) == -1)
            return -1;
        if (m_bKx)
            InitDevicesFor(m_hWnd);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_bKx;
};

BEGIN_MESSAGE_MAP(CRecordingView, CViewEx)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CRecordingParts : public CMainFrmParts
{
public:
    CViewEx* NewKxView(IRackShell*) override { return m_pKx = new CRecordingView(true); }
    CViewEx* NewVstView(IRackShell*) override { return m_pVst = new CRecordingView(false); }
    void RelinkKxGraph(CViewEx*) override {}
    void RunLevelBars(CViewEx*, bool) override {}

    CRecordingView* m_pKx = nullptr;
    CRecordingView* m_pVst = nullptr;
};

// The stand-in of the compact main dialog: its timer 17224 hides the frame as the dialog's does,
// after keeping a picture of what shows of the frame.
struct SStandInDialog
{
    HWND hWnd = NULL;
    HWND hFrame = NULL;
    DWORD dwTimerTick = 0;   // when the timer last fired
    bool bPicture = false;

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        SStandInDialog* pThis = reinterpret_cast<SStandInDialog*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (pThis && nMessage == WM_TIMER && wParam == kHideFrameTimer) {
            KillTimer(hWnd, kHideFrameTimer);
            if (pThis->bPicture && IsWindowVisible(pThis->hFrame)) {
                EXPECT_TRUE(uitest::SaveScreenshot(pThis->hFrame, L"Veltaphon-compactframe"));
            }
            pThis->dwTimerTick = GetTickCount();
            ShowWindow(pThis->hFrame, SW_HIDE);
            return 0;
        }
        return DefWindowProcW(hWnd, nMessage, wParam, lParam);
    }
};

// The compact application as the frame sees it: the long-lived objects it lends the frame, its
// folders, its opening by extension (the compact program's own), the dialog and the mutex.
class CCplTestApp : public CWinApp, public ICplFrameOwner, public ILanguageSupport
{
public:
    CDeviceManager* GetDeviceManager() override { return m_pDevices; }
    SonaferDealEntry* GetEngine(int nIndex) override { return nIndex == 0 ? m_pVst : nIndex == 1 ? m_pKx : NULL; }
    CFont* GetDefaultFont() override { return &m_font; }
    LPCWSTR GetProgramFolder() override { return m_folder.c_str(); }
    LPCWSTR GetLibraryRoot() override { return m_folder.c_str(); }
    LPCWSTR GetListFile() override { return m_listFile.c_str(); }
    LPCWSTR GetListFileInUse() override { return m_listFile.c_str(); }
    int OpenProjectByExtension(LPCWSTR pszPath) override
    {
        m_handed.push_back(pszPath ? pszPath : L"");
        return CProjectByExtension::Open(m_pFrame, pszPath);
    }
    HWND GetMainDialogWindow() override { return m_hDialog; }
    void ReleaseInstanceMutex() override { ++m_nMutexReleases; }
    const wchar_t* GetString(int nID) override { return CLanguage::GetInstance().GetString(nID); }

    CDeviceManager* m_pDevices = NULL;
    SonaferDealEntry* m_pVst = NULL;
    SonaferDealEntry* m_pKx = NULL;
    CMainFrmDlg* m_pFrame = NULL;
    CFont m_font;
    CUIManager m_uiManager;
    CUIMainFrmBuilder m_builder{1, 1, 1, 1, 1, 1};
    std::wstring m_folder, m_listFile;
    HWND m_hDialog = NULL;
    std::vector<std::wstring> m_handed;   // every path handed to the opening by extension
    int m_nMutexReleases = 0;
};

void InitDevicesFor(HWND hKxView)
{
    if (CCplTestApp* pApp = dynamic_cast<CCplTestApp*>(AfxGetApp()))
        pApp->m_pDevices->Init(hKxView, pApp->m_pKx->m_pPlugInList, NULL, pApp->m_pVst);
}

struct CFolderConfig : CConfigData
{
    CFolderConfig(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder) : CConfigData(pszLocalAppData, pszProgramFolder) {}
};

std::wstring ProgramFolder()
{
    return CResourceManager::GetCurrentDir(NULL, 0);
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class CplMainFrmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedConfig = CSettingConfig::m_ConfigData;
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_folder = std::wstring(szTemp) + L"CplMainFrmTest" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), NULL);
        m_listFile = m_folder + L"\\PlgEffList.xml";
        std::ofstream(m_listFile.c_str()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Veltaphon/>";
        ResetSettings();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &SStandInDialog::WndProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = kDialogClass;
        RegisterClassW(&wc);
        WNDCLASSW frame = {};
        if (GetClassInfoW(NULL, L"#32770", &frame)) {
            frame.lpszClassName = kFrameClass;
            frame.hInstance = GetModuleHandleW(NULL);
            RegisterClassW(&frame);
        }
        m_dialog.hWnd = CreateWindowExW(0, kDialogClass, L"QX47Cpl", WS_OVERLAPPEDWINDOW, 0, 0, 240, 160, NULL, NULL,
                                        GetModuleHandleW(NULL), NULL);
        SetWindowLongPtrW(m_dialog.hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_dialog));
        m_pSim.reset(new CCardSim);
        m_pSim->AddCard();
        uitest::SetMessageFilter(&AfxPreTranslateMessage);
    }

    void TearDown() override
    {
        Stop();
        uitest::SetMessageFilter(NULL);
        m_pSim.reset();
        DestroyWindow(m_dialog.hWnd);
        const std::wstring ini = CSettingConfig::m_ConfigData.GetIniFilePath();
        CSettingConfig::m_ConfigData = m_savedConfig;
        for (const std::wstring& file : m_files)
            DeleteFileW(file.c_str());
        DeleteFileW(m_listFile.c_str());
        if (ini.rfind(m_folder + L"\\", 0) == 0) {
            DeleteFileW(ini.c_str());
            RemoveDirectoryW(ini.substr(0, ini.rfind(L'\\')).c_str());
            RemoveDirectoryW(ini.substr(0, ini.rfind(L'\\', ini.rfind(L'\\') - 1)).c_str());
        }
        RemoveDirectoryW(m_folder.c_str());
    }

    // The settings a start of the compact program reads: its own defaults, with the user's folder
    // in the test's.
    void ResetSettings()
    {
        CSettingConfig::m_ConfigData = CFolderConfig(m_folder.c_str(), ProgramFolder().c_str());
        CSettingConfig::m_ConfigData.m_MainPosX = CSettingConfig::m_ConfigData.m_MainPosY = -1;
    }

    std::wstring MakeFile(const std::wstring& name)
    {
        m_files.push_back(m_folder + L"\\" + name);
        std::ofstream(m_files.back().c_str(), std::ios::binary) << "";
        return m_files.back();
    }

    // The compact application's start of the frame: resources, device manager, frame, engines,
    // the frame's window (hidden); the dialog exists already.
    bool Start()
    {
        m_pApp.reset(new CCplTestApp);
        CCplTestApp& app = *m_pApp;
        app.AfxInitModule(GetModuleHandleW(NULL), m_szCommandLine, SW_SHOWNORMAL);
        app.m_folder = m_folder;
        app.m_listFile = m_listFile;
        m_bHooks = InstallSkinScrollHooks() != FALSE;
        CResourceManager* pResources = CResourceManager::CreateInstance();
        pResources->SetHINSTANCE(GetModuleHandleW(NULL));
        pResources->SetLanguageSupporter(&app);
        pResources->SetResourceDLLFileName((ProgramFolder() + L"\\SkinResDefault.skn").c_str());
        LOGFONTW font = {};
        font.lfHeight = 15;
        font.lfWeight = FW_NORMAL;
        lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
        pResources->SetDefaultLogFont(font);
        app.m_font.CreateFontIndirect(&font);
        app.m_pDevices = new CDeviceManager;
        app.m_uiManager.SetUIBuilder(&app.m_builder);
        app.m_pFrame = new CMainFrmDlg(&app.m_uiManager, &m_parts);
        app.m_uiManager.SetNotify(app.m_pFrame);
        app.m_pVst = new SonaferDealEntry(app.m_pFrame, 0);
        app.m_pKx = new SonaferDealEntry(app.m_pFrame, 1);
        if (!app.m_pFrame->Create(IDD_MAINFRAME, NULL) || !m_parts.m_pKx || !m_parts.m_pVst)
            return false;
        // The compact dialog is made after the frame's window.
        app.m_hDialog = m_dialog.hWnd;
        m_dialog.hFrame = app.m_pFrame->m_hWnd;
        app.m_pFrame->CenterWindow();
        return true;
    }

    void Stop()
    {
        if (!m_pApp)
            return;
        CCplTestApp& app = *m_pApp;
        const HWND hFrame = Frame() ? Frame()->GetSafeHwnd() : NULL;
        if (hFrame) {
            Frame()->RequestExit();
            PostMessageW(hFrame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hFrame); }));
        }
        delete app.m_pFrame;
        app.m_pFrame = NULL;
        delete app.m_pDevices;
        delete app.m_pVst;
        delete app.m_pKx;
        app.m_font.DeleteObject();
        CResourceManager::DeleteInstance();
        if (m_bHooks)
            RemoveSkinScrollHooks();
        m_bHooks = false;
        m_pApp.reset();
        m_parts = CRecordingParts();
    }

    CMainFrmDlg* Frame() const { return m_pApp ? m_pApp->m_pFrame : NULL; }
    HWND FrameWnd() const { return Frame()->GetSafeHwnd(); }
    LRESULT Send(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(FrameWnd(), nMessage, wParam, lParam);
    }
    CRecordingView* Current() const { return static_cast<CRecordingView*>(Frame()->GetCurrentView()); }
    // Everything both views were asked, from now on.
    void ForgetCalls() const
    {
        for (CRecordingView* pView : {m_parts.m_pKx, m_parts.m_pVst})
            pView->m_calls.clear();
    }
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls = m_parts.m_pKx->m_calls;
        calls.insert(calls.end(), m_parts.m_pVst->m_calls.begin(), m_parts.m_pVst->m_calls.end());
        return calls;
    }

    CRecordingParts m_parts;
    SStandInDialog m_dialog;
    std::unique_ptr<CCardSim> m_pSim;
    std::unique_ptr<CCplTestApp> m_pApp;
    CConfigData m_savedConfig;
    std::wstring m_folder, m_listFile;
    std::vector<std::wstring> m_files;
    wchar_t m_szCommandLine[MAX_PATH] = L"";
    bool m_bHooks = false;
};

struct SAccel
{
    BYTE fVirt;
    WORD key, cmd;
    bool operator==(const SAccel& o) const { return fVirt == o.fVirt && key == o.key && cmd == o.cmd; }
};

std::ostream& operator<<(std::ostream& os, const SAccel& a)
{
    return os << "{" << int(a.fVirt) << "," << a.key << "," << a.cmd << "}";
}

std::vector<SAccel> Entries(HACCEL hAccel)
{
    std::vector<ACCEL> records(hAccel ? CopyAcceleratorTableW(hAccel, NULL, 0) : 0);
    if (!records.empty())
        CopyAcceleratorTableW(hAccel, records.data(), int(records.size()));
    std::vector<SAccel> entries;
    for (const ACCEL& r : records)
        entries.push_back({BYTE(r.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT)), r.key, r.cmd});
    return entries;
}

} // namespace

// The frame's default shortcuts are resource 128: the full set without Ctrl+C and Ctrl+V, Escape
// on the raised cancel command, and Shift+Insert on the framework's paste, which nothing handles.
TEST_F(CplMainFrmTest, DefaultShortcutsAreResource128)
{
    const BYTE V = FVIRTKEY, C = FVIRTKEY | FCONTROL, S = FVIRTKEY | FSHIFT, A = FVIRTKEY | FALT;
    const std::vector<SAccel> expected = {
        {C, 'I', 2028},     {C, 'D', 2030},     {V, VK_ESCAPE, 32788},  {V, VK_DELETE, 2005}, {A, 'D', 2008},
        {A, 'M', 2010},     {S, 'P', 2007},     {S, 'D', 2009},         {S, 'M', 2011},       {C, 'A', 57642},
        {A, 'P', 2006},     {C, 'N', 2000},     {C, 'O', 2001},         {C, 'S', 2002},       {C | S, 'S', 2025},
        {C, 'M', 2027},     {C, '1', 2033},     {C, '2', 2034},         {C, VK_F2, 2037},     {C, '3', 2035},
        {C, '4', 2036},     {C, 'Y', 2004},     {A, VK_BACK, 2003},     {C, 'Z', 2003},       {C, 'L', 2029},
        {S, VK_INSERT, 57637}};
    const HACCEL hResource = LoadAcceleratorsW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(128));
    EXPECT_EQ(expected, Entries(hResource));
    ASSERT_TRUE(Start());
    EXPECT_EQ(expected, Entries(Frame()->GetAcceleratorTable())) << "a first start takes resource 128";
}

// Keys through the frame's table: Ctrl+C, Ctrl+V and Shift+Insert reach no view operation, while
// the shortcuts that stay still do.
TEST_F(CplMainFrmTest, CopyAndPasteKeysDoNothing)
{
    ASSERT_TRUE(Start());
    const struct
    {
        std::vector<BYTE> modifiers;
        WORD vk;
        const char* pszCall;   // "" for nothing
    } cases[] = {
        {{VK_CONTROL}, 'A', "OnEditSelectAll"}, {{}, VK_ESCAPE, "OnEditCancelSelect"}, {{VK_CONTROL}, 'N', "NewProject"},
        {{VK_CONTROL}, 'C', ""},                {{VK_CONTROL}, 'V', ""},                {{VK_SHIFT}, VK_INSERT, ""},
    };
    for (const auto& c : cases) {
        BYTE keys[256] = {};
        for (BYTE vk : c.modifiers)
            keys[vk] = 0x80;
        ASSERT_TRUE(SetKeyboardState(keys));
        ForgetCalls();
        MSG msg = {FrameWnd(), WM_KEYDOWN, c.vk, 1};
        // The table sends its command before it returns.
        const bool bTaken = TranslateAcceleratorW(FrameWnd(), Frame()->GetAcceleratorTable(), &msg) != 0;
        const std::vector<std::string> expected = *c.pszCall ? std::vector<std::string>{c.pszCall} : std::vector<std::string>{};
        EXPECT_EQ(expected, Calls()) << "key " << c.vk;
        EXPECT_EQ(c.vk != 'C' && c.vk != 'V', bTaken) << "key " << c.vk;
    }
    BYTE none[256] = {};
    SetKeyboardState(none);
}

// The frame's own commands answer 10000 higher; the full build's ids and the framework's paste
// do nothing, the toolbar commands keep their ids.
TEST_F(CplMainFrmTest, OwnCommandsAreRaisedBy10000)
{
    ASSERT_TRUE(Start());
    const struct
    {
        UINT nID;
        const char* pszCall;
    } cases[] = {
        {32788, "OnEditCancelSelect"}, {22788, ""}, {32886, "OnMenuSnapShots"}, {22886, ""},
        {33034, "ShowDeviceManageDlg"}, {23034, ""}, {57637, ""}, {2039, "OnEditPaste"}, {2038, "OnEditCopy"},
        {43478, ""},
    };
    for (const auto& c : cases) {
        ForgetCalls();
        Send(WM_COMMAND, c.nID, 0);
        const std::vector<std::string> expected = *c.pszCall ? std::vector<std::string>{c.pszCall} : std::vector<std::string>{};
        EXPECT_EQ(expected, Calls()) << "command " << c.nID;
    }
    EXPECT_EQ(NULL, uitest::FindTopLevelStartingWith(CLanguage::GetInstance().GetString(514))) << "no video tutorial";
}

// No taskbar button and no tray icon; a second start hands over no file, and the tray's callback
// is not there: each answers 0 and the frame stays as it was. Other texts are set as usual.
TEST_F(CplMainFrmTest, ToolWindowWithoutTrayOrHandOver)
{
    const std::wstring project = MakeFile(L"Passed.hpj");
    ASSERT_TRUE(Start());
    const LONG_PTR exStyle = GetWindowLongPtrW(FrameWnd(), GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    EXPECT_FALSE(Frame()->HasTrayIcon());
    for (UINT nIcon : {127u, 128u}) {
        NOTIFYICONDATAW icon = {};
        icon.cbSize = sizeof(icon);
        icon.hWnd = FrameWnd();
        icon.uID = nIcon;
        EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &icon)) << "icon " << nIcon;
    }

    const struct
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {WM_SETTEXT, 255, reinterpret_cast<LPARAM>(project.c_str())},
        {WM_OPEN_PASSED_FILE, 0, 0},
        {WM_RACK_TRAY_NOTIFY, 128, WM_LBUTTONDBLCLK},
        {WM_RACK_TRAY_NOTIFY, 128, WM_RBUTTONUP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(0, Send(c.nMessage, c.wParam, c.lParam)) << "message " << c.nMessage;
    EXPECT_TRUE(m_parts.m_pKx->m_opened.empty());
    EXPECT_TRUE(m_pApp->m_handed.empty());
    EXPECT_FALSE(IsWindowVisible(FrameWnd()));
    EXPECT_EQ(NULL, uitest::FindTopLevel(L"#32768", NULL)) << "no tray menu";

    EXPECT_NE(0, Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Hidden rack")));
    wchar_t szTitle[64] = L"";
    GetWindowTextW(FrameWnd(), szTitle, 64);
    EXPECT_STREQ(L"Hidden rack", szTitle);
}

// Showing the frame shows, restores and brings forward the compact dialog and sets its timer,
// which hides the frame again half a second later. Hiding the frame brings nothing back.
TEST_F(CplMainFrmTest, ShownFrameHandsOverToTheDialog)
{
    ASSERT_TRUE(Start());
    ShowWindow(m_dialog.hWnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(m_dialog.hWnd));
    m_dialog.bPicture = true;
    const DWORD dwShown = GetTickCount();
    Frame()->ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(m_dialog.hWnd));
    EXPECT_FALSE(IsIconic(m_dialog.hWnd));
    EXPECT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == m_dialog.hWnd; }));
    ASSERT_TRUE(uitest::WaitFor([&] { return m_dialog.dwTimerTick != 0 && !IsWindowVisible(FrameWnd()); }));
    EXPECT_GE(m_dialog.dwTimerTick - dwShown, 400u) << "the timer runs 500 ms";
    EXPECT_TRUE(Exists(uitest::TestOutputFolder() + L"\\Veltaphon-compactframe.png"));
    EXPECT_TRUE(IsWindowVisible(m_dialog.hWnd));

    // The user hid the dialog meanwhile: the frame's own hiding leaves it hidden.
    m_dialog.bPicture = false;
    m_dialog.dwTimerTick = 0;
    Frame()->ShowWindow(SW_SHOWNORMAL);
    KillTimer(m_dialog.hWnd, kHideFrameTimer);
    ShowWindow(m_dialog.hWnd, SW_HIDE);
    Frame()->ShowWindow(SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(m_dialog.hWnd));
    EXPECT_FALSE(IsWindowVisible(FrameWnd()));
}

// Projects reach the views through the compact application: a drop and the engines' opening.
TEST_F(CplMainFrmTest, ProjectsOpenThroughTheCompactApplication)
{
    const std::wstring vst = MakeFile(L"Hall.spj"), kx = MakeFile(L"Room.hpj");
    ASSERT_TRUE(Start());
    const std::wstring dropped = vst;
    const size_t nBytes = sizeof(DROPFILES) + (dropped.size() + 2) * sizeof(wchar_t);
    HGLOBAL hDrop = GlobalAlloc(GHND, nBytes);
    DROPFILES* pDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    memcpy(pDrop + 1, dropped.c_str(), dropped.size() * sizeof(wchar_t));
    GlobalUnlock(hDrop);
    Send(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);   // the frame frees the drop
    EXPECT_EQ(std::vector<std::wstring>{vst}, m_pApp->m_handed);
    EXPECT_EQ(std::vector<std::wstring>{vst}, m_parts.m_pVst->m_opened);
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pVst), Frame()->GetCurrentView());

    // The engines' side of the frame.
    ICplRackFrame* pFrame = Frame();
    pFrame->SwitchSide(ICplRackFrame::SIDE_KX, TRUE);
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pKx), Frame()->GetCurrentView());
    EXPECT_EQ(1, pFrame->OpenPrjFile(kx.c_str()));
    EXPECT_EQ(std::vector<std::wstring>{kx}, m_parts.m_pKx->m_opened);
}

// Closing: "TrayBtnClose" makes the close button do nothing, and the full build's exit command is
// not the frame's; the raised exit closes without storing the settings and gives the mutex back.
TEST_F(CplMainFrmTest, CloseButtonDoesNothingWithTrayBtnClose)
{
    ASSERT_TRUE(Start());
    const std::wstring ini = CSettingConfig::m_ConfigData.GetIniFilePath();
    CSettingConfig::m_ConfigData.m_TrayBtnClose = 1;
    const HWND hFrame = FrameWnd();
    Send(WM_CLOSE);
    Send(WM_COMMAND, 22912, 0);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_EQ(0, m_parts.m_pKx->m_nAsked);
    EXPECT_EQ(0, m_pApp->m_nMutexReleases);

    Send(WM_COMMAND, 32912, 0);
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_EQ(1, m_parts.m_pKx->m_nAsked);
    EXPECT_EQ(1, m_parts.m_pVst->m_nAsked);
    EXPECT_EQ(1, m_pApp->m_nMutexReleases);
    EXPECT_FALSE(Exists(ini)) << Narrow(ini);
}

// With no settings file the kept pack version is 5000: a pack at or below it is never merged, one
// above it at every start, since the raised number is never stored.
TEST_F(CplMainFrmTest, EffectPackAbove5000IsMergedAtEveryStart)
{
    const std::wstring list = MakeFile(L"PluginEffectList.xml");
    std::ofstream(list.c_str()) << "<List><VSTPlugin/><VSTEffect/></List>";
    const struct
    {
        const wchar_t* pszVersion;
        bool bMerged;
    } cases[] = {{L"1.2.10", false}, {L"5000", false}, {L"5.0.0.1", true}};
    struct SPackKey
    {
        ~SPackKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey); }
    } removeAtEnd;
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, L"UninstallString",
                                (L"\"" + m_folder + L"\\uninst.exe\" /S").c_str());
    for (const auto& c : cases) {
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, L"DisplayVersion", c.pszVersion);
        for (int nStart = 0; nStart < 2; ++nStart) {
            ResetSettings();
            const std::wstring ini = CSettingConfig::m_ConfigData.GetIniFilePath();
            ASSERT_EQ(5000, CSettingConfig::m_ConfigData.m_EffPlgVer);
            ASSERT_TRUE(Start());
            EXPECT_EQ(c.bMerged ? CPackVersion(c.pszVersion).StoredNumber() : 5000, CSettingConfig::m_ConfigData.m_EffPlgVer)
                << Narrow(c.pszVersion) << " start " << nStart;
            Stop();
            EXPECT_FALSE(Exists(ini)) << "nothing stored";
        }
    }
}
