// The firmware upgrade dialog as a user meets it, a real window under Xvfb, in each kit variant:
// the whole update through its buttons, its state table, closing, retries and the advice after a
// failed write. The control panel's build drives the simulated card through its HID list; the
// compact build a card without HID (its device library is not part of the kit).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "FirmwareUpgradeDlg.h"
#include "fuzz/AllocationWatch.h"
#include "KitTestSupport.h"
#include "SimFirmwareImage.h"
#include "UpdateTestBase.h"
#include "testsupport/WaitFor.h"
#include "uitest/MessagePump.h"
#include "uitest/ModalScript.h"
#include "uitest/WindowCapture.h"
#ifdef QX47_COMPACT
#include "FakeFirmwareCard.h"
#else
#include "CardSim.h"
#include "HidFirmwareDevice.h"
#include "ListProber.h"
#endif

using namespace UpdateFixtures;

namespace {

// kNoDevice is also compared as the whole text; the other three are parts looked up with Find
// inside longer texts.
const wchar_t kNoDevice[] = L"未检测到设备";
const wchar_t kRiskWarning[] = L"升级固件有损坏设备的风险，请慎重升级！";
const wchar_t kBackupAdvice[] = L"设备启动备份固件";
const wchar_t kRetryAdvice[] = L"尝试重新升级";

// The card the dialog updates, in the variant's form.
#ifdef QX47_COMPACT
class CTestCard {
public:
    IFirmwareDevice* Device() { return &m_card; }
    // Also brings the number of cards back to one, so Reset undoes an earlier SetCards.
    void Reset(uint8_t firmware) { m_card.nCards = 1, m_card.nFirmware = firmware; }
    void SetCards(int n) { m_card.nCards = n; }
    int Firmware() { return m_card.nFirmware; }
    void StartProbing() {}
    void StopProbing() {}

private:
    CFakeFirmwareCard m_card;
};
#else
// Same interface over the simulated HID card. The device and the prober share one device list, as
// they do in the control panel.
class CTestCard {
public:
    IFirmwareDevice* Device() { return &m_device; }
    void Reset(uint8_t firmware)
    {
        // The old simulator goes first: make_unique alone would build the new one while the old
        // still existed.
        m_sim.reset();
        m_sim = std::make_unique<CCardSim>();
        SimCardConfig cfg;
        cfg.nFirmware = firmware;
        cfg.nHardware = 0x10;
        cfg.nRestartMs = 100;
        m_nCard = m_sim->AddCard(cfg);
        m_cfg = cfg;
    }
    void SetCards(int n)
    {
        // 0 unplugs the card, 1 plugs it back, and 2 plugs it back and adds a second one with the
        // same settings. Going from 2 to 1 does not remove the second card; Reset does, by
        // building a new simulator.
        if (n == 0)
            m_sim->Unplug(m_nCard);
        else
            m_sim->Replug(m_nCard);
        if (n == 2)
            m_sim->AddCard(m_cfg);
    }
    int Firmware()
    {
        // The card may still be restarting after a write, so this gives it up to ten seconds. The
        // version is read even if the wait runs out, and the caller's comparison then shows the
        // failure.
        WaitFor([&] { return m_sim->IsUpdatable(m_nCard); }, 10000);
        return m_sim->GetStatus(m_nCard).nFirmware;
    }
    // Arrival and removal notices make the panel probe its list meanwhile.
    void StartProbing() { m_prober.Start(); }
    void StopProbing() { m_prober.Stop(); }

private:
    std::unique_ptr<CCardSim> m_sim;
    int m_nCard = -1;
    SimCardConfig m_cfg;
    // Must stay ahead of the device and the prober: both are built with a reference to it and are
    // destroyed before it.
    SHidDeviceList m_list;
    CHidFirmwareDevice m_device{m_list};
    CListProber m_prober{m_list};
};
#endif

// The variant's name in front keeps one kit's screenshots from overwriting another's.
std::wstring Png(const wchar_t* suffix) { return std::wstring(kittest::VariantName()) + suffix; }

// Looks at the control's own style bit. IsWindowVisible would also depend on the parent and so
// report a shown button as hidden while the dialog itself is not visible.
bool Visible(CWnd& wnd) { return wnd.GetSafeHwnd() && (wnd.GetStyle() & WS_VISIBLE) != 0; }

CString TextOf(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text;
}

// #32770 is the window class of standard dialogs, so the title is what tells the box apart. NULL
// means that it is not open, which the scripts use both to wait for it and to see it gone.
HWND ConfirmationBox() { return FindWindowW(L"#32770", L"注意事项"); }

// Sets up a card at 1.5 and an update to 2.1, and runs the dialog modally under a script. The
// script's conditions and actions reach the dialog through m_pDlg, which is set only while Run is
// showing it.
class FirmwareDialogTest : public UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        // Versions are one byte with the major number in the high digit: 0x21 is 2.1, and 0x15
        // below is 1.5.
        Publish(0x21);
        m_card.Reset(0x15);
        m_manager.InitTask(m_card.Device(), m_strUrlFile);
    }

    // Shows the dialog modally while the script runs; the script must finish.
    INT_PTR Run(uitest::ModalScript& script)
    {
        CFirmwareUpgradeDlg dlg(&m_manager, kittest::VariantSkin(), NULL, NULL);
        // Set before the script starts, because its conditions read the pointer.
        m_pDlg = &dlg;
        script.Start(60000);
        const INT_PTR result = dlg.DoModal();
        script.Stop();
        // DoModal can also return because the dialog closed early, so a script with steps left
        // over has to fail the test here.
        EXPECT_TRUE(script.Finished()) << script.Failure();
        // The dialog is a local of this function, so the pointer would dangle after the return.
        m_pDlg = nullptr;
        return result;
    }
    // Conditions can be polled before DoModal has created the window, hence the null and handle
    // tests before the state is read.
    bool InState(int state) const { return m_pDlg && m_pDlg->GetSafeHwnd() && m_pDlg->m_nState == state; }
    // Posted, not sent: the step's action returns first, and what the click leads to, such as the
    // confirmation box, is left for the next step to wait for.
    void Click(UINT nID) { m_pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // Sent the way a user asks a window to close, in every form the dialog knows.
    void AskToClose()
    {
        m_pDlg->SendMessage(WM_CLOSE);
        m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(CFirmwareUpgradeDlg::IDC_FW_CLOSE, BN_CLICKED), 0);
        // The keys go straight to PreTranslateMessage, since a sent message never passes through
        // the message loop that would call it.
        MSG esc = {m_pDlg->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
        MSG enter = {m_pDlg->m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
        m_pDlg->PreTranslateMessage(&esc);
        m_pDlg->PreTranslateMessage(&enter);
    }

    // Declared before the manager, which is given a pointer to its device, so the card is
    // destroyed after it.
    CTestCard m_card;
    CFirmwareUpgradeManager m_manager;
    CFirmwareUpgradeDlg* m_pDlg = nullptr;
};

// The full successful path: offer, confirmation, write, result. Close requests arrive in the
// middle of the write and must have no effect.
TEST_F(FirmwareDialogTest, AUserTakesTheCardFrom15To21AndCannotCloseTheWrite)
{
    // Recorded inside the step and checked after Run, where a dialog that had closed would also
    // have left the script unfinished.
    bool bClosedDuringWrite = false;
    uitest::ModalScript script;
    script.When("offered", [&] { return InState(CFirmwareUpgradeDlg::STATE_OFFERED); }, [&] {
              EXPECT_TRUE(Visible(m_pDlg->m_btnUpgrade));
              EXPECT_FALSE(Visible(m_pDlg->m_btnRetry));
              EXPECT_NE(-1, TextOf(m_pDlg->m_stcInfo).Find(L"当前固件版本：1.5"));
              EXPECT_NE(-1, TextOf(m_pDlg->m_stcInfo).Find(kRiskWarning)) << "1.5 is 4.4 or older";
              uitest::SaveScreenshot(m_pDlg->m_hWnd, Png(L"-fw-offer").c_str());
              Click(CFirmwareUpgradeDlg::IDC_FW_UPGRADE);
          })
        .When("confirmation", [] { return ConfirmationBox() != NULL; }, [&] {
              // Started before the confirmation is accepted, so that the probing overlaps the
              // write from its beginning.
              m_card.StartProbing();
              PostMessageW(ConfirmationBox(), WM_COMMAND, IDOK, 0);
          })
        .When("writing", [&] { return InState(CFirmwareUpgradeDlg::STATE_WRITING) && m_manager.m_nCurStep >= 0; }, [&] {
              // This step also waits for m_nCurStep to reach 0 or more, so the close requests meet
              // a write that has entered a step and not just a dialog that has changed state.
              AskToClose();
              bClosedDuringWrite = !m_pDlg->IsWindowVisible();
              EXPECT_FALSE(Visible(m_pDlg->m_btnExit));
              uitest::SaveScreenshot(m_pDlg->m_hWnd, Png(L"-fw-writing").c_str());
          })
        .When("written", [&] { return InState(CFirmwareUpgradeDlg::STATE_WRITTEN); }, [&] {
              m_card.StopProbing();
              EXPECT_EQ(CString(L"升级完成，当前固件版本为2.1"), TextOf(m_pDlg->m_stcInfo));
              EXPECT_TRUE(Visible(m_pDlg->m_btnExit));
              Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
          });
    // Leaving through the exit button makes DoModal return 1; the other tests rely on the same
    // value.
    EXPECT_EQ(1, Run(script));
    EXPECT_FALSE(bClosedDuringWrite);
    EXPECT_EQ(0x21, m_card.Firmware());
    // Once the dialog is gone the manager must hold no window to send its messages to.
    EXPECT_EQ(NULL, m_manager.GetTargetWindow());
}

TEST_F(FirmwareDialogTest, AFailedWriteLeavesOnlyTheAdviceAndTheExit)
{
    Publish(0x22);  // the card comes back at 2.2, not 2.1
    uitest::ModalScript script;
    script.When("offered", [&] { return InState(CFirmwareUpgradeDlg::STATE_OFFERED); },
                [&] { Click(CFirmwareUpgradeDlg::IDC_FW_UPGRADE); })
        .When("confirmation", [] { return ConfirmationBox() != NULL; }, [] { PostMessageW(ConfirmationBox(), WM_COMMAND, IDOK, 0); })
        .When("failed", [&] { return InState(CFirmwareUpgradeDlg::STATE_WRITING) && m_pDlg->m_bWriteDone; }, [&] {
              // m_bWriteDone set while the state is still WRITING is how a failed write looks; a
              // successful one moves on to WRITTEN.
              EXPECT_EQ(CString(L"固件升级失败：更新后的固件版本不是预期的版本"), TextOf(m_pDlg->m_stcInfo));
              EXPECT_NE(-1, TextOf(m_pDlg->m_stcStatus).Find(kRetryAdvice)) << "the card ran 2.0 before the failed step";
              // Once the card has been written to, a failure offers no retry button. Compare the
              // test below in which the card could not be opened and the button is shown.
              EXPECT_FALSE(Visible(m_pDlg->m_btnRetry));
              EXPECT_FALSE(Visible(m_pDlg->m_progress));
              EXPECT_TRUE(Visible(m_pDlg->m_btnExit));
              uitest::SaveScreenshot(m_pDlg->m_hWnd, Png(L"-fw-failed").c_str());
              Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
          });
    EXPECT_EQ(1, Run(script));
    // The failure concerns the expected version and not the transfer: the card did take the image
    // and runs 2.2.
    EXPECT_EQ(0x22, m_card.Firmware()) << "answering and updatable at what it runs";
}

TEST_F(FirmwareDialogTest, WithoutACardRetryAfterPluggingGoesOnAndCancelInTheConfirmationKeepsTheOffer)
{
    // Removed before Run, so the dialog's first card check is the one that fails.
    m_card.SetCards(0);
    uitest::ModalScript script;
    script.When("no card", [&] { return m_pDlg && Visible(m_pDlg->m_btnRetry); }, [&] {
              EXPECT_EQ(CString(kNoDevice), TextOf(m_pDlg->m_stcInfo));
              // The failed check leaves the dialog in its first stage, and the retry resumes from
              // there.
              EXPECT_EQ(CFirmwareUpgradeDlg::STATE_PREPARING, m_pDlg->m_nState);
              // Has to precede the click, or the repeated check would find no card again.
              m_card.SetCards(1);
              Click(CFirmwareUpgradeDlg::IDC_FW_RETRY);
          })
        .When("offered", [&] { return InState(CFirmwareUpgradeDlg::STATE_OFFERED); }, [&] { Click(CFirmwareUpgradeDlg::IDC_FW_UPGRADE); })
        .When("confirmation", [] { return ConfirmationBox() != NULL; }, [] { PostMessageW(ConfirmationBox(), WM_COMMAND, IDCANCEL, 0); })
        .When("box gone", [] { return ConfirmationBox() == NULL; }, [&] {
              // The box can vanish before the dialog has dealt with its answer. Handling the
              // waiting messages first means that a write started by mistake would show in the
              // state checked next.
              uitest::PumpPending();
              EXPECT_EQ(CFirmwareUpgradeDlg::STATE_OFFERED, m_pDlg->m_nState);
              EXPECT_TRUE(Visible(m_pDlg->m_btnUpgrade));
              Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
          });
    EXPECT_EQ(1, Run(script));
    // Cancelling wrote nothing, so the card still runs 1.5.
    EXPECT_EQ(0x15, m_card.Firmware());
}

TEST_F(FirmwareDialogTest, AWriteThatCouldNotOpenTheCardIsRetriedWithoutAskingAgain)
{
    uitest::ModalScript script;
    script.When("offered", [&] { return InState(CFirmwareUpgradeDlg::STATE_OFFERED); }, [&] {
              // Doubled only after the offer, so the earlier card check passes and the write is
              // the first to meet two devices.
              m_card.SetCards(2);
              Click(CFirmwareUpgradeDlg::IDC_FW_UPGRADE);
          })
        .When("confirmation", [] { return ConfirmationBox() != NULL; }, [] { PostMessageW(ConfirmationBox(), WM_COMMAND, IDOK, 0); })
        .When("refused", [&] { return InState(CFirmwareUpgradeDlg::STATE_WRITING) && Visible(m_pDlg->m_btnRetry); }, [&] {
              EXPECT_EQ(CString(L"检测到多个设备，固件升级时只能连接一个设备"), TextOf(m_pDlg->m_stcInfo));
              // SetCards(1) would leave the simulator's second card in place, so the card is built
              // anew.
              m_card.Reset(0x15);  // the second card is gone again
              Click(CFirmwareUpgradeDlg::IDC_FW_RETRY);
          })
        .When("no second confirmation", [&] { return ConfirmationBox() == NULL && m_pDlg->m_bWriteDone == 0; }, [] {})
        .When("written", [&] { return InState(CFirmwareUpgradeDlg::STATE_WRITTEN); }, [&] { Click(CFirmwareUpgradeDlg::IDC_FW_EXIT); });
    // The script's last steps also prove the silent retry: m_bWriteDone falls back to 0 with no
    // confirmation box open, and then the write completes.
    EXPECT_EQ(1, Run(script));
    EXPECT_EQ(0x21, m_card.Firmware());
}

// A server that announces 2 GB for the index or for the package: the dialog shows the allocation
// failure with its retry, and no buffer of anything like that size was asked of the heap. The
// index's failure ends its stage: the address after it is not tried.
TEST_F(FirmwareDialogTest, AnIndexOrAPackageAnnouncingTwoGigabytesIsRefusedBeforeAnythingIsAllocated)
{
    const CString strEndless = s_server->Url(L"/endless/firmware.zip");
    const CString strIndexUrl = s_server->FileUrl(L"index.xml");
    const std::string strIndexPath = "/files/index.xml";
    // The two texts differ in word order, one for each stage, and are compared whole, so they
    // cannot be merged into one constant.
    const struct {
        const char* name;
        bool bIndex;
        const wchar_t* text;
        int state;
    } cases[] = {{"index", true, L"分配内存失败", CFirmwareUpgradeDlg::STATE_FETCHING},
                 {"package", false, L"内存分配失败", CFirmwareUpgradeDlg::STATE_DOWNLOADING}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bIndex) {
            // The huge address comes first and a working index second; a dialog that wrongly went
            // on to the second would raise the request count checked below.
            ASSERT_TRUE(WriteUpgradeDat(m_strUrlFile, {std::wstring(strEndless), std::wstring(strIndexUrl)}));
        } else {
            ASSERT_TRUE(WriteUpgradeDat(m_strUrlFile, {std::wstring(s_server->FileUrl(L"index.xml"))}));
            const std::string url = static_cast<const char*>(CW2A(strEndless, CP_UTF8));
            // Here the index is sound and its single package entry points to the huge address, so
            // the failure moves to the download stage.
            ASSERT_TRUE(s_server->PutText(L"index.xml", IndexXml("1.0", "2.1", {{"E1.0", url, std::string(32, '0')}})));
        }
        m_card.Reset(0x15);
        m_manager.InitTask(m_card.Device(), m_strUrlFile);
        // Taken before the run, because the server is shared and its counter includes earlier
        // requests. The check compares the difference and not a total.
        const int nIndexFetches = s_server->CountRequests(strIndexPath);
        CAllocationWatch watch({});
        // Without this, a watch that saw nothing would report a largest request of 0 and the size
        // check would pass without proving anything.
        ASSERT_TRUE(watch.IsWatching());
        // Drops what was noted before this point, so that the maximum belongs to the dialog's run.
        watch.Reset();
        uitest::ModalScript script;
        script.When("refused", [&] { return m_pDlg && Visible(m_pDlg->m_btnRetry); }, [&] {
            EXPECT_EQ(CString(c.text), TextOf(m_pDlg->m_stcInfo));
            EXPECT_EQ(c.state, m_pDlg->m_nState);
            uitest::SaveScreenshot(m_pDlg->m_hWnd, Png(c.bIndex ? L"-fw-index-too-long" : L"-fw-package-too-long").c_str());
            Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
        });
        EXPECT_EQ(1, Run(script));
        if (c.bIndex)
            EXPECT_EQ(nIndexFetches, s_server->CountRequests(strIndexPath)) << "the next address not tried";
        // The announced 2 GB would exceed the package limit many times over, while the dialog's
        // ordinary allocations stay below it.
        EXPECT_LT(watch.LargestRequest(), static_cast<size_t>(CFirmwareUpgradeManager::kMaxPackageBytes))
            << "the largest heap request while the dialog ran";
    }
}

