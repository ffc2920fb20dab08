// The buffer page on the simulated driver: values read and applied, radios and labels, the ASIO
// warning, the balloon after 1 ms, refusals in skinned boxes, Restore, and the running rack told
// to reset its ASIO driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BufferSetDlg.h"
#include "PanelFixture.h"
#include "SimDriverTable.h"
#include "StandInRack.h"
#include "uitest/UiTest.h"

namespace {

// RunAnsweringBoxes recognises the panel's message boxes by this title alone.
const wchar_t kBoxTitle[] = L"提示";

}  // namespace

class BufferPageTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The driver's values are set before the panel starts, so the page opens on 4 ms and 256
        // samples, above the minimum of 128 for 48000 Hz and so without a warning.
        m_Sim.SetDriverSampleRate(48000);
        m_Sim.SetDriverMinAsio(48000, 128);
        m_Sim.SetDriverBuffers(0, 4, 256);
        m_nCard = m_Sim.AddCard();
        ASSERT_GE(m_nCard, 0);
        ASSERT_NE(nullptr, StartPanel());
        ASSERT_EQ(CDriverPanelDlg::PAGE_BUFFER, Dlg()->GetCurPage());
    }

    CBufferSetDlg& Page() { return Dlg()->m_dlgBufferSet; }
    void Click(int nID)
    {
        // The click is only posted; the page handles it while PumpPending runs, so a test may
        // check the outcome as soon as Click returns.
        uitest::PostButtonClick(Page().GetSafeHwnd(), nID);
        uitest::PumpPending();
    }
    std::wstring Warning() { return TextOf(Page().GetDlgItem(IDC_STATIC_WARNING)->GetSafeHwnd()); }
    // The one radio of a group that is checked; 0 when none.
    int CheckedIn(bool bUsb)
    {
        // A second checked radio turns the result into -1, and a third leaves it there, so a group
        // with more than one choice matches no expected id.
        int nChecked = 0;
        for (const CBufferSetDlg::SRadio& radio : CBufferSetDlg::kRadios) {
            if (radio.bUsb == bUsb && Page().IsDlgButtonChecked(radio.nID) == BST_CHECKED)
                nChecked = nChecked ? -1 : static_cast<int>(radio.nID);
        }
        return nChecked;
    }
    // Runs the page's command while a script answers every box that comes up; the texts of the
    // boxes in order.
    std::vector<std::wstring> RunAnsweringBoxes(int nID, int nBoxes, const wchar_t* pszShot = nullptr)
    {
        std::vector<std::wstring> texts;
        HWND hAnswered = NULL;  // a box that went may still be on its way out
        uitest::ModalScript script;
        for (int i = 0; i < nBoxes; ++i) {
            // Each step waits for a box other than the one answered last, so one box on its way
            // out is not counted twice. The lambdas hold references to locals of this function,
            // which live until the script is done.
            script.When("a box is up", [&] { return uitest::FindTopLevel(NULL, kBoxTitle, hAnswered) != NULL; },
                        [&texts, &hAnswered, pszShot] {
                            HWND hBox = uitest::FindTopLevel(NULL, kBoxTitle, hAnswered);
                            texts.push_back(BoxText(hBox));
                            if (pszShot && texts.size() == 1) {
                                EXPECT_TRUE(uitest::SaveScreenshot(hBox, pszShot));
                            }
                            hAnswered = hBox;
                            uitest::PostButtonClick(hBox, IDOK);
                        });
        }
        // The script has to be running before the command is sent: SendMessage does not return
        // while a modal box is up, and only the script closes it.
        script.Start(20000);
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(nullptr, uitest::FindTopLevel(NULL, kBoxTitle)) << "no box beyond those answered";
        return texts;
    }

    int m_nCard = -1;
};

TEST_F(BufferPageTest, EachValueChecksItsOneRadioAndAnUnknownOneNone)
{
    struct Case
    {
        bool bUsb;
        int nValue;
        int nExpected;
    };
    std::vector<Case> cases;
    for (const CBufferSetDlg::SRadio& radio : CBufferSetDlg::kRadios)
        cases.push_back({radio.bUsb, radio.nValue, static_cast<int>(radio.nID)});
    // Values without a radio come after the known ones, when both groups have a radio checked, so
    // the page must clear it and not merely leave the group alone. Zero is unknown for USB only;
    // for ASIO it is the automatic setting.
    cases.push_back({true, 3, 0});
    cases.push_back({true, 0, 0});
    cases.push_back({false, 100, 0});
    cases.push_back({false, -1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bUsb ? "USB " : "ASIO ") << c.nValue);
        if (c.bUsb)
            Page().CheckUsbRadio(c.nValue);
        else
            Page().CheckAsioRadio(c.nValue);
        EXPECT_EQ(c.nExpected, CheckedIn(c.bUsb));
    }
}

