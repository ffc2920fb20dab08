// The compact main dialog's firmware update as a user meets it: real windows, the real engines
// with the rig's mode projects, the card simulator behind the program's device manager and the
// local update server offering the chain 1.5 -> 2.0 -> 2.1. The connected card is used as it is;
// without a connection exactly one card is connected; the update reaches the new version across
// the card's restarts, cannot be closed while it writes, and the KX mode comes back afterwards;
// the kept manager goes on the clean-up timer's tick.
#include <EffectListDlg.h>
#include <UIMsgBoxDlg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CardConstants.h"
#include "CardWriteMark.h"
#include "CplCard.h"
#include "CplDialogFixture.h"
#include "CplDialogWindow.h"
#include "CplTestHost.h"
#include "CplDlgIds.h"
#include "CplFirmwareDevice.h"
#include "CplFirmwareManagers.h"
#include "CplFirmwareUpgradeDlg.h"
#include "CplFixtures.h"
#include "EffectSender.h"
#include "IEffector.h"
#include "QX47CplDlg.h"
#include "SEffectorSet.h"
#include "SimFirmwareImage.h"
#include "TestFolder.h"
#include "UpdateFixtures.h"
#include "UpgradeClock.h"
#include "testhttp/TestHttpServer.h"
#include "testsupport/WaitFor.h"
#include "uitest/AnswerProbe.h"
#include "uitest/UiTest.h"
#include "PanelProcess.h"

namespace
{
const wchar_t kDialogTitle[] = L"固件升级";
const DWORD kStepBoundMs = 120000;
const int kHeaderCommand = 38; // a bulk write's header
const int kBlockCommand = 40;  // one 32-byte block of a bulk write
// Images of the size the card's firmware has: hundreds of blocks each.
const size_t kFirstImageBytes = 18000;
const size_t kLastImageBytes = 21000;
// The control panel's page button that shows once it has set the card up (probe, mode).
const int kPanelPageButton = 1003;
const wchar_t kPanelClass[] = L"D52D1506C11402CE1DRIVERPANEL";

long BlocksOf(size_t nBytes) { return static_cast<long>((nBytes + 31) / 32); }

// Each image's header is followed by exactly its blocks, in one run: nothing went to the card
// between them (any other command would have cut the write short).
void ExpectImagesWhole(const std::vector<std::vector<uint8_t>>& requests, const std::vector<long>& blocks)
{
    std::vector<int> commands;
    for (const auto& request : requests)
        commands.push_back(request[0]);
    auto at = commands.begin();
    for (long nBlocks : blocks) {
        at = std::find(at, commands.end(), kHeaderCommand);
        ASSERT_NE(commands.end(), at) << "a header per image";
        ++at;
        ASSERT_GE(commands.end() - at, nBlocks);
        EXPECT_EQ(nBlocks, std::count(at, at + nBlocks, kBlockCommand)) << "only blocks right after the header";
        at += nBlocks;
    }
}

// The application as the dialog sees it, with the place where firmware updates are kept.
class CFirmwareHost : public CCplTestHost
{
public:
    CCplFirmwareManagers* GetFirmwareManagers() override { return &kept; }
    void ConnectFoundDevice() override { ++nConnectRequests; }

    CCplFirmwareManagers kept;
    int nConnectRequests = 0;
};

// Stops a test's side thread and joins it, also when an assertion ends the test early.
struct CThreadEnd
{
    std::atomic<bool>& bStop;
    std::thread& thread;
    void Now()
    {
        bStop = true;
        if (thread.joinable())
            thread.join();
    }
    ~CThreadEnd() { Now(); }
};

CFirmwareUpgradeDlg* FirmwareDialog()
{
    HWND hWnd = uitest::FindTopLevel(NULL, kDialogTitle);
    return hWnd ? dynamic_cast<CFirmwareUpgradeDlg*>(CWnd::FromHandlePermanent(hWnd)) : nullptr;
}

bool InState(int nState)
{
    const CFirmwareUpgradeDlg* pDlg = FirmwareDialog();
    return pDlg && pDlg->m_nState == nState;
}

// The kit's box over the update's dialog.
HWND ExitBox() { return uitest::FindTopLevel(L"#32770", L"提示"); }

bool Shown(CWnd& wnd) { return wnd.GetSafeHwnd() && (wnd.GetStyle() & WS_VISIBLE) != 0; }

std::wstring InfoText()
{
    CString text;
    if (CFirmwareUpgradeDlg* pDlg = FirmwareDialog())
        pDlg->m_stcInfo.GetWindowText(text);
    return text.GetString();
}

std::string Narrow(const std::wstring& text) { return static_cast<const char*>(CW2A(text.c_str(), CP_UTF8)); }

// The offer, or a failure (with its retry button); a failure fails the test with its text.
bool OfferedOrFailed()
{
    CFirmwareUpgradeDlg* pDlg = FirmwareDialog();
    return pDlg && (Shown(pDlg->m_btnUpgrade) || Shown(pDlg->m_btnRetry));
}
void ExpectOffered()
{
    EXPECT_TRUE(InState(CFirmwareUpgradeDlg::STATE_OFFERED)) << Narrow(InfoText());
}

void Press(int nID)
{
    if (CFirmwareUpgradeDlg* pDlg = FirmwareDialog())
        pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
}
} // namespace