// A fetch that fails shows the text its stage leaves, and only that, beside the retry: an index
// address whose size cannot be had leaves the text as it was (none, or what the address before it
// failed with); a package whose size cannot be had says "下载固件失败"; a package download that
// fails without a text of its own (the server announced more than its size had said) shows none.
TEST_F(FirmwareDialogTest, AFailedFetchShowsTheTextItsStageLeaves)
{
    // Each row picks the failing stage by what it fills in: indexPaths makes the index fetch fail,
    // and packagePath makes a good index lead to a bad package.
    const struct {
        const char* name;
        std::vector<const wchar_t*> indexPaths;  // none: the published index, naming packagePath
        const wchar_t* packagePath;
        const wchar_t* text;  // null: no information text
        int state;
        const wchar_t* png;
    } cases[] = {
        {"an index not there", {L"/missing"}, nullptr, nullptr, CFirmwareUpgradeDlg::STATE_FETCHING, L"-fw-index-missing"},
        {"an index cut short, then one not there", {L"/short", L"/missing"}, nullptr, L"网络错误－接收的数据长度不正确",
         CFirmwareUpgradeDlg::STATE_FETCHING, L"-fw-index-short-missing"},
        {"a package not there", {}, L"/missing", L"下载固件失败", CFirmwareUpgradeDlg::STATE_DOWNLOADING, L"-fw-package-missing"},
        {"a package longer than its size said", {}, L"/grows/fw-dialog.zip", nullptr, CFirmwareUpgradeDlg::STATE_DOWNLOADING,
         L"-fw-package-grown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> urls;
        for (const wchar_t* path : c.indexPaths)
            urls.push_back(std::wstring(s_server->Url(path)));
        // No index addresses in the row: publish a working index that names the row's package, and
        // use that as the single address.
        if (urls.empty()) {
            urls.push_back(std::wstring(s_server->FileUrl(L"index.xml")));
            const std::string url = static_cast<const char*>(CW2A(s_server->Url(c.packagePath), CP_UTF8));
            ASSERT_TRUE(s_server->PutText(L"index.xml", IndexXml("1.0", "2.1", {{"E1.0", url, std::string(32, '0')}})));
        }
        ASSERT_TRUE(WriteUpgradeDat(m_strUrlFile, urls));
        m_card.Reset(0x15);
        m_manager.InitTask(m_card.Device(), m_strUrlFile);
        uitest::ModalScript script;
        script.When("failed", [&] { return m_pDlg && Visible(m_pDlg->m_btnRetry); }, [&] {
            EXPECT_EQ(c.state, m_pDlg->m_nState);
            // A null text requires the label to be hidden; a visible but empty label fails. The
            // message then prints what it was showing.
            if (c.text) {
                EXPECT_TRUE(Visible(m_pDlg->m_stcInfo));
                EXPECT_STREQ(c.text, TextOf(m_pDlg->m_stcInfo).GetString());
                const COLORREF red = CFirmwareUpgradeDlg::kFailureColor;
                EXPECT_EQ(red, m_pDlg->m_stcInfo.m_crNormal);
            } else {
                EXPECT_FALSE(Visible(m_pDlg->m_stcInfo)) << CStringA(TextOf(m_pDlg->m_stcInfo)).GetString();
            }
            // A failed fetch must not leave an offer on screen beside the retry.
            EXPECT_FALSE(Visible(m_pDlg->m_btnUpgrade));
            uitest::SaveScreenshot(m_pDlg->m_hWnd, Png(c.png).c_str());
            Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
        });
        EXPECT_EQ(1, Run(script));
    }
}

// Messages from the workers as the dialog shows them, from the state the dialog is in.
TEST_F(FirmwareDialogTest, EachStageMessageSetsStateTextsButtonsAndProgress)
{
    // One bit for each control, so a single comparison catches both a missing control and one that
    // should be hidden. RETRY | EXIT | STATUS | PROGRESS | INFO is 1 + 4 + 16 + 8 + 32 = 61.
    enum EShown { NONE = 0, RETRY = 1, UPGRADE = 2, EXIT = 4, PROGRESS = 8, STATUS = 16, INFO = 32 };
    const struct {
        const char* name;
        // This column and the next three are put in place before the message is sent: the dialog's
        // state and the manager's fields that its handler can read.
        int stateBefore;
        const wchar_t* firmware;
        int connecting;
        const wchar_t* error;
        UINT message;
        // For WM_FW_STAGE_DONE the rows use 4 for the card check, 1 for the index, 2 for the
        // package and 3 for the write, with lParam 1 for success and 0 for failure. For WM_FW_STEP
        // this is the step code.
        WPARAM wParam;
        // In the step rows with 1 here, the value is an index into m_steps: "writing step 2"
        // passes 1 and expects V2.1, the version stored in m_steps[1] below.
        LPARAM lParam;
        int state;
        const wchar_t* info;    // a part of the information text, or null to skip
        // Compared only when the row has an information text; rows without one carry 0.
        COLORREF infoColor;
        const wchar_t* status;  // a part of the status text, or null to skip
        int shown;
        int progress;           // -1: skip
    } rows[] = {
        {"card check failed", 1, L"1.5", 1, L"未检测到设备", WM_FW_STAGE_DONE, 4, 0, 1, kNoDevice, CFirmwareUpgradeDlg::kFailureColor, nullptr,
         RETRY | EXIT | STATUS | PROGRESS | INFO, -1},
        {"index failed", 3, L"1.5", 1, L"访问服务器失败", WM_FW_STAGE_DONE, 1, 0, 3, L"访问服务器失败", CFirmwareUpgradeDlg::kFailureColor, nullptr,
         RETRY | EXIT | STATUS | PROGRESS | INFO, 60},
        {"package failed", 7, L"1.5", 1, L"下载固件失败", WM_FW_STAGE_DONE, 2, 0, 7, L"下载固件失败", CFirmwareUpgradeDlg::kFailureColor, nullptr,
         RETRY | EXIT | STATUS | PROGRESS | INFO, -1},
        {"offer at 4.4 warns", 12, L"4.4", 1, L"", WM_FW_STAGE_DONE, 2, 1, 8, kRiskWarning, CFirmwareUpgradeDlg::kInfoColor, nullptr,
         UPGRADE | EXIT | INFO, 100},
        {"offer at 4.5 does not", 12, L"4.5", 1, L"", WM_FW_STAGE_DONE, 2, 1, 8, L"点击“立即升级”按钮开始升级。\n", CFirmwareUpgradeDlg::kInfoColor, nullptr,
         UPGRADE | EXIT | INFO, 100},
        {"write could not open the card", 17, L"1.5", 1, L"未检测到设备", WM_FW_STAGE_DONE, 3, 0, 17, L"未检测到设备", CFirmwareUpgradeDlg::kFailureColor,
         nullptr, RETRY | EXIT | STATUS | PROGRESS | INFO, -1},
        {"write failed at 4.5", 17, L"4.5", 0, L"固件升级失败：写入固件失败", WM_FW_STAGE_DONE, 3, 0, 17, L"写入固件失败",
         CFirmwareUpgradeDlg::kFailureColor, kRetryAdvice, EXIT | STATUS | INFO, -1},
        {"write failed at 4.6", 17, L"4.6", 0, L"固件升级失败：写入固件失败", WM_FW_STAGE_DONE, 3, 0, 17, L"写入固件失败",
         CFirmwareUpgradeDlg::kFailureColor, kBackupAdvice, EXIT | STATUS | INFO, -1},
        {"written", 17, L"2.1", 0, L"", WM_FW_STAGE_DONE, 3, 1, 18, L"升级完成，当前固件版本为2.1", CFirmwareUpgradeDlg::kInfoColor, nullptr,
         EXIT | INFO, -1},
        {"unpacking", 7, L"1.5", 1, L"", WM_FW_STEP, 11, 0, 11, nullptr, 0, L"正在解压文件...", EXIT | STATUS | PROGRESS, 80},
        {"unpacked", 11, L"1.5", 1, L"", WM_FW_STEP, 12, 0, 12, nullptr, 0, L"正在解压文件...", EXIT | STATUS | PROGRESS, 80},
        {"package downloaded", 7, L"1.5", 1, L"", WM_FW_STEP, 8, 0, 7, nullptr, 0, nullptr, EXIT | STATUS | PROGRESS, 70},
        {"connecting", 17, L"1.5", 1, L"", WM_FW_STEP, 21, 0, 17, nullptr, 0, L"正在连接设备...", STATUS | PROGRESS | INFO, 0},
        {"writing step 2", 17, L"1.5", 0, L"", WM_FW_STEP, 22, 1, 17, nullptr, 0, L"正在写入固件V2.1...", STATUS | PROGRESS | INFO, 0},
        {"restarting", 17, L"1.5", 0, L"", WM_FW_STEP, 23, 1, 17, nullptr, 0, L"正在重启设备...", STATUS | PROGRESS | INFO, 15},
        {"reconnecting", 17, L"1.5", 0, L"", WM_FW_STEP, 24, 1, 17, nullptr, 0, L"正在重新连接设备...", STATUS | PROGRESS | INFO, 80},
        {"an unknown code", 17, L"1.5", 0, L"", WM_FW_STEP, 99, 0, 17, nullptr, 0, L"正在重新连接设备...", STATUS | PROGRESS | INFO, 80},
    };
    m_card.SetCards(0);  // the card's check fails and no later stage starts
    uitest::ModalScript script;
    // The visible retry button shows that the dialog's own card check is over, so from here on its
    // changes come from the messages sent below.
    script.When("settled", [&] { return m_pDlg && Visible(m_pDlg->m_btnRetry); }, [&] {
        // The rows share one dialog, and their order matters: "an unknown code" expects the status
        // text and the 80 that "reconnecting" left behind, which shows that such a code changes
        // neither.
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name);
            CFirmwareUpgradeDlg& d = *m_pDlg;
            d.m_nState = r.stateBefore;
            // State 17 is the write, so it starts as unfinished; in the other states no write is
            // under way.
            d.m_bWriteDone = r.stateBefore == 17 ? 0 : 1;
            wcscpy(m_manager.m_szFirmwareVer, r.firmware);
            wcscpy(m_manager.m_szError, r.error);
            wcscpy(m_manager.m_steps[1].szVersion, L"2.1");
            m_manager.m_bConnecting = r.connecting;
            // What the stage before showed.
            const bool writing = r.stateBefore == 17;
            // Visibility is set afresh for each row, so that a control left over from the row
            // before cannot satisfy or break the comparison. A write starts without the exit
            // button and with its information text shown.
            d.m_btnExit.ShowWindow(writing ? SW_HIDE : SW_SHOW);
            d.m_btnRetry.ShowWindow(SW_HIDE);
            d.m_btnUpgrade.ShowWindow(SW_HIDE);
            d.m_stcStatus.ShowWindow(SW_SHOW);
            d.m_progress.ShowWindow(SW_SHOW);
            d.m_stcInfo.ShowWindow(writing ? SW_SHOW : SW_HIDE);
            // Sent and not posted: the handler has finished when this returns, and the checks can
            // follow directly.
            d.SendMessage(r.message, r.wParam, r.lParam);
            EXPECT_EQ(r.state, d.m_nState);
            if (r.info) {
                EXPECT_NE(-1, TextOf(d.m_stcInfo).Find(r.info)) << CStringA(TextOf(d.m_stcInfo)).GetString();
                EXPECT_EQ(r.infoColor, d.m_stcInfo.m_crNormal);
            }
            if (r.status) {
                EXPECT_NE(-1, TextOf(d.m_stcStatus).Find(r.status));
            }
            // Rebuilds the mask from what is really visible, in the same bits as the expected
            // column.
            const int shown = (Visible(d.m_btnRetry) ? RETRY : 0) | (Visible(d.m_btnUpgrade) ? UPGRADE : 0) |
                              (Visible(d.m_btnExit) ? EXIT : 0) | (Visible(d.m_progress) ? PROGRESS : 0) |
                              (Visible(d.m_stcStatus) ? STATUS : 0) | (Visible(d.m_stcInfo) ? INFO : 0);
            EXPECT_EQ(r.shown, shown);
            if (r.progress >= 0) {
                EXPECT_EQ(r.progress, d.m_progress.GetPos());
            }
            // The restart row leaves the bar at 15; setting it to 0 makes the next row start from
            // an empty bar.
            if (r.message == WM_FW_STEP && r.wParam == 23)
                d.m_progress.SetPos(0);
        }
        // The last row leaves the dialog in an unfinished write, which refuses to close. Without
        // these two lines the exit click would be ignored and DoModal would not return.
        m_pDlg->m_nState = CFirmwareUpgradeDlg::STATE_PREPARING;
        m_pDlg->m_bWriteDone = 1;
        Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
    });
    EXPECT_EQ(1, Run(script));
}

