// The rack's main window in this process on one or two simulated cards: the device button and
// menu, unplug, replug and resume, closing, the hand-over from a second start, the control panel's side question, and the starts of the control panel
// and the updater. The KX view is a stand-in that records what the window asks of it and
// answers the card's arrival and removal as the KX view does; the VST view is a recording
// stand-in too, or the program's own where the ASIO driver matters.
#include <CardSim.h>
#include <DeviceManager.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <SonaferDealEntry.h>
#include <UIButton.h>
#include <UICommonBuilder.h>
#include <UIManager.h>
#include <UIToolTip.h>
#include <ViewEx.h>
#include <dbt.h>
#include <gtest/gtest.h>
#include <SpecAsioHost.h>
#include <support/SimAsio.h>
#include <testsupport/SavedRegValue.h>
#include <testsupport/WaitFor.h>
#include <uitest/UiTest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EffectPackMerge.h"
#include "FrameInput.h"
#include "MainFrmDlg.h"
#include "PackVersion.h"
#include "RackFrameClose.h"
#include "VeltaphonApp.h"

namespace {

std::string Narrow(const std::wstring& text)
{
    return std::string(CW2A(text.c_str(), CP_UTF8));
}

const wchar_t kRackKey[] = L"Software\\Mirvok QX47";
const wchar_t kSetupKey[] = L"SOFTWARE\\Mirvok\\qx47audio\\Setup";
const wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const int kDeviceButton = 24;
const int kPanelButton = 29;
const int kModeCommand = 34;

std::wstring ProgramFolder()
{
    return CResourceManager::GetCurrentDir(NULL, 0);
}

CMainFrmDlg* Frame()
{
    return GetRackApp() ? GetRackApp()->m_pMainFrame : NULL;
}

std::vector<std::wstring> g_deviceMessages;   // the device library's messages

int RecordDeviceMessage(HWND, const wchar_t* pszText, const wchar_t*, UINT)
{
    g_deviceMessages.push_back(pszText ? pszText : L"");
    return IDOK;
}

// A view that records what the window asks of it. The KX one initialises the device manager with
// the test's DSP program and follows the card's arrival and removal as the KX view does.
class CStandInView : public CViewEx
{
public:
    CStandInView(bool bKx, DspContext* pContext) : m_bKx(bKx), m_pContext(pContext) {}
    void CancelHandTool() override {}
    BOOL OpenProjectFile(CString strPath) override
    {
        m_opened.push_back(strPath.GetString());
        return TRUE;
    }
    BOOL AskSaveAndClose() override
    {
        ++m_nAsked;
        return !m_bCancel;
    }
    std::vector<std::wstring> m_opened;
    int m_nAsked = 0;
    bool m_bCancel = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (CViewEx::OnCreate(lpCreateStruct) == -1)
            return -1;
        CVeltaphonApp* pApp = GetRackApp();
        if (!m_bKx)
            return 0;
        // The hardware graph's program over engine 1's plug-ins; its messages are recorded.
        m_pContext->m_pPlugInList = pApp->m_pKxEngine->m_pPlugInList;
        m_pContext->m_pfnMessageBox = &RecordDeviceMessage;
        pApp->m_pDeviceManager->Init(m_hWnd, pApp->m_pKxEngine->m_pPlugInList, m_pContext, pApp->m_pVstEngine);
        return 0;
    }
    afx_msg LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam)
    {
        const DEV_BROADCAST_DEVICEINTERFACE_W* pNotice = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
        CDeviceManager* pDevices = GetRackApp()->m_pDeviceManager;
        if (!m_bKx || !pNotice || pNotice->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
            return TRUE;
        if (wParam == DBT_DEVICEARRIVAL) {
            // As the KX view does: an arrived card gets its time to settle before it is connected.
            m_strArrived = pNotice->dbcc_name;
            SetTimer(kArrivalTimer, kArrivalSettleMs, NULL);
        } else if (wParam == DBT_DEVICEREMOVECOMPLETE && pDevices->m_CurDevice.IsSamePath(pNotice->dbcc_name)) {
            pDevices->DisconnectDevice();
            Frame()->ConnectFoundDevice(pDevices->DetectDevice());
        }
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent != kArrivalTimer) {
            CViewEx::OnTimer(nIDEvent);
            return;
        }
        KillTimer(kArrivalTimer);
        GetRackApp()->m_pDeviceManager->DetectDevice();
        Frame()->ConnectArrivedDevice(m_strArrived.c_str());
    }
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kArrivalTimer = 7;
    static constexpr UINT kArrivalSettleMs = 2000;
    bool m_bKx;
    DspContext* m_pContext;
    std::wstring m_strArrived;
};

BEGIN_MESSAGE_MAP(CStandInView, CViewEx)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_DEVICECHANGE, &CStandInView::OnDeviceChange)
END_MESSAGE_MAP()

class CTestParts : public CMainFrmParts
{
public:
    CViewEx* NewKxView(IRackShell*) override { return m_pKx = new CStandInView(true, m_pContext); }
    CViewEx* NewVstView(IRackShell* pShell) override
    {
        m_pVst = m_bOwnVst ? NULL : new CStandInView(false, NULL);
        return m_pVst ? m_pVst : CMainFrmParts::NewVstView(pShell);
    }
    DspContext* m_pContext = NULL;
    bool m_bOwnVst = false;
    CStandInView* m_pKx = NULL;
    CStandInView* m_pVst = NULL;
};