class CplFirmwareUpdateTest : public CplDialogFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new CTestHttpServer();
        ASSERT_TRUE(s_server->Start());
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // The program's folder holds the skin and "upgrade.dat" pointing at the server. The card keeps
    // its connection through an image, so it restarts a second after each one: the update's waits
    // run at half length, still long enough for the card to go and come back.
    void SetUp() override
    {
        CplDialogFixture::SetUp();
        m_host.strFolder = m_folder.Path();
        wchar_t szExe[MAX_PATH] = {0};
        GetModuleFileNameW(NULL, szExe, MAX_PATH);
        std::wstring strSkin(szExe);
        strSkin = strSkin.substr(0, strSkin.find_last_of(L'\\')) + L"\\QX47CplSkin.skn";
        ASSERT_TRUE(CopyFileW(strSkin.c_str(), (m_folder / L"QX47CplSkin.skn").c_str(), FALSE));
        ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat((m_folder / L"upgrade.dat").c_str(),
                                                    {std::wstring(s_server->FileUrl(L"index.xml"))}));
        ASSERT_TRUE(UpdateFixtures::PublishChain(*s_server, 0x21));
        CUpgradeClock::SetDivisor(2);
        AddCompleteModes(*m_pRig);
        m_host.pManager = m_pManager;
        m_host.pShell = m_pRig.get();
    }

    void TearDown() override
    {
        m_host.kept.DeleteAll();
        CplDialogFixture::TearDown();
        CUpgradeClock::SetDivisor(1);
    }

    static SimCardConfig Card15()
    {
        SimCardConfig cfg;
        cfg.bStrict = true;
        cfg.nFirmware = 0x15;
        cfg.nHardware = 0x10;
        cfg.nRestartMs = 100;
        return cfg;
    }
    void Open()
    {
        ASSERT_TRUE(OpenCplDialog(m_pDlg, &m_host));
        ASSERT_NE(nullptr, m_host.pSet);
    }
    void Click(int nID)
    {
        if ((GetWindowLongW(Item(nID), GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageW(Item(nID), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nID)));
    }
    // The main menu's firmware upgrade while the script drives what it opens; the script must
    // finish.
    void RunFirmwareCommand(uitest::ModalScript& script)
    {
        script.Start(kStepBoundMs);
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::FIRMWARE, 0), 0);
        script.Stop();
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
    // The dialog's controls are back and the cover gone.
    bool ControlsShown() const
    {
        return IsWindowVisible(Item(CplDlgId::SIDE_KX)) && !IsWindowVisible(Item(CplDlgId::COVER)) &&
               m_pDlg->IsDevicePresent();
    }

    // What a quit during the write left: whether the program's end saw the worker end within its
    // wait, how long the write ran from its first block to the end's return, the blocks on the card
    // then, and how often and how long at most the card's mark (where the shim looks) stood still.
    struct SQuitDuringWrite
    {
        bool bEnded = false;
        ULONGLONG ullWriteMs = 0;
        long nBlocksAtEnd = 0;
        int nMarkMoves = 0;
        ULONGLONG ullLongestStillMs = 0;
    };
    // The published update taken to the connected card, whose blocks are answered delayMs late; a
    // quit comes once the first block went out, and the program's end then waits with stallMs.
    SQuitDuringWrite QuitDuringTheWrite(int card, int delayMs, DWORD stallMs)
    {
        SQuitDuringWrite result;
        m_pSim->AddFault(card, SimFault::Delay, -1, kBlockCommand, delayMs);
        Open();
        // What another program sees of the write: how often the marked progress moved, and the
        // longest it stood still while the card was marked.
        std::atomic<bool> bStop{false};
        std::atomic<int> nMoves{0};
        std::atomic<ULONGLONG> ullLongestStill{0};
        std::thread watcher([&] {
            LONG nSeen = CCardWriteMark::MarkedProgress();
            ULONGLONG ullMoved = GetTickCount64();
            while (!bStop) {
                const LONG nNow = CCardWriteMark::MarkedProgress();
                const ULONGLONG ullNow = GetTickCount64();
                if (nNow != nSeen || !CCardWriteMark::IsAnyCardMarked()) {
                    if (nNow != nSeen)
                        ++nMoves;
                    ullMoved = ullNow;
                } else if (ullNow - ullMoved > ullLongestStill) {
                    ullLongestStill = ullNow - ullMoved;
                }
                nSeen = nNow;
                Sleep(20);
            }
        });
        CThreadEnd watcherEnd{bStop, watcher};
        ULONGLONG ullWriteStart = 0;
        uitest::ModalScript script;
        script.When("offered", OfferedOrFailed, [&] {
                  ExpectOffered();
                  Press(CFirmwareUpgradeDlg::IDC_FW_UPGRADE);
              })
            .Answer(L"注意事项", IDOK)
            .When("writing", [&] { return m_pSim->CountRequests(card, kBlockCommand) > 0 && FirmwareDialog(); },
                  [&] {
                      ullWriteStart = GetTickCount64();
                      PostQuitMessage(0);
                  });
        RunFirmwareCommand(script);
        MSG quit;
        EXPECT_TRUE(PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left for the program's loop";
        EXPECT_EQ(nullptr, FirmwareDialog()) << "the quit ended the box";
        EXPECT_EQ(1, m_host.kept.GetCount()) << "the running update is kept for the end";
        // What the program's end does with it.
        result.bEnded = m_host.kept.DeleteAll(stallMs);
        result.ullWriteMs = GetTickCount64() - ullWriteStart;
        result.nBlocksAtEnd = m_pSim->CountRequests(card, kBlockCommand);
        watcherEnd.Now();
        result.nMarkMoves = nMoves;
        result.ullLongestStillMs = ullLongestStill;
        return result;
    }

    static inline CTestHttpServer* s_server = nullptr;
    TestFolder m_folder{L"QX47CplFirmware"};
    CFirmwareHost m_host;
};

