// The rack's main window in this process on the simulated card: the start's steps, the layouts on
// the window, the side switch with the card's mode, drops, the project trees, Escape and Enter,
// the caption and the skin change; projects opened from the panes and by extension, a VST project
// playing, the plug-in manager and the settings dialog over the rack. The views record what the
// window asks of them (or are the program's own where a test says so); the panes are the
// program's own.
#include <CardSim.h>
#include <DealSpectrumGraph.h>
#include <DeviceManager.h>
#include <EffPrjFile.h>
#include <Language.h>
#include <PaneAudioTree.h>
#include <PaneHardPlugin.h>
#include <PaneHardPrj.h>
#include <PaneSoftPlugin.h>
#include <PaneSoftPrj.h>
#include <PaneTreeText.h>
#include <PlugInList.h>
#include <QxTestRecorder.h>
#include <RackFileBuilder.h>
#include <ResourceManager.h>
#include <SNameList.h>
#include <SettingConfig.h>
#include <SimAsioConfig.h>
#include <SmpEffect.h>
#include <SoftPluginView.h>
#include <SonaferDealEntry.h>
#include <UICommonBuilder.h>
#include <UIEvent.h>
#include <UIManager.h>
#include <UITab.h>
#include <UITabItem.h>
#include <ViewEx.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <shlobj.h>
#include <testsupport/SavedRegValue.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <RackDialogsRes.h>

#include "AboutPage.h"
#include "FrameInput.h"
#include "RackFrameClose.h"
#include "CDlgShortcutSetting.h"
#include "CSettingsDialog.h"
#include "EffectPackMerge.h"
#include "MainFrmDlg.h"
#include "MainFrmLayout.h"
#include "UIMainFrmBuilder.h"
#include "SettingsResource.h"
#include "SkinScrollBar.h"
#include "VeltaphonApp.h"
#include "VeltaphonResource.h"

namespace {

const wchar_t kRackKey[] = L"Software\\Mirvok QX47";
const wchar_t kDriverKey[] = L"SOFTWARE\\ASIO\\QX47 ASIO Driver";
const wchar_t kPanelClass[] = L"D52D1506C11402CE1DRIVERPANEL";
const int kModeCommand = 34;

std::vector<WPARAM> g_rackModes;   // 1134 as the control panel's window received it

LRESULT CALLBACK PanelProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_RACK_MODE)
        g_rackModes.push_back(wParam);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// A view that records what the window asks of it and opens every project it is given.
class CRecordingView : public CViewEx
{
public:
    explicit CRecordingView(bool bKx) : m_bKx(bKx) {}
    void CancelHandTool() override { m_calls.push_back(L"CancelHandTool"); }
    void OnEditCancelSelect() override { m_calls.push_back(L"CancelSelect"); }
    void SwitchPlugInShowState() override { ++m_nShowToggles; }
    // Both views write the frame's one status line: when this one last did, in the order of all
    // writes.
    void UpdateStatus() override { m_nStatusAt = ++s_nStatusWrites; }
    BOOL OpenProjectFile(CString strPath) override
    {
        m_opened.push_back(strPath.GetString());
        if (m_bRefuse)
            return FALSE;
        SetWindowText(strPath.Mid(strPath.ReverseFind(L'\\') + 1));
        return TRUE;
    }
    // The plug-in manager takes its kind from the view's type.
    CString& GetViewType() override
    {
        m_strType = m_bKx ? L"HardPlugIn" : L"SoftPlugIn";
        return m_strType;
    }
    std::vector<std::wstring> m_calls;
    std::vector<std::wstring> m_opened;
    int m_nShowToggles = 0;
    int m_nStatusAt = 0;
    static inline int s_nStatusWrites = 0;
    bool m_bRefuse = false;   // the project is not read
    CString m_strType;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CViewEx::OnCreate(lpCreateStruct) == -1)
            return -1;
        CVeltaphonApp* pApp = GetRackApp();
        if (m_bKx)
            pApp->m_pDeviceManager->Init(m_hWnd, pApp->m_pKxEngine->m_pPlugInList, NULL, pApp->m_pVstEngine);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_bKx;
};

BEGIN_MESSAGE_MAP(CRecordingView, CViewEx)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CTestParts : public CMainFrmParts
{
public:
    CViewEx* NewKxView(IRackShell*) override { return m_pKx = new CRecordingView(true); }
    CViewEx* NewVstView(IRackShell*) override { return m_pVst = new CRecordingView(false); }
    CPaneAudioTree* NewPane(Pane pane, IRackShell* pShell) override
    {
        return pane == m_failingPane ? NULL : CMainFrmParts::NewPane(pane, pShell);
    }
    void RelinkKxGraph(CViewEx*) override { ++m_nRelinks; }

    CRecordingView* m_pKx = NULL;
    CRecordingView* m_pVst = NULL;
    int m_failingPane = -1;
    int m_nRelinks = 0;
};

// Settings whose ini lies in a folder of the test's own.
struct CFolderConfig : CConfigData
{
    CFolderConfig(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder) : CConfigData(pszLocalAppData, pszProgramFolder) {}
};

std::wstring ProgramFolder()
{
    return CResourceManager::GetCurrentDir(NULL, 0);
}

void WriteFile(const std::wstring& path, const char* pszText)
{
    std::ofstream(path.c_str(), std::ios::binary) << pszText;
}

std::string Utf8(const std::wstring& text)
{
    return std::string(CW2A(text.c_str(), CP_UTF8));
}

DWORD RackMode()
{
    DWORD dwMode = 99;
    CSavedRegValue::ReadDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", &dwMode);
    return dwMode;
}

// A skinned box whose text is shown: its window (caption, or caption and countdown).
bool BoxShows(const std::wstring& caption, const std::wstring& text)
{
    const HWND hBox = uitest::FindTopLevelStartingWith(caption.c_str());
    return hBox && uitest::FindDescendant(hBox, L"Static", text.c_str()) != NULL;
}

class MainFrmDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedConfig = CSettingConfig::m_ConfigData;
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_folder = std::wstring(szTemp) + L"MainFrmDlgTest" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), NULL);
        CSettingConfig::m_ConfigData = CFolderConfig(m_folder.c_str(), ProgramFolder().c_str());
        CConfigData& config = CSettingConfig::m_ConfigData;
        config.m_MainWidth = 800;
        config.m_MainHeight = 600;
        config.m_MainPosX = config.m_MainPosY = -1;
        config.m_MiniWidth = 220;
        config.m_MiniHeight = 550;
        config.m_MiniPosX = config.m_MiniPosY = -1;
        config.m_PanelWidth = 200;
        config.m_ShowRackUIType = 1;
        config.m_OpenRecentPrj = 0;
        config.m_StartToTray = 0;
        config.m_SwitchSoftAfterStart = 0;
        config.m_WinTopMost = 0;
        config.m_ShowEffectListFirst = 1;
        m_kxProject = m_folder + L"\\Room.hpj";
        m_vstProject = m_folder + L"\\Live.spj";
        WriteFile(m_kxProject, "");
        WriteFile(m_vstProject, "");
        m_listFile = m_folder + L"\\PlgEffList.xml";
        WriteFile(m_listFile, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Veltaphon><KXEffect>"
                               "<Items Name=\"Live\"><Item Name=\"Room\" Path=\"" + Utf8(m_kxProject) + "\"/></Items>"
                               "<Items Name=\"" + Utf8(Text(10)) + "\"/></KXEffect><VSTEffect><Items Name=\"" +
                               Utf8(Text(10)) + "\"/></VSTEffect></Veltaphon>").c_str());
        m_pRackMode.reset(new CSavedRegValue(HKEY_CURRENT_USER, kRackKey, L"RackMode"));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PanelProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = kPanelClass;
        RegisterClassW(&wc);
        m_hPanel = CreateWindowW(kPanelClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
        g_rackModes.clear();
        m_pSim.reset(new CCardSim);
        uitest::SetMessageFilter(&AfxPreTranslateMessage);
    }

    void TearDown() override
    {
        Stop();
        uitest::SetMessageFilter(NULL);
        m_pSim.reset();
        DestroyWindow(m_hPanel);
        m_pRackMode.reset();
        CSettingConfig::m_ConfigData = m_savedConfig;
        for (const std::wstring& f : {m_kxProject, m_vstProject, m_listFile, m_folder + L"\\Veltaphon.ini"})
            DeleteFileW(f.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    // Starts the program's application object here with the command line; a card when asked.
    bool Start(const wchar_t* pszCommandLine = L"", bool bCard = true)
    {
        if (bCard && m_nCard < 0)
            m_nCard = m_pSim->AddCard();
        CVeltaphonApp::SetFrameParts(m_bOwnParts ? NULL : &m_parts);
        m_pApp.reset(new CVeltaphonApp);
        CVeltaphonApp::SetFrameParts(NULL);
        m_pApp->m_strListFile = m_pApp->m_strUserListFile = m_listFile.c_str();
        lstrcpynW(m_szCommandLine, pszCommandLine, MAX_PATH);
        m_pApp->AfxInitModule(GetModuleHandleW(NULL), m_szCommandLine, SW_SHOWNORMAL);
        return m_pApp->InitInstance() != FALSE && WaitForRackStart(*m_pApp);
    }

    void Stop()
    {
        if (!m_pApp)
            return;
        CloseRackFrame(*m_pApp);
        m_pApp->ExitInstance();
        m_pApp.reset();
        m_parts = CTestParts();
    }

    CMainFrmDlg* Frame() const { return m_pApp->m_pMainFrame; }
    CDeviceManager* Devices() const { return m_pApp->m_pDeviceManager; }
    CUIControl* Control(int nID) const
    {
        return static_cast<CUIDialogBase*>(Frame())->GetUIManager()->FindControlById(nID);
    }
    CUITab* SideTab() const { return static_cast<CUITab*>(Control(17)); }
    CRect ChildRect(const CWnd* pChild) const
    {
        CRect rc;
        pChild->GetWindowRect(&rc);
        Frame()->ScreenToClient(&rc);
        return rc;
    }
    CSize ClientSize() const
    {
        CRect rc;
        Frame()->GetClientRect(&rc);
        return rc.Size();
    }
    // A click on a tab's item, as the skinned tab reports it.
    void ClickTabItem(CUITab* pTab, int nIndex)
    {
        pTab->SwitchTab(nIndex);
        pTab->TabChangedNotify(static_cast<CUITabItem*>(pTab->GetItem(nIndex)));
    }
    void ClickSide(int nIndex) { ClickTabItem(SideTab(), nIndex); }
    bool CardInMode(int nVst) const
    {
        return uitest::WaitFor([&] { return m_pSim->GetStatus(m_nCard).nRackVst == nVst; }, 20000);
    }
    bool EffectsRun() const { return m_pApp->m_pVstEngine->IsEffectStop() == 0; }

    CTestParts m_parts;
    std::unique_ptr<CCardSim> m_pSim;
    std::unique_ptr<CVeltaphonApp> m_pApp;
    std::unique_ptr<CSavedRegValue> m_pRackMode;
    CConfigData m_savedConfig;
    HWND m_hPanel = NULL;
    int m_nCard = -1;
    bool m_bOwnParts = false;   // the program's own views and panes
    std::wstring m_folder, m_kxProject, m_vstProject, m_listFile;
    wchar_t m_szCommandLine[MAX_PATH] = L"";
};

} // namespace

