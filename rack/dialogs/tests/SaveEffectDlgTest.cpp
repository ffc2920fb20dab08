// Saving the KX effects into a card: the dialog over the device library and the card simulator,
// with real transfers that the simulated card receives, slowed down so the percentage is seen.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <new>

#include "DialogRig.h"
#include "DownloadFixture.h"
#include "UISaveEffectDlg.h"

namespace {

// A dialog in pages of its own. Once it is gone the pages are poisoned and made unreadable (never
// released): a late read of the freed dialog faults, is counted, and finds only the poison.
class CGuardedSaveDlg
{
public:
    explicit CGuardedSaveDlg(CDeviceManager* pDevices)
    {
        s_pBase = static_cast<BYTE*>(VirtualAlloc(NULL, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        s_nFreedReads.store(0);
        m_hHandler = AddVectoredExceptionHandler(1, &CGuardedSaveDlg::OnFault);
        m_pDlg = new (s_pBase) CUISaveEffectDlg(pDevices);
    }
    ~CGuardedSaveDlg()
    {
        Free();
        RemoveVectoredExceptionHandler(m_hHandler);
    }
    CUISaveEffectDlg& Dialog() { return *m_pDlg; }
    void Free()
    {
        if (!m_pDlg)
            return;
        m_pDlg->~CUISaveEffectDlg();
        m_pDlg = NULL;
        memset(s_pBase, 0xDD, kSize);
        DWORD dwOld = 0;
        VirtualProtect(s_pBase, kSize, PAGE_NOACCESS, &dwOld);
    }
    static int FreedReads() { return s_nFreedReads.load(); }

private:
    static const SIZE_T kSize = (sizeof(CUISaveEffectDlg) + 0xFFFF) & ~SIZE_T(0xFFFF);

    // A fault inside the freed dialog is counted; the poison is made readable so the reader
    // goes on with it (a posted message to a poisoned window goes nowhere).
    static LONG CALLBACK OnFault(EXCEPTION_POINTERS* pInfo)
    {
        const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
        if (pRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || pRecord->NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const BYTE* pAt = reinterpret_cast<const BYTE*>(pRecord->ExceptionInformation[1]);
        if (pAt < s_pBase || pAt >= s_pBase + kSize)
            return EXCEPTION_CONTINUE_SEARCH;
        s_nFreedReads.fetch_add(1);
        DWORD dwOld = 0;
        VirtualProtect(s_pBase, kSize, PAGE_READONLY, &dwOld);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static BYTE* s_pBase;
    static std::atomic<int> s_nFreedReads;
    CUISaveEffectDlg* m_pDlg = NULL;
    PVOID m_hHandler = NULL;
};

BYTE* CGuardedSaveDlg::s_pBase = NULL;
std::atomic<int> CGuardedSaveDlg::s_nFreedReads(0);

class SaveEffectDlgTest : public DownloadTest
{
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        m_rig = std::make_unique<CDialogRig>();
    }
    void TearDown() override
    {
        WaitIdle();
        m_rig.reset();
        DownloadTest::TearDown();
    }

    // A card holding the fixture's program after the connect, with one effect to store; its index.
    int ConnectCard()
    {
        FillProgram(*m_pContext, 120, 240, 2);
        m_pContext->m_OrderList.Add(MakePlugin(0x4B580001, 1)->node);
        const int card = Connect(14, 3, m_pContext, &m_PlugIns);
        EXPECT_GE(card, 0);
        EXPECT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
        m_pManager->DetectDevice();   // the cards the program found, as it keeps them
        ClearNotices();
        return card;
    }
    // The save passes the card received (operation code 4 in the pass header).
    int Saves(int card)
    {
        int n = 0;
        for (const std::vector<uint8_t>& h : Memory(card).Headers)
            n += BE16(h, 4) == 4;
        return n;
    }

    static std::wstring Title() { return Text(450); }
    static HWND Dlg() { return CDialogRig::Window(Title()); }
    static std::wstring ButtonText() { return CDialogRig::LabelText(CDialogRig::Control(Dlg(), CUISaveEffectDlg::IDC_ACTION)); }
    static bool ButtonEnabled() { return CDialogRig::Control(Dlg(), CUISaveEffectDlg::IDC_ACTION)->IsEnable(); }
    static HWND DeviceList() { return uitest::FindDescendant(Dlg(), CUISaveEffectDlg::IDC_DEVICE_LIST); }
    static void Press() { CDialogRig::Click(Dlg(), CUISaveEffectDlg::IDC_ACTION); }
    static void AnswerMessage(uitest::ModalScript& s, int caption, int text)
    {
        s.When("the message", [=] { return CDialogRig::MessageShown(Text(caption), Text(text)); }, [] {});
        s.Answer(Text(caption), IDOK);
    }

    // Runs the dialog over the view; steps run once it is up. The code that ended it.
    int Run(CUISaveEffectDlg& dlg, const std::function<void(uitest::ModalScript&)>& steps)
    {
        uitest::ModalScript script;
        // Up once its window shows and its lists are filled (on a busy machine it shows first).
        script.When("up", [] { return Dlg() != NULL && IsWindowVisible(Dlg()) && DeviceList() != NULL; }, [] {});
        steps(script);
        script.Start(30000);
        const int code = dlg.ShowModal(CWnd::FromHandle(m_rig->Main().Hwnd()));
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return code;
    }

    // Whether the dialog's queue holds the save's failure report (percentage -1); the dialog's
    // posted commands are put back in their order.
    static bool FailureQueued()
    {
        std::vector<MSG> commands;
        MSG msg;
        while (PeekMessageW(&msg, Dlg(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(msg);
        bool bFailure = false;
        for (const MSG& m : commands) {
            bFailure |= LOWORD(m.wParam) == CUISaveEffectDlg::ID_PROGRESS_POST && int(m.lParam) == -1;
            PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
        }
        return bFailure;
    }

    std::unique_ptr<CDialogRig> m_rig;
};

} // namespace

// The first press stores the effects; the percentage follows the transfer, which can be neither
// closed nor restarted with Enter; the done button then ends the dialog.
TEST_F(SaveEffectDlgTest, TheEffectsReachTheCardWithAVisiblePercentage)
{
    const int card = ConnectCard();
    // A slow card: the transfer takes a while, and the dialog's thread is idle between two of
    // its answers, so the script's timer gets its turn while the percentage is under way (with
    // quick answers the posted progress keeps the queue busy until the end on a loaded machine).
    m_pSim->AddFault(card, SimFault::Delay, -1, -1, 30);
    CUISaveEffectDlg dlg(m_pManager);
    std::vector<std::wstring> percents;
    std::wstring entry;
    const int code = Run(dlg, [&](uitest::ModalScript& s) {
        s.When("a card offered", [] { return CDialogRig::ComboSel(DeviceList()) >= 0 && ButtonEnabled(); }, [&] {
            entry = CDialogRig::ComboText(DeviceList(), CDialogRig::ComboSel(DeviceList()));
            EXPECT_EQ(std::wstring(Text(445)), ButtonText());
            Press();
        });
        s.When("under way", [&] {
            const std::wstring p = LPCWSTR(dlg.GetPercentText());
            return p != L"0%" && p != L"100%";
        }, [&] {
            percents.push_back(LPCWSTR(dlg.GetPercentText()));
            uitest::SaveScreenshot(Dlg(), L"Veltaphon-savecard");
            EXPECT_FALSE(dlg.IsCloseable());
            EXPECT_FALSE(IsWindowEnabled(DeviceList()));
            uitest::PostKey(Dlg(), VK_RETURN);
            CDialogRig::Click(Dlg(), UIID_CLOSE);
        });
        AnswerMessage(s, 1, 427);
        s.When("done", [&] { return ButtonText() == Text(426) && ButtonEnabled(); }, [&] {
            percents.push_back(LPCWSTR(dlg.GetPercentText()));
            EXPECT_TRUE(IsWindowEnabled(DeviceList()));
            Press();
        });
    });
    EXPECT_EQ(IDOK, code);
    const DevDesc& d = m_pManager->m_DetectedDevices[0];
    EXPECT_EQ(std::wstring(d.szName) + L"[" + d.szInstance + L"]", entry);
    ASSERT_EQ(2u, percents.size());
    const int mid = _wtoi(percents[0].c_str());
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 100);
    EXPECT_EQ(L"100%", percents[1]);
    EXPECT_EQ(1, Saves(card)) << "Enter during the transfer started no second one";
    EXPECT_TRUE(m_pManager->IsConnectDevice());
}

// A failed transfer says so (caption text 3) and offers to try again; the next press does.
TEST_F(SaveEffectDlgTest, AFailedTransferOffersToTryAgain)
{
    const int card = ConnectCard();
    m_pSim->AddFault(card, SimFault::Drop, -1, 2);   // every try of the full pass header
    CUISaveEffectDlg dlg(m_pManager);
    Run(dlg, [&](uitest::ModalScript& s) {
        s.Then("press", [] { Press(); });
        AnswerMessage(s, 3, 295);
        s.When("retry offered", [&] { return ButtonText() == Text(9) && dlg.IsCloseable(); }, [&] {
            m_pSim->ClearFaults(card);
            EXPECT_EQ(L"0%", std::wstring(LPCWSTR(dlg.GetPercentText())));
            EXPECT_TRUE(ButtonEnabled());
            Press();
        });
        s.When("done", [&] { return ButtonText() == Text(426); },
               [] { CDialogRig::Click(Dlg(), UIID_CLOSE); });
    });
    EXPECT_EQ(1, Saves(card));
}

// Storing into another card than the connected one connects it first; a disconnect wanted
// meanwhile happens once the transfer ended, and the view hears of it (1034, code 8).
TEST_F(SaveEffectDlgTest, AnotherCardIsConnectedFirstAndAWantedDisconnectFollows)
{
    const int first = ConnectCard();
    const int other = AddCard();
    ASSERT_GE(other, 0);
    m_pSim->AddFault(other, SimFault::Delay, -1, -1, 5);
    ASSERT_EQ(2, m_pManager->DetectDevice());
    CUISaveEffectDlg dlg(m_pManager);
    Run(dlg, [&](uitest::ModalScript& s) {
        s.Then("choose the other card", [&] {
            const int row = m_pManager->m_DetectedDevices[0].IsSamePath(m_pSim->GetPath(other)) ? 0 : 1;
            EXPECT_EQ(1 - row, CDialogRig::ComboSel(DeviceList())) << "the connected card comes chosen";
            CDialogRig::Choose(DeviceList(), row);
            EXPECT_EQ(std::wstring(Text(430)), ButtonText());
            Press();
        });
        s.When("under way", [&] { return !dlg.IsCloseable(); }, [&] { m_pManager->WantDisconnect(); });
        s.When("done", [&] { return ButtonText() == Text(426); },
               [] { CDialogRig::Click(Dlg(), UIID_CLOSE); });
    });
    EXPECT_EQ(1, Saves(other));
    EXPECT_EQ(0, Saves(first));
    EXPECT_FALSE(m_pManager->IsConnectDevice());
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<WPARAM> codes = Codes();
        return std::find(codes.begin(), codes.end(), WPARAM(DS_DISCONNECTED_AFTER_SEND)) != codes.end();
    }));
}

// The dialog closed under a save the card's loss made fail: the program's end takes the card away
// (as a resume or a session end does) and its quit ends the dialog's loop at once, the dialog
// freed right after. The save's last report reached the dialog before the card was let go, so
// nothing reads the freed dialog afterwards.
TEST_F(SaveEffectDlgTest, ASaveFailingAsTheProgramQuitsTouchesNoFreedDialog)
{
    const int card = ConnectCard();
    m_pSim->AddFault(card, SimFault::Delay, -1, -1, 30);   // slow: the save is under way a while
    auto guarded = std::make_unique<CGuardedSaveDlg>(m_pManager);
    bool bQuit = false;
    Run(guarded->Dialog(), [&](uitest::ModalScript& s) {
        s.When("a card offered", [] { return CDialogRig::ComboSel(DeviceList()) >= 0 && ButtonEnabled(); },
               [] { Press(); });
        s.When("under way", [&] {
            const std::wstring p = LPCWSTR(guarded->Dialog().GetPercentText());
            return p != L"0%" && p != L"100%";
        }, [&] {
            EXPECT_TRUE(uitest::SaveScreenshot(Dlg(), L"Veltaphon-savecard-quit"));
            EXPECT_FALSE(guarded->Dialog().IsCloseable());
            m_pManager->DisconnectDevice();
            EXPECT_TRUE(FailureQueued()) << "the save told the dialog it failed before the card was let go";
            PostQuitMessage(0);
            bQuit = true;
        });
    });
    guarded->Free();
    MSG msg;
    EXPECT_TRUE(bQuit && PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit ended the dialog";
    EXPECT_TRUE(WaitIdle()) << "the failed save ended";
    EXPECT_FALSE(m_pManager->IsConnectDevice());
    EXPECT_EQ(0, CGuardedSaveDlg::FreedReads()) << "the save read the dialog after it was freed";
}

// With no card the list is empty and the button cannot be pressed.
TEST_F(SaveEffectDlgTest, NoCardLeavesNothingToPress)
{
    CUISaveEffectDlg dlg(m_pManager);
    Run(dlg, [&](uitest::ModalScript& s) {
        s.Then("look", [&] {
            EXPECT_EQ(0, int(SendMessageW(DeviceList(), CB_GETCOUNT, 0, 0)));
            EXPECT_FALSE(ButtonEnabled());
            CDialogRig::Click(Dlg(), UIID_CLOSE);
        });
    });
}