TEST_F(CplFirmwareUpdateTest, TheConnectedCardIsUsedAsItIsAndTheKeptManagerGoesOnTheNextTick)
{
    const int card = Connect(Card15());
    // A second card plugged in meanwhile: the connection counts, not the cards found.
    ASSERT_GE(m_pSim->AddCard(Card15()), 0);
    Open();
    m_pManager->m_DetectedDevices.RemoveAll();
    const CProtocol* pConnection = m_pManager->GetProtocol();
    const int nSessions = m_pSim->GetStatus(card).nSessions;
    // The effect list is out beside the dialog when the update starts.
    CEffectListDlg* pList = m_pDlg->GetEffectList();
    ASSERT_NE(nullptr, pList);
    SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::EFFECT_LIST, BN_CLICKED), 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return pList->IsWindowVisible() != FALSE; }));
    bool bCoverDuringUpdate = false;
    bool bListDuringUpdate = true;
    uitest::ModalScript script;
    script.When("offered", OfferedOrFailed, [&] {
        ExpectOffered();
        EXPECT_NE(std::wstring::npos, InfoText().find(L"当前固件版本：1.5")) << Narrow(InfoText());
        EXPECT_NE(std::wstring::npos, InfoText().find(L"最新固件版本：2.1"));
        bCoverDuringUpdate = IsWindowVisible(Item(CplDlgId::COVER)) && !IsWindowVisible(Item(CplDlgId::SIDE_KX));
        bListDuringUpdate = pList->IsWindowVisible() != FALSE;
        Press(CFirmwareUpgradeDlg::IDC_FW_EXIT);
    });
    RunFirmwareCommand(script);
    EXPECT_TRUE(bCoverDuringUpdate) << "the dialog's controls are put away behind the cover";
    EXPECT_FALSE(bListDuringUpdate) << "the effect list is put away with them";
    EXPECT_EQ(0, m_pManager->m_DetectedDevices.GetCount()) << "no enumeration";
    EXPECT_EQ(pConnection, m_pManager->GetProtocol()) << "the same connection";
    EXPECT_EQ(nSessions, m_pSim->GetStatus(card).nSessions);
    EXPECT_EQ(0, m_pSim->GetStatus(card).nFactoryResets) << "opening reads the versions without mode 2";
    EXPECT_EQ(0, m_host.nConnectRequests) << "the card stayed connected";
    EXPECT_TRUE(ControlsShown());
    ASSERT_EQ(1, m_host.kept.GetCount()) << "kept after its dialog";

    // Asked again before the timer's tick: refused.
    uitest::ModalScript again;
    again.Answer(L"提示", IDOK);
    again.Start(kStepBoundMs);
    SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::FIRMWARE, 0), 0);
    again.Stop();
    EXPECT_TRUE(again.Finished()) << again.Failure();
    EXPECT_EQ(nullptr, FirmwareDialog());
    EXPECT_EQ(1, m_host.kept.GetCount());

    ASSERT_TRUE(uitest::WaitFor([&] { return m_host.kept.GetCount() == 0; }, 30000)) << "deleted by timer 2130";
    EXPECT_FALSE(KillTimer(Dlg(), CplDlgTimer::FIRMWARE_CLEANUP)) << "the timer ended with the last manager";
}

