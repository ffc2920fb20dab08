// Saving the KX effects into a card: the dialog over the device library and the card simulator,
// with real transfers that the simulated card receives, slowed down so the percentage is seen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DialogRig.h"
#include "DownloadFixture.h"
#include "UISaveEffectDlg.h"

namespace {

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

// The button's text decides what a press does: it stores only while it reads the save or the
// retry text (text 430 or 9); a button reading anything else (as a language file whose first
// text differs from the save text would make it) ends the dialog and stores nothing.
TEST_F(SaveEffectDlgTest, AButtonReadingNeitherSaveNorRetryEndsTheDialog)
{
    const int card = ConnectCard();
    CUISaveEffectDlg dlg(m_pManager);
    uitest::ModalScript script;
    script.When("a card offered", [] { return Dlg() != NULL && CDialogRig::ComboSel(DeviceList()) >= 0 && ButtonEnabled(); }, [] {
        CUIControl* pButton = CDialogRig::Control(Dlg(), CUISaveEffectDlg::IDC_ACTION);
        pButton->SetText(Text(426));
        pButton->Invalidate();
        ::UpdateWindow(Dlg());
        uitest::SaveScreenshot(Dlg(), L"Veltaphon-savecard-other-text");
        Press();
    });
    // Reached only when the press stored after all: the dialog is closed once the transfer ended.
    script.When("stored", [&] { return Dlg() != NULL && Saves(card) > 0 && dlg.IsCloseable(); },
                [] { CDialogRig::Click(Dlg(), UIID_CLOSE); });
    script.Start(30000);
    const int code = dlg.ShowModal(CWnd::FromHandle(m_rig->Main().Hwnd()));
    script.Stop();
    EXPECT_EQ(IDOK, code);
    EXPECT_EQ(0, Saves(card));
}