// OnInitDialog: both views and the four panes, the start side, the card, then the command line's
// project or the recent one (the status line then the shown view's), and the start to the tray.
TEST_F(MainFrmDlgTest, StartMakesViewsAndPanesChoosesSideConnectsTheCardAndOpensTheStartProject)
{
    const struct
    {
        const char* pszWhat;
        int bSoftFirst, bRecent, bTray;
        bool bRecentListed;
        const wchar_t* pszCommandLine;   // "@KX" / "@VST": the test's projects, quoted
        bool bVstCurrent;
        const wchar_t* pszOpenedKx;
        const wchar_t* pszOpenedVst;
        bool bShown;
    } cases[] = {
        {"a plain start: the KX side", 0, 0, 0, false, L"", false, NULL, NULL, true},
        {"\"SwitchSoftAfterStart\": the VST side", 1, 0, 0, false, L"", true, NULL, NULL, true},
        {"a project on the command line", 0, 1, 0, true, L"@VST", true, NULL, L"@VST", true},
        {"the recent project", 0, 1, 0, true, L"", false, L"@KX", NULL, true},
        {"a command line of no project keeps the recent one closed", 0, 1, 0, true, L"hello", false, NULL, NULL, true},
        {"a blank command line keeps the recent one closed and the window out of the tray", 0, 1, 1, true, L"\" \"", false,
         NULL, NULL, true},
        {"\"StartToTray\" leaves the window hidden", 0, 0, 1, false, L"", false, NULL, NULL, false},
    };
    auto expand = [this](const wchar_t* psz) -> std::wstring {
        const std::wstring s = psz ? psz : L"";
        return s == L"@KX" ? m_kxProject : s == L"@VST" ? m_vstProject : s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CConfigData& config = CSettingConfig::m_ConfigData;
        config.m_SwitchSoftAfterStart = c.bSoftFirst;
        config.m_OpenRecentPrj = c.bRecent;
        config.m_StartToTray = c.bTray;
        if (c.bRecentListed)
            SNameList(config.GetIniFilePath()).AddFile(m_kxProject.c_str());
        const std::wstring commandLine = std::wstring(c.pszCommandLine) == L"@VST" ? L"\"" + m_vstProject + L"\"" : c.pszCommandLine;
        ASSERT_TRUE(Start(commandLine.c_str()));

        CMainFrmDlg* pFrame = Frame();
        ASSERT_TRUE(m_parts.m_pKx && m_parts.m_pVst);
        EXPECT_EQ(pFrame->GetDlgItem(43469), static_cast<CWnd*>(m_parts.m_pKx));
        EXPECT_EQ(pFrame->GetDlgItem(43470), static_cast<CWnd*>(m_parts.m_pVst));
        const struct
        {
            CMainFrmParts::Pane pane;
            int nID;
            const wchar_t* pszName;
        } panes[] = {{CMainFrmParts::KX_PLUGIN_PANE, 43474, L"KX\u63d2\u4ef6\u9762\u677f"},
                     {CMainFrmParts::KX_PROJECT_PANE, 43473, L"KX\u97f3\u6548"},
                     {CMainFrmParts::VST_PLUGIN_PANE, 43472, L"VST\u63d2\u4ef6\u9762\u677f"},
                     {CMainFrmParts::VST_PROJECT_PANE, 43471, L"VST\u97f3\u6548"}};
        for (const auto& p : panes) {
            CWnd* pPane = pFrame->GetDlgItem(p.nID);
            ASSERT_TRUE(pPane != NULL) << p.nID;
            CString strName;
            pPane->GetWindowText(strName);
            EXPECT_STREQ(p.pszName, strName.GetString());
        }
        CRecordingView* pCurrent = c.bVstCurrent ? m_parts.m_pVst : m_parts.m_pKx;
        CRecordingView* pOther = c.bVstCurrent ? m_parts.m_pKx : m_parts.m_pVst;
        EXPECT_EQ(static_cast<CViewEx*>(pCurrent), pFrame->GetCurrentView());
        EXPECT_GT(pCurrent->m_nStatusAt, pOther->m_nStatusAt) << "the status line is the shown view's";
        EXPECT_TRUE(pCurrent->IsWindowVisible() || !c.bShown);
        EXPECT_FALSE((c.bVstCurrent ? m_parts.m_pKx : m_parts.m_pVst)->IsWindowVisible());
        // "ShowEffectListFirst" starts the pane tab at index 0: the side's project pane shows.
        EXPECT_EQ(pFrame->GetPane(c.bVstCurrent ? CMainFrmParts::VST_PROJECT_PANE : CMainFrmParts::KX_PROJECT_PANE),
                  pFrame->GetCurrentPane());
        EXPECT_TRUE(SideTab()->IsVisible());
        EXPECT_EQ(c.bVstCurrent ? 1 : 0, SideTab()->GetSelectedItemIndex());

        EXPECT_TRUE(Devices()->IsConnectDevice());
        EXPECT_GE(m_pSim->GetStatus(m_nCard).nSessions, 1);
        const std::vector<std::wstring> none;
        EXPECT_EQ(c.pszOpenedKx ? std::vector<std::wstring>{expand(c.pszOpenedKx)} : none, m_parts.m_pKx->m_opened);
        EXPECT_EQ(c.pszOpenedVst ? std::vector<std::wstring>{expand(c.pszOpenedVst)} : none, m_parts.m_pVst->m_opened);
        EXPECT_EQ(c.bShown, pFrame->IsWindowVisible() != FALSE);
        // The start centred the window before its placement was done: that place is not the user's.
        EXPECT_EQ(CPoint(-1, -1), CPoint(config.m_MainPosX, config.m_MainPosY));
        if (c.pszOpenedKx) {
            uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
            pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(uitest::SaveScreenshot(pFrame->GetSafeHwnd(), L"Veltaphon-rack-kx"));
        }
        Stop();
    }
}

// The layouts on the window: views and panes where the table puts them, the track limits, the
// frame's sizing codes, and sizes and places stored for the layout they belong to.
TEST_F(MainFrmDlgTest, LayoutsPlaceViewsAndPanesLimitTheWindowAndStoreItsPlacePerLayout)
{
    ASSERT_TRUE(Start());
    CMainFrmDlg* pFrame = Frame();
    CConfigData& config = CSettingConfig::m_ConfigData;
    CRecordingView* pKx = m_parts.m_pKx;
    CPaneAudioTree* pPane = pFrame->GetCurrentPane();
    ASSERT_TRUE(pPane != NULL);
    EXPECT_EQ(CMainFrmLayout::ViewRect(CMainFrmLayout::NORMAL, ClientSize(), 200), ChildRect(pKx));
    EXPECT_EQ(CMainFrmLayout::PaneRect(CMainFrmLayout::NORMAL, ClientSize(), 200), ChildRect(pPane));
    MINMAXINFO info = {};
    pFrame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(CPoint(740, 500), CPoint(info.ptMinTrackSize));

    // The frame's border: 3 pixels of edge, 6 x 6 corners.
    CRect rc;
    pFrame->GetWindowRect(&rc);
    const int xMid = rc.CenterPoint().x, yMid = rc.CenterPoint().y;
    const struct
    {
        CPoint pt;
        LRESULT nCode;
    } hits[] = {
        {CPoint(rc.left + 1, yMid), HTLEFT},          {CPoint(rc.right - 1, yMid), HTRIGHT},
        {CPoint(xMid, rc.top + 1), HTTOP},            {CPoint(xMid, rc.bottom - 1), HTBOTTOM},
        {CPoint(rc.left + 5, rc.top + 1), HTTOPLEFT}, {CPoint(rc.right - 1, rc.top + 5), HTTOPRIGHT},
        {CPoint(rc.left + 1, rc.bottom - 5), HTBOTTOMLEFT}, {CPoint(rc.right - 5, rc.bottom - 1), HTBOTTOMRIGHT},
        {CPoint(rc.left + 8, rc.top + 1), HTTOP},     {CPoint(rc.right - 1, rc.bottom - 8), HTRIGHT},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.nCode);
        EXPECT_EQ(h.nCode, pFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(h.pt.x, h.pt.y)));
    }
    const LRESULT nInside = pFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(xMid, yMid));
    EXPECT_TRUE(nInside < HTLEFT || nInside > HTBOTTOMRIGHT);

    // Normal size and place go to "MainWidth"... and "MainPosX"...
    pFrame->SetWindowPos(NULL, 37, 41, 900, 650, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(900, config.m_MainWidth);
    EXPECT_EQ(650, config.m_MainHeight);
    EXPECT_EQ(37, config.m_MainPosX);
    EXPECT_EQ(41, config.m_MainPosY);
    EXPECT_EQ(CMainFrmLayout::ViewRect(CMainFrmLayout::NORMAL, CSize(900, 650), 200), ChildRect(pKx));

    // Folded: the views over the whole width, no pane.
    pFrame->FoldPanes(TRUE);
    EXPECT_EQ(CMainFrmLayout::ViewRect(CMainFrmLayout::FOLDED, ClientSize(), 200), ChildRect(pKx));
    for (int p = 0; p < CMainFrmParts::PANE_COUNT; ++p)
        EXPECT_FALSE(pFrame->GetPane(CMainFrmParts::Pane(p))->IsWindowVisible()) << p;
    pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(pFrame->GetSafeHwnd(), L"Veltaphon-rack-folded"));
    pFrame->FoldPanes(FALSE);
    EXPECT_TRUE(pFrame->GetCurrentPane()->IsWindowVisible());
    EXPECT_EQ(CMainFrmLayout::ViewRect(CMainFrmLayout::NORMAL, ClientSize(), 200), ChildRect(pKx));

    // Compact: 220 x 550 from the settings, the side's project pane alone, views 0 wide.
    pFrame->SetCompactLayout(TRUE);
    EXPECT_EQ(CSize(220, 550), ClientSize());
    EXPECT_EQ(0, ChildRect(pKx).Width());
    EXPECT_EQ(pFrame->GetPane(CMainFrmParts::KX_PROJECT_PANE), pFrame->GetCurrentPane());
    for (int p = 0; p < CMainFrmParts::PANE_COUNT; ++p)
        EXPECT_EQ(p == CMainFrmParts::KX_PROJECT_PANE, pFrame->GetPane(CMainFrmParts::Pane(p))->IsWindowVisible() != FALSE) << p;
    EXPECT_EQ(CMainFrmLayout::PaneRect(CMainFrmLayout::COMPACT, ClientSize(), 200), ChildRect(pFrame->GetCurrentPane()));
    info = MINMAXINFO();
    pFrame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(CPoint(220, 400), CPoint(info.ptMinTrackSize));
    EXPECT_EQ(600, info.ptMaxTrackSize.x);
    EXPECT_GT(info.ptMaxTrackSize.y, 400);
    pFrame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(pFrame->IsZoomed());
    pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(pFrame->GetSafeHwnd(), L"Veltaphon-rack-compact"));
    pFrame->SetWindowPos(NULL, 50, 60, 300, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(300, config.m_MiniWidth);
    EXPECT_EQ(500, config.m_MiniHeight);
    EXPECT_EQ(50, config.m_MiniPosX);
    EXPECT_EQ(60, config.m_MiniPosY);
    EXPECT_EQ(CSize(900, 650), CSize(config.m_MainWidth, config.m_MainHeight)) << "the normal layout's size is kept";
    EXPECT_EQ(CPoint(37, 41), CPoint(config.m_MainPosX, config.m_MainPosY));
    EXPECT_EQ(1, config.m_IsMiniWindow);

    // Back: the normal size, at the normal place.
    pFrame->SetCompactLayout(FALSE);
    EXPECT_EQ(CSize(900, 650), ClientSize());
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(CPoint(37, 41), rc.TopLeft());
    EXPECT_EQ(0, config.m_IsMiniWindow);
    EXPECT_EQ(CMainFrmLayout::ViewRect(CMainFrmLayout::NORMAL, ClientSize(), 200), ChildRect(pKx));
}