// Without a connection (the program lost its card), the update needs exactly one card: none and
// two each show their text with the retry button; with one card left, retry connects it and goes
// on to the offer.
TEST_F(CplFirmwareUpdateTest, WithoutAConnectionExactlyOneCardIsConnected)
{
    struct SCase
    {
        int nCards;
        const wchar_t* pszText;
    };
    const SCase cases[] = {{0, L"未检测到设备"}, {2, L"检测到多个设备，固件升级时只能连接一个设备"}};
    Open();
    AddQx47Record(m_pManager, kPid);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nCards);
        std::vector<int> cards;
        for (int i = 0; i < c.nCards; ++i)
            cards.push_back(m_pSim->AddCard(Card15()));
        CCplFirmwareDevice device(m_pManager);
        CFirmwareUpgradeManager manager;
        manager.InitTask(&device, (m_folder / L"upgrade.dat").c_str());
        std::wstring strFailure;
        uitest::ModalScript script;
        script.When("failed", OfferedOrFailed, [&] {
                  strFailure = InfoText();
                  if (cards.empty())
                      cards.push_back(m_pSim->AddCard(Card15()));
                  else
                      m_pSim->Unplug(cards.back());
                  Press(CFirmwareUpgradeDlg::IDC_FW_RETRY);
              })
            .When("retried", [&] { return OfferedOrFailed() && InfoText() != strFailure; },
                  [&] {
                      ExpectOffered();
                      Press(CFirmwareUpgradeDlg::IDC_FW_EXIT);
                  });
        CCplFirmwareUpgradeDlg dlg(&manager, m_host.hSkin, NULL, m_pDlg.get());
        script.Start(kStepBoundMs);
        dlg.DoModal();
        script.Stop();
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.pszText, strFailure);
        EXPECT_TRUE(m_pManager->IsConnectDevice());
        EXPECT_EQ(0, lstrcmpiW(m_pSim->GetPath(cards.front()), m_pManager->m_CurDevice.szPath)) << "the card left";
        m_pManager->DisconnectDevice();
        for (int card : cards)
            m_pSim->Unplug(card);
    }
}

TEST_F(CplFirmwareUpdateTest, TheUpdateReaches21AcrossTheRestartsAndTheKxModeComesBack)
{
    const int card = Connect(Card15());
    Open();
    Click(CplDlgId::KX_MC);
    Click(CplDlgId::SIDE_VST);
    Click(CplDlgId::VST_MUSIC);
    ASSERT_EQ(SEffectorSet::SIDE_VST, m_host.pSet->nSide);
    bool bStayedOpen = false, bSessionRefused = false, bProgramStayed = false;
    std::wstring strExitText;
    uitest::ModalScript script;
    script.When("offered", OfferedOrFailed, [&] {
              ExpectOffered();
              EXPECT_EQ(SEffectorSet::SIDE_KX, m_host.pSet->nSide) << "the KX side is current during the update";
              Press(CFirmwareUpgradeDlg::IDC_FW_UPGRADE);
          })
        .Answer(L"注意事项", IDOK)
        .When("writing", [&] { return m_pSim->CountRequests(card, kBlockCommand) > 0 && FirmwareDialog(); }, [&] {
            CFirmwareUpgradeDlg* pDlg = FirmwareDialog();
            ASSERT_EQ(0, pDlg->m_bWriteDone);
            // Every way of closing, each handled before the next line.
            pDlg->SendMessage(WM_CLOSE);
            for (int nID : {int(CFirmwareUpgradeDlg::IDC_FW_CLOSE), int(CFirmwareUpgradeDlg::IDC_FW_EXIT), IDCANCEL, IDOK})
                pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
            bStayedOpen = FirmwareDialog() == pDlg && pDlg->IsWindowVisible() && pDlg->m_nState == CFirmwareUpgradeDlg::STATE_WRITING;
            // The program's own ways out: the end of the session, and the tray menu's exit, which
            // says why the program stays.
            bSessionRefused = SendMessageW(Dlg(), WM_QUERYENDSESSION, 0, 0) == FALSE;
            EXPECT_TRUE(uitest::SaveScreenshot(pDlg->m_hWnd, L"QX47Cpl-firmware"));
            PostMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::EXIT, 0), 0);
        })
        .When("exit told", [] { return ExitBox() != NULL; }, [&] {
            if (CUIMsgBoxDlg* pBox = dynamic_cast<CUIMsgBoxDlg*>(CWnd::FromHandlePermanent(ExitBox())))
                strExitText = pBox->GetText().GetString();
            EXPECT_TRUE(uitest::SaveScreenshot(ExitBox(), L"QX47Cpl-firmware-exit"));
            uitest::PostButtonClick(ExitBox(), IDOK);
        })
        .When("exit answered", [] { return ExitBox() == NULL; }, [&] {
            bProgramStayed = IsWindow(Dlg()) && FirmwareDialog() && IsCardConnected(m_host.pSet) && m_host.Quits.empty() &&
                             m_host.nMutexReleases == 0;
        })
        .When("write ended", [] { return FirmwareDialog() && FirmwareDialog()->m_bWriteDone; }, [&] {
            EXPECT_EQ(L"升级完成，当前固件版本为2.1", InfoText()) << Narrow(InfoText());
            Press(CFirmwareUpgradeDlg::IDC_FW_EXIT);
        });
    RunFirmwareCommand(script);
    EXPECT_TRUE(bStayedOpen) << "closing is refused during the write";
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->IsUpdatable(card); }, 30000));
    const SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(0x21, status.nFirmware);
    EXPECT_EQ(2, status.nRestarts) << "through 2.0";
    EXPECT_EQ(0, status.nCutWrites);
    EXPECT_TRUE(IsCardConnected(m_host.pSet)) << "connected again after the restarts";
    EXPECT_TRUE(ControlsShown());
    ASSERT_NE(nullptr, m_host.pSet->pCurrent);
    EXPECT_EQ(SEffectorSet::SIDE_KX, m_host.pSet->nSide);
    EXPECT_EQ(IEffector::MODE_MC, m_host.pSet->pCurrent->GetMode()) << "the KX mode came back";
    EXPECT_EQ(BST_CHECKED, SendMessageW(Item(CplDlgId::KX_MC), BM_GETCHECK, 0, 0));
    EXPECT_TRUE(bProgramStayed) << "the tray's exit waited for the update";
    EXPECT_EQ(L"正在升级固件，请在固件升级结束后再退出！", strExitText) << "and said why";
    EXPECT_TRUE(bSessionRefused) << "the session's end was refused during the write";

    // Once the update is over the program ends as usual.
    EXPECT_NE(FALSE, SendMessageW(Dlg(), WM_QUERYENDSESSION, 0, 0));
    const HWND hDlg = Dlg();
    SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CplDlgId::EXIT, 0), 0);
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_EQ(1u, m_host.Quits.size());
    EXPECT_EQ(1, m_host.nMutexReleases);
}

