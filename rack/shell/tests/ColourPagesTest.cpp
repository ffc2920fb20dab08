// The background and plug-in colour pages: live preview, Cancel back to the restore point,
// Apply moving it, the defaults, and the small triangle's colour that lasts until a restart.
#include "SettingsTestHost.h"
#include "CDlgOutlookSetting.h"
#include "SettingsResource.h"
#include "uitest/UiTest.h"

// Positions run from 0 to 100 and alphas from 0 to 255, so several alphas share one position and
// not every alpha can survive the round trip.
TEST(OpacityTest, PositionAndAlphaConvertByTruncation)
{
    // Every default alpha comes back unchanged through its slider position.
    const int defaults[] = {0x87, 0x59, 0x9E, 0x6B, 0x3F, 0x63, 0x8C, 0x35};
    for (int nAlpha : defaults)
        EXPECT_EQ(nAlpha, CDlgOutlookSetting::AlphaFromPosition(CDlgOutlookSetting::PositionFromAlpha(nAlpha))) << nAlpha;
    // One is added before dividing by 2.55: 135 gives 136 / 2.55 = 53.3, so 53. Without it 52.9
    // would truncate to 52, and the default 0x87 would not come back.
    const struct
    {
        int nAlpha;
        int nPosition;
    } toPosition[] = {{135, 53}, {0, 0}, {255, 100}, {1, 0}, {2, 1}};
    for (const auto& c : toPosition)
        EXPECT_EQ(c.nPosition, CDlgOutlookSetting::PositionFromAlpha(c.nAlpha)) << c.nAlpha;
    // The top position gives 254 and not 255, which is why the slider's far end shows up as 0xFE
    // in the tests below.
    const struct
    {
        int nPosition;
        int nAlpha;
    } toAlpha[] = {{100, 254}, {53, 135}, {0, 0}, {1, 2}};
    for (const auto& c : toAlpha)
        EXPECT_EQ(c.nAlpha, CDlgOutlookSetting::AlphaFromPosition(c.nPosition)) << c.nPosition;
}

namespace
{
const UINT kToolBarSlider = 1089;
const UINT kToolBarValue = 1081;

class ColourPagesTest : public SettingsTest
{
protected:
    // Moves the toolbar's opacity slider with a key, as the user would with the slider focused.
    void MoveToolBarSlider(int nPage, UINT vk)
    {
        HWND hSlider = Item(nPage, kToolBarSlider);
        uitest::ReactivateThreadWindow();
        ::SetFocus(hSlider);
        // The key is only posted, so the queue has to be drained before the slider has handled it.
        uitest::PostKey(hSlider, vk);
        ASSERT_TRUE(m_Host.Drain());
    }
};
}

TEST_F(ColourPagesTest, OpacitySliderShowsAtOnceAndCancelPutsTheLookBack)
{
    // The top byte is the opacity, 0x3F = 63, and the lower three bytes are the colour, which the
    // slider must leave alone.
    const int nOpened = 0x3F808080;
    Config().m_ToolBarBK = nOpened;
    OpenDialog();
    const int p = PageIndexOf(109);
    ShowPage(p);
    EXPECT_EQ(L"25", TextOf(p, kToolBarValue));   // alpha 63: (63 + 1) / 2.55 = 25.1
    // The number is a readout: only the slider changes the opacity.
    EXPECT_FALSE(::IsWindowEnabled(Item(p, kToolBarValue)));

    MoveToolBarSlider(p, VK_END);
    // End moves the slider to 100, so alpha 254 = 0xFE. The cast is needed because the setting is
    // a signed int and this value is above its positive range.
    ASSERT_TRUE(uitest::WaitFor([&] { return Config().m_ToolBarBK == (int)0xFE808080; })) << std::hex << Config().m_ToolBarBK;
    EXPECT_EQ((int)0xFE808080, m_Host.nToolBarBKSeen) << "the frame re-applied its bars with the new colour";
    EXPECT_EQ(L"100", TextOf(p, kToolBarValue));
    EXPECT_GT(m_Host.nViewRepaints, 0);
    uitest::SaveScreenshot(m_pDialog->m_hWnd, L"Veltaphon-settings-colours");

    // Cancel has to restore the setting, the look the frame last applied and the stored value, so
    // the three are checked separately.
    CloseWith(IDCANCEL);
    EXPECT_EQ(nOpened, Config().m_ToolBarBK);
    EXPECT_EQ(nOpened, m_Host.nToolBarBKSeen);
    EXPECT_EQ(nOpened, IniInt(L"OutlookSetting", L"ToolBarBK"));
}

