// The main menu's firmware upgrade on the simulated card and the local update server: its
// refusals, the update through the dialog with the rack programs kept out just while it is open,
// the timer that frees the kept managers, the exit during a write, and a panel program killed in
// the middle of the card's bulk write.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "CardWriteMark.h"
#include "FirmwareUpgradeDlg.h"
#include "FirmwareUpgradeManager.h"
#include "PanelFixture.h"
#include "PanelProcess.h"
#include "ProgramCloser.h"
#include "SimFirmwareImage.h"
#include "StandInRack.h"
#include "UpdateFixtures.h"
#include "UpgradeClock.h"
#include "testhttp/TestHttpServer.h"
#include "uitest/UiTest.h"

namespace {

const wchar_t kRackInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const wchar_t kPanelClass[] = L"D52D1506C11402CE1DRIVERPANEL";
const wchar_t kDialogTitle[] = L"固件升级";
const wchar_t kConfirmTitle[] = L"注意事项";
const wchar_t kDone[] = L"升级完成，当前固件版本为2.1";
const int kBlockCommand = 40;  // one 32-byte block of a bulk write
const int kInfoCommand = 130;  // the device information request
const DWORD kStepBoundMs = 120000;
// The longest the program may take over one answer: a busy machine was seen to hold one for two
// seconds. What it must not wait for on its window takes longer: the settling of a card's
// arrival (3.2 s), an image's write (many seconds), the whole check of a slow card.
const ULONGLONG kAnswerBoundMs = 2500;

// Whether someone else owns the rack programs' mutex, asked from a thread of its own as a
// starting rack program would ask.
bool RackMutexHeld()
{
    bool bHeld = false;
    std::thread([&] {
        HANDLE hMutex = ::CreateMutexW(NULL, FALSE, kRackInstanceMutex);
        if (!hMutex)
            return;
        const DWORD wait = ::WaitForSingleObject(hMutex, 0);
        bHeld = wait == WAIT_TIMEOUT;
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            ::ReleaseMutex(hMutex);
        ::CloseHandle(hMutex);
    }).join();
    return bHeld;
}

BOOL CALLBACK AppendText(HWND hWnd, LPARAM lParam)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(hWnd, text, 512);
    *reinterpret_cast<std::wstring*>(lParam) += std::wstring(text) + L"\n";
    return TRUE;
}