// The tray's exit while the update's box only says the firmware is current: nothing is being
// written, so the end of the session is not refused and the exit is not either; the box goes and
// the program ends.
TEST_F(CplFirmwareUpdateTest, TheTraysExitWhileTheBoxSaysTheFirmwareIsCurrentEndsTheProgram)
{
    SimCardConfig cfg = Card15();
    cfg.nFirmware = 0x21;
    Connect(cfg);
    Open();
    const HWND hDlg = Dlg();
    bool bSessionAccepted = false;
    // A refusal would hold the test in its box: answered, and the update's box closed, from here.
    std::atomic<bool> bRefused{false}, bStop{false};
    std::thread refusalWatch([&] {
        HWND hBox = NULL;
        if (!WaitFor([&] { return bStop || (hBox = ExitBox()) != NULL; }, 60000) || bStop)
            return;
        bRefused = true;
        uitest::PostButtonClick(hBox, IDOK);
        WaitFor([&] { return ExitBox() == NULL; }, 30000);
        Press(CFirmwareUpgradeDlg::IDC_FW_EXIT);
    });
    uitest::ModalScript script;
    script.When("current", [] { return InState(CFirmwareUpgradeDlg::STATE_PARSED) && !InfoText().empty(); }, [&] {
        EXPECT_TRUE(uitest::SaveScreenshot(FirmwareDialog()->m_hWnd, L"QX47Cpl-firmware-current"));
        bSessionAccepted = SendMessageW(hDlg, WM_QUERYENDSESSION, 0, 0) != FALSE;
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(CplDlgId::EXIT, 0), 0);
    });
    RunFirmwareCommand(script);
    bStop = true;
    refusalWatch.join();
    EXPECT_FALSE(bRefused) << "the exit was refused";
    EXPECT_TRUE(bSessionAccepted) << "the session's end is refused only during a write";
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hDlg); }, 30000)) << "the program ended";
    EXPECT_EQ(nullptr, FirmwareDialog());
    EXPECT_EQ(nullptr, ExitBox()) << "no refusal was shown";
    EXPECT_EQ(1u, m_host.Quits.size());
    EXPECT_EQ(1, m_host.nMutexReleases);
}

// A quit that reaches the program while it writes (the shim's WM_QUIT) ends the update's box but
// not the write: the program's end waits for its firmware workers while they move on, so a chain of
// two images on a slow card, longer than the end's stall bound (here 15 s in place of three
// minutes), reaches the card whole. Each step is noted on the card's mark too, where the shim
// looks.
TEST_F(CplFirmwareUpdateTest, AQuitDuringTheWriteLetsTheChainOfImagesComplete)
{
    const DWORD kStallMs = 15000;
    ASSERT_TRUE(UpdateFixtures::PublishChain(*s_server, 0x21, kFirstImageBytes, kLastImageBytes));
    CUpgradeClock::SetDivisor(1);
    const int card = Connect(Card15());
    const SQuitDuringWrite quit = QuitDuringTheWrite(card, 4, kStallMs);
    EXPECT_TRUE(quit.bEnded) << "the worker ended within the end's wait";
    EXPECT_GT(quit.ullWriteMs, static_cast<ULONGLONG>(kStallMs)) << "the chain outlasted the stall bound";
    EXPECT_GE(quit.nMarkMoves, 6) << "the steps were noted on the card's mark";
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->IsUpdatable(card); }, 30000));
    const SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(0x21, status.nFirmware) << "wrote for " << quit.ullWriteMs << " ms";
    EXPECT_EQ(2, status.nRestarts) << "through 2.0";
    EXPECT_EQ(0, status.nCutWrites);
    ExpectImagesWhole(m_pSim->GetRequests(card), {BlocksOf(kFirstImageBytes), BlocksOf(kLastImageBytes)});
}