TEST_F(BufferPageTest, ClickingALabelChecksItsRadioAndSendsNothing)
{
    // Starting the panel has already put calls in the list, so only those from this index on are
    // searched for a buffer change.
    const size_t opsBefore = m_Sim.GetDriverStatus().Ops.size();
    const CBufferSetDlg::SRadio& reliable = CBufferSetDlg::kRadios[4];
    // The label is picked by its place in the table; this stops the test if a reordered table puts
    // another radio there.
    ASSERT_EQ(1033u, reliable.nID);
    CRect rcLabel(reliable.rcLabel);
    uitest::PostClick(Page().GetSafeHwnd(), rcLabel.CenterPoint());
    uitest::PumpPending();
    EXPECT_EQ(1033, CheckedIn(true));
    EXPECT_EQ(12, Page().GetUsbValue());
    const SimDriverStatus status = m_Sim.GetDriverStatus();
    for (size_t i = opsBefore; i < status.Ops.size(); ++i)
        EXPECT_NE(SimDriverTable::kOpSetUsbBuffer, status.Ops[i]);
    EXPECT_EQ(4u, status.UsbBufferMs[0]);
}

TEST_F(BufferPageTest, TheWarningShowsTheAdvisedMinimumUntilALargeEnoughBufferIsApplied)
{
    struct Case
    {
        const char* name;
        uint32_t nDriverAsio;
        bool bWarns;
    };
    // The advised minimum at 48000 Hz is 128. Zero is below it as a number but means automatic, so
    // it must not warn.
    const Case cases[] = {{"64 below 128", 64, true}, {"automatic", 0, false}, {"256", 256, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Sim.SetDriverBuffers(0, 4, c.nDriverAsio);
        Page().Refresh();
        EXPECT_EQ(c.bWarns ? L"警告：您设置的ASIO缓存太小（建议不小于128个采样）" : L"", Warning());
    }
    m_Sim.SetDriverBuffers(0, 4, 64);
    Page().Refresh();
    Dlg()->UpdateWindow();
    Page().UpdateWindow();
    EXPECT_TRUE(uitest::SaveScreenshot(Dlg()->GetSafeHwnd(), L"Strovane-buffer"));
    // Radio 1038 stands for 128 samples, exactly the advised minimum, so the warning must go at
    // the limit itself and not only above it.
    Click(1038);
    EXPECT_FALSE(Warning().empty()) << "a choice stays on the page until Apply";
    Click(IDC_BTN_APPLY);
    EXPECT_EQ(128u, m_Sim.GetDriverStatus().AsioBuffer[0]);
    EXPECT_EQ(L"", Warning());
}

TEST_F(BufferPageTest, OneMillisecondShowsTheBalloonForItsTimeAndNoBox)
{
    Click(1029);
    // The time is taken before Apply, so the span measured below includes the whole time the
    // balloon is visible.
    const ULONGLONG start = ::GetTickCount64();
    Click(IDC_BTN_APPLY);
    EXPECT_EQ(1u, m_Sim.GetDriverStatus().UsbBufferMs[0]);
    EXPECT_EQ(nullptr, uitest::FindTopLevel(NULL, kBoxTitle));
    HWND hTip = Dlg()->m_pBalloonTip->hTip;
    ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(hTip) != FALSE; }));
    CRect rcTip;
    ::GetWindowRect(hTip, &rcTip);
    // The point is in the page's client coordinates and has to be converted, because GetWindowRect
    // gives the tip in screen coordinates.
    CPoint ptTail(370, 365);
    Page().ClientToScreen(&ptTail);
    // PtInRect leaves out the right and bottom edges, so a tail ending right on the border would
    // miss without the two extra pixels.
    rcTip.InflateRect(2, 2);
    EXPECT_TRUE(rcTip.PtInRect(ptTail)) << "the tail points at the page's point";
    ASSERT_TRUE(uitest::WaitFor([&] { return !::IsWindowVisible(hTip); }, 20000));
    EXPECT_GE(::GetTickCount64() - start, 2900u);
}