struct CFolderConfig : CConfigData
{
    CFolderConfig(LPCWSTR pszLocalAppData, LPCWSTR pszProgramFolder) : CConfigData(pszLocalAppData, pszProgramFolder) {}
};

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What a stand-in program (the panel's updater stand-in under another name) recorded of its starts.
std::wstring Recorded(const std::wstring& record)
{
    std::ifstream in(record.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// A skinned box with the text: closed with OK; true when it came.
bool AnswerBox(const std::wstring& text, const std::function<void()>& action)
{
    bool bShown = false;
    uitest::ModalScript script;
    script.When("the box", [&] {
        const HWND hBox = uitest::FindTopLevelStartingWith(Text(1));
        return hBox && uitest::FindDescendant(hBox, L"Static", text.c_str()) != NULL;
    }, [&] {
        bShown = true;
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    script.Start();
    action();
    script.Stop();
    return bShown;
}


// The process's temporary folder, its own so that the updater's copy there meets no other
// test's; set once, as the program looks it up once.
std::wstring TempFolder()
{
    static std::wstring s_folder;
    if (s_folder.empty()) {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        s_folder = std::wstring(szTemp) + L"MainFrmDeviceTemp" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(s_folder.c_str(), NULL);
        SetEnvironmentVariableW(L"TMP", s_folder.c_str());
        SetEnvironmentVariableW(L"TEMP", s_folder.c_str());
    }
    return s_folder;
}

class MainFrmDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedConfig = CSettingConfig::m_ConfigData;
        m_folder = TempFolder() + L"MainFrmDeviceTest";
        m_install = m_folder + L"\\driver";
        for (const std::wstring& folder : {m_folder, m_install})
            CreateDirectoryW(folder.c_str(), NULL);
        CSettingConfig::m_ConfigData = CFolderConfig(m_folder.c_str(), ProgramFolder().c_str());
        CConfigData& config = CSettingConfig::m_ConfigData;
        config.m_MainWidth = 800;
        config.m_MainHeight = 600;
        config.m_MainPosX = config.m_MainPosY = -1;
        config.m_ShowRackUIType = 1;
        config.m_OpenRecentPrj = 0;
        m_listFile = m_folder + L"\\PlgEffList.xml";
        std::ofstream(m_listFile.c_str()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Veltaphon/>";
        // The control panel stand-in in the driver's install folder; the updater stand-in's
        // starts are recorded in the test's folder.
        m_record = m_folder + L"\\record.txt";
        SetEnvironmentVariableW(L"QX47_UPGRADE_RECORD", m_record.c_str());
        CopyFileW((ProgramFolder() + L"\\StrovaneUpgradeStandIn.exe").c_str(), (m_install + L"\\Strovane.exe").c_str(), FALSE);
        m_pInstallPath.reset(new CSavedRegValue(HKEY_LOCAL_MACHINE, kSetupKey, L"InstallPath"));
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kSetupKey, L"InstallPath", m_install.c_str());
        m_pRackMode.reset(new CSavedRegValue(HKEY_CURRENT_USER, kRackKey, L"RackMode"));
        m_capture = L"MainFrmDeviceCapture-" + std::to_wstring(GetCurrentProcessId());
        m_asio.Set(qx47sim::kValCaptureMapping, m_capture);
        m_asio.Set(qx47sim::kValCaptureFrames, 48000 * 30);
        m_parts.m_pContext = &m_context;
        m_pSim.reset(new CCardSim);
        uitest::SetMessageFilter(&AfxPreTranslateMessage);
    }

    void TearDown() override
    {
        Stop();
        uitest::SetMessageFilter(NULL);
        m_pSim.reset();
        m_pRackMode.reset();
        m_pInstallPath.reset();
        DeleteFileW(CSettingConfig::m_ConfigData.GetIniFilePath());
        CSettingConfig::m_ConfigData = m_savedConfig;
        for (const std::wstring& f : {m_listFile, m_record, m_install + L"\\Strovane.exe", m_folder + L"\\Veltaphon.ini"})
            DeleteFileW(f.c_str());
        for (const std::wstring& folder : {m_install, m_folder})
            RemoveDirectoryW(folder.c_str());
    }

    // The application's start up to its message loop: the card and the start project follow
    // with the window's messages.
    bool Launch(int nCards = 1)
    {
        while (m_pSim->GetCardCount() < nCards)
            m_pSim->AddCard();
        CVeltaphonApp::SetFrameParts(&m_parts);
        m_pApp.reset(new CVeltaphonApp);
        CVeltaphonApp::SetFrameParts(NULL);
        m_pApp->m_strListFile = m_pApp->m_strUserListFile = m_listFile.c_str();
        m_pApp->AfxInitModule(GetModuleHandleW(NULL), m_szCommandLine, SW_SHOWNORMAL);
        return m_pApp->InitInstance() != FALSE;
    }

    bool Start(int nCards = 1) { return Launch(nCards) && WaitForRackStart(*m_pApp); }

    // Closes the window (when it is still there) and ends the application object.
    void Stop()
    {
        if (!m_pApp)
            return;
        if (m_parts.m_pKx)
            m_parts.m_pKx->m_bCancel = false;
        if (Devices())
            SetSending(false);
        const HWND hFrame = Frame() ? Frame()->GetSafeHwnd() : NULL;
        if (hFrame) {
            // A close during a transfer is ignored: asked again once the transfer is over.
            Frame()->RequestExit();
            EXPECT_TRUE(uitest::WaitFor([&] {
                if (IsWindow(hFrame) && !Devices()->m_RealTimeSender.IsSending())
                    PostMessageW(hFrame, WM_CLOSE, 0, 0);
                return !IsWindow(hFrame);
            }));
        }
        m_pApp->ExitInstance();
        m_pApp.reset();
        m_parts = CTestParts();
        m_parts.m_pContext = &m_context;
    }

    CDeviceManager* Devices() const { return m_pApp->m_pDeviceManager; }
    CUIControl* Control(int nID) const { return static_cast<CUIDialogBase*>(Frame())->GetUIManager()->FindControlById(nID); }
    std::wstring DeviceButtonText() const { return Control(kDeviceButton)->GetText().GetString(); }
    static std::wstring CardText(const DevDesc& card) { return std::wstring(card.szName) + L"[" + card.szInstance + L"]"; }
    int CardOf(const DevDesc& desc) const
    {
        for (int i = 0; i < m_pSim->GetCardCount(); ++i)
            if (desc.IsSamePath(m_pSim->GetPath(i)))
                return i;
        return -1;
    }
    int ConnectedCard() const { return Devices()->IsConnectDevice() ? CardOf(Devices()->m_CurDevice) : -1; }
    void SetSending(bool bSending) { Devices()->m_RealTimeSender.m_bSending.store(bSending ? 1 : 0); }
    LRESULT Send(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) { return Frame()->SendMessage(nMessage, wParam, lParam); }
    void Command(UINT nID) { Send(WM_COMMAND, nID, 0); }
    bool MutexFree() const
    {
        const HANDLE hMutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
        if (hMutex)
            CloseHandle(hMutex);
        return hMutex == NULL;
    }
    // The simulated driver's capture of its outputs, once the driver made it.
    std::unique_ptr<CSimCapture> OpenCapture() const
    {
        std::unique_ptr<CSimCapture> pCapture;
        uitest::WaitFor([&] {
            pCapture.reset(new CSimCapture(m_capture));
            return pCapture->IsOpen();
        }, 20000);
        return pCapture->IsOpen() ? std::move(pCapture) : NULL;
    }
    DWORD RackMode() const
    {
        DWORD dwMode = 99;
        CSavedRegValue::ReadDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", &dwMode);
        return dwMode;
    }

    CSimDriver m_asio;
    DspContext m_context;
    CTestParts m_parts;
    std::unique_ptr<CCardSim> m_pSim;
    std::unique_ptr<CVeltaphonApp> m_pApp;
    std::unique_ptr<CSavedRegValue> m_pRackMode, m_pInstallPath;
    CConfigData m_savedConfig;
    std::wstring m_folder, m_install, m_listFile, m_record, m_capture;
    wchar_t m_szCommandLine[MAX_PATH] = L"";
};

struct SMenuItem
{
    UINT nID;
    std::wstring text;
    bool bChecked, bGrey;
    bool operator==(const SMenuItem& o) const
    {
        return nID == o.nID && text == o.text && bChecked == o.bChecked && bGrey == o.bGrey;
    }
};

std::ostream& operator<<(std::ostream& os, const SMenuItem& item)
{
    return os << item.nID << ":" << Narrow(item.text.c_str()) << (item.bChecked ? " checked" : "") << (item.bGrey ? " grey" : "");
}

// The device menu as the button shows it, closed unchosen; kept as a picture when named.
std::vector<SMenuItem> OpenDeviceMenu(const wchar_t* pszPicture = NULL)
{
    std::vector<SMenuItem> items;
    uitest::ModalScript script;
    script.When("the menu", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [&] {
        const HWND hMenuWnd = uitest::FindTopLevel(L"#32768", NULL);
        const HMENU hMenu = reinterpret_cast<HMENU>(SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
            wchar_t szText[128] = L"";
            GetMenuStringW(hMenu, i, szText, 128, MF_BYPOSITION);
            const UINT nState = GetMenuState(hMenu, i, MF_BYPOSITION);
            items.push_back({GetMenuItemID(hMenu, i), szText, (nState & MF_CHECKED) != 0, (nState & MF_GRAYED) != 0});
        }
        if (pszPicture) {
            EXPECT_TRUE(uitest::SaveScreenshot(hMenuWnd, pszPicture));
        }
        EndMenu();
    });
    script.Start();
    Frame()->ShowDeviceMenu();
    script.Stop();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    return items;
}

} // namespace

// Two cards: the last one found is connected at start; the menu lists both and checks it, with
// the disconnect greyed while a transfer runs; the other card gets the KX program.
TEST_F(MainFrmDeviceTest, StartConnectsTheLastCardAndTheMenuSwitchesToTheOther)
{
    ASSERT_TRUE(Start(2));
    ASSERT_EQ(2, Devices()->m_DetectedDevices.GetCount());
    const DevDesc first = Devices()->m_DetectedDevices[0], last = Devices()->m_DetectedDevices[1];
    ASSERT_TRUE(Devices()->IsConnectDevice());
    EXPECT_TRUE(last.IsSamePath(Devices()->m_CurDevice));
    EXPECT_EQ(CardText(last), DeviceButtonText());

    const std::vector<SMenuItem> expected = {{43160, CardText(first), false, false},
                                             {43161, CardText(last), true, false},
                                             {43459, Text(84), false, false}};
    EXPECT_EQ(expected, OpenDeviceMenu(L"Veltaphon-devmenu"));
    SetSending(true);
    std::vector<SMenuItem> sending = expected;
    sending[2].bGrey = true;
    EXPECT_EQ(sending, OpenDeviceMenu());
    SetSending(false);

    // The same card again changes nothing.
    const int nLast = CardOf(last), nFirst = CardOf(first);
    const int nSessions = m_pSim->GetStatus(nLast).nSessions;
    Command(43161);
    EXPECT_EQ(nSessions, m_pSim->GetStatus(nLast).nSessions);
    EXPECT_EQ(nLast, ConnectedCard());

    // The other card: disconnected, connected, and the KX program sent to it whole.
    for (int i = 0; i < 4; ++i) {
        reg_info_struct r{};
        snprintf(r.name, sizeof(r.name), "r%d", i);
        r.id = uint16_t(i);
        r.value = 0x10001 * (i + 3);
        r.address = uint16_t(0x100 + i);
        m_context.m_RegisterList.Add(r);
    }
    m_context.m_bCompiled = 1;
    Command(43160);
    EXPECT_EQ(nFirst, ConnectedCard());
    EXPECT_EQ(CardText(first), DeviceButtonText());
    EXPECT_TRUE(uitest::WaitFor([&] { return m_pSim->CountHandlesInProcess(nLast) == 0; })) << "the other card was let go";
    // Each register at its address (with the DSP's address bit or without).
    auto registersSent = [&] {
        const SimDspMemory memory = m_pSim->GetDspMemory(nFirst);
        for (INT_PTR i = 0; i < m_context.m_RegisterList.GetCount(); ++i) {
            const reg_info_struct& r = m_context.m_RegisterList[i];
            bool bFound = false;
            for (uint16_t nAddress : {r.address, uint16_t(r.address | 0x2000)}) {
                const auto it = memory.Registers.find(nAddress);
                bFound = bFound || (it != memory.Registers.end() && it->second == uint32_t(r.value));
            }
            if (!bFound)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(uitest::WaitFor(registersSent, 30000));
    m_context.m_RegisterList.RemoveAll();
}

// The device button's tip ("选择或断开设备") shows while the pointer rests on the button; a click
// opens the device menu, and the tip is gone before the menu shows: every item is to be seen.
TEST_F(MainFrmDeviceTest, TheDeviceButtonsTipGoesBeforeItsMenuShows)
{
    ASSERT_TRUE(Start(1));
    CUIManager* pManager = static_cast<CUIDialogBase*>(Frame())->GetUIManager();
    ASSERT_TRUE(pManager->GetToolTip() != NULL);
    const HWND hTip = pManager->GetToolTip()->GetHwnd();
    const HWND hFrame = Frame()->GetSafeHwnd();
    ASSERT_TRUE(uitest::WaitFor([&] {
        SetForegroundWindow(hFrame);
        return GetForegroundWindow() == hFrame;
    }));
    const CRect rcButton = Control(kDeviceButton)->GetRect();
    POINT pt = {rcButton.CenterPoint().x, rcButton.CenterPoint().y};
    ClientToScreen(hFrame, &pt);
    ASSERT_TRUE(uitest::SendMove({pt.x - 2, pt.y}));
    ASSERT_TRUE(uitest::SendMove(pt));
    ASSERT_TRUE(uitest::WaitFor([&] { return pManager->IsToolTipShown() && IsWindowVisible(hTip); }, 30000))
        << "the tip shows on the resting pointer";

    bool bTipOverMenu = true;
    int nItems = 0;
    uitest::ModalScript script;
    script.When("the menu", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [&] {
        const HWND hMenuWnd = uitest::FindTopLevel(L"#32768", NULL);
        nItems = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0)));
        uitest::PumpPending();
        bTipOverMenu = IsWindowVisible(hTip) != FALSE;
        EXPECT_TRUE(uitest::SaveScreenshot(GetDesktopWindow(), L"Veltaphon-devmenu-no-tip"));
        EndMenu();
    });
    script.Start();
    ASSERT_TRUE(uitest::SendClick(pt));
    EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished(); }, 30000)) << script.Failure();
    script.Stop();
    EXPECT_EQ(2, nItems) << "the card and the disconnect";
    EXPECT_FALSE(bTipOverMenu) << "the tip was gone when the menu showed";
}