TEST_F(FirmwareDialogTest, ClosingCancelsAFetchOrDownloadAndWaitsForTheWrite)
{
    // State 17 appears twice to show that m_bWriteDone decides: at 0 the dialog stays open and
    // nothing is cancelled, at 1 it closes and sets the cancel. An offer closes without a cancel,
    // as no fetch is running.
    const struct {
        const char* name;
        int state;
        int writeDone;
        bool closes;
        bool cancels;
    } rows[] = {
        {"fetching", 3, 1, true, true},      {"downloading", 7, 1, true, true}, {"offered", 8, 1, true, false},
        {"writing", 17, 0, false, false},    {"write ended", 17, 1, true, true},
    };
    // With no card the dialog stops at its first check, so each row starts from a settled dialog,
    // and the state is then set by hand.
    m_card.SetCards(0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The manager outlives the dialogs of the single rows, so a cancel set by one row would be
        // counted for the next.
        m_manager.m_bCancel = 0;
        bool bStillOpen = false;
        uitest::ModalScript script;
        script.When("settled", [&] { return m_pDlg && Visible(m_pDlg->m_btnRetry); }, [&] {
            m_pDlg->m_nState = r.state;
            m_pDlg->m_bWriteDone = r.writeDone;
            AskToClose();
            // A fetch or download gets a moment to see the cancel before the dialog goes.
            auto open = [&] { return m_pDlg->GetSafeHwnd() && m_pDlg->IsWindowVisible(); };
            // A closing dialog is given up to five seconds and the wait ends as soon as it is
            // gone. The row that must stay open uses its full second, since staying open can be
            // shown only by waiting.
            uitest::WaitFor([&] { return !open(); }, r.closes ? 5000 : 1000);
            bStillOpen = open();
            // The refusal has been recorded by now. The write is then declared over and the state
            // set back, so that the exit click is accepted and Run can return.
            if (bStillOpen) {
                m_pDlg->m_bWriteDone = 1;
                m_pDlg->m_nState = 1;
                Click(CFirmwareUpgradeDlg::IDC_FW_EXIT);
            }
        });
        EXPECT_EQ(1, Run(script));
        EXPECT_EQ(!r.closes, bStillOpen);
        // The flag is read after the dialog has gone. In the refused row it must still be 0,
        // although that dialog was closed through its exit button in the end.
        EXPECT_EQ(r.cancels ? 1 : 0, m_manager.m_bCancel.load());
    }
}

}  // namespace