// A window larger than the screen the skin's background was prepared for prepares it again, once
// for each such size: the views' skinned bars are attached anew each time.
TEST_F(MainFrmDlgTest, AWindowLargerThanTheScreenReloadsTheBackgroundOncePerSize)
{
    ASSERT_TRUE(Start());
    CMainFrmDlg* pFrame = Frame();
    const HWND hView = m_parts.m_pKx->GetSafeHwnd();
    const int cx = GetSystemMetrics(SM_CXSCREEN) + 40, cy = GetSystemMetrics(SM_CYSCREEN) + 30;
    const struct
    {
        const char* pszWhat;
        CSize size;
        bool bReload;
    } cases[] = {{"larger than the screen", CSize(cx, cy), true},
                 {"the same size again", CSize(cx, cy), false},
                 {"another larger size", CSize(cx + 10, cy), true},
                 {"within the screen", CSize(800, 600), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        UninitSkinScrollBar(hView);
        pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.size.cx, c.size.cy));
        EXPECT_EQ(c.bReload, GetPropW(hView, L"SkinScrollBar") != NULL);
    }
    // WM_SKIN_CHANGED re-attaches the bars of both views.
    for (CViewEx* pView : {static_cast<CViewEx*>(m_parts.m_pKx), static_cast<CViewEx*>(m_parts.m_pVst)})
        UninitSkinScrollBar(pView->GetSafeHwnd());
    pFrame->SendMessage(WM_SKIN_CHANGED);
    for (CViewEx* pView : {static_cast<CViewEx*>(m_parts.m_pKx), static_cast<CViewEx*>(m_parts.m_pVst)})
        EXPECT_TRUE(GetPropW(pView->GetSafeHwnd(), L"SkinScrollBar") != NULL);
}

// Both ways over the card: its mode, "RackMode", 1134 to the control panel's window, the VST
// effects stopped on the KX side and started on the VST side, and after a connection that had
// started the VST effects, everything sent again with the KX graph relinked.
TEST_F(MainFrmDlgTest, SideSwitchMovesTheCardBetweenKxAndVstModeWithItsEffects)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Devices()->IsConnectDevice());
    ASSERT_TRUE(m_pApp->m_pVstEngine->IsAsioLoaded()) << "the card's connection loads its ASIO driver";

    ClickSide(1);
    EXPECT_TRUE(CardInMode(1));
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pVst), Frame()->GetCurrentView());
    EXPECT_EQ(1u, RackMode());
    EXPECT_TRUE(uitest::WaitFor([] { return !g_rackModes.empty() && g_rackModes.back() == 1; }));
    EXPECT_TRUE(uitest::WaitFor([&] { return EffectsRun(); }));
    EXPECT_FALSE(Control(24)->IsVisible());
    EXPECT_TRUE(Control(26)->IsVisible());

    // The flag tells of the last transfer: one still going after the VST switch would set it anew.
    EXPECT_TRUE(uitest::WaitFor([&] { return Devices()->m_RealTimeSender.IsIdle() != 0; }));
    Devices()->m_RealTimeSender.NotSendAllHappen();
    ClickSide(0);
    EXPECT_TRUE(CardInMode(0));
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pKx), Frame()->GetCurrentView());
    EXPECT_EQ(0u, RackMode());
    EXPECT_TRUE(uitest::WaitFor([] { return !g_rackModes.empty() && g_rackModes.back() == 0; }));
    EXPECT_FALSE(EffectsRun());
    EXPECT_EQ(1, m_parts.m_nRelinks);
    EXPECT_TRUE(Devices()->m_RealTimeSender.IsSendAllNextTime());
    EXPECT_TRUE(Control(24)->IsVisible());
    EXPECT_FALSE(Control(26)->IsVisible());

    // Once more the same side while the panes show: the whole switch again, mode command too.
    const int nModeCommands = m_pSim->CountRequests(m_nCard, kModeCommand);
    ClickSide(0);
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, FALSE);
    EXPECT_TRUE(uitest::WaitFor([&] { return m_pSim->CountRequests(m_nCard, kModeCommand) > nModeCommands; }));
    // ...but not while they are folded.
    Frame()->FoldPanes(TRUE);
    const int nFolded = m_pSim->CountRequests(m_nCard, kModeCommand);
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, FALSE);
    EXPECT_EQ(nFolded, m_pSim->CountRequests(m_nCard, kModeCommand));
}

// The program's own VST view on the VST side: the card in VST mode, engine 0 streaming through the
// simulated driver.
TEST_F(MainFrmDlgTest, TheProgramsVstViewPlaysOnTheVstSide)
{
    m_bOwnParts = true;
    ASSERT_TRUE(Start());
    CViewEx* pVst = Frame()->GetVstView();
    ASSERT_TRUE(pVst != NULL);
    Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, FALSE);
    EXPECT_EQ(pVst, Frame()->GetCurrentView());
    EXPECT_TRUE(CardInMode(1));
    EXPECT_TRUE(uitest::WaitFor([&] { return EffectsRun(); }));
    uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(Frame()->GetSafeHwnd(), L"Veltaphon-rack-vst-side"));
}

// The window minimised and restored as the user does it: the view's scroll bar keeps its place,
// and scrolling back with the bar brings the canvas back to where it was before the scroll.
TEST_F(MainFrmDlgTest, MinimisedAndRestoredTheViewKeepsItsScrollPlace)
{
    // The moved output makes the project a changed one: the close at the end does not save it.
    struct SNoSave
    {
        CEffPrjFile::PFN_MSGBOX pfnOld =
            CEffPrjFile::s_pfnMsgBox.Set([](HWND, const wchar_t*, const wchar_t*, UINT) { return IDNO; });
        ~SNoSave() { CEffPrjFile::s_pfnMsgBox.Set(pfnOld); }
    } noSave;
    struct SClosedFirst
    {
        std::function<void()> close;
        ~SClosedFirst() { close(); }
    } closed{[this] { Stop(); }};
    m_bOwnParts = true;
    ASSERT_TRUE(Start());
    Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
    CSoftPluginView* pView = dynamic_cast<CSoftPluginView*>(Frame()->GetVstView());
    ASSERT_TRUE(pView != NULL);
    {
        // The output far below the page: the canvas is taller than the view.
        CDealSpectrumGraph::CDrawLock drawing(&pView->m_Calvex.m_Spectrum);
        CSmpEffect* pOutput = m_pApp->m_pVstEngine->m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
        ASSERT_TRUE(pOutput != NULL);
        pOutput->m_y += 3000;
    }
    pView->FitScrollRange();
    const int kSteps = 5;
    const CPoint origin = pView->m_Transform.GetPhyOrigin();
    const int nBefore = pView->GetScrollPos(SB_VERT);
    for (int i = 0; i < kSteps; ++i)
        pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    const int nScrolled = pView->GetScrollPos(SB_VERT);
    ASSERT_GT(nScrolled, nBefore);
    ASSERT_NE(origin, pView->m_Transform.GetPhyOrigin());

    const HWND hFrame = Frame()->GetSafeHwnd();
    Frame()->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsIconic(hFrame) != FALSE; }));
    Frame()->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return !IsIconic(hFrame) && IsWindowVisible(hFrame); }));
    EXPECT_EQ(nScrolled, pView->GetScrollPos(SB_VERT)) << "the bar lost its place";
    for (int i = 0; i < kSteps; ++i)
        pView->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(nBefore, pView->GetScrollPos(SB_VERT));
    EXPECT_EQ(origin, pView->m_Transform.GetPhyOrigin()) << "the bar no longer scrolls the canvas back";
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-rack-restored-scroll"));
}