// 43459 disconnects and the button says so; with no card the menu beeps and says 68; a
// connection that fails says 261.
// What the window and the card show as the card's connection begins: noted when the message that
// begins it comes to the window, before it is handled.
namespace {
struct SAtConnection
{
    HWND hFrame = NULL;
    HWND hKxView = NULL;
    CCardSim* pSim = NULL;
    bool bSeen = false;
    bool bVisible = false;
    bool bLeftToPaint = true;   // the frame or the KX view still had something to paint
    int nSessions = -1;         // the card's session set-ups so far
};
SAtConnection g_atConnection;

BOOL WINAPI NoteConnectionStart(MSG* pMsg)
{
    SAtConnection& at = g_atConnection;
    if (!at.bSeen && pMsg->hwnd == at.hFrame && pMsg->message == WM_TIMER &&
        pMsg->wParam == CMainFrmDlg::TIMER_START_AFTER_PAINT) {
        at.bSeen = true;
        at.bVisible = IsWindowVisible(at.hFrame) != FALSE;
        at.bLeftToPaint = GetUpdateRect(at.hFrame, NULL, FALSE) || GetUpdateRect(at.hKxView, NULL, FALSE);
        at.nSessions = at.pSim->GetStatus(0).nSessions;
    }
    return AfxPreTranslateMessage(pMsg);
}
} // namespace