// One image whose blocks take longer in all than the end's stall bound (300 blocks answered 40 ms
// late each; the bound here 5 s): each block is a step of the write, so the end waits for the
// image, and the card's mark, where the shim looks, moves all through it.
TEST_F(CplFirmwareUpdateTest, AQuitDuringASingleImageSlowerThanTheStallBoundLetsItComplete)
{
    const DWORD kStallMs = 5000;
    const size_t kImageBytes = 300 * 32;
    ASSERT_TRUE(UpdateFixtures::Publish(*s_server, "2.1", {{"L2.1", "2.1", "fw21.bin"}},
                                        {{"fw21.bin", SimFirmwareImage::Make(0x21, kImageBytes)}}));
    const int card = Connect(Card15());
    const SQuitDuringWrite quit = QuitDuringTheWrite(card, 40, kStallMs);
    EXPECT_TRUE(quit.bEnded) << "the worker ended within the end's wait";
    // A block the card answered too late for its try is sent again: the card may count more.
    EXPECT_GE(quit.nBlocksAtEnd, BlocksOf(kImageBytes)) << "the end went on before the image had reached the card";
    EXPECT_GT(quit.ullWriteMs, 2ull * kStallMs) << "the image outlasted the stall bound";
    EXPECT_LT(quit.ullLongestStillMs, static_cast<ULONGLONG>(kStallMs)) << "the card's mark stood still";
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->IsUpdatable(card); }, 30000));
    const SimCardStatus status = m_pSim->GetStatus(card);
    EXPECT_EQ(0x21, status.nFirmware);
    EXPECT_EQ(1, status.nRestarts);
    EXPECT_EQ(0, status.nCutWrites);
    ExpectImagesWhole(m_pSim->GetRequests(card), {BlocksOf(kImageBytes)});
}

// The images go to the card on the update's worker: while hundreds of blocks go out, the update's
// dialog answers every message (as a busy machine lets it) and paints what it shows; its progress
// moves on as the card restarts.
TEST_F(CplFirmwareUpdateTest, TheDialogAnswersAndPaintsWhileHundredsOfBlocksGoToTheCard)
{
    ASSERT_TRUE(UpdateFixtures::PublishChain(*s_server, 0x21, kFirstImageBytes, kLastImageBytes));
    const int card = Connect(Card15());
    Open();
    // A thread of the test asks the dialog all along; an answer counts when blocks went out while it
    // was asked, and unless a step of the script held the dialog's thread meanwhile.
    std::atomic<HWND> hDialog{NULL};
    std::atomic<bool> bStop{false}, bInStep{false};
    std::atomic<int> nAskedDuringBlocks{0}, nLate{0};
    std::thread asker([&] {
        while (!bStop) {
            const HWND hWnd = hDialog.load();
            const int nBefore = m_pSim->CountRequests(card, kBlockCommand);
            const ULONGLONG ullStart = GetTickCount64();
            DWORD_PTR result = 0;
            const bool bAnswered = hWnd && SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, uitest::kAnsweringBoundMs, &result) != 0;
            const ULONGLONG ullTook = GetTickCount64() - ullStart;
            const bool bDuringBlocks = m_pSim->CountRequests(card, kBlockCommand) > nBefore && nBefore > 0;
            if (hWnd && bDuringBlocks && !bInStep) {
                ++nAskedDuringBlocks;
                if (!bAnswered || ullTook > static_cast<ULONGLONG>(uitest::kAnsweringBoundMs))
                    ++nLate;
            }
            Sleep(20);
        }
    });
    int nProgressWriting = -1, nProgressRestarting = -1;
    bool bPaintedDuringBlocks = false;
    auto step = [&](const std::function<void()>& body) {
        return [&, body] {
            bInStep = true;
            body();
            bInStep = false;
        };
    };
    uitest::ModalScript script;
    script.When("offered", OfferedOrFailed, step([&] {
              ExpectOffered();
              hDialog = FirmwareDialog()->m_hWnd;
              Press(CFirmwareUpgradeDlg::IDC_FW_UPGRADE);
          }))
        .Answer(L"注意事项", IDOK)
        .When("blocks going out", [&] { return m_pSim->CountRequests(card, kBlockCommand) > 100; }, step([&] {
            CFirmwareUpgradeDlg* pDlg = FirmwareDialog();
            const int nBefore = m_pSim->CountRequests(card, kBlockCommand);
            pDlg->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(uitest::SaveScreenshot(pDlg->m_hWnd, L"QX47Cpl-firmware-blocks"));
            nProgressWriting = pDlg->m_progress.GetPos();
            bPaintedDuringBlocks = m_pSim->CountRequests(card, kBlockCommand) > nBefore &&
                                   m_pSim->CountRequests(card, kBlockCommand) < BlocksOf(kFirstImageBytes);
        }))
        .When("restarting", [&] { return FirmwareDialog() && FirmwareDialog()->m_progress.GetPos() > 0; }, step([&] {
            CFirmwareUpgradeDlg* pDlg = FirmwareDialog();
            pDlg->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_TRUE(uitest::SaveScreenshot(pDlg->m_hWnd, L"QX47Cpl-firmware-restarting"));
            nProgressRestarting = pDlg->m_progress.GetPos();
        }))
        .When("write ended", [] { return FirmwareDialog() && FirmwareDialog()->m_bWriteDone; }, step([&] {
            EXPECT_EQ(L"升级完成，当前固件版本为2.1", InfoText()) << Narrow(InfoText());
            hDialog = NULL;
            Press(CFirmwareUpgradeDlg::IDC_FW_EXIT);
        }));
    RunFirmwareCommand(script);
    bStop = true;
    asker.join();
    EXPECT_TRUE(bPaintedDuringBlocks) << "the dialog painted while the first image's blocks went out";
    EXPECT_GE(nAskedDuringBlocks.load(), 10) << "asked often while blocks went out";
    EXPECT_EQ(0, nLate.load()) << "of " << nAskedDuringBlocks.load() << " messages sent while blocks went out";
    EXPECT_GT(nProgressRestarting, nProgressWriting) << "the progress moved on";
    ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->IsUpdatable(card); }, 30000));
    EXPECT_EQ(0x21, m_pSim->GetStatus(card).nFirmware);
    EXPECT_EQ(0, m_pSim->GetStatus(card).nCutWrites);
}