// A mode command the card refuses: the side and its tab stay, text 545 under caption 2, the
// effects as they were; quiet, nothing is shown.
TEST_F(MainFrmDlgTest, ARefusedModeCommandRollsTheSwitchBack)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Devices()->IsConnectDevice());
    const struct
    {
        const char* pszWhat;
        int nFrom, nTo;
        BOOL bQuiet;
    } cases[] = {{"to VST", CMainFrmDlg::SIDE_KX, CMainFrmDlg::SIDE_VST, FALSE},
                 {"to KX", CMainFrmDlg::SIDE_VST, CMainFrmDlg::SIDE_KX, FALSE},
                 {"to VST, quiet", CMainFrmDlg::SIDE_KX, CMainFrmDlg::SIDE_VST, TRUE},
                 {"to KX, quiet", CMainFrmDlg::SIDE_VST, CMainFrmDlg::SIDE_KX, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Frame()->SwitchSide(c.nFrom, FALSE);
        ASSERT_TRUE(CardInMode(c.nFrom == CMainFrmDlg::SIDE_VST ? 1 : 0));
        const bool bEffectsRan = EffectsRun();
        CViewEx* pBefore = Frame()->GetCurrentView();
        m_pSim->AddFault(m_nCard, SimFault::Refuse, -1, kModeCommand);
        bool bBoxShown = false;
        uitest::ModalScript script;
        script.When("the refusal", [&] { return BoxShows(Text(2), Text(545)); }, [&] {
            bBoxShown = true;
            uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(2)), IDOK);
        });
        script.Start(c.bQuiet ? 3000 : uitest::kDefaultBoundMs);
        if (c.bQuiet)
            Frame()->SwitchSide(c.nTo, TRUE);
        else
            ClickSide(c.nTo == CMainFrmDlg::SIDE_VST ? 1 : 0);
        script.Stop();
        m_pSim->ClearFaults(m_nCard);
        EXPECT_EQ(!c.bQuiet, bBoxShown);
        EXPECT_EQ(pBefore, Frame()->GetCurrentView());
        EXPECT_EQ(c.nFrom == CMainFrmDlg::SIDE_VST ? 1 : 0, SideTab()->GetSelectedItemIndex());
        EXPECT_EQ(bEffectsRan, EffectsRun());
    }
}

namespace {

// A drop of one file as the shell hands it over.
HDROP MakeDrop(const std::wstring& path)
{
    const SIZE_T bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL hDrop = GlobalAlloc(GHND, bytes);
    DROPFILES* pDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    memcpy(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    GlobalUnlock(hDrop);
    return static_cast<HDROP>(hDrop);
}

} // namespace

// The loaded ASIO driver of another card (the protocol type 11 card's class id on this type 14
// card) is named for 5 seconds, a running transfer for 3; the switch goes on, also when the side
// tab is clicked while the transfer runs.
TEST_F(MainFrmDlgTest, VstSideWarnsOfAnotherCardsDriverAndOfARunningTransfer)
{
    CSavedRegValue savedClsid(HKEY_LOCAL_MACHINE, kDriverKey, L"clsid");
    const std::wstring classKey = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + qx47sim::kType11AsioClsidText;
    struct RemoveKey
    {
        std::wstring key;
        ~RemoveKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str()); }
    } removeServer{classKey};
    const std::wstring server = ProgramFolder() + L"\\" + qx47sim::kSimAsioDllName;
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, (classKey + L"\\InprocServer32").c_str(), NULL, server.c_str());
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, (classKey + L"\\InprocServer32").c_str(), L"ThreadingModel", L"Apartment");
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kDriverKey, L"clsid", qx47sim::kType11AsioClsidText);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(m_pApp->m_pVstEngine->IsAsioLoaded());

    CString strWarning;
    strWarning.Format(Text(495), Devices()->m_CurDevice.szName);
    std::vector<std::string> shown;
    uitest::ModalScript script;
    script.When("the other card's driver", [&] { return BoxShows(Text(1), strWarning.GetString()); }, [&] {
        shown.push_back("495");
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    script.Start();
    ClickSide(1);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(CardInMode(1)) << "the switch goes on";
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pVst), Frame()->GetCurrentView());

    // A transfer runs: the tab's click switches all the same, warning with 494 after 495.
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, TRUE);
    ASSERT_TRUE(CardInMode(0));
    CRealTimeSender& sender = Devices()->m_RealTimeSender;
    sender.m_bSending.store(1);
    uitest::ModalScript during;
    during.When("the other card's driver", [&] { return BoxShows(Text(1), strWarning.GetString()); }, [&] {
        shown.push_back("495");
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    during.When("the transfer", [&] { return BoxShows(Text(1), Text(494)); }, [&] {
        shown.push_back("494");
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    during.Start();
    ClickSide(1);
    during.Stop();
    sender.m_bSending.store(0);
    EXPECT_TRUE(during.Finished()) << during.Failure();
    EXPECT_TRUE(CardInMode(1));
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pVst), Frame()->GetCurrentView());
    EXPECT_EQ(1, SideTab()->GetSelectedItemIndex());
    EXPECT_EQ((std::vector<std::string>{"495", "495", "494"}), shown);

    // A VST project dropped on the KX side warns too before it plays on the card.
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, TRUE);
    ASSERT_TRUE(CardInMode(0));
    shown.clear();
    uitest::ModalScript dropped;
    dropped.When("the other card's driver", [&] { return BoxShows(Text(1), strWarning.GetString()); }, [&] {
        shown.push_back("495");
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    dropped.Start();
    Frame()->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(m_vstProject)), 0);
    EXPECT_TRUE(dropped.Finished()) << dropped.Failure();
    EXPECT_EQ(std::vector<std::string>{"495"}, shown);
    EXPECT_EQ(std::vector<std::wstring>{m_vstProject}, m_parts.m_pVst->m_opened);
    EXPECT_TRUE(CardInMode(1));
}


// Dropped projects open on their side; any other file is passed over without a word.
TEST_F(MainFrmDlgTest, DroppedProjectsOpenOnTheirSideAndOtherFilesArePassedOver)
{
    ASSERT_TRUE(Start());
    const std::wstring rack = m_folder + L"\\Old.RACK", text = m_folder + L"\\notes.txt";
    const struct
    {
        const char* pszWhat;
        std::wstring path;
        CRecordingView* pView;   // null: nothing opens
    } cases[] = {{"KX project", m_kxProject, m_parts.m_pKx},
                 {"VST project", m_vstProject, m_parts.m_pVst},
                 {"rack file", rack, m_parts.m_pVst},
                 {"another file", text, NULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_parts.m_pKx->m_opened.clear();
        m_parts.m_pVst->m_opened.clear();
        bool bAnswered = false;
        uitest::ModalScript script;
        script.When("166", [&] { return BoxShows(Text(1), Text(166)); }, [&] {
            bAnswered = true;
            uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
        });
        script.Start();
        Frame()->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.path)), 0);
        script.Stop();
        EXPECT_FALSE(bAnswered) << "a box for a dropped file";
        if (c.pView) {
            EXPECT_EQ(std::vector<std::wstring>{c.path}, c.pView->m_opened);
            EXPECT_EQ(static_cast<CViewEx*>(c.pView), Frame()->GetCurrentView());
        } else {
            EXPECT_TRUE(m_parts.m_pKx->m_opened.empty() && m_parts.m_pVst->m_opened.empty());
        }
    }
}

// An opened or newly saved project heads the recent list and goes into its project tree: under
// the selected group, the selected entry's group, or else the group named by text 10.
TEST_F(MainFrmDlgTest, ProjectsAreFiledUnderTheChosenGroupOfTheirTree)
{
    ASSERT_TRUE(Start());
    CPaneAudioTree* pKxProjects = Frame()->GetPane(CMainFrmParts::KX_PROJECT_PANE);
    CTreeCtrl& tree = pKxProjects->m_Tree;
    const HTREEITEM hLive = pKxProjects->GetGroupItem(L"Live");
    const HTREEITEM hDefault = pKxProjects->GetGroupItem(Text(10));
    ASSERT_TRUE(hLive && hDefault && tree.GetChildItem(hLive));
    const struct
    {
        const char* pszWhat;
        HTREEITEM hSelect;
        const wchar_t* pszName;
        HTREEITEM hExpected;
    } cases[] = {{"nothing selected: the default group", NULL, L"A", hDefault},
                 {"a group selected", hLive, L"B", hLive},
                 {"an entry selected: its group", tree.GetChildItem(hLive), L"C", hLive}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        tree.SelectItem(c.hSelect);
        const std::wstring path = m_folder + L"\\" + c.pszName + L".hpj";
        WriteFile(path, "");
        m_pApp->AddToRecentFileList(path.c_str());
        HTREEITEM hAdded = NULL;
        for (HTREEITEM h = tree.GetChildItem(c.hExpected); h; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == c.pszName)
                hAdded = h;
        EXPECT_TRUE(hAdded != NULL);
        EXPECT_EQ(CString(path.c_str()), Frame()->GetRecentList().GetAt(0));
        DeleteFileW(path.c_str());
    }
    // A VST project goes into the VST tree; a rack file into none.
    Frame()->AddPrjFileToTree(m_vstProject.c_str());
    CPaneAudioTree* pVstProjects = Frame()->GetPane(CMainFrmParts::VST_PROJECT_PANE);
    const HTREEITEM hVstDefault = pVstProjects->GetGroupItem(Text(10));
    ASSERT_TRUE(hVstDefault != NULL);
    const HTREEITEM hVst = pVstProjects->m_Tree.GetChildItem(hVstDefault);
    ASSERT_TRUE(hVst != NULL);
    EXPECT_EQ(CString(L"Live"), pVstProjects->m_Tree.GetItemText(hVst));
}

