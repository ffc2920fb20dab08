// What a user sees of the control panel on the card: every skinned button of each page carries a
// word or a picture; the mixer page's boxes open over the panel, not at the screen's corner; and
// the delete box's drop-down opens with a mouse click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "DeleteMixerCfgDlg.h"
#include "InputTextDlg.h"
#include "MixerCfgStore.h"
#include "PanelFixture.h"
#include "StandInRack.h"
#include "uitest/UiTest.h"

namespace {

using uitest::CentreOf;

// Within a pixel or two (odd sizes halve unevenly).
bool SameCentre(HWND hBox, HWND hOwner)
{
    const POINT a = CentreOf(hBox), b = CentreOf(hOwner);
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

}  // namespace

class PanelLookTest : public PanelFixture
{
protected:
    // The panel started for a new user on one card.
    void StartOnCard(CDriverPanelDlg*& pDlg)
    {
        FreshUserConfig();
        theApp.FindConfigPaths();
        ASSERT_GE(m_Sim.AddCard(), 0);
        pDlg = StartPanel();
        ASSERT_NE(nullptr, pDlg);
    }

    // ... and its mixer page opened with the mouse.
    void StartOnMixerPage(CDriverPanelDlg*& pDlg)
    {
        ASSERT_NO_FATAL_FAILURE(StartOnCard(pDlg));
        ClickControl(pDlg->GetDlgItem(IDC_BTN_MIXCTRL)->GetSafeHwnd());
        ASSERT_TRUE(WaitForPage(CDriverPanelDlg::PAGE_MIXER));
    }
};

TEST_F(PanelLookTest, EveryPagesSkinnedButtonsCarryAWordOrAPicture)
{
    CDriverPanelDlg* pDlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(pDlg));
    struct SPage
    {
        int nButton, nPage;
        const wchar_t* pszShot;
    };
    const SPage pages[] = {{IDC_BTN_BUFFERSET, CDriverPanelDlg::PAGE_BUFFER, L"Strovane-look-buffer"},
                           {IDC_BTN_MIXCTRL, CDriverPanelDlg::PAGE_MIXER, L"Strovane-look-mixer"},
                           {IDC_BTN_DEVINFO, CDriverPanelDlg::PAGE_DEVINFO, L"Strovane-look-devinfo"}};
    for (const SPage& page : pages) {
        SCOPED_TRACE(page.nPage);
        ClickControl(pDlg->GetDlgItem(page.nButton)->GetSafeHwnd());
        ASSERT_TRUE(WaitForPage(page.nPage));
        pDlg->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(uitest::SaveScreenshot(pDlg->GetSafeHwnd(), page.pszShot));
        EXPECT_EQ(std::vector<std::wstring>{}, uitest::BlankButtons(pDlg->GetSafeHwnd(), page.pszShot));
    }
}

// The save and delete buttons clicked with the mouse: each box stands centred over the panel; the
// delete box's list drops down under a click and offers the stored configuration.
TEST_F(PanelLookTest, TheMixerPagesBoxesOpenOverThePanelAndTheDeleteListDropsWithTheMouse)
{
    CDriverPanelDlg* pDlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnMixerPage(pDlg));
    SMixerCfg cfg = {};
    strcpy(cfg.szName, "first");
    ASSERT_TRUE(theApp.m_pMixerCfgStore->Add(cfg));
    CMixerCtlDlg& page = pDlg->m_dlgMixerCtl;
    const HWND hMain = pDlg->GetSafeHwnd();

    bool bNameCentred = false;
    LONG nEditStyle = 0, nEditExStyle = 0;
    {
        auto edit = [] { return ThreadWindowWith(CInputTextDlg::IDC_NAME_EDIT); };
        uitest::ModalScript script;
        script.When("the name box", [&] { return edit() != NULL && ::IsWindowVisible(::GetParent(edit())); }, [&] {
            bNameCentred = SameCentre(::GetParent(edit()), hMain);
            nEditStyle = ::GetWindowLongW(edit(), GWL_STYLE);
            nEditExStyle = ::GetWindowLongW(edit(), GWL_EXSTYLE);
            EXPECT_TRUE(uitest::SaveScreenshot(::GetParent(edit()), L"Strovane-name-box"));
            uitest::PostButtonClick(::GetParent(edit()), CMixerCfgDlgBase::IDC_BOX_CLOSE);
        });
        script.Start(20000);
        ASSERT_TRUE(uitest::SendClick(CentreOf(page.GetDlgItem(IDC_SAVE_CONFIG)->GetSafeHwnd())));
        EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished(); }, 20000)) << script.Failure();
        script.Stop();
    }
    EXPECT_TRUE(bNameCentred) << "the name box over the panel";
    // The name edit is a plain child on the box's picture: no sunken frame, no scrolling past its
    // width.
    const LONG kEditStyles = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    EXPECT_EQ(kEditStyles, nEditStyle & (kEditStyles | ES_AUTOHSCROLL | WS_BORDER));
    EXPECT_EQ(0, nEditExStyle & WS_EX_CLIENTEDGE);

    bool bDeleteCentred = false;
    int nItems = 0;
    {
        auto list = [] { return ThreadWindowWith(CDeleteMixerCfgDlg::IDC_CFG_LIST); };
        uitest::ModalScript script;
        script.When("the delete box", [&] { return list() != NULL && ::IsWindowVisible(::GetParent(list())); }, [&] {
                  bDeleteCentred = SameCentre(::GetParent(list()), hMain);
                  EXPECT_TRUE(uitest::SendClick(CentreOf(list())));
              })
            .When("its list dropped", [&] { return ::SendMessageW(list(), CB_GETDROPPEDSTATE, 0, 0) != 0; }, [&] {
                nItems = (int)::SendMessageW(list(), CB_GETCOUNT, 0, 0);
                EXPECT_TRUE(uitest::SaveScreenshot(::GetDesktopWindow(), L"Strovane-delete-list"));
                ::SendMessageW(list(), CB_SHOWDROPDOWN, FALSE, 0);
                uitest::PostButtonClick(::GetParent(list()), CMixerCfgDlgBase::IDC_BOX_CLOSE);
            });
        script.Start(20000);
        ASSERT_TRUE(uitest::SendClick(CentreOf(page.GetDlgItem(IDC_DELETE_CONFIG)->GetSafeHwnd())));
        EXPECT_TRUE(uitest::WaitFor([&] { return script.Finished(); }, 20000)) << script.Failure();
        script.Stop();
    }
    EXPECT_TRUE(bDeleteCentred) << "the delete box over the panel";
    EXPECT_EQ(1, nItems);
}