// The texts of all of a window's controls, one a line; empty without a window.
std::wstring ControlTexts(HWND hWnd)
{
    std::wstring texts;
    if (hWnd)
        ::EnumChildWindows(hWnd, AppendText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::string Narrow(const std::wstring& text) { return static_cast<const char*>(CW2A(text.c_str(), CP_UTF8)); }

bool Shows(HWND hWnd, const wchar_t* pszText) { return ControlTexts(hWnd).find(pszText) != std::wstring::npos; }

// What the program shows: each visible top-level window's title, then its controls' texts; for
// the report of a wait that ran out.
std::string ShownByProgram(const CPanelProcess& program)
{
    struct Walk {
        DWORD pid;
        std::wstring texts;
    } walk{program.Id(), L""};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) {
            Walk& w = *reinterpret_cast<Walk*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hWnd, &pid);
            if (pid == w.pid && ::IsWindowVisible(hWnd)) {
                wchar_t title[256] = {};
                ::GetWindowTextW(hWnd, title, 256);
                w.texts += L"[" + std::wstring(title) + L"]\n" + ControlTexts(hWnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return Narrow(walk.texts);
}

bool ButtonShown(HWND hDlg, int nID)
{
    HWND hButton = hDlg ? ::GetDlgItem(hDlg, nID) : NULL;
    return hButton && ::IsWindowVisible(hButton);
}

HWND FirmwareDialog() { return uitest::FindTopLevel(NULL, kDialogTitle); }

// The dialog offers the upgrade, or shows a failure with its retry button.
bool OfferedOrFailed(HWND hDlg)
{
    return ButtonShown(hDlg, CFirmwareUpgradeDlg::IDC_FW_UPGRADE) || ButtonShown(hDlg, CFirmwareUpgradeDlg::IDC_FW_RETRY);
}

// A dialog that shows a failure fails the test with its texts and is left.
bool LeftOnFailure(HWND hDlg)
{
    if (!ButtonShown(hDlg, CFirmwareUpgradeDlg::IDC_FW_RETRY))
        return false;
    ADD_FAILURE() << "the dialog failed: " << Narrow(ControlTexts(hDlg));
    ::PostMessageW(hDlg, WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_EXIT, 0);
    return true;
}

// A thread of its own that sends to the panel, one message after the other, until stopped or
// until send answers false. Classes over it stop it in their own destructors, before their
// members go.
class CSendingThread
{
public:
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

protected:
    ~CSendingThread() { Stop(); }
    void Run(std::function<bool()> send)
    {
        m_thread = std::thread([this, send] {
            while (!m_bStop && send()) {
            }
        });
    }

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Card arrival and removal notices sent to the panel over and over, as a card that restarts makes
// the driver send them. Each is sent when the panel has handled the one before, so they never
// pile up behind the firmware dialog's messages; the bound lets Stop end the flood from the
// panel's own thread.
class CPnpFlood : public CSendingThread
{
public:
    explicit CPnpFlood(HWND hPanel) : m_hPanel(hPanel) {}
    ~CPnpFlood() { Stop(); }
    void Start()
    {
        Run([this] {
            DWORD_PTR result = 0;
            if (::SendMessageTimeoutW(m_hPanel, CDriverAPIWrap::WM_DRIVER_PNP, m_kind, 0, SMTO_NORMAL, 1000, &result))
                ++m_nHandled;
            m_kind = 3 - m_kind;
            return true;
        });
    }
    int Handled() const { return m_nHandled; }

private:
    HWND m_hPanel;
    WPARAM m_kind = 2;
    std::atomic<int> m_nHandled{0};
};

// Sends WM_NULL to a window every 50 ms, as another program asking it something would, and keeps
// the longest wait for an answer, until stopped or the window is gone.
class CAnswerWatch : public CSendingThread
{
public:
    explicit CAnswerWatch(HWND hWnd) : m_hWnd(hWnd) {}
    ~CAnswerWatch() { Stop(); }
    void Start()
    {
        Run([this] {
            if (!::IsWindow(m_hWnd))
                return false;
            const ULONGLONG ullStart = ::GetTickCount64();
            DWORD_PTR result = 0;
            if (!::SendMessageTimeoutW(m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) && ::IsWindow(m_hWnd))
                ++m_nUnanswered;
            const ULONGLONG ullWait = ::GetTickCount64() - ullStart;
            if (ullWait > m_ullLongest)
                m_ullLongest = ullWait;
            ++m_nAsked;
            ::Sleep(50);
            return true;
        });
    }
    ULONGLONG LongestMs() const { return m_ullLongest; }
    int Unanswered() const { return m_nUnanswered; }
    int Asked() const { return m_nAsked; }

private:
    HWND m_hWnd;
    std::atomic<ULONGLONG> m_ullLongest{0};
    std::atomic<int> m_nUnanswered{0};
    std::atomic<int> m_nAsked{0};
};

// Whether a control panel holds its single-instance mutex.
bool InstanceMutexExists()
{
    HANDLE hMutex = ::OpenMutexW(SYNCHRONIZE, FALSE, CDriverPanelApp::kInstanceMutex);
    if (hMutex)
        ::CloseHandle(hMutex);
    return hMutex != NULL;
}

// Keys that choose the n-th item of a skinned popup menu that just opened (its drawn separators
// take a key press each).
void ChooseNthItem(HWND hMenuWnd, int nItem)
{
    for (int i = 0; i < nItem; ++i)
        uitest::PostKey(hMenuWnd, VK_DOWN);
    uitest::PostKey(hMenuWnd, VK_RETURN);
}

// The popup menu that a panel program opened (its menu window is there, hidden, before).
HWND WaitMenu(const CPanelProcess& panel)
{
    HWND hMenuWnd = NULL;
    WaitFor([&] { return (hMenuWnd = panel.VisibleWindow(L"#32768")) != NULL; }, 30000);
    return hMenuWnd;
}

// A click in the middle of a control of another program's window.
void ClickIn(HWND hControl)
{
    RECT rc = {};
    ::GetClientRect(hControl, &rc);
    uitest::PostClick(hControl, POINT{rc.right / 2, rc.bottom / 2});
}

// The shim's closer, on a thread of its own, told to close a window of that thread's class: how
// many blocks had reached the card when it went on, and whether a card was still marked then.
class CShimCloser
{
public:
    CShimCloser(DWORD stallMs, std::function<int()> blocks) : m_stallMs(stallMs), m_blocks(std::move(blocks)) {}
    ~CShimCloser()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void Start()
    {
        m_thread = std::thread([this] {
            const std::wstring strClass = L"QX47ShimTarget" + std::to_wstring(::GetCurrentProcessId());
            WNDCLASSW wc = {};
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = ::GetModuleHandleW(NULL);
            wc.lpszClassName = strClass.c_str();
            ::RegisterClassW(&wc);
            HWND hWnd = ::CreateWindowExW(0, strClass.c_str(), L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
            m_bFound = CProgramCloser(m_stallMs).Close(strClass, false, L"");
            m_bMarked = CCardWriteMark::IsAnyCardMarked();
            m_nBlocks = m_blocks();
            ::DestroyWindow(hWnd);
            ::UnregisterClassW(strClass.c_str(), wc.hInstance);
            m_bDone = true;
        });
    }
    bool Done() const { return m_bDone; }
    bool Found() const { return m_bFound; }
    bool CardMarked() const { return m_bMarked; }
    int Blocks() const { return m_nBlocks; }

private:
    const DWORD m_stallMs;
    const std::function<int()> m_blocks;
    std::thread m_thread;
    std::atomic<bool> m_bDone{false}, m_bFound{false}, m_bMarked{false};
    std::atomic<int> m_nBlocks{-1};
};

const int kMainMenuUpgradeItem = 7;  // reset, -, shortcuts, -, update check, -, firmware upgrade
const int kTrayMenuExitItem = 5;     // show, -, start with Windows, -, exit

}  // namespace

class FirmwareCommandTest : public PanelFixture
{
protected:
    static void SetUpTestSuite()
    {
        PanelFixture::SetUpTestSuite();
        s_server = new CTestHttpServer();
        ASSERT_TRUE(s_server->Start());
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        PanelFixture::TearDownTestSuite();
    }
    // "upgrade.dat" beside the program points at the server, which offers the chain
    // 1.5 -> 2.0 -> 2.1; the in-process panel's waits run ten times faster.
    void SetUp() override
    {
        m_strUrlFile = (ProgramFolder() + L"\\upgrade.dat").c_str();
        ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat(m_strUrlFile, {std::wstring(s_server->FileUrl(L"index.xml"))}));
        ASSERT_TRUE(UpdateFixtures::PublishChain(*s_server, 0x21));
        CUpgradeClock::SetDivisor(10);
    }
    void TearDown() override
    {
        PanelFixture::TearDown();
        theApp.m_dwUpgradeStallMs = CFirmwareUpgradeManager::kEndWaitMs;
        CUpgradeClock::SetDivisor(1);
        ::DeleteFileW(m_strUrlFile);
    }

    int AddCard()
    {
        SimCardConfig cfg;
        cfg.nFirmware = 0x15;
        cfg.nHardware = 0x10;
        cfg.nRestartMs = 100;
        m_nCard = m_Sim.AddCard(cfg);
        return m_nCard;
    }
    void Start()
    {
        theApp.FindConfigPaths();
        ASSERT_NE(nullptr, StartPanel());
    }
    // A single step to 2.1 whose image takes a while to write.
    static bool PublishLongWrite()
    {
        return UpdateFixtures::Publish(*s_server, "2.1", {{"L2.1", "2.1", "fw21.bin"}},
                                       {{"fw21.bin", SimFirmwareImage::Make(0x21, 60000)}});
    }
    // The script's steps that take the dialog from its offer to the write: the offer is checked
    // by onOffer, then the upgrade is asked for and confirmed.
    static void OfferAndConfirm(uitest::ModalScript& script, std::function<void(HWND)> onOffer)
    {
        script.When("offered", [] { return OfferedOrFailed(FirmwareDialog()); },
                    [onOffer] {
                        if (LeftOnFailure(FirmwareDialog()))
                            return;
                        onOffer(FirmwareDialog());
                        ::PostMessageW(FirmwareDialog(), WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_UPGRADE, 0);
                    })
            .When("confirmation", [] { return uitest::FindTopLevel(NULL, kConfirmTitle) != NULL; },
                  [] { uitest::PostButtonClick(uitest::FindTopLevel(NULL, kConfirmTitle), IDOK); });
    }
    // Runs the firmware command while the script drives what it opens; the script must finish.
    void RunCommand(uitest::ModalScript& script)
    {
        script.Start(kStepBoundMs);
        Dlg()->SendMessage(WM_COMMAND, ID_UPGRADE_FIRMWARE);
        script.Stop();
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
    // The card answers again, not restarting; what it runs.
    int SettledFirmware()
    {
        EXPECT_TRUE(uitest::WaitFor([&] { return m_Sim.IsUpdatable(m_nCard); }, 30000));
        return m_Sim.GetStatus(m_nCard).nFirmware;
    }
    CArray<CFirmwareUpgradeManager*, CFirmwareUpgradeManager*>& Kept() { return PanelApp()->m_arrUpgradeManagers; }
    // In a panel program: the main menu's firmware upgrade chosen, the offer taken with the
    // dialog's button and the notes confirmed; the dialog, or null when it did not get there.
    HWND StartUpgradeIn(const CPanelProcess& panel, HWND hPanel)
    {
        ClickIn(::GetDlgItem(hPanel, IDC_BTN_MENU));
        HWND hMenuWnd = WaitMenu(panel);
        if (!hMenuWnd)
            return NULL;
        ChooseNthItem(hMenuWnd, kMainMenuUpgradeItem);
        HWND hDlg = NULL;
        if (!WaitFor([&] { return OfferedOrFailed(hDlg = panel.Window(NULL, kDialogTitle)); }, kStepBoundMs) ||
            LeftOnFailure(hDlg))
            return NULL;
        ClickIn(::GetDlgItem(hDlg, CFirmwareUpgradeDlg::IDC_FW_UPGRADE));
        HWND hConfirm = panel.WaitWindow(NULL, kConfirmTitle);
        if (!hConfirm)
            return NULL;
        uitest::PostButtonClick(hConfirm, IDOK);
        return hDlg;
    }
    // The long write offered to a card whose blocks go slowly, for a panel program.
    void PrepareSlowLongWrite()
    {
        ASSERT_TRUE(PublishLongWrite());
        ASSERT_GE(AddCard(), 0);
        UseSimDriver();
        m_Sim.AddFault(m_nCard, SimFault::Delay, -1, kBlockCommand, 5);
    }
    // The panel program's window once its upgrade writes the card (a hundred blocks gone); null
    // when it did not get there.
    HWND WritingPanel(const CPanelProcess& panel)
    {
        HWND hPanel = panel.Started() ? panel.WaitWindow(kPanelClass, NULL) : NULL;
        if (!hPanel || !panel.WaitIdle() || !StartUpgradeIn(panel, hPanel))
            return NULL;
        return WaitFor([&] { return m_Sim.CountRequests(m_nCard, kBlockCommand) > 100; }, kStepBoundMs) ? hPanel : NULL;
    }
    // The exit chosen from the panel program's tray menu.
    static bool ExitThroughTray(const CPanelProcess& panel, HWND hPanel)
    {
        ::PostMessageW(hPanel, WM_TRAY_NOTIFY, CDriverPanelDlg::TRAY_ICON_ID, WM_RBUTTONUP);
        HWND hMenuWnd = WaitMenu(panel);
        if (!hMenuWnd)
            return false;
        ChooseNthItem(hMenuWnd, kTrayMenuExitItem);
        return true;
    }

    static inline CTestHttpServer* s_server = nullptr;
    CString m_strUrlFile;
    int m_nCard = -1;
};

TEST_F(FirmwareCommandTest, RefusedWithoutACardWhileARackRunsAndWhileTheLastManagerIsKept)
{
    Start();
    EXPECT_EQ(std::vector<std::wstring>{L"未连接设备！"}, RunAnswering(ID_UPGRADE_FIRMWARE, {IDOK}));
    StopPanel();
    ASSERT_GE(AddCard(), 0);
    Start();
    {
        CStandInRack rack(0);
        EXPECT_EQ(std::vector<std::wstring>{L"升级固件之前请先关闭Veltaphon和QX47精简版！"},
                  RunAnswering(ID_UPGRADE_FIRMWARE, {IDOK}));
    }
    EXPECT_TRUE(Kept().IsEmpty()) << "no manager was made";

    // Left at the offer: the manager is kept until the timer's next tick.
    auto leave = [](HWND hDlg) { ::PostMessageW(hDlg, WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_EXIT, 0); };
    uitest::ModalScript first;
    first.When("offered", [] { return OfferedOrFailed(FirmwareDialog()); }, [&] {
        if (!LeftOnFailure(FirmwareDialog()))
            leave(FirmwareDialog());
    });
    RunCommand(first);
    ASSERT_EQ(1, Kept().GetSize());
    EXPECT_EQ(std::vector<std::wstring>{L"您的操作过于频繁，请稍后重试！"}, RunAnswering(ID_UPGRADE_FIRMWARE, {IDOK}));
    EXPECT_EQ(nullptr, FirmwareDialog());

    ASSERT_TRUE(uitest::WaitFor([&] { return Kept().IsEmpty(); }, 30000)) << "freed by the timer";
    uitest::ModalScript again;
    again.When("offered again", [] { return OfferedOrFailed(FirmwareDialog()); }, [&] {
        if (!LeftOnFailure(FirmwareDialog()))
            leave(FirmwareDialog());
    });
    RunCommand(again);
    EXPECT_EQ(0x15, SettledFirmware());
    EXPECT_EQ(0, m_Sim.GetStatus(m_nCard).nFactoryResets) << "an upgrade left at its offer touches nothing";
}

TEST_F(FirmwareCommandTest, TakesTheCardFrom15To21HoldingTheRackMutexJustWhileTheDialogIsOpen)
{
    ASSERT_GE(AddCard(), 0);
    // The panel's probes that the notices start keep the card open for a while after each image,
    // so its restarts take longer: the waits for them run at their full length here (at half
    // length a busy two-core run once found no card after a restart).
    CUpgradeClock::SetDivisor(1);
    Start();
    EXPECT_FALSE(RackMutexHeld());
    bool bHeldAtOffer = false, bHeldInWrite = false;
    CPnpFlood flood(Dlg()->GetSafeHwnd());
    uitest::ModalScript script;
    OfferAndConfirm(script, [&](HWND hDlg) {
        bHeldAtOffer = RackMutexHeld();
        EXPECT_TRUE(Shows(hDlg, L"当前固件版本：1.5"));
        EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Strovane-fw-command-offer"));
    });
    script
        .When("writing", [&] { return m_Sim.CountRequests(m_nCard, kBlockCommand) > 0; },
              [&] {
                  bHeldInWrite = RackMutexHeld();
                  flood.Start();
              })
        .When("write ended", [] { return ButtonShown(FirmwareDialog(), CFirmwareUpgradeDlg::IDC_FW_EXIT); }, [&] {
            flood.Stop();
            EXPECT_TRUE(Shows(FirmwareDialog(), kDone)) << Narrow(ControlTexts(FirmwareDialog()));
            EXPECT_TRUE(uitest::SaveScreenshot(FirmwareDialog(), L"Strovane-fw-command-done"));
            ::PostMessageW(FirmwareDialog(), WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_EXIT, 0);
        });
    RunCommand(script);
    // Looked at before anything pumps messages: the reaping timer may free it at its next tick.
    EXPECT_EQ(1, Kept().GetSize()) << "kept after its dialog";
    EXPECT_GT(flood.Handled(), 10);
    EXPECT_TRUE(bHeldAtOffer);
    EXPECT_TRUE(bHeldInWrite);
    EXPECT_FALSE(RackMutexHeld()) << "let go when the dialog closed";
    EXPECT_EQ(0x21, SettledFirmware());
    const SimCardStatus status = m_Sim.GetStatus(m_nCard);
    EXPECT_EQ(2, status.nRestarts) << "through 2.0";
    EXPECT_EQ(0, status.nCutWrites);
    EXPECT_TRUE(uitest::WaitFor([&] { return Kept().IsEmpty(); }, 30000));
}

TEST_F(FirmwareCommandTest, Timer2130FreesOneIdleManagerPerTickAndKeepsABusyOneTillItsWorkerEnds)
{
    Start();
    // A worker busy for seconds: the index comes 1 KiB every 40 ms.
    CFirmwareUpgradeManager* pBusy = new CFirmwareUpgradeManager;
    pBusy->InitTask(nullptr, L"");
    lstrcpynW(pBusy->m_szUrls[0], s_server->Url(L"/slow/131072"), CFirmwareUpgradeManager::URL_CHARS);
    pBusy->m_nUrlCount = 1;
    pBusy->StartWorker(CFirmwareUpgradeManager::STAGE_INDEX);
    ASSERT_TRUE(pBusy->IsBusy());
    Kept().Add(pBusy);
    Kept().Add(new CFirmwareUpgradeManager);
    Kept().Add(new CFirmwareUpgradeManager);
    Dlg()->SetTimer(CDriverPanelDlg::TIMER_REAP_UPGRADE, 1000, NULL);

    std::vector<INT_PTR> sizes{Kept().GetSize()};
    bool bBusyFirstWhileKept = true, bBusyWhenAlone = false;
    ASSERT_TRUE(uitest::WaitFor(
        [&] {
            const INT_PTR size = Kept().GetSize();
            if (size != sizes.back()) {
                sizes.push_back(size);
                bBusyFirstWhileKept = bBusyFirstWhileKept && (size == 0 || Kept()[0] == pBusy);
                if (size == 1)
                    bBusyWhenAlone = pBusy->IsBusy();
            }
            return size == 0;
        },
        60000));
    EXPECT_EQ((std::vector<INT_PTR>{3, 2, 1, 0}), sizes) << "one per tick";
    EXPECT_TRUE(bBusyFirstWhileKept);
    EXPECT_TRUE(bBusyWhenAlone) << "passed over while its worker ran";
    EXPECT_FALSE(Dlg()->KillTimer(CDriverPanelDlg::TIMER_REAP_UPGRADE)) << "the timer ended with the last one";
}

TEST_F(FirmwareCommandTest, ExitDuringTheWriteWaitsForItsEndAndKeepsTheRackOutTillThen)
{
    ASSERT_TRUE(PublishLongWrite());
    ASSERT_GE(AddCard(), 0);
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, kBlockCommand, 5);
    Start();
    uitest::ModalScript script;
    OfferAndConfirm(script, [](HWND) {});
    script.When("writing", [&] { return m_Sim.CountRequests(m_nCard, kBlockCommand) > 0; },
                [&] { Dlg()->PostMessage(WM_COMMAND, ID_TRAY_EXIT); });
    RunCommand(script);
    EXPECT_EQ(nullptr, FirmwareDialog()) << "the quit ended the dialog";
    EXPECT_TRUE(RackMutexHeld()) << "while the write goes on";
    StopPanel();
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(RackMutexHeld());
    // The whole image reached the card before the exit was over: it waits to run, runs or ran.
    // (Read in this order: a card updatable again has its new version.) On a busy machine the
    // card's restart on the HID stack may outlast the worker's shortened waits for it.
    const bool bImageTaken = !m_Sim.IsUpdatable(m_nCard) || m_Sim.GetStatus(m_nCard).nFirmware == 0x21;
    EXPECT_TRUE(bImageTaken) << "written to its end before the exit was over";
    EXPECT_TRUE(uitest::WaitFor([&] { return m_Sim.IsUpdatable(m_nCard); }, 30000)) << "back from its restart";
    const SimCardStatus status = m_Sim.GetStatus(m_nCard);
    EXPECT_EQ(0x21, status.nFirmware);
    EXPECT_EQ(1, status.nRestarts);
    EXPECT_EQ(0, status.nCutWrites);
}

// A single image whose blocks take longer in all than the stall bound (100 blocks answered 88 ms
// late each; the bound here 4 s in place of three minutes): the exit and the shim wait for it as
// long as its blocks go to the card, each block a step of the write, and go on only once the whole
// image is there.
TEST_F(FirmwareCommandTest, ASingleImageSlowerThanTheStallBoundIsWaitedForByTheExitAndTheShim)
{
    const DWORD kStallMs = 4000;
    const int kBlocks = 100;
    ASSERT_TRUE(UpdateFixtures::Publish(*s_server, "2.1", {{"L2.1", "2.1", "fw21.bin"}},
                                        {{"fw21.bin", SimFirmwareImage::Make(0x21, kBlocks * 32)}}));
    ASSERT_GE(AddCard(), 0);
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, kBlockCommand, 88);
    Start();
    theApp.m_dwUpgradeStallMs = kStallMs;
    CShimCloser shim(kStallMs, [this] { return m_Sim.CountRequests(m_nCard, kBlockCommand); });
    ULONGLONG ullWriteStart = 0;
    uitest::ModalScript script;
    OfferAndConfirm(script, [](HWND) {});
    script.When("writing", [&] { return m_Sim.CountRequests(m_nCard, kBlockCommand) > 0; }, [&] {
        ullWriteStart = ::GetTickCount64();
        shim.Start();
        Dlg()->PostMessage(WM_COMMAND, ID_TRAY_EXIT);
    });
    RunCommand(script);
    StopPanel();
    const int nBlocksAtExit = m_Sim.CountRequests(m_nCard, kBlockCommand);
    const ULONGLONG ullWaited = ::GetTickCount64() - ullWriteStart;
    // A block the card answered too late for its try is sent again: the card may count more.
    EXPECT_GE(nBlocksAtExit, kBlocks) << "the exit went on after " << ullWaited << " ms";
    EXPECT_GT(ullWaited, 2ull * kStallMs) << "the image outlasted the stall bound";
    ASSERT_TRUE(WaitFor([&] { return shim.Done(); }, kStepBoundMs));
    EXPECT_TRUE(shim.Found());
    EXPECT_GE(shim.Blocks(), kBlocks) << "the shim went on before the image had reached the card";
    EXPECT_FALSE(shim.CardMarked()) << "the shim went on while the card was written";
    EXPECT_TRUE(uitest::WaitFor([&] { return m_Sim.IsUpdatable(m_nCard); }, 30000)) << "back from its restart";
    const SimCardStatus status = m_Sim.GetStatus(m_nCard);
    EXPECT_EQ(0x21, status.nFirmware);
    EXPECT_EQ(0, status.nCutWrites);
}

// The panel as a program, with its waits at full length.
TEST_F(FirmwareCommandTest, APanelKilledDuringTheBulkWriteLeavesTheCardUpdatableAndASecondRunCompletes)
{
    ASSERT_TRUE(PublishLongWrite());
    ASSERT_GE(AddCard(), 0);
    UseSimDriver();
    // The first run: the write is slowed so that the kill comes in its middle.
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, kBlockCommand, 5);
    auto upgradeIn = [](const CPanelProcess& panel, int nBlocksBeforeKill, CCardSim& sim, int card) {
        HWND hPanel = panel.WaitWindow(kPanelClass, NULL);
        ASSERT_NE(nullptr, hPanel);
        ASSERT_TRUE(panel.WaitIdle());
        ::PostMessageW(hPanel, WM_COMMAND, ID_UPGRADE_FIRMWARE, 0);
        HWND hDlg = NULL;
        ASSERT_TRUE(WaitFor([&] { return OfferedOrFailed(hDlg = panel.Window(NULL, kDialogTitle)); }, kStepBoundMs));
        ASSERT_FALSE(LeftOnFailure(hDlg));
        ::PostMessageW(hDlg, WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_UPGRADE, 0);
        HWND hConfirm = panel.WaitWindow(NULL, kConfirmTitle);
        ASSERT_NE(nullptr, hConfirm);
        const int nBlocksBefore = sim.CountRequests(card, kBlockCommand);
        uitest::PostButtonClick(hConfirm, IDOK);
        ASSERT_TRUE(WaitFor([&] { return sim.CountRequests(card, kBlockCommand) > nBlocksBefore + nBlocksBeforeKill; }, kStepBoundMs));
        if (nBlocksBeforeKill > 0) {
            ASSERT_TRUE(panel.Kill());
            return;
        }
        ASSERT_TRUE(WaitFor([&] { return ButtonShown(hDlg, CFirmwareUpgradeDlg::IDC_FW_EXIT); }, kStepBoundMs));
        // The dialog shows its exit button first and its result text right after.
        EXPECT_TRUE(WaitFor([&] { return Shows(hDlg, kDone); }, kStepBoundMs)) << Narrow(ControlTexts(hDlg));
        EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Strovane-fw-rerun"));
        ::PostMessageW(hDlg, WM_COMMAND, CFirmwareUpgradeDlg::IDC_FW_EXIT, 0);
        ::PostMessageW(hPanel, WM_COMMAND, ID_TRAY_EXIT, 0);
        EXPECT_TRUE(panel.WaitEnded());
    };
    {
        CPanelProcess panel(ProgramFolder(), L"");
        ASSERT_TRUE(panel.Started());
        upgradeIn(panel, 50, m_Sim, m_nCard);
    }
    EXPECT_EQ(0x15, SettledFirmware()) << "the old firmware, answering";
    EXPECT_FALSE(RackMutexHeld()) << "the killed panel's hold ended with it";

    m_Sim.ClearFaults(m_nCard);
    {
        CPanelProcess panel(ProgramFolder(), L"");
        ASSERT_TRUE(panel.Started());
        upgradeIn(panel, 0, m_Sim, m_nCard);
    }
    EXPECT_EQ(0x21, SettledFirmware());
    const SimCardStatus status = m_Sim.GetStatus(m_nCard);
    EXPECT_EQ(1, status.nRestarts);
    EXPECT_EQ(1, status.nCutWrites) << "the killed panel's write, cut short";
}

// The panel as a program through a two-step update whose second image is written slowly: the
// card's return after the first image (its arrival notice) settles while the second one is
// written, and driver notifications come meanwhile. The window keeps answering all along, takes
// each notification at once and shows the progress of the write as it goes.
TEST_F(FirmwareCommandTest, TheProgramKeepsAnsweringAndPaintingWhileTheCardReturnsAndNotifiesDuringAWrite)
{
    const int kFirstBlocks = (3000 + 31) / 32, kAllBlocks = kFirstBlocks + (60000 + 31) / 32;
    ASSERT_TRUE(UpdateFixtures::Publish(*s_server, "2.1", {{"L2.0", "2.0", "fw20.bin"}, {"E2.0", "2.1", "fw21.bin"}},
                                        {{"fw20.bin", SimFirmwareImage::Make(0x20, 3000)},
                                         {"fw21.bin", SimFirmwareImage::Make(0x21, 60000)}}));
    SimCardConfig cfg;
    cfg.nFirmware = 0x15;
    cfg.nHardware = 0x10;
    // Back before the write reconnects (three 3 s waits, then three tries 500 ms apart), yet late
    // enough that the panel's settling of the arrival (3.2 s) ends while the second image is
    // written. The card holds on to the write's connection for a second before it goes, so it is
    // back 7.5 s after the image: its arrival on the HID stack, which takes over a second on two
    // busy cores, has 2.5 s before the last try.
    cfg.nRestartMs = 6500;
    m_nCard = m_Sim.AddCard(cfg);
    ASSERT_GE(m_nCard, 0);
    UseSimDriver();
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, kBlockCommand, 5);
    CPanelProcess panel(ProgramFolder(), L"");
    ASSERT_TRUE(panel.Started());
    HWND hPanel = panel.WaitWindow(kPanelClass, NULL);
    ASSERT_NE(nullptr, hPanel);
    ASSERT_TRUE(panel.WaitIdle());
    // From the menu on: the dialog's check of the card before its offer as well as the write.
    CAnswerWatch watch(hPanel);
    watch.Start();
    HWND hDlg = StartUpgradeIn(panel, hPanel);
    ASSERT_NE(nullptr, hDlg);

    ASSERT_TRUE(WaitFor([&] { return m_Sim.GetStatus(m_nCard).nRestarts >= 1; }, kStepBoundMs)) << "the first image";
    ASSERT_TRUE(WaitFor([&] { return m_Sim.CountRequests(m_nCard, kBlockCommand) > kFirstBlocks + 20; }, kStepBoundMs))
        << "the second image begins; blocks " << m_Sim.CountRequests(m_nCard, kBlockCommand) << ", restarts "
        << m_Sim.GetStatus(m_nCard).nRestarts << ", the program shows:\n" << ShownByProgram(panel);
    const uint32_t nTaken = m_Sim.GetDriverStatus().nNotesTaken;
    for (int i = 0; i < 10; ++i) {
        const uint8_t data[4] = {static_cast<uint8_t>(i), 1, 2, 3};
        m_Sim.QueueDriverNotification(1, data, 4);
        ASSERT_TRUE(WaitFor([&] { return m_Sim.GetDriverStatus().nNotesTaken > nTaken + i; }, 30000)) << i;
    }
    EXPECT_LT(m_Sim.CountRequests(m_nCard, kBlockCommand), kAllBlocks) << "every notification taken during the write";
    // After the arrival's settling time the window still paints the write's progress.
    ASSERT_TRUE(WaitFor([&] { return m_Sim.GetStatus(m_nCard).nRestarts == 1 && Shows(hDlg, L"正在写入固件V2.1..."); }, 30000))
        << Narrow(ControlTexts(hDlg));
    const int nBlocksAtShot = m_Sim.CountRequests(m_nCard, kBlockCommand);
    EXPECT_LT(nBlocksAtShot, kAllBlocks) << "photographed mid-write";
    // A window that stopped answering would hold the picture up as well.
    if (watch.LongestMs() < kAnswerBoundMs) {
        EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Strovane-fw-midwrite"));
    }

    ASSERT_TRUE(WaitFor([&] { return Shows(hDlg, kDone); }, kStepBoundMs)) << Narrow(ControlTexts(hDlg));
    watch.Stop();
    EXPECT_GT(watch.Asked(), 100);
    EXPECT_EQ(0, watch.Unanswered());
    EXPECT_LT(watch.LongestMs(), kAnswerBoundMs) << "the longest wait for an answer";
    EXPECT_EQ(0x21, SettledFirmware());
    EXPECT_EQ(0, m_Sim.GetStatus(m_nCard).nCutWrites);
    ClickIn(::GetDlgItem(hDlg, CFirmwareUpgradeDlg::IDC_FW_EXIT));
    ASSERT_TRUE(WaitFor([&] { return panel.Window(NULL, kDialogTitle) == NULL; }, 30000));
    ASSERT_TRUE(ExitThroughTray(panel, hPanel));
    EXPECT_TRUE(panel.WaitEnded());
}