// Another program on the card during the update: a control panel that ran before it (it hears the
// card come back after the first image and would set it up) or one started while the first image's
// blocks go out. The panel leaves the card alone until the update is over, so both images reach
// the card whole; then it takes the card up.
class CplFirmwareWithPanelTest : public CplFirmwareUpdateTest
{
protected:
    bool PanelSetUpTheCard() const
    {
        const HWND hPanel = m_pPanel ? m_pPanel->Window(kPanelClass, NULL) : NULL;
        return hPanel && IsWindowVisible(GetDlgItem(hPanel, kPanelPageButton));
    }
    void StartPanel() { m_pPanel = std::make_unique<CPanelProcess>(CplTestProgramFolder(), L""); }
    void Update(bool bPanelFirst)
    {
        ASSERT_TRUE(UpdateFixtures::PublishChain(*s_server, 0x21, kFirstImageBytes, kLastImageBytes));
        const int card = m_pSim->AddCard(Card15());
        ASSERT_GE(card, 0);
        if (bPanelFirst) {
            StartPanel();
            ASSERT_TRUE(uitest::WaitFor([&] { return PanelSetUpTheCard(); }, 60000)) << "the panel set the card up first";
        }
        DevDesc rec = AddQx47Record(m_pManager, kPid);
        lstrcpynW(rec.szPath, m_pSim->GetPath(card), 260);
        DevDesc::InstanceFromPath(rec.szPath, rec.szInstance, 32);
        ASSERT_EQ(1, m_pManager->ConnectDevice(rec, 1));
        Open();
        bool bPanelThere = false, bPanelSetUp = false;
        uitest::ModalScript script;
        script.When("offered", OfferedOrFailed, [&] {
                  ExpectOffered();
                  Press(CFirmwareUpgradeDlg::IDC_FW_UPGRADE);
              })
            .Answer(L"注意事项", IDOK)
            .When("first image", [&] { return m_pSim->CountRequests(card, kBlockCommand) > 0; }, [&] {
                if (!bPanelFirst)
                    StartPanel();
            })
            .When("second image", [&] { return m_pSim->CountRequests(card, kBlockCommand) > BlocksOf(kFirstImageBytes) + 100; },
                  [&] {
                      bPanelThere = m_pPanel->Window(kPanelClass, NULL) != NULL;
                      bPanelSetUp = PanelSetUpTheCard();
                  })
            .When("write ended", [] { return FirmwareDialog() && FirmwareDialog()->m_bWriteDone; }, [&] {
                EXPECT_EQ(L"升级完成，当前固件版本为2.1", InfoText()) << Narrow(InfoText());
                Press(CFirmwareUpgradeDlg::IDC_FW_EXIT);
            });
        RunFirmwareCommand(script);
        EXPECT_TRUE(bPanelThere) << "the panel's window had come when the second image began";
        EXPECT_FALSE(bPanelSetUp) << "the panel had set the card up when the second image began";
        ASSERT_TRUE(uitest::WaitFor([&] { return m_pSim->IsUpdatable(card); }, 30000));
        const SimCardStatus status = m_pSim->GetStatus(card);
        EXPECT_EQ(0x21, status.nFirmware);
        EXPECT_EQ(2, status.nRestarts);
        EXPECT_EQ(0, status.nCutWrites);
        ExpectImagesWhole(m_pSim->GetRequests(card), {BlocksOf(kFirstImageBytes), BlocksOf(kLastImageBytes)});
        EXPECT_TRUE(uitest::WaitFor([&] { return PanelSetUpTheCard(); }, 60000)) << "the panel takes the card up afterwards";
        if (const HWND hPanel = m_pPanel->Window(kPanelClass, NULL))
            EXPECT_TRUE(uitest::SaveScreenshot(hPanel, bPanelFirst ? L"Strovane-after-cpl-update" : L"Strovane-started-during-cpl-update"));
    }