// Escape cancels the current view's selection and hand tool; Enter opens the selected entry of
// the pane whose tree has the focus, which keeps it.
TEST_F(MainFrmDlgTest, EscapeCancelsTheEditAndEnterOpensTheSelectedEntry)
{
    ASSERT_TRUE(Start());
    CMainFrmDlg* pFrame = Frame();
    pFrame->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // The default shortcut of Escape cancels the selection first.
    EXPECT_TRUE(uitest::WaitFor([&] { return m_parts.m_pKx->m_calls.size() >= 3; }));
    EXPECT_EQ((std::vector<std::wstring>{L"CancelSelect", L"CancelSelect", L"CancelHandTool"}), m_parts.m_pKx->m_calls);
    EXPECT_TRUE(IsWindow(pFrame->GetSafeHwnd())) << "Escape does not close the window";

    CPaneAudioTree* pPane = pFrame->GetCurrentPane();
    ASSERT_EQ(pFrame->GetPane(CMainFrmParts::KX_PROJECT_PANE), pPane);
    CTreeCtrl& tree = pPane->m_Tree;
    tree.SelectItem(tree.GetChildItem(pPane->GetGroupItem(L"Live")));
    tree.SetFocus();
    ::PostMessageW(tree.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(uitest::WaitFor([&] { return !m_parts.m_pKx->m_opened.empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{m_kxProject}, m_parts.m_pKx->m_opened);
    EXPECT_EQ(tree.GetSafeHwnd(), ::GetFocus());
    EXPECT_TRUE(IsWindow(pFrame->GetSafeHwnd())) << "Enter does not close the window";
}

// The caption: text 374, " - " and the current view's text; the title label shows the view's.
TEST_F(MainFrmDlgTest, CaptionNamesTheProgramAndTheCurrentViewsProject)
{
    ASSERT_TRUE(Start());
    CString strCaption;
    Frame()->GetWindowText(strCaption);
    EXPECT_EQ(CString(Text(374)), strCaption);
    m_parts.m_pKx->SetWindowText(L"Room");
    Frame()->UpdateFrameTitle();
    Frame()->GetWindowText(strCaption);
    EXPECT_EQ(CString((std::wstring(Text(374)) + L" - Room").c_str()), strCaption);
    EXPECT_EQ(CString(L"Room"), Control(21)->GetText());
}

// The transfer bar at the foot of the window paints its bar and, beside it, the percentage in a
// deep blue (COLORREF 0x7F0000) on white; over the bar the percentage is white.
TEST_F(MainFrmDlgTest, TheTransferBarIsDeepBlueOnWhite)
{
    ASSERT_TRUE(Start());
    CMainFrmDlg* pFrame = Frame();
    ASSERT_TRUE(pFrame->CanShowProgress());
    const COLORREF kBlue = 0x7F0000, kWhite = 0xFFFFFF;
    pFrame->ShowProgress(100);
    const HWND hBar = uitest::FindDescendant(pFrame->GetSafeHwnd(), L"msctls_progress32", NULL);
    ASSERT_TRUE(hBar != NULL && IsWindowVisible(hBar));
    for (int pos : {20, 80}) {
        SCOPED_TRACE(pos);
        pFrame->SetProgressPos(pos);
        RedrawWindow(hBar, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        const uitest::PngImage shot = uitest::CaptureAsShown(hBar);
        const int nBarEnd = shot.Width() * pos / 100;
        EXPECT_EQ(kBlue, shot.GetPixel(1, 1)) << "the bar";
        EXPECT_EQ(kWhite, shot.GetPixel(shot.Width() - 2, 1)) << "the background";
        int nBlueText = 0, nBlack = 0;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = nBarEnd + 1; x < shot.Width(); ++x) {
                nBlueText += shot.GetPixel(x, y) == kBlue;
                nBlack += shot.GetPixel(x, y) == RGB(0, 0, 0);
            }
        EXPECT_EQ(pos == 20, nBlueText > 0) << "the percentage beside the bar is blue";
        EXPECT_EQ(0, nBlack);
        if (pos == 20)
            EXPECT_TRUE(uitest::SaveScreenshot(hBar, L"Veltaphon-rack-transfer-bar"));
    }
    pFrame->ArmHideProgress();
}

// Back from the compact layout the panes show unfolded, and the fold button's first click folds
// them again without asking the card for its mode once more.
TEST_F(MainFrmDlgTest, BackFromTheCompactLayoutTheFoldButtonsFirstClickFolds)
{
    ASSERT_TRUE(Start());
    const HWND hFrame = Frame()->GetSafeHwnd();
    auto click = [&](int nID) {
        ASSERT_TRUE(frameinput::BringToFront(hFrame));
        ASSERT_TRUE(frameinput::ClickControl(hFrame, Control(nID)));
    };
    click(MAINFRM_COLLAPSE_BUTTON);
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->IsPanelCollapsed() != FALSE; }));
    click(UIID_MAXRESTORE);
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->IsCompactLayout() != FALSE; }));
    click(UIID_MAXRESTORE);
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->IsCompactLayout() == FALSE; }));
    EXPECT_FALSE(Frame()->IsPanelCollapsed());
    ASSERT_TRUE(uitest::WaitFor([] { return uitest::PumpPending() == 0; }));

    const int nModeCommands = m_pSim->CountRequests(m_nCard, kModeCommand);
    click(MAINFRM_COLLAPSE_BUTTON);
    EXPECT_TRUE(uitest::WaitFor([&] { return Frame()->IsPanelCollapsed() != FALSE; }));
    EXPECT_EQ(nModeCommands, m_pSim->CountRequests(m_nCard, kModeCommand));
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-rack-folded-again"));
}

// A pane that cannot be made ends the start early: no current view, and nothing that would use
// one fails.
TEST_F(MainFrmDlgTest, WithoutACurrentViewTheWindowStillRuns)
{
    m_parts.m_failingPane = CMainFrmParts::VST_PROJECT_PANE;
    ASSERT_TRUE(Start(L"", false));
    CMainFrmDlg* pFrame = Frame();
    EXPECT_TRUE(pFrame->GetCurrentView() == NULL);
    pFrame->UpdateFrameTitle();
    pFrame->RefreshToolbar();
    pFrame->SwitchPaneTab();
    pFrame->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    pFrame->SendMessage(WM_UNDO_STATE_CHANGED);
    pFrame->SetCompactLayout(TRUE);
    pFrame->SetCompactLayout(FALSE);
    uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
    EXPECT_TRUE(IsWindow(pFrame->GetSafeHwnd()));
    EXPECT_TRUE(m_parts.m_pKx->m_calls.empty());
}

// ---------------------------------------------------------------------------------------------
// The program's own panes in the window: what they list from the program's list file, where
// their projects open, a VST project playing through the card, and the plug-in manager and the
// settings dialog over them.

namespace {

const int kRecorderUid = QX_TEST_RECORDER_UNIQUE_ID;

std::wstring RecorderPath()
{
    return ProgramFolder() + L"\\QxTestRecorder.dll";
}

// Blocks the engine has processed through the recording plug-in (-1 while it is not loaded).
int RecorderBlocks()
{
    const HMODULE hRecorder = GetModuleHandleW(L"QxTestRecorder.dll");
    auto count = hRecorder ? (QxTestRecorder_GetProcessCountProc)(void*)GetProcAddress(hRecorder, "QxTestRecorder_GetProcessCount")
                           : NULL;
    return count ? count(QXREC_PROCESS_REPLACING) + count(QXREC_PROCESS_ACCUMULATING) : -1;
}

// A rack file whose one plug-in, the recorder, hangs between the card's first two ASIO channels.
std::string RecorderRack()
{
    SRackPlugin recorder;
    recorder.path = Utf8(RecorderPath());
    recorder.uniqueID = kRecorderUid;
    for (int nChannel : {0, 1}) {
        recorder.inputs.push_back(SRackPin{"INPASIO", nChannel});
        recorder.outputs.push_back(SRackPin{"OUTASIO", nChannel});
    }
    return CRackFileBuilder::Version15({recorder});
}

HTREEITEM FindEntry(CTreeCtrl& tree, const wchar_t* pszName)
{
    for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g))
        for (HTREEITEM e = tree.GetChildItem(g); e; e = tree.GetNextSiblingItem(e))
            if (tree.GetItemText(e) == pszName)
                return e;
    return NULL;
}

std::vector<std::wstring> ListBoxRows(HWND hList)
{
    std::vector<std::wstring> rows;
    const int nCount = (int)SendMessageW(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i) {
        wchar_t szRow[256] = L"";
        SendMessageW(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(szRow));
        rows.push_back(szRow);
    }
    return rows;
}

std::wstring KeyName(UINT vk)
{
    wchar_t szName[32] = L"";
    GetKeyNameTextW(LONG(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16), szName, 32);
    return szName;
}

} // namespace

class MainFrmProjectsTest : public MainFrmDlgTest
{
protected:
    void SetUp() override
    {
        MainFrmDlgTest::SetUp();
        const std::string def = Utf8(Text(10));
        WriteFile(m_listFile, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Veltaphon>"
                               "<KXEffect><Items Name=\"Live\"><Item Name=\"Room\" Path=\"" + Utf8(m_kxProject) + "\"/></Items>"
                               "<Items Name=\"" + def + "\"/></KXEffect>"
                               "<VSTEffect><Items Name=\"" + def + "\"><Item Name=\"Live\" Path=\"" + Utf8(m_vstProject) +
                               "\"/></Items></VSTEffect>"
                               "<KXPlugin><Items Name=\"Hard\"/></KXPlugin>"
                               "<VSTPlugin><Items Name=\"Soft\"><Item Name=\"Recorder\" Path=\"" + Utf8(RecorderPath()) +
                               "\" IO=\"2/2\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"" + std::to_string(kRecorderUid) +
                               "\" Delay=\"0\"/></Items></VSTPlugin></Veltaphon>").c_str());
    }
    void TearDown() override
    {
        MainFrmDlgTest::TearDown();
        for (const std::wstring& f : m_extraFiles)
            DeleteFileW(f.c_str());
    }
    std::wstring ExtraFile(const wchar_t* pszName)
    {
        m_extraFiles.push_back(m_folder + L"\\" + pszName);
        return m_extraFiles.back();
    }
    std::wstring PaneText(CMainFrmParts::Pane pane) const { return TreeText(Frame()->GetPane(pane)->m_Tree); }

    std::vector<std::wstring> m_extraFiles;
};