// The exit chosen from the tray menu during a write: every window of the program goes at once,
// the program keeps answering while it waits, and it ends when the write has ended, the card on
// its new version.
TEST_F(FirmwareCommandTest, ExitDuringAWriteHidesTheProgramAtOnceAndEndsItWhenTheWriteEnds)
{
    const int kAllBlocks = (60000 + 31) / 32;
    PrepareSlowLongWrite();
    CPanelProcess panel(ProgramFolder(), L"");
    HWND hPanel = WritingPanel(panel);
    ASSERT_NE(nullptr, hPanel);

    ASSERT_TRUE(ExitThroughTray(panel, hPanel));
    const ULONGLONG ullChosen = ::GetTickCount64();
    ASSERT_TRUE(WaitFor([&] { return !panel.AnyWindowVisible(); }, 30000));
    // Taking the windows off the display costs Wine's X11 driver a moment per window: it waits
    // for a window manager, which the test display lacks, and answers nothing meanwhile.
    EXPECT_LT(::GetTickCount64() - ullChosen, 5000u) << "hidden at once";
    DWORD_PTR result = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(hPanel, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result));
    // From there the exit's own steps: the tray icon and the driver let go of without waiting for
    // the shell, then the wait for the write, answering all along. The single instance is kept
    // till the write's end: a panel started meanwhile would find the card in the middle of it.
    CAnswerWatch watch(hPanel);
    watch.Start();
    EXPECT_TRUE(InstanceMutexExists()) << "kept while the card is written";
    EXPECT_FALSE(panel.Ended());
    EXPECT_LT(m_Sim.CountRequests(m_nCard, kBlockCommand), kAllBlocks) << "hidden while the card is still written";

    ASSERT_TRUE(WaitFor([&] { return panel.Ended(); }, kStepBoundMs)) << "ends once the write has ended";
    EXPECT_FALSE(InstanceMutexExists()) << "let go with the end";
    watch.Stop();
    EXPECT_GT(watch.Asked(), 20);
    EXPECT_EQ(0, watch.Unanswered()) << "answered while it waited";
    EXPECT_LT(watch.LongestMs(), kAnswerBoundMs) << "the longest wait for an answer";
    EXPECT_EQ(0x21, SettledFirmware());
    const SimCardStatus status = m_Sim.GetStatus(m_nCard);
    EXPECT_EQ(1, status.nRestarts);
    EXPECT_EQ(0, status.nCutWrites);
}