// The window comes up whole and painted before the card's connection (its handshake and the ASIO
// driver's start take seconds) begins; the card follows with the window's messages, and a project
// handed over meanwhile opens once the start is done.
TEST_F(MainFrmDeviceTest, TheWindowIsPaintedBeforeTheCardConnectsAndAHandOverWaitsForTheStart)
{
    ASSERT_TRUE(Launch());
    const HWND hFrame = Frame()->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(hFrame));
    EXPECT_FALSE(Frame()->IsStartDone());
    EXPECT_FALSE(Devices()->IsConnectDevice());
    EXPECT_EQ(0, m_pSim->GetStatus(0).nSessions);

    const std::wstring kx = m_folder + L"\\Early.hpj";
    std::ofstream(kx.c_str()) << "";
    EXPECT_EQ(1, Send(WM_SETTEXT, 255, reinterpret_cast<LPARAM>(kx.c_str())));
    EXPECT_EQ(0, Send(WM_OPEN_PASSED_FILE));
    EXPECT_TRUE(m_parts.m_pKx->m_opened.empty()) << "not before the start's own steps";

    g_atConnection = SAtConnection();
    g_atConnection.hFrame = hFrame;
    g_atConnection.hKxView = Frame()->GetKxView()->GetSafeHwnd();
    g_atConnection.pSim = m_pSim.get();
    uitest::SetMessageFilter(&NoteConnectionStart);
    const bool bStarted = WaitForRackStart(*m_pApp);
    uitest::SetMessageFilter(&AfxPreTranslateMessage);
    ASSERT_TRUE(bStarted);
    EXPECT_TRUE(g_atConnection.bSeen);
    EXPECT_TRUE(g_atConnection.bVisible);
    EXPECT_FALSE(g_atConnection.bLeftToPaint);
    EXPECT_EQ(0, g_atConnection.nSessions);

    EXPECT_EQ(0, ConnectedCard());
    EXPECT_GE(m_pSim->GetStatus(0).nSessions, 1);
    EXPECT_EQ(CardText(Devices()->m_CurDevice), DeviceButtonText());
    EXPECT_TRUE(uitest::WaitFor([&] { return !m_parts.m_pKx->m_opened.empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{kx}, m_parts.m_pKx->m_opened);
    EXPECT_TRUE(uitest::SaveScreenshot(hFrame, L"Veltaphon-start-card"));
    DeleteFileW(kx.c_str());
}

TEST_F(MainFrmDeviceTest, DisconnectNoCardAndAFailedConnectShowOnTheDeviceButton)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(0, ConnectedCard());
    Command(43459);
    EXPECT_FALSE(Devices()->IsConnectDevice());
    EXPECT_EQ(std::wstring(Text(262)), DeviceButtonText());
    // A transfer still running at the command lets the card go when it ends.
    EXPECT_TRUE(uitest::WaitFor([&] { return m_pSim->CountHandlesInProcess(0) == 0; })) << "the card was let go";
    Frame()->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(Frame()->GetSafeHwnd(), L"Veltaphon-devbutton"));
    std::vector<SMenuItem> items = OpenDeviceMenu();
    ASSERT_EQ(2u, items.size());
    EXPECT_FALSE(items[0].bChecked);
    EXPECT_TRUE(items[1].bGrey) << "nothing to disconnect";

    m_pSim->AddFault(0, SimFault::Refuse, -1, 14);
    Frame()->ConnectFoundDevice();
    EXPECT_FALSE(Devices()->IsConnectDevice());
    EXPECT_EQ(std::wstring(Text(261)), DeviceButtonText());
    m_pSim->ClearFaults(0);
    Frame()->ConnectFoundDevice();
    EXPECT_EQ(0, ConnectedCard());
    Frame()->DetectDeviceAndReport();
    EXPECT_EQ(CardText(Devices()->m_CurDevice), DeviceButtonText());

    Command(43459);
    m_pSim->Unplug(0);
    EXPECT_TRUE(AnswerBox(Text(68), [&] { Frame()->ShowDeviceMenu(); }));
    EXPECT_EQ(std::wstring(Text(68)), DeviceButtonText());
}