// Two colours tell the restore points apart: the toolbar's is changed before Apply and the
// background's is not, then the defaults overwrite both.
TEST_F(ColourPagesTest, ApplyMovesTheRestorePointAndDefaultsAreUndoneByCancel)
{
    Config().m_ColorBK = 0x11223344;
    OpenDialog();
    const int p = PageIndexOf(109);
    ShowPage(p);
    MoveToolBarSlider(p, VK_HOME);
    // Home means position 0 and alpha 0. The change must have arrived before Apply is clicked, or
    // Apply would store the old colour as the restore point.
    ASSERT_TRUE(uitest::WaitFor([&] { return Config().m_ToolBarBK == 0x00808080; }));
    ClickApply();

    // The script has to be running before the click, because the defaults button opens a box that
    // waits for an answer.
    uitest::ModalScript script;
    script.Answer(Text(1), IDOK);
    script.Start();
    Click(p, IDC_COLOR_DEFAULTS);
    ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
    EXPECT_EQ((int)0x87FFFFFF, Config().m_ColorBK);
    EXPECT_EQ(0x3F808080, Config().m_ToolBarBK);
    // The slider follows the default as well: alpha 0x87 is 135, which is position 53.
    EXPECT_EQ(53, ::SendMessageW(Item(p, 1088), TBM_GETPOS, 0, 0));

    CloseWith(IDCANCEL);
    EXPECT_EQ(0x11223344, Config().m_ColorBK) << "back to the opening";
    EXPECT_EQ(0x00808080, Config().m_ToolBarBK) << "back to the Apply";
}

namespace
{
// The colour dialog that a colour button opens: a dialog other than the settings dialog.
HWND ColourDialog(HWND hSettings)
{
    // #32770 is the window class of standard Windows dialogs, so the settings dialog has it too
    // and is passed along to be left out.
    return uitest::FindTopLevel(L"#32770", NULL, hSettings);
}
}

// The triangle's colour is not stored: a newly loaded configuration takes it from the body colour,
// so the choice holds only for the running program.
TEST_F(ColourPagesTest, TriangleColourShowsAtOnceAndIsTheBodyColourAgainAfterARestart)
{
    const int nBody = Config().m_ColorPlugMain;
    OpenDialog();
    const int p = PageIndexOf(113);
    ShowPage(p);
    uitest::ModalScript script;
    script.When("colour dialog", [&] { return ColourDialog(m_pDialog->m_hWnd) != NULL; },
                [&] {
                    HWND hColour = ColourDialog(m_pDialog->m_hWnd);
                    const int fields[][2] = {{706, 10}, {707, 20}, {708, 30}};   // red, green, blue
                    for (const auto& f : fields)
                        ::SetDlgItemInt(hColour, f[0], f[1], FALSE);
                    ::PostMessageW(hColour, WM_COMMAND, IDOK, 0);
                });
    script.Start();
    // Counted just before the click, so that repaints from opening the page do not satisfy the
    // check below.
    const int nRepaints = m_Host.nViewRepaints;
    Click(p, 1060);
    // RGB puts red in the lowest byte, so 10, 20, 30 becomes 0x1E140A.
    ASSERT_TRUE(uitest::WaitFor([&] { return Config().m_ColorPlugTriangle == (int)RGB(10, 20, 30); }))
        << script.Failure();
    EXPECT_GT(m_Host.nViewRepaints, nRepaints);
    CloseWith(IDOK);
    EXPECT_EQ((int)RGB(10, 20, 30), Config().m_ColorPlugTriangle) << "OK keeps it for this run";
    EXPECT_EQ(nBody, IniInt(L"ColorSetting", L"ColorPlugMain"));

    // A second configuration read from the same folders stands for the restart: it sees only what
    // was saved.
    CTestConfig restarted(m_Folder / L"profile", m_Folder / L"program");
    EXPECT_EQ(nBody, restarted.m_ColorPlugTriangle);
}

TEST_F(ColourPagesTest, PlugInColourDefaultsAreUndoneByCancel)
{
    // Both values differ from the defaults checked below, so the test can tell the defaults being
    // applied from Cancel undoing them.
    Config().m_ColorPlugTop = 0x123456;
    Config().m_ColorPlugSideMute = 0x654321;
    OpenDialog();
    const int p = PageIndexOf(113);
    ShowPage(p);
    uitest::ModalScript script;
    script.Answer(Text(1), IDOK);
    script.Start();
    Click(p, IDC_COLOR_DEFAULTS);
    ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
    EXPECT_EQ(0xAAA514, Config().m_ColorPlugTop);
    EXPECT_EQ(0xFF6B93, Config().m_ColorPlugSideMute);
    CloseWith(IDCANCEL);
    EXPECT_EQ(0x123456, Config().m_ColorPlugTop);
    EXPECT_EQ(0x654321, Config().m_ColorPlugSideMute);
    // The stored value is checked too, since defaults left in the file would return at the next
    // start.
    EXPECT_EQ(0x654321, IniInt(L"ColorSetting", L"ColorPlugSideMute"));
}