TEST_F(BufferPageTest, RefusalsAreToldInOneBoxOnApplyAndOneBoxEachOnRestore)
{
    m_Sim.SetDriverFailures(SimDriverTable::kFailSetUsbBuffer | SimDriverTable::kFailSetAsioBuffer);
    EXPECT_EQ((std::vector<std::wstring>{L"USB缓存设置失败！ASIO缓存设置失败！"}),
              RunAnsweringBoxes(IDC_BTN_APPLY, 1, L"Strovane-msgbox"));
    EXPECT_EQ((std::vector<std::wstring>{L"USB缓存，设置失败！", L"ASIO缓存，设置失败！"}),
              RunAnsweringBoxes(IDC_BTN_RESTORE, 2));
    // With USB accepted again the box must carry the ASIO sentence alone, which shows that each
    // half of the text follows its own call.
    m_Sim.SetDriverFailures(SimDriverTable::kFailSetAsioBuffer);
    EXPECT_EQ((std::vector<std::wstring>{L"ASIO缓存设置失败！"}), RunAnsweringBoxes(IDC_BTN_APPLY, 1));
}

TEST_F(BufferPageTest, RestoreSetsFourMillisecondsAndAutomatic)
{
    // SetUp leaves USB at 4 ms, the very value Restore sets, so both buffers are first moved away
    // from their defaults; otherwise the USB check would pass without any change.
    m_Sim.SetDriverBuffers(0, 16, 2048);
    Page().Refresh();
    ASSERT_EQ(1034, CheckedIn(true));
    Click(IDC_BTN_RESTORE);
    const SimDriverStatus status = m_Sim.GetDriverStatus();
    EXPECT_EQ(4u, status.UsbBufferMs[0]);
    EXPECT_EQ(0u, status.AsioBuffer[0]);
    EXPECT_EQ(1031, CheckedIn(true));
    EXPECT_EQ(1036, CheckedIn(false));
}

TEST_F(BufferPageTest, ARunningRackIsToldOnceForEachApplyAndRestore)
{
    CStandInRack rack(0);
    ASSERT_NE(nullptr, rack.Window());
    Click(1039);
    Click(IDC_BTN_APPLY);
    // Apply sets two buffers but asks for one reset; Restore then brings the count from 1 to 2.
    EXPECT_EQ(1, rack.ResetRequests());
    Click(IDC_BTN_RESTORE);
    EXPECT_EQ(2, rack.ResetRequests());
}

// Every label keeps to its place: between a label and the next radio of its row the page shows
// its background only (a line drawn wider than its place would run into that radio); a letter's
// edge may lean a pixel over its place.
TEST_F(BufferPageTest, EveryLabelEndsBeforeTheNextRadio)
{
    Page().RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const uitest::PngImage page = uitest::CaptureWindow(Page().GetSafeHwnd());
    EXPECT_TRUE(uitest::SavePicture(page, L"Strovane-buffer-labels"));
    // The differences of the three colour channels are added up: 20 in each gives 60 and still
    // passes as background, 21 in each gives 63 and counts as ink.
    auto differs = [](COLORREF a, COLORREF b) {
        return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b)) > 60;
    };
    for (const CBufferSetDlg::SRadio& radio : CBufferSetDlg::kRadios) {
        const CBufferSetDlg::SRadio* pNext = nullptr;
        // Finds the nearest radio to the right in the same row: equal y and the smallest x beyond
        // this one. The last radio of a row has none and is skipped.
        for (const CBufferSetDlg::SRadio& other : CBufferSetDlg::kRadios)
            if (other.ptRadio.y == radio.ptRadio.y && other.ptRadio.x > radio.ptRadio.x &&
                (!pNext || other.ptRadio.x < pNext->ptRadio.x))
                pNext = &other;
        if (!pNext)
            continue;
        // Each pixel in the gap is compared with one just left of the label at the same height, so
        // a background that changes from top to bottom is not taken for ink. The scan starts two
        // pixels past the label to allow for a leaning letter.
        int nInk = 0;
        for (int y = radio.rcLabel.top; y < radio.rcLabel.bottom; ++y)
            for (int x = radio.rcLabel.right + 2; x < pNext->ptRadio.x; ++x)
                nInk += differs(page.GetPixel(x, y), page.GetPixel(radio.rcLabel.left - 2, y)) ? 1 : 0;
        EXPECT_EQ(0, nInk) << "the label of radio " << radio.nID;
    }
}