// The KX view's answers to the card going and coming back, and a resume after a suspend, connect
// the card again and keep the button in step.
TEST_F(MainFrmDeviceTest, UnplugReplugAndResumeReconnectTheCard)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(0, ConnectedCard());
    // The system's notices come on their own time: the view is waited for while it pumps.
    m_pSim->Unplug(0);
    EXPECT_TRUE(uitest::WaitFor([&] { return !Devices()->IsConnectDevice(); }, 30000)) << "the removal disconnects";
    EXPECT_EQ(std::wstring(Text(68)), DeviceButtonText());
    m_pSim->Replug(0);
    EXPECT_TRUE(uitest::WaitFor([&] { return ConnectedCard() == 0; }, 30000)) << "the arrival connects the card";
    const std::wstring connected = CardText(Devices()->m_CurDevice);
    EXPECT_EQ(connected, DeviceButtonText());

    // Resume: a new session with the card.
    const int nSessions = m_pSim->GetStatus(0).nSessions;
    Control(kDeviceButton)->SetText(L"");
    Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    EXPECT_EQ(0, ConnectedCard());
    EXPECT_EQ(nSessions + 1, m_pSim->GetStatus(0).nSessions);
    EXPECT_EQ(connected, DeviceButtonText());
    // Other power events leave the connection alone.
    Send(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
    EXPECT_EQ(nSessions + 1, m_pSim->GetStatus(0).nSessions);
}

// Closing: not during a transfer; "TrayBtnClose" hides into the tray icon, whose exit closes; a
// cancel in the KX view asks the VST view nothing and saves nothing. A close that goes through saves the settings
// (with the effect pack merged at the start), stops and lets go of the ASIO driver, leaves the
// card in KX mode and disconnected, and frees the mutex.
TEST_F(MainFrmDeviceTest, CloseLeavesTheCardInKxModeTheDriverReleasedAndTheMutexFree)
{
    const std::wstring ini = CSettingConfig::m_ConfigData.GetIniFilePath();
    CSettingConfig::m_ConfigData.m_TrayBtnClose = 1;
    // An effect pack newer than any merged: merged at the start, its version kept at the close.
    const std::wstring list = m_folder + L"\\PluginEffectList.xml";
    std::ofstream(list.c_str()) << "<List><VSTPlugin/><VSTEffect/></List>";
    struct SPackKey
    {
        SPackKey(const std::wstring& folder)
        {
            CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, L"DisplayVersion", L"1.2.10");
            CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey, L"UninstallString",
                                        (L"\"" + folder + L"\\uninst.exe\" /S").c_str());
        }
        ~SPackKey() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, CEffectPackMerge::kUninstallKey); }
    } pack(m_folder);
    ASSERT_TRUE(Start());
    EXPECT_EQ(CString(m_folder.c_str()), m_pApp->m_strEffectPackDir);
    EXPECT_EQ(CPackVersion(L"1.2.10").StoredNumber(), CSettingConfig::m_ConfigData.m_EffPlgVer);
    ASSERT_TRUE(m_pApp->m_pVstEngine->IsAsioLoaded());
    Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
    const std::unique_ptr<CSimCapture> pCapture = OpenCapture();
    ASSERT_TRUE(pCapture != NULL);
    const CSimCapture& capture = *pCapture;
    ASSERT_TRUE(uitest::WaitFor([&] { return capture.Header().streaming == 1; }, 20000));
    ASSERT_FALSE(MutexFree());
    DeleteFileW(ini.c_str());
    const HWND hFrame = Frame()->GetSafeHwnd();

    SetSending(true);
    Send(WM_CLOSE);
    SetSending(false);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_EQ(0, m_parts.m_pKx->m_nAsked);

    // "TrayBtnClose" hides the window into its tray icon; the tray's exit closes it.
    ASSERT_TRUE(Frame()->HasTrayIcon());
    Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_FALSE(IsWindowVisible(hFrame));
    EXPECT_EQ(0, m_parts.m_pKx->m_nAsked);

    m_parts.m_pKx->m_bCancel = true;
    ASSERT_TRUE(frameinput::ChooseTrayMenuItem(hFrame, CRackTray::ID_EXIT));
    uitest::PumpPending();   // the command the menu posted before it closed
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_EQ(1, m_parts.m_pKx->m_nAsked);
    EXPECT_EQ(0, m_parts.m_pVst->m_nAsked);
    EXPECT_FALSE(Exists(ini)) << "nothing saved";
    EXPECT_TRUE(Devices()->IsConnectDevice());
    Send(WM_CLOSE);   // the kept rack hides again: the cancelled exit is not remembered
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_EQ(1, m_parts.m_pKx->m_nAsked);

    m_parts.m_pKx->m_bCancel = false;
    ASSERT_TRUE(frameinput::ChooseTrayMenuItem(hFrame, CRackTray::ID_EXIT));
    uitest::PumpPending();
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_EQ(1, m_parts.m_pVst->m_nAsked);
    EXPECT_TRUE(Exists(ini));
    EXPECT_EQ(UINT(CPackVersion(L"1.2.10").StoredNumber()), GetPrivateProfileIntW(L"SystemSetting", L"EffPlgVer", 0, ini.c_str()));
    DeleteFileW(list.c_str());
    EXPECT_FALSE(m_pApp->m_pVstEngine->IsAsioLoaded());
    EXPECT_EQ(0u, capture.Header().streaming) << "the driver stopped";
    EXPECT_FALSE(Devices()->IsConnectDevice());
    EXPECT_EQ(0, m_pSim->GetStatus(0).nRackVst) << "the card in KX mode";
    EXPECT_EQ(2, m_pSim->GetStatus(0).nSwitchArg);
    EXPECT_EQ(0u, RackMode());
    EXPECT_TRUE(uitest::WaitFor([&] { return m_pSim->CountHandlesInProcess(0) == 0; })) << "the card was let go";
    EXPECT_TRUE(MutexFree());
}