// The four panes are the program's own, filled from the program's list file.
TEST_F(MainFrmProjectsTest, PanesAreTheProgramsOwnListedFromItsListFile)
{
    ASSERT_TRUE(Start());
    CMainFrmDlg* pFrame = Frame();
    EXPECT_TRUE(dynamic_cast<CPaneHardPlugin*>(pFrame->GetPane(CMainFrmParts::KX_PLUGIN_PANE)) != NULL);
    EXPECT_TRUE(dynamic_cast<CPaneHardPrj*>(pFrame->GetPane(CMainFrmParts::KX_PROJECT_PANE)) != NULL);
    EXPECT_TRUE(dynamic_cast<CPaneSoftPlugin*>(pFrame->GetPane(CMainFrmParts::VST_PLUGIN_PANE)) != NULL);
    EXPECT_TRUE(dynamic_cast<CPaneSoftPrj*>(pFrame->GetPane(CMainFrmParts::VST_PROJECT_PANE)) != NULL);
    EXPECT_EQ(L"Live[Room;]" + std::wstring(Text(10)) + L"[]", PaneText(CMainFrmParts::KX_PROJECT_PANE));
    EXPECT_EQ(std::wstring(Text(10)) + L"[Live;]", PaneText(CMainFrmParts::VST_PROJECT_PANE));
    EXPECT_EQ(L"Soft[Recorder;]", PaneText(CMainFrmParts::VST_PLUGIN_PANE));
    EXPECT_EQ(0u, PaneText(CMainFrmParts::KX_PLUGIN_PANE).find(L"Hard["));
    // The frame hands the panes the device link's sender, which the KX project pane asks.
    EXPECT_EQ(&Devices()->m_RealTimeSender, pFrame->GetRealTimeSender());
}

// A project lands in the view of its kind, the rack switching side and the card its mode: opened
// from a project pane, and by extension (1 read, -1 not read, 0 no project file).
TEST_F(MainFrmProjectsTest, ProjectsOpenInTheViewOfTheirKindAndSwitchTheSide)
{
    ASSERT_TRUE(Start());
    const struct
    {
        const char* pszWhat;
        int nFrom;
        CMainFrmParts::Pane pane;
        const wchar_t* pszEntry;
        bool bVst;
    } fromPanes[] = {{"KX project from the VST side", CMainFrmDlg::SIDE_VST, CMainFrmParts::KX_PROJECT_PANE, L"Room", false},
                     {"VST project from the KX side", CMainFrmDlg::SIDE_KX, CMainFrmParts::VST_PROJECT_PANE, L"Live", true}};
    for (const auto& c : fromPanes) {
        SCOPED_TRACE(c.pszWhat);
        Frame()->SwitchSide(c.nFrom, TRUE);
        m_parts.m_pKx->m_opened.clear();
        m_parts.m_pVst->m_opened.clear();
        CPaneAudioTree* pPane = Frame()->GetPane(c.pane);
        pPane->m_Tree.SelectItem(FindEntry(pPane->m_Tree, c.pszEntry));
        pPane->OnOpenItem();
        CRecordingView* pView = c.bVst ? m_parts.m_pVst : m_parts.m_pKx;
        EXPECT_EQ(std::vector<std::wstring>{c.bVst ? m_vstProject : m_kxProject}, pView->m_opened);
        EXPECT_EQ(static_cast<CViewEx*>(pView), Frame()->GetCurrentView());
        EXPECT_TRUE(CardInMode(c.bVst ? 1 : 0));
    }

    const std::wstring rack = ExtraFile(L"Old.Rack");
    const struct
    {
        const char* pszWhat;
        std::wstring path;
        bool bRefuse;
        int nResult;
        CRecordingView* pView;   // null: none asked
    } byExtension[] = {{"KX project", m_kxProject, false, 1, m_parts.m_pKx},
                       {"VST project", m_vstProject, false, 1, m_parts.m_pVst},
                       {"rack file", rack, false, 1, m_parts.m_pVst},
                       {"a project the view does not read", m_kxProject, true, -1, m_parts.m_pKx},
                       {"another file", m_folder + L"\\notes.txt", false, 0, NULL},
                       {"no path", L"", false, 0, NULL}};
    for (const auto& c : byExtension) {
        SCOPED_TRACE(c.pszWhat);
        Frame()->SwitchSide(c.pView == m_parts.m_pKx ? CMainFrmDlg::SIDE_VST : CMainFrmDlg::SIDE_KX, TRUE);
        CViewEx* pBefore = Frame()->GetCurrentView();
        for (CRecordingView* pView : {m_parts.m_pKx, m_parts.m_pVst}) {
            pView->m_opened.clear();
            pView->m_bRefuse = c.bRefuse;
        }
        EXPECT_EQ(c.nResult, Frame()->OpenProjectByExtension(c.path.c_str()));
        EXPECT_EQ(c.nResult, m_pApp->OpenProjectByExtension(c.path.c_str())) << "the application asks the frame";
        EXPECT_EQ(c.pView ? static_cast<CViewEx*>(c.pView) : pBefore, Frame()->GetCurrentView());
        for (CRecordingView* pView : {m_parts.m_pKx, m_parts.m_pVst})
            EXPECT_EQ(pView == c.pView ? 2u : 0u, pView->m_opened.size());
    }
    m_parts.m_pVst->m_bRefuse = m_parts.m_pKx->m_bRefuse = false;

    // A side the card refuses keeps its view: the project goes into no view of the other kind.
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, TRUE);
    ASSERT_TRUE(CardInMode(0));
    m_parts.m_pKx->m_opened.clear();
    m_parts.m_pVst->m_opened.clear();
    m_pSim->AddFault(m_nCard, SimFault::Refuse, -1, kModeCommand);
    EXPECT_EQ(-1, Frame()->OpenProjectByExtension(m_vstProject.c_str()));
    m_pSim->ClearFaults(m_nCard);
    EXPECT_EQ(static_cast<CViewEx*>(m_parts.m_pKx), Frame()->GetCurrentView());
    EXPECT_TRUE(m_parts.m_pKx->m_opened.empty() && m_parts.m_pVst->m_opened.empty());
}

// A rack file imported by extension plays through the card's simulated ASIO driver; saved as a
// VST project, filed into the VST project pane and opened from there on the KX side, it plays
// again on the VST side.
TEST_F(MainFrmProjectsTest, AVstProjectOpenedFromItsPanePlaysThroughTheCard)
{
    m_bOwnParts = true;
    const std::wstring rack = ExtraFile(L"Chain.rack"), project = ExtraFile(L"Chain.spj");
    {
        std::ofstream(rack.c_str(), std::ios::binary) << RecorderRack();
    }
    ASSERT_TRUE(Start());
    CSoftPluginView* pVst = dynamic_cast<CSoftPluginView*>(Frame()->GetVstView());
    ASSERT_TRUE(pVst != NULL);
    CPlugInList& graph = *m_pApp->m_pVstEngine->m_pPlugInList;
    auto plays = [&] {
        const int nBefore = RecorderBlocks();
        return nBefore >= 0 && uitest::WaitFor([&] { return RecorderBlocks() > nBefore + 10; });
    };

    ASSERT_EQ(1, Frame()->OpenProjectByExtension(rack.c_str()));
    EXPECT_EQ(static_cast<CViewEx*>(pVst), Frame()->GetCurrentView());
    EXPECT_TRUE(CardInMode(1));
    EXPECT_TRUE(plays()) << "the imported rack";

    ASSERT_TRUE(pVst->GetPrjFile()->SavePrjFile(project.c_str()));
    m_pApp->AddToRecentFileList(project.c_str());
    pVst->NewProject();
    EXPECT_TRUE(graph.GetPluginByUniqueID(kRecorderUid) == NULL);
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, FALSE);
    ASSERT_TRUE(CardInMode(0));

    CPaneAudioTree* pPane = Frame()->GetPane(CMainFrmParts::VST_PROJECT_PANE);
    const HTREEITEM hChain = FindEntry(pPane->m_Tree, L"Chain");
    ASSERT_TRUE(hChain != NULL) << "the saved project is filed into its pane";
    pPane->m_Tree.SelectItem(hChain);
    pPane->OnOpenItem();
    EXPECT_EQ(static_cast<CViewEx*>(pVst), Frame()->GetCurrentView());
    EXPECT_TRUE(CardInMode(1));
    EXPECT_TRUE(graph.GetPluginByUniqueID(kRecorderUid) != NULL);
    EXPECT_TRUE(EffectsRun());
    EXPECT_TRUE(plays()) << "the project opened from its pane";
    uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(Frame()->GetSafeHwnd(), L"Veltaphon-rack-vst"));
}

namespace {

// The positions, level by level, of the submenus down to the command and of the command itself.
bool MenuPathTo(HMENU hMenu, UINT nID, std::vector<int>& path)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        path.push_back(i);
        const HMENU hSub = GetSubMenu(hMenu, i);
        if (hSub ? MenuPathTo(hSub, nID, path) : GetMenuItemID(hMenu, i) == nID)
            return true;
        path.pop_back();
    }
    return false;
}

} // namespace