// The shim told to close the panel program and end its process while an image goes to the card:
// it waits for the card's write mark to go, so the image reaches the card whole and the panel
// ends only after the write.
TEST_F(FirmwareCommandTest, TheShimWaitsForTheWriteBeforeItClosesAndEndsThePanel)
{
    const int kAllBlocks = (60000 + 31) / 32;
    PrepareSlowLongWrite();
    CPanelProcess panel(ProgramFolder(), L"");
    HWND hPanel = WritingPanel(panel);
    ASSERT_NE(nullptr, hPanel);

    const std::wstring shim = ProgramFolder() + L"\\Relaunch.exe";
    std::wstring args = L"\"" + shim + L"\" -exit " + kPanelClass + L" -name Strovane.exe";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessW(shim.c_str(), &args[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    ::CloseHandle(pi.hThread);
    // The panel is there as long as the card is written; the shim waits with it.
    EXPECT_TRUE(WaitFor([&] { return panel.Ended() || m_Sim.CountRequests(m_nCard, kBlockCommand) >= kAllBlocks; },
                        kStepBoundMs));
    EXPECT_FALSE(panel.Ended()) << "ended before its image had reached the card";
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(pi.hProcess, 0)) << "the shim waits for the write";

    ASSERT_TRUE(WaitFor([&] { return panel.Ended(); }, kStepBoundMs)) << "ends once the write has ended";
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(pi.hProcess, kStepBoundMs));
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(0x21, SettledFirmware());
    const SimCardStatus status = m_Sim.GetStatus(m_nCard);
    EXPECT_EQ(1, status.nRestarts);
    EXPECT_EQ(0, status.nCutWrites);
}