// The Windows session ends while a transfer to the card runs: the transfer gets one second, in
// which its progress to the view is answered, and the card is left in KX mode and let go once that
// second is over, whether the transfer ended within it or is still running.
TEST_F(MainFrmDeviceTest, TheSessionsEndGivesARunningTransferOneSecondBeforeTheCardGoes)
{
    const ULONGLONG kTransferWaitMs = 1000;
    const struct
    {
        const char* pszWhat;
        bool bEnds;
    } cases[] = {{"a transfer that ends within the second", true}, {"a transfer still running after it", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ASSERT_TRUE(Start());
        Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
        ASSERT_EQ(1, m_pSim->GetStatus(0).nRackVst);
        // No driver to stop and no tray icon to take away first (each answers the messages sent
        // meanwhile): the transfer's wait is the first of the session's end.
        SonaferDealEntry* pVst = m_pApp->m_pVstEngine;
        pVst->StopEffect();
        pVst->StopAsio();
        pVst->UnloadAsioDriver();
        Frame()->GetTray().RemoveIcon();
        const HWND hView = m_parts.m_pKx->GetSafeHwnd();
        CRealTimeSender& sender = Devices()->m_RealTimeSender;
        CCardSim& sim = *m_pSim;
        const int nModeCommands = sim.CountRequests(0, kModeCommand);
        SetSending(true);
        std::atomic<ULONGLONG> nAnsweredAt{0}, nSwitchedAt{0};
        // The sending thread's part: its progress to the view, answered by the window's thread,
        // then its end; the card's switch to KX mode is timed.
        std::thread transfer([&] {
            DWORD_PTR nResult = 0;
            if (SendMessageTimeoutW(hView, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &nResult))
                nAnsweredAt = GetTickCount64();
            if (c.bEnds)
                sender.m_bSending.store(0);
            if (WaitFor([&] { return sim.CountRequests(0, kModeCommand) > nModeCommands; }, 60000))
                nSwitchedAt = GetTickCount64();
        });
        // The progress waits in this thread's queue when the session's end begins.
        EXPECT_TRUE(WaitFor([] { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }));
        Send(WM_ENDSESSION, TRUE);
        transfer.join();
        SetSending(false);
        ASSERT_NE(0u, nAnsweredAt.load()) << "the transfer's progress was never answered";
        ASSERT_NE(0u, nSwitchedAt.load()) << "the card was never switched to KX mode";
        EXPECT_EQ(0, sim.GetStatus(0).nRackVst);
        EXPECT_GE(nSwitchedAt.load() - nAnsweredAt.load(), kTransferWaitMs)
            << "the card went before the transfer's second was over";
        EXPECT_FALSE(Devices()->IsConnectDevice());
        EXPECT_TRUE(MutexFree());
        Stop();
    }
}

// Another program's close sent while the session's end gives a transfer its second is made once
// the end is over: closing inside it destroyed the frame that the end then went on to use.
TEST_F(MainFrmDeviceTest, ACloseSentDuringTheSessionsEndIsMadeOnceTheEndIsOver)
{
    ASSERT_TRUE(Start());
    Frame()->GetTray().RemoveIcon();
    const HWND hFrame = Frame()->GetSafeHwnd();
    const HWND hView = m_parts.m_pKx->GetSafeHwnd();
    CRealTimeSender& sender = Devices()->m_RealTimeSender;
    SetSending(true);
    std::atomic<bool> bCloseAnswered{false};
    std::thread other([&] {
        // The transfer's progress answered within the end's wait, the transfer over, then the close.
        DWORD_PTR nResult = 0;
        SendMessageTimeoutW(hView, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &nResult);
        sender.m_bSending.store(0);
        bCloseAnswered = SendMessageTimeoutW(hFrame, WM_CLOSE, 0, 0, SMTO_NORMAL, 60000, &nResult) != 0;
    });
    EXPECT_TRUE(WaitFor([] { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }));
    Send(WM_ENDSESSION, TRUE);
    const bool bFrameAfterEnd = IsWindow(hFrame) != FALSE;
    EXPECT_TRUE(uitest::WaitFor([&] { return bCloseAnswered.load() && !IsWindow(hFrame); })) << "the close was made at last";
    other.join();
    SetSending(false);
    EXPECT_TRUE(bFrameAfterEnd) << "the close ran inside the session's end";
    EXPECT_FALSE(Devices()->IsConnectDevice());
    EXPECT_TRUE(MutexFree());
    Stop();
}

// The dialog's OK and Cancel: nothing during a transfer; otherwise the window goes at once, with
// no question and the card left as it is, and the mutex stays the program's until the program ends.
TEST_F(MainFrmDeviceTest, OkAndCancelEndTheWindowAloneAndTheMutexStaysUntilTheProgramEnds)
{
    for (const UINT nID : {UINT(IDOK), UINT(IDCANCEL)}) {
        SCOPED_TRACE(nID);
        ASSERT_TRUE(Start());
        const HWND hFrame = Frame()->GetSafeHwnd();
        SetSending(true);
        Command(nID);
        SetSending(false);
        EXPECT_TRUE(IsWindow(hFrame));

        Command(nID);
        EXPECT_FALSE(IsWindow(hFrame));
        EXPECT_EQ(0, m_parts.m_pKx->m_nAsked);
        EXPECT_TRUE(Devices()->IsConnectDevice());
        EXPECT_FALSE(MutexFree()) << "a rack that starts now still finds this one";
        Stop();
        EXPECT_TRUE(MutexFree());
    }
}

// The ASIO driver's reset request restarts the program's VST view's driver: streaming again.
TEST_F(MainFrmDeviceTest, AsioResetRequestRestartsTheDriver)
{
    m_parts.m_bOwnVst = true;
    ASSERT_TRUE(Start());
    Frame()->SwitchSide(CMainFrmDlg::SIDE_VST, TRUE);
    const std::unique_ptr<CSimCapture> pCapture = OpenCapture();
    ASSERT_TRUE(pCapture != NULL);
    const CSimCapture& capture = *pCapture;
    ASSERT_TRUE(capture.WaitFrames(48000, 30000));
    const uint32_t nBefore = capture.Header().framesCaptured;
    EXPECT_EQ(0, Send(CSpecAsioHost::WM_ASIO_RESET_REQUEST));
    // A new start counts its frames from 0, and they come again.
    EXPECT_TRUE(uitest::WaitFor([&] { return capture.Header().framesCaptured < nBefore; }, 20000));
    EXPECT_TRUE(capture.WaitFrames(4800, 30000));
    EXPECT_EQ(1u, capture.Header().streaming);
}

// A second start's hand-over: accepted, then refused while pending or while a transfer runs;
// opened by 1027; a path that meets a transfer is opened when it ends. Another WM_SETTEXT is the
// window's text. Then a real second start of the program hands its file over.
// A project handed over while one of the window's boxes is up opens once the box has gone: opened
// inside the box's loop, it would replace the graph under the code that put the box up (a compile
// reporting a message, a question about the project).
TEST_F(MainFrmDeviceTest, AFileHandedOverWhileABoxIsUpOpensOnceTheBoxHasGone)
{
    ASSERT_TRUE(Start());
    const std::wstring kx = m_folder + L"\\Boxed.hpj";
    std::ofstream(kx.c_str()) << "";
    Command(43459);   // the card let go: the control panel's button then answers with a box
    bool bFrameDisabled = false;
    size_t nOpenedInTheBox = 0;
    uitest::ModalScript script;
    script.When("the box", [&] {
        const HWND hBox = uitest::FindTopLevelStartingWith(Text(1));
        return hBox && uitest::FindDescendant(hBox, L"Static", Text(262)) != NULL;
    }, [&] {
        bFrameDisabled = !Frame()->IsWindowEnabled();
        EXPECT_EQ(1, Send(WM_SETTEXT, 255, reinterpret_cast<LPARAM>(kx.c_str())));
        Send(WM_OPEN_PASSED_FILE);
        nOpenedInTheBox = m_parts.m_pKx->m_opened.size();
        uitest::PostButtonClick(uitest::FindTopLevelStartingWith(Text(1)), IDOK);
    });
    script.Start();
    Command(2037);
    script.Stop();
    ASSERT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bFrameDisabled) << "the box disables the window";
    EXPECT_EQ(0u, nOpenedInTheBox) << "the project opened inside the box's loop";
    EXPECT_TRUE(uitest::WaitFor([&] { return m_parts.m_pKx->m_opened.size() == 1; }));
    EXPECT_EQ(std::vector<std::wstring>{kx}, m_parts.m_pKx->m_opened);
    DeleteFileW(kx.c_str());
}