// The tray's menu loading the VST project that is open already, from the KX side: the rack says so
// (380) and the VST side it switched to plays (its effects run, the recorder in the project hears
// block after block), as after a switch by hand.
TEST_F(MainFrmProjectsTest, ARefusedTrayLoadOfTheOpenVstProjectLeavesTheVstSidePlaying)
{
    m_bOwnParts = true;
    const std::wstring rack = ExtraFile(L"Open.rack"), project = ExtraFile(L"Open.spj");
    {
        std::ofstream(rack.c_str(), std::ios::binary) << RecorderRack();
    }
    ASSERT_TRUE(Start());
    CSoftPluginView* pVst = dynamic_cast<CSoftPluginView*>(Frame()->GetVstView());
    ASSERT_TRUE(pVst != NULL);
    ASSERT_EQ(1, Frame()->OpenProjectByExtension(rack.c_str()));
    ASSERT_TRUE(pVst->GetPrjFile()->SavePrjFile(project.c_str()));
    m_pApp->AddToRecentFileList(project.c_str());
    ASSERT_EQ(1, Frame()->OpenProjectByExtension(project.c_str()));
    Frame()->SwitchSide(CMainFrmDlg::SIDE_KX, FALSE);
    ASSERT_TRUE(CardInMode(0));
    ASSERT_FALSE(EffectsRun());

    // The project's entry in the tray menu: its position among the listed projects.
    CMenu menu;
    menu.CreatePopupMenu();
    Frame()->GetTray().BuildMenu(menu);
    menu.DestroyMenu();
    const std::vector<CString>& listed = Frame()->GetTray().GetMenuProjects();
    const auto at = std::find(listed.begin(), listed.end(), CString(project.c_str()));
    ASSERT_TRUE(at != listed.end()) << "the project is listed in the tray menu";
    const UINT nCommand = CRackTray::ID_FIRST_PROJECT + UINT(at - listed.begin());
    bool bTold = false;
    uitest::ModalScript script;
    script.When("380", [&] { return BoxShows(Text(1), Text(380)); }, [&] {
        bTold = true;
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    // Right click on the icon; down the submenus to the project with the keys, and choose it.
    std::vector<int> path;
    uitest::ModalScript choose;
    choose.When("the tray menu", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [&] {
        const HWND hMenuWnd = uitest::FindTopLevel(L"#32768", NULL);
        ASSERT_TRUE(MenuPathTo(reinterpret_cast<HMENU>(SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0)), nCommand, path));
        for (int i = 0; i <= path[0]; ++i)
            uitest::PostKey(hMenuWnd, VK_DOWN);
        for (size_t nLevel = 1; nLevel < path.size(); ++nLevel) {
            uitest::PostKey(hMenuWnd, VK_RIGHT);
            for (int i = 0; i < path[nLevel]; ++i)
                uitest::PostKey(hMenuWnd, VK_DOWN);
        }
    });
    choose.When("the project's submenu open", [&] { return uitest::CountTopLevel(L"#32768") >= int(path.size()); },
              [] { uitest::PostKey(uitest::FindTopLevel(L"#32768", NULL), VK_RETURN); });
    choose.Start();
    SendMessageW(Frame()->GetSafeHwnd(), WM_RACK_TRAY_NOTIFY, CRackTray::ICON_ID, WM_RBUTTONUP);
    EXPECT_TRUE(choose.Finished()) << choose.Failure();
    script.Start();
    uitest::PumpPending();   // the command the menu posted before it closed
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bTold) << "the rack says the project is open already";
    EXPECT_EQ(static_cast<CViewEx*>(pVst), Frame()->GetCurrentView());
    EXPECT_TRUE(CardInMode(1));
    EXPECT_TRUE(uitest::WaitFor([&] { return EffectsRun(); })) << "the VST effects run";
    const int nBefore = RecorderBlocks();
    EXPECT_TRUE(nBefore >= 0 && uitest::WaitFor([&] { return RecorderBlocks() > nBefore + 10; })) << "the engine processes";
    uitest::WaitFor([] { return uitest::PumpPending() == 0; }, 2000);
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(Frame()->GetSafeHwnd(), L"Veltaphon-tray-open-project-again"));
}

// The VST side's project commands, typed as shortcuts, name the project in the caption: Save As
// and Open with the name chosen in the file dialog, New with the new project's.
TEST_F(MainFrmProjectsTest, VstProjectCommandsRenameTheCaption)
{
    m_bOwnParts = true;
    const std::wstring saved = ExtraFile(L"Named.spj");
    ASSERT_TRUE(Start());
    CViewEx* pVst = Frame()->GetVstView();
    const HWND hFrame = Frame()->GetSafeHwnd();
    ASSERT_TRUE(uitest::WaitFor([&] {
        if (GetForegroundWindow() != hFrame)
            SetForegroundWindow(hFrame);
        return GetForegroundWindow() == hFrame;
    }));
    uitest::SendChord({VK_CONTROL, '4'});
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->GetCurrentView() == pVst; }));
    auto caption = [&] {
        CString strCaption;
        Frame()->GetWindowText(strCaption);
        return std::wstring(strCaption.GetString());
    };
    auto chooseIn = [&](uitest::ModalScript& script) {
        script.When("the file dialog", [] { return uitest::FindTopLevel(L"#32770", NULL) != NULL; }, [&] {
            const HWND hDialog = uitest::FindTopLevel(L"#32770", NULL);
            if (!SetDlgItemTextW(hDialog, 0x47C, saved.c_str()))
                SetDlgItemTextW(hDialog, 0x480, saved.c_str());
            uitest::PostButtonClick(hDialog, IDOK);
        });
    };
    const struct
    {
        const char* pszWhat;
        std::initializer_list<UINT> keys;
        bool bDialog;
        std::wstring title;
    } commands[] = {{"save as", {VK_CONTROL, VK_SHIFT, 'S'}, true, L"Named.spj"},
                    {"new", {VK_CONTROL, 'N'}, false, Text(33)},
                    {"open", {VK_CONTROL, 'O'}, true, L"Named.spj"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.pszWhat);
        uitest::ModalScript script;
        if (c.bDialog)
            chooseIn(script);
        script.Start();
        ASSERT_TRUE(uitest::WaitFor([&] {
            if (GetForegroundWindow() != hFrame)
                SetForegroundWindow(hFrame);
            return GetForegroundWindow() == hFrame;
        }));
        uitest::SendChord(c.keys);
        const std::wstring expected = std::wstring(Text(374)) + L" - " + c.title;
        EXPECT_TRUE(uitest::WaitFor([&] { return caption() == expected; })) << Utf8(caption()) << " for " << Utf8(expected);
        EXPECT_TRUE(!c.bDialog || script.Finished()) << script.Failure();
        script.Stop();
    }
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-rack-vst-caption"));
}

// The effect pack's projects, merged into the VST project pane as the program starts, offer their
// factory copy in the menu of a right click on them.
TEST_F(MainFrmProjectsTest, EffectPackProjectsMergedAtStartOfferTheirFactoryCopy)
{
    const std::wstring pack = m_folder + L"\\pack";
    CreateDirectoryW(pack.c_str(), NULL);
    CreateDirectoryW((pack + L"\\VSTEffect").c_str(), NULL);
    const std::wstring hall = pack + L"\\VSTEffect\\Hall.spj", list = pack + L"\\PluginEffectList.xml";
    WriteFile(hall, "");
    WriteFile(list, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<List><VSTPlugin/><VSTEffect>"
                    "<Items Name=\"Pack\"><Item Name=\"Hall\" Path=\"Hall.spj\"/></Items></VSTEffect></List>");
    struct SRemove
    {
        std::vector<std::wstring> files;
        std::wstring pack;
        ~SRemove()
        {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey);
            for (const std::wstring& f : files)
                DeleteFileW(f.c_str());
            RemoveDirectoryW((pack + L"\\VSTEffect").c_str());
            RemoveDirectoryW(pack.c_str());
        }
    } remove{{hall, list}, pack};
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, L"DisplayVersion", L"1.0.0");
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, L"UninstallString",
                                (pack + L"\\uninst.exe").c_str());
    ASSERT_TRUE(Start());
    const HWND hFrame = Frame()->GetSafeHwnd();
    ASSERT_TRUE(frameinput::BringToFront(hFrame));
    uitest::SendChord({VK_CONTROL, '4'});
    ASSERT_TRUE(uitest::WaitFor([&] { return Frame()->GetCurrentView() == Frame()->GetVstView(); }));
    uitest::SendChord({VK_CONTROL, '1'});
    CPaneAudioTree* pPane = Frame()->GetPane(CMainFrmParts::VST_PROJECT_PANE);
    ASSERT_TRUE(uitest::WaitFor([&] { return pPane->IsWindowVisible() != FALSE; }));
    const HTREEITEM hHall = FindEntry(pPane->m_Tree, L"Hall");
    ASSERT_TRUE(hHall != NULL) << "merged at start";
    pPane->m_Tree.EnsureVisible(hHall);
    CRect rcItem;
    ASSERT_TRUE(pPane->m_Tree.GetItemRect(hHall, &rcItem, TRUE));
    POINT pt = rcItem.CenterPoint();
    pPane->m_Tree.ClientToScreen(&pt);

    frameinput::CMenuCloser closer(L"Veltaphon-rack-packmenu");
    ASSERT_TRUE(frameinput::SendRightClick(pt));
    ASSERT_TRUE(uitest::WaitFor([&] { return closer.Closed() >= 1 && frameinput::OpenMenu() == NULL; }));
    const std::wstring factory = std::to_wstring(CPaneAudioTree::ID_RESTORE_FACTORY) + L":" + std::wstring(Text(535)) + L" ";
    EXPECT_NE(std::wstring::npos, closer.FirstItems().find(factory)) << Utf8(closer.FirstItems());
    EXPECT_TRUE(closer.Pictured());
}

// A rack file named as a KX project and dropped on the rack is refused as a file of the wrong
// kind: the KX graph, the card's program and the recent list stay as they were.
TEST_F(MainFrmProjectsTest, ARackFileNamedAsAKxProjectIsRefused)
{
    m_bOwnParts = true;
    const std::wstring fake = ExtraFile(L"Fake.hpj");
    {
        std::ofstream(fake.c_str(), std::ios::binary) << RecorderRack();
    }
    ASSERT_TRUE(Start());
    CPlugInList& graph = *m_pApp->m_pKxEngine->m_pPlugInList;
    const int nEffects = graph.GetCount();
    const CString strRecent = Frame()->GetRecentList().GetAt(0);
    CString strRefusal;
    strRefusal.Format(Text(381), fake.c_str());
    bool bRefused = false;
    uitest::ModalScript script;
    script.When("381", [&] { return BoxShows(Text(1), strRefusal.GetString()); }, [&] {
        bRefused = true;
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    CRealTimeSender& sender = Devices()->m_RealTimeSender;
    ASSERT_TRUE(uitest::WaitFor([&] { return sender.IsIdle() != 0; }));
    const size_t nPasses = m_pSim->GetDspMemory(m_nCard).Headers.size();
    script.Start();
    Frame()->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(fake)), 0);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bRefused);
    EXPECT_EQ(nEffects, graph.GetCount());
    EXPECT_EQ(strRecent, Frame()->GetRecentList().GetAt(0));
    EXPECT_TRUE(FindEntry(Frame()->GetPane(CMainFrmParts::KX_PROJECT_PANE)->m_Tree, L"Fake") == NULL);
    EXPECT_TRUE(uitest::WaitFor([&] { return sender.IsIdle() != 0; }));
    EXPECT_EQ(nPasses, m_pSim->GetDspMemory(m_nCard).Headers.size()) << "nothing sent to the card";
}