    std::unique_ptr<CPanelProcess> m_pPanel;
};

TEST_F(CplFirmwareWithPanelTest, ARunningPanelHearingTheCardComeBackWaitsForTheUpdate) { Update(true); }

TEST_F(CplFirmwareWithPanelTest, APanelStartedDuringTheWriteWaitsForTheUpdate) { Update(false); }

// A transfer of the library that holds its gate, and keeps asking the card, when the update's
// worker hands an image over: the image waits for the gate and goes to the card whole, with no
// other command between its blocks (another command would cut the write short).
TEST_F(CplFirmwareUpdateTest, AnImageWaitsForTheLibrarysTransferAndGoesToTheCardWhole)
{
    const int card = Connect(Card15());
    CCplFirmwareDevice device(m_pManager);
    const std::vector<uint8_t> image = SimFirmwareImage::Make(0x21, 3000);
    std::atomic<bool> bHanded{false}, bHeld{false};
    std::atomic<int> nWritten{-1};
    std::thread transfer([&] {
        CEffectSender* pSender = m_pManager->m_pEffectSender;
        pSender->LockProtocol();
        bHeld = true;
        // Asks on until the image was handed over and half a second more, so that an image that
        // did not wait would meet these requests between its blocks.
        while (!bHanded)
            m_pManager->DoAction(2, 0, 0);
        for (const ULONGLONG ullEnd = GetTickCount64() + 500; GetTickCount64() < ullEnd;)
            m_pManager->DoAction(2, 0, 0);
        pSender->UnlockProtocol();
    });
    ASSERT_TRUE(uitest::WaitFor([&] { return bHeld.load(); }));
    std::thread worker([&] {
        bHanded = true;
        nWritten = device.DoAction(1, reinterpret_cast<uintptr_t>(image.data()), static_cast<int>(image.size()));
    });
    const bool bEnded = uitest::WaitFor([&] { return nWritten.load() != -1; }, 60000);
    transfer.join();
    worker.join();
    ASSERT_TRUE(bEnded);
    EXPECT_EQ(TRUE, nWritten.load());
    std::vector<int> commands;
    for (const auto& request : m_pSim->GetRequests(card))
        commands.push_back(request[0]);
    const auto first = std::find(commands.begin(), commands.end(), kHeaderCommand);
    ASSERT_NE(commands.end(), first);
    const auto last = std::find(commands.rbegin(), commands.rend(), kBlockCommand).base();
    EXPECT_EQ(static_cast<long>((image.size() + 31) / 32), std::count(first, last, kBlockCommand));
    EXPECT_EQ(1 + std::count(first, last, kBlockCommand), last - first) << "only the image's blocks after its header";
    EXPECT_EQ(0, m_pSim->GetStatus(card).nCutWrites);
}

// Another program looks at the card (its probe takes the card's mark for a moment; the stand-in
// holds it for a second) just as the update's worker marks the card for an image: the mark waits
// for the look to pass, and the image goes to the card after it.
TEST_F(CplFirmwareUpdateTest, AnImageStartedWhileAnotherProgramProbesTheCardBeginsOnceTheProbeEnds)
{
    const int card = Connect(Card15());
    CCplFirmwareDevice device(m_pManager);
    const std::vector<uint8_t> image = SimFirmwareImage::Make(0x21, 3000);
    const std::wstring strPath = m_pManager->m_CurDevice.szPath;
    std::atomic<bool> bProbing{false}, bWorkerAsked{false};
    std::atomic<int> nHeadersDuringProbe{-1};
    std::thread probe([&] {
        CCardWriteMark look;
        bProbing = look.Set(strPath.c_str(), 0);
        WaitFor([&] { return bWorkerAsked.load(); }, 10000);
        Sleep(1000);
        nHeadersDuringProbe = m_pSim->CountRequests(card, kHeaderCommand);
        look.Release();
    });
    EXPECT_TRUE(uitest::WaitFor([&] { return bProbing.load(); }));
    std::atomic<int> nMarked{-1}, nWritten{-1};
    std::thread worker([&] {
        bWorkerAsked = true;
        nMarked = device.SetWriteMark() ? 1 : 0;
        nWritten = nMarked == 1 && device.DoAction(1, reinterpret_cast<uintptr_t>(image.data()), static_cast<int>(image.size()));
        device.ReleaseWriteMark();
    });
    const bool bEnded = uitest::WaitFor([&] { return nWritten.load() != -1; }, 60000);
    probe.join();
    worker.join();
    ASSERT_TRUE(bEnded);
    EXPECT_EQ(1, nMarked.load()) << "the mark waited for the probe";
    EXPECT_EQ(0, nHeadersDuringProbe.load()) << "nothing went to the card during the probe";
    EXPECT_EQ(TRUE, nWritten.load());
    EXPECT_EQ(1, m_pSim->CountRequests(card, kHeaderCommand));
    EXPECT_EQ(0, m_pSim->GetStatus(card).nCutWrites);
}