TEST_F(MainFrmDeviceTest, ASecondStartHandsItsFileOver)
{
    ASSERT_TRUE(Start());
    const std::wstring kx = m_folder + L"\\Room.hpj", vst = m_folder + L"\\Live.spj";
    for (const std::wstring& f : {kx, vst})
        std::ofstream(f.c_str()) << "";
    auto handOver = [&](const std::wstring& path) {
        return Send(WM_SETTEXT, 255, reinterpret_cast<LPARAM>(path.c_str()));
    };
    EXPECT_EQ(1, handOver(kx));
    EXPECT_EQ(0, handOver(vst)) << "one is pending";
    EXPECT_EQ(0, Send(WM_OPEN_PASSED_FILE));
    EXPECT_EQ(std::vector<std::wstring>{kx}, m_parts.m_pKx->m_opened);
    SetSending(true);
    EXPECT_EQ(0, handOver(vst)) << "a transfer runs";
    SetSending(false);

    EXPECT_EQ(1, handOver(vst));
    SetSending(true);
    Send(WM_OPEN_PASSED_FILE);
    EXPECT_TRUE(m_parts.m_pVst->m_opened.empty());
    SetSending(false);
    EXPECT_TRUE(uitest::WaitFor([&] { return !m_parts.m_pVst->m_opened.empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{vst}, m_parts.m_pVst->m_opened);

    // An empty path is taken like any other: its 1027 opens nothing and leaves no path pending.
    EXPECT_EQ(1, handOver(L""));
    EXPECT_EQ(0, Send(WM_OPEN_PASSED_FILE));
    EXPECT_EQ(std::vector<std::wstring>{kx}, m_parts.m_pKx->m_opened);
    EXPECT_EQ(std::vector<std::wstring>{vst}, m_parts.m_pVst->m_opened);

    EXPECT_TRUE(Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Other")) != 0);
    CString strCaption;
    Frame()->GetWindowText(strCaption);
    EXPECT_EQ(CString(L"Other"), strCaption);

    // The program itself, started a second time with a project.
    const std::wstring commandLine = L"\"" + ProgramFolder() + L"\\Veltaphon.exe\" \"" + kx + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    ASSERT_TRUE(CreateProcessW(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    EXPECT_TRUE(uitest::WaitFor([&] { return m_parts.m_pKx->m_opened.size() == 2; }, 60000));
    EXPECT_EQ(kx, m_parts.m_pKx->m_opened.back());
    EXPECT_TRUE(uitest::WaitFor([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 60000));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (const std::wstring& f : {kx, vst})
        DeleteFileW(f.c_str());
}

// The control panel asks the side: by card and current view; 0 to anything else. The plug-in
// editors fold the window into its compact layout and out again.
TEST_F(MainFrmDeviceTest, SideQuestionAndCompactToggle)
{
    ASSERT_TRUE(Start());
    const struct
    {
        const char* pszWhat;
        int nSide;   // -1: disconnected on the KX side
        WPARAM wParam;
        LRESULT answer;
    } cases[] = {{"KX", CMainFrmDlg::SIDE_KX, 1, 0},
                 {"VST", CMainFrmDlg::SIDE_VST, 1, 1},
                 {"another question", CMainFrmDlg::SIDE_VST, 0, 0},
                 {"no card", -1, 1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        if (c.nSide < 0)
            Command(43459);
        else
            Frame()->SwitchSide(c.nSide, TRUE);
        EXPECT_EQ(c.answer, Send(WM_RACK_MODE, c.wParam));
    }
    const BOOL bCompact = Frame()->IsCompactLayout();
    EXPECT_EQ(0, Send(WM_TOGGLE_COMPACT_LAYOUT));
    EXPECT_EQ(!bCompact, Frame()->IsCompactLayout());
    Send(WM_TOGGLE_COMPACT_LAYOUT);
    EXPECT_EQ(bCompact, Frame()->IsCompactLayout());
}

// The control panel starts from the driver's install folder, else from the program folder; 375
// when neither has it, 262 without a card: from the caption's button (also while a transfer runs:
// the button is no command), from Ctrl+F2 and from the command. The updater's copy starts with
// "-QX47" from the main menu's help submenu; 517 without it.
TEST_F(MainFrmDeviceTest, ControlPanelAndUpdaterStartFromTheButtonTheShortcutAndTheHelpMenu)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(frameinput::BringToFront(Frame()->GetSafeHwnd()));
    SetSending(true);
    ASSERT_TRUE(frameinput::ClickControl(Frame()->GetSafeHwnd(), Control(kPanelButton)));
    EXPECT_TRUE(uitest::WaitFor([&] { return Recorded(m_record).find(L'\n') != std::wstring::npos; }, 30000))
        << "the button started nothing during the transfer";
    SetSending(false);
    EXPECT_EQ(m_install + L"\\Strovane.exe|\n", Recorded(m_record));
    DeleteFileW(m_record.c_str());

    // The stand-in may still be ending after its record: its file goes once it has.
    const std::wstring installed = m_install + L"\\Strovane.exe";
    ASSERT_TRUE(uitest::WaitFor([&] { return DeleteFileW(installed.c_str()) || !Exists(installed); }));
    const std::wstring own = m_folder + L"\\Strovane.exe";
    m_pApp->m_strProgramDir = m_folder.c_str();
    EXPECT_TRUE(AnswerBox(Text(375), [&] { Command(2037); }));
    CopyFileW((ProgramFolder() + L"\\StrovaneUpgradeStandIn.exe").c_str(), own.c_str(), FALSE);
    ASSERT_TRUE(frameinput::BringToFront(Frame()->GetSafeHwnd()));
    uitest::SendChord({VK_CONTROL, VK_F2});
    EXPECT_TRUE(uitest::WaitFor([&] { return Recorded(m_record) == own + L"|\n"; }, 30000)) << Narrow(Recorded(m_record).c_str());
    DeleteFileW(m_record.c_str());

    Command(43459);
    EXPECT_TRUE(AnswerBox(Text(262), [&] { Command(2037); }));
    DeleteFileW(own.c_str());

    // The updater: from the program's folder into the temporary folder, chosen in the help
    // submenu (the main menu's last item) with the pointer.
    const std::wstring updater = ProgramFolder() + L"\\upgrade.exe";
    DeleteFileW(updater.c_str());
    EXPECT_TRUE(AnswerBox(Text(517), [&] { Command(43480); }));
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\StrovaneUpgradeStandIn.exe").c_str(), updater.c_str(), FALSE));
    HMENU hHelp = NULL;
    uitest::ModalScript script;
    script.When("the main menu", [] { return frameinput::OpenMenu() != NULL; }, [&] {
        const HMENU hMain = frameinput::OpenMenu();
        const int nHelp = GetMenuItemCount(hMain) - 1;
        hHelp = GetSubMenu(hMain, nHelp);
        EXPECT_TRUE(frameinput::ClickMenuItem(hMain, nHelp));
    });
    script.When("the help submenu", [&] { return hHelp && frameinput::MenuWindowOf(hHelp) != NULL; }, [&] {
        EXPECT_TRUE(uitest::SaveScreenshot(GetDesktopWindow(), L"Veltaphon-frame-helpmenu"));
        EXPECT_TRUE(frameinput::ClickMenuItem(hHelp, frameinput::MenuPosition(hHelp, 43480)));
    });
    script.Start();
    ASSERT_TRUE(frameinput::BringToFront(Frame()->GetSafeHwnd()));
    ASSERT_TRUE(frameinput::ClickControl(Frame()->GetSafeHwnd(), Control(UIID_OPTION)));
    EXPECT_TRUE(uitest::WaitFor([&] { return Recorded(m_record) == TempFolder() + L"upgrade.exe|-QX47\n"; }, 30000))
        << Narrow(Recorded(m_record).c_str());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    script.Stop();
    DeleteFileW(updater.c_str());
    for (const wchar_t* pszFile : {L"upgrade.exe", L"upgrade.dat"})
        DeleteFileW((TempFolder() + pszFile).c_str());
}