// While a rack runs, a cell clicked with the mouse stays as it was and the page says why, in a
// balloon the screen shows.
TEST_F(PanelLookTest, WithARackRunningACellClickedSaysWhyOnTheScreen)
{
    CDriverPanelDlg* pDlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnMixerPage(pDlg));
    CStandInRack rack(1);
    ASSERT_NE(nullptr, rack.Window());
    const HWND hCell = pDlg->m_dlgMixerCtl.GetDlgItem(IDC_MIXER_CELL_FIRST + 5)->GetSafeHwnd();
    const LRESULT before = ::SendMessageW(hCell, BM_GETCHECK, 0, 0);
    ASSERT_TRUE(uitest::SendClick(CentreOf(hCell)));
    const HWND hTip = pDlg->m_pBalloonTip->hTip;
    ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(hTip) != FALSE; })) << "the balloon shows";
    EXPECT_EQ(L"打开Veltaphon或QX47精简版时不能修改混音通道！", std::wstring(pDlg->m_pBalloonTip->szText));
    EXPECT_EQ(before, ::SendMessageW(hCell, BM_GETCHECK, 0, 0)) << "the cell as it was";
    RECT rcTip = {};
    ::GetWindowRect(hTip, &rcTip);
    EXPECT_GT(rcTip.right - rcTip.left, 40) << "a balloon a user can read";
    EXPECT_TRUE(uitest::SavePicture(uitest::CaptureAsShown(hTip), L"Strovane-mixer-refused"));
}

// The panel opens in the middle of the work area, clear of the taskbar and its tray; its about
// box shows the whole web address of its link on the link's line.
TEST_F(PanelLookTest, ThePanelOpensCentredOnTheWorkAreaAndItsAboutBoxShowsTheWholeLink)
{
    CDriverPanelDlg* pDlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnCard(pDlg));
    RECT work = {};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    RECT panel = {};
    ::GetWindowRect(pDlg->GetSafeHwnd(), &panel);
    EXPECT_LE(std::abs((panel.left + panel.right) - (work.left + work.right)), 2) << "centred across";
    EXPECT_LE(std::abs((panel.top + panel.bottom) - (work.top + work.bottom)), 2) << "centred down";
    EXPECT_TRUE(panel.left >= work.left && panel.top >= work.top && panel.right <= work.right && panel.bottom <= work.bottom);
    pDlg->ShowWindow(SW_SHOWNORMAL);
    ::UpdateWindow(pDlg->GetSafeHwnd());
    EXPECT_TRUE(uitest::SaveScreenshot(::GetDesktopWindow(), L"Strovane-centred"));

    const int kLinkID = 1115, kCloseID = 1113;
    std::wstring link;
    int nTextWidth = 0, nLineWidth = 0;
    uitest::ModalScript about;
    about.When("the about box", [] { return ThreadWindowWith(kLinkID) != NULL; }, [&] {
        const HWND hLink = ThreadWindowWith(kLinkID);
        const HWND hBox = ::GetParent(hLink);
        link = TextOf(hLink);
        HDC hDC = ::GetDC(hLink);
        const HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageW(hLink, WM_GETFONT, 0, 0)));
        SIZE extent = {};
        ::GetTextExtentPoint32W(hDC, link.c_str(), int(link.size()), &extent);
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(hLink, hDC);
        RECT rc = {};
        ::GetClientRect(hLink, &rc);
        nTextWidth = extent.cx;
        nLineWidth = rc.right;
        ::UpdateWindow(hBox);
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, L"Strovane-about"));
        ::PostMessageW(hBox, WM_COMMAND, kCloseID, 0);
    });
    about.Start(20000);
    ChooseFromMainMenu(1112, {});
    EXPECT_TRUE(uitest::WaitFor([&] { return about.Finished(); }, 20000)) << about.Failure();
    about.Stop();
    EXPECT_EQ(0u, link.find(L"http://"));
    EXPECT_GT(link.size(), 7u) << "an address after the scheme";
    EXPECT_LE(nTextWidth, nLineWidth) << "the whole address on the link's line";
}