// 22823 and 22824 run the plug-in manager of their kind over the frame's own plug-in pane, each
// only while the other side's view is not the current one.
TEST_F(MainFrmProjectsTest, PluginManagersOpenOverThePaneOfTheirSide)
{
    ASSERT_TRUE(Start());
    const struct
    {
        const char* pszWhat;
        int nSide;
        UINT nCommand;
        int nCaption;                 // 0: refused
        const wchar_t* pszList;
        int nPlugins;                 // rows of the first list; -1: whatever the plug-in folder gives
    } cases[] = {{"KX manager on the KX side", CMainFrmDlg::SIDE_KX, 22823, 459, L"Hard", -1},
                 {"VST manager on the KX side", CMainFrmDlg::SIDE_KX, 22824, 0, NULL, 0},
                 {"VST manager on the VST side", CMainFrmDlg::SIDE_VST, 22824, 460, L"Soft", 1},
                 {"KX manager on the VST side", CMainFrmDlg::SIDE_VST, 22823, 0, NULL, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Frame()->SwitchSide(c.nSide, TRUE);
        const bool bOffered = c.nCaption != 0;
        EXPECT_EQ(bOffered, Frame()->IsPluginManagerOffered(c.nCommand == 22823 ? 1 : 0));
        bool bShown = false;
        std::vector<std::wstring> lists;
        int nPlugins = -1;
        HWND hOwner = NULL, hDlg = NULL;
        auto findManager = [&] {
            hDlg = uitest::FindTopLevelStartingWith(Text(459));
            hDlg = hDlg ? hDlg : uitest::FindTopLevelStartingWith(Text(460));
            return hDlg != NULL;
        };
        uitest::ModalScript script;
        script.When("the manager", findManager, [&] {
            bShown = true;
            hOwner = GetWindow(hDlg, GW_OWNER);
            EXPECT_TRUE(uitest::FindTopLevelStartingWith(Text(c.nCaption)) == hDlg);
            lists = ListBoxRows(GetDlgItem(hDlg, IDC_PLUGIN_MANAGE_LISTS));
            nPlugins = (int)SendMessageW(GetDlgItem(hDlg, IDC_PLUGIN_MANAGE_PLUGINS), LVM_GETITEMCOUNT, 0, 0);
            if (c.nPlugins > 0) {
                EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Veltaphon-rack-manager"));
            }
            uitest::PostButtonClick(hDlg, IDCANCEL);
        });
        script.Start(bOffered ? uitest::kDefaultBoundMs : 3000);
        // The manager runs modally inside the command: when the command returns, it had shown.
        Frame()->SendMessage(WM_COMMAND, c.nCommand, 0);
        script.Stop();
        EXPECT_EQ(bOffered, bShown);
        if (!bOffered)
            continue;
        EXPECT_EQ(Frame()->GetSafeHwnd(), hOwner);
        EXPECT_EQ(std::vector<std::wstring>{c.pszList}, lists);
        if (c.nPlugins >= 0) {
            EXPECT_EQ(c.nPlugins, nPlugins);
        }
    }
}

// The toolbar tips name the stored shortcuts (the 27 defaults stored at the first start); 22926
// runs the settings dialog over the rack with the program's shortcut and about pages; the shortcut
// page's OK rebuilds the frame's accelerators: none while shortcuts are switched off, the stored
// ones again when on.
TEST_F(MainFrmProjectsTest, SettingsOpenOverTheRackAndTheShortcutPageRebuildsTheAccelerators)
{
    ASSERT_TRUE(Start());
    CConfigData& config = CSettingConfig::m_ConfigData;
    EXPECT_EQ(27, config.m_Count);
    ASSERT_TRUE(Frame()->GetAcceleratorTable() != NULL);
    EXPECT_EQ(27, CopyAcceleratorTableW(Frame()->GetAcceleratorTable(), NULL, 0));
    const struct
    {
        int nControl;
        std::wstring tipEnd;
    } tips[] = {{2000, L"(Ctrl+N)"},
                {2025, L"(Ctrl+Shift+S)"},
                {2003, L"(Alt+" + KeyName(VK_BACK) + L"  Ctrl+Z)"},   // both, in the records' order
                {2018, L"(Ctrl+" + std::wstring(Text(456)) + L")"},
                {18, std::wstring(Text(245)) + L"(Ctrl+3)"},
                {29, std::wstring(Text(87)) + L"(Ctrl+" + KeyName(VK_F2) + L")"}};
    for (const auto& t : tips) {
        SCOPED_TRACE(t.nControl);
        ASSERT_TRUE(Control(t.nControl) != NULL);
        const std::wstring tip = Control(t.nControl)->GetToolTip().GetString();
        EXPECT_TRUE(tip.size() >= t.tipEnd.size() && tip.compare(tip.size() - t.tipEnd.size(), t.tipEnd.size(), t.tipEnd) == 0)
            << CW2A(tip.c_str());
    }

    for (bool bEnable : {false, true}) {
        SCOPED_TRACE(bEnable ? "switched on" : "switched off");
        HWND hOwner = NULL;
        uitest::ModalScript script;
        HWND hDlg = NULL;
        std::vector<std::string> pages;   // the tree's top-level pages, by class
        CString strVersion;
        auto selectPage = [&](CRuntimeClass* pClass) {
            const HWND hTree = GetDlgItem(hDlg, IDC_SETTINGS_TREE);
            pages.clear();
            for (HTREEITEM h = TreeView_GetRoot(hTree); h; h = TreeView_GetNextSibling(hTree, h)) {
                TVITEMW item = {TVIF_PARAM, h};
                TreeView_GetItem(hTree, &item);
                const _PageInfo* pInfo = reinterpret_cast<const _PageInfo*>(item.lParam);
                pages.push_back(pInfo ? pInfo->pPage->GetRuntimeClass()->m_lpszClassName : "");
                if (pInfo && pInfo->pPage->IsKindOf(pClass))
                    TreeView_SelectItem(hTree, h);
            }
        };
        script.When("the settings dialog", [&] { return (hDlg = uitest::FindTopLevel(L"#32770", Text(455))) != NULL; },
                    [&] {
                        hOwner = GetWindow(hDlg, GW_OWNER);
                        selectPage(RUNTIME_CLASS(CAboutPage));
                    })
            .When("the about page", [&] {
                const HWND hVersion = uitest::FindDescendant(hDlg, IDC_ABOUT_VERSION);
                return hVersion && IsWindowVisible(hVersion);
            },
                  [&] {
                      CWnd::FromHandle(uitest::FindDescendant(hDlg, IDC_ABOUT_VERSION))->GetWindowText(strVersion);
                      selectPage(RUNTIME_CLASS(CDlgShortcutSetting));
                  })
            .When("the shortcut page", [&] {
                const HWND hSwitch = uitest::FindDescendant(hDlg, IDC_SHORTCUT_SWITCH);
                return hSwitch && IsWindowVisible(hSwitch);
            },
                  [&] {
                      SendMessageW(uitest::FindDescendant(hDlg, IDC_SHORTCUT_SWITCH), BM_SETCHECK,
                                   bEnable ? BST_CHECKED : BST_UNCHECKED, 0);
                      if (bEnable) {
                          EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Veltaphon-settings-shortcuts"));
                      }
                      uitest::PostButtonClick(hDlg, IDOK);
                  });
        script.Start();
        Frame()->SendMessage(WM_COMMAND, CMainFrmDlg::ID_SETTINGS, 0);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(Frame()->GetSafeHwnd(), hOwner);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ("CDlgShortcutSetting", pages[3]);
        EXPECT_EQ("CAboutPage", pages.back());
        EXPECT_EQ(std::wstring(Text(363)) + L"v" + CAboutDlg::kVersion, std::wstring(strVersion.GetString()));
        EXPECT_EQ(bEnable ? 1 : 0, config.m_bShortcutEnable);
        if (bEnable) {
            ASSERT_TRUE(Frame()->GetAcceleratorTable() != NULL);
            std::vector<ACCEL> table(config.m_Count);
            EXPECT_EQ(config.m_Count, CopyAcceleratorTableW(Frame()->GetAcceleratorTable(), table.data(), config.m_Count));
            for (int i = 0; i < config.m_Count; ++i) {
                // The system marks the table's last record in the flags' high bit.
                const ACCEL& stored = config.m_ShortcutRecords[i];
                EXPECT_EQ(stored.fVirt, table[i].fVirt & 0x7F) << i;
                EXPECT_EQ(stored.key, table[i].key) << i;
                EXPECT_EQ(stored.cmd, table[i].cmd) << i;
            }
        } else {
            EXPECT_TRUE(Frame()->GetAcceleratorTable() == NULL);
        }
    }
}

// What the settings pages ask of the running frame: it is the registered one, its toolbar follows
// the [ToolBarSetting] switches, and the card's name and queries are the connected card's.
TEST_F(MainFrmProjectsTest, SettingsPagesWorkOnTheRunningFrameAndItsCard)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    config.m_NewPrj = 0;
    config.m_Adjust = 1;
    ASSERT_TRUE(Start());
    CMainFrmDlg* pFrame = Frame();
    EXPECT_EQ(static_cast<ISettingsFrame*>(pFrame), ISettingsFrame::GetCurrent());
    EXPECT_EQ(pFrame->GetSafeHwnd(), pFrame->GetFrameWindow());
    const struct
    {
        int nNewPrj, nAdjust;
    } switches[] = {{0, 1}, {1, 0}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.nNewPrj);
        config.m_NewPrj = s.nNewPrj;
        config.m_Adjust = s.nAdjust;
        pFrame->ApplyToolbarSetting();
        EXPECT_EQ(s.nNewPrj == 1, Control(2000)->IsVisible());
        EXPECT_EQ(s.nAdjust == 1, Control(2029)->IsVisible());
    }

    ASSERT_TRUE(pFrame->IsDeviceConnected());
    EXPECT_EQ(CString(Devices()->m_CurDevice.szName), pFrame->GetDeviceName());
    EXPECT_FALSE(pFrame->GetDeviceName().IsEmpty());
    uint8_t nFirmware = 0;
    EXPECT_NE(0, pFrame->GetDeviceInfo(3, &nFirmware, 1));
    EXPECT_EQ(SimCardConfig().nFirmware, nFirmware);
    // No plug-in editor is open in either view.
    EXPECT_TRUE(pFrame->GetPluginEditorWindows(true).empty());
    EXPECT_TRUE(pFrame->GetPluginEditorWindows(false).empty());

    // Without the card the pages ask nothing of it.
    Devices()->DisconnectDevice();
    EXPECT_FALSE(pFrame->IsDeviceConnected());
    EXPECT_TRUE(pFrame->GetDeviceName().IsEmpty());
    EXPECT_EQ(0, pFrame->GetDeviceInfo(3, &nFirmware, 1));
    pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(pFrame->GetSafeHwnd(), L"Veltaphon-rack-toolbar"));
}