// The dialog's check of the card before its offer, on a card slow to tell its information (the
// first answers to the request never come, so each is asked again after its time-out): the
// program keeps answering throughout and paints the check while it runs, then offers the update.
TEST_F(FirmwareCommandTest, TheProgramKeepsAnsweringAndShowsTheCheckWhileASlowCardIsChecked)
{
    const int kDroppedAnswers = 8;
    ASSERT_GE(AddCard(), 0);
    UseSimDriver();
    CPanelProcess panel(ProgramFolder(), L"");
    ASSERT_TRUE(panel.Started());
    HWND hPanel = panel.WaitWindow(kPanelClass, NULL);
    ASSERT_NE(nullptr, hPanel);
    ASSERT_TRUE(panel.WaitIdle());
    const int nInfoBefore = m_Sim.CountRequests(m_nCard, kInfoCommand);
    m_Sim.AddFault(m_nCard, SimFault::Drop, kDroppedAnswers, kInfoCommand);
    CAnswerWatch watch(hPanel);
    watch.Start();

    ClickIn(::GetDlgItem(hPanel, IDC_BTN_MENU));
    HWND hMenuWnd = WaitMenu(panel);
    ASSERT_NE(nullptr, hMenuWnd);
    ChooseNthItem(hMenuWnd, kMainMenuUpgradeItem);
    HWND hDlg = NULL;
    ASSERT_TRUE(WaitFor([&] { return Shows(hDlg = panel.Window(NULL, kDialogTitle), L"正在检测设备..."); }, kStepBoundMs));
    EXPECT_FALSE(OfferedOrFailed(hDlg)) << "still checking";
    EXPECT_LT(m_Sim.CountRequests(m_nCard, kInfoCommand), nInfoBefore + kDroppedAnswers) << "photographed mid-check";
    EXPECT_TRUE(uitest::SaveScreenshot(hDlg, L"Strovane-fw-check"));

    ASSERT_TRUE(WaitFor([&] { return OfferedOrFailed(hDlg); }, kStepBoundMs));
    watch.Stop();
    ASSERT_FALSE(LeftOnFailure(hDlg));
    EXPECT_TRUE(Shows(hDlg, L"当前固件版本：1.5")) << Narrow(ControlTexts(hDlg));
    EXPECT_GT(m_Sim.CountRequests(m_nCard, kInfoCommand), nInfoBefore + kDroppedAnswers) << "the card answered in the end";
    EXPECT_GT(watch.Asked(), 10);
    EXPECT_EQ(0, watch.Unanswered());
    EXPECT_LT(watch.LongestMs(), kAnswerBoundMs) << "the longest wait for an answer";

    ClickIn(::GetDlgItem(hDlg, CFirmwareUpgradeDlg::IDC_FW_EXIT));
    ASSERT_TRUE(WaitFor([&] { return panel.Window(NULL, kDialogTitle) == NULL; }, 30000));
    ASSERT_TRUE(ExitThroughTray(panel, hPanel));
    EXPECT_TRUE(panel.WaitEnded());
    EXPECT_EQ(0x15, SettledFirmware()) << "an update left at its offer touches nothing";
}
