// The settings dialog: its tree of pages, pages made on first showing, the OK, Apply and Cancel
// protocol with the settings file written after each, Escape, the device page's rule and the
// caption bar.
#include "SettingsTestHost.h"
#include "CPrefsStatic.h"
#include "Language.h"
#include "SettingsResource.h"
#include "uitest/UiTest.h"

namespace
{
std::wstring LangText(int nId)
{
    return CLanguage::GetInstance().GetString(nId);
}

// Keeps the ids in the order given, so comparing the result with a vector read from the dialog
// checks order and count as well as wording.
std::vector<std::wstring> Texts(std::initializer_list<int> ids)
{
    std::vector<std::wstring> texts;
    for (int id : ids)
        texts.push_back(LangText(id));
    return texts;
}

// The captions of a tree level's items, through their records.
std::vector<std::wstring> Captions(HWND hTree, HTREEITEM hFirst)
{
    std::vector<std::wstring> captions;
    // Walks one level only and never descends, so children need a second call with
    // TreeView_GetChild. A NULL first item gives an empty vector.
    for (HTREEITEM hItem = hFirst; hItem != NULL; hItem = TreeView_GetNextSibling(hTree, hItem))
    {
        // Only the item's lParam is requested. It must hold a pointer to the page's _PageInfo,
        // because the cast below has no way to check it.
        TVITEMW item = {TVIF_PARAM, hItem};
        TreeView_GetItem(hTree, &item);
        captions.push_back((LPCWSTR)((const _PageInfo*)item.lParam)->strCaption);
    }
    return captions;
}

std::wstring WindowText(HWND hWnd)
{
    // Text longer than 255 characters is cut. The zeroed buffer makes a failed call read as an
    // empty string.
    wchar_t szText[256] = {};
    ::GetWindowTextW(hWnd, szText, 256);
    return szText;
}
}

// Compares the flat list of records with the two tree levels, then follows which page windows
// exist as items are selected.
TEST_F(SettingsTest, TreeHoldsThePagesInOrderAndMakesEachPageOnItsFirstShowing)
{
    OpenDialog();
    std::vector<std::wstring> records;
    for (int i = 0; i < m_pDialog->GetPageCount(); ++i)
        records.push_back((LPCWSTR)m_pDialog->GetPageInfo(i)->strCaption);
    EXPECT_EQ(Texts({108, 109, 452, 110, 111, 112, 113, 114, 454}), records) << "no card: no device page";

    HWND hTree = ::GetDlgItem(m_pDialog->m_hWnd, IDC_SETTINGS_TREE);
    HTREEITEM hRoot = TreeView_GetRoot(hTree);
    // The top level lacks 112, 113 and 114, which the flat record list does contain: they hang
    // below 111.
    EXPECT_EQ(Texts({108, 109, 452, 110, 111, 454}), Captions(hTree, hRoot));
    HTREEITEM hSpectrum = hRoot;
    // Four steps from the root (108) pass 109, 452 and 110 and stop on 111, the parent of the
    // spectrum items.
    for (int i = 0; i < 4; ++i)
        hSpectrum = TreeView_GetNextSibling(hTree, hSpectrum);
    EXPECT_EQ(Texts({112, 113, 114}), Captions(hTree, TreeView_GetChild(hTree, hSpectrum)));
    EXPECT_TRUE(TreeView_GetItemState(hTree, hSpectrum, TVIS_EXPANDED) & TVIS_EXPANDED);

    HWND hCaption = ::GetDlgItem(m_pDialog->m_hWnd, IDC_SETTINGS_CAPTION);
    EXPECT_EQ(LangText(108), WindowText(hCaption));
    // Starts at 1 because page 0 is already shown when the dialog opens. A null m_hWnd means that
    // the page's window has not been created.
    for (int i = 1; i < m_pDialog->GetPageCount(); ++i)
        EXPECT_EQ(nullptr, Page(i)->m_hWnd) << "page " << i << " was never shown";

    // The parent item shows its own page under its first child's caption.
    ShowPage(PageIndexOf(111));
    EXPECT_EQ(LangText(112), WindowText(hCaption));
    // Borrowing the caption of 112 must not create that page; only showing it may.
    EXPECT_EQ(nullptr, Page(PageIndexOf(112))->m_hWnd);
    EXPECT_FALSE(Page(0)->IsWindowVisible());
    ShowPage(PageIndexOf(113));
    EXPECT_EQ(LangText(113), WindowText(hCaption));
    EXPECT_EQ(nullptr, Page(PageIndexOf(112))->m_hWnd);
}

TEST_F(SettingsTest, OkApplyAndCancelReachTheShownPagesInPageOrderAndWriteTheFile)
{
    OpenDialog();
    // The pages are shown in the reverse of their list order, so the recorded order below can only
    // come from the page order and not from the order of showing.
    ShowPage(PageIndexOf(454));
    ShowPage(PageIndexOf(110));
    ClickApply();
    // Each entry is "id:command". The entry 311 belongs to page 110 and 103 to page 454, the only
    // one of the two shown in the last part of this test.
    EXPECT_EQ((std::vector<std::string>{"311:1030", "103:1030"}), g_PageCommands);
    ASSERT_TRUE(TestFolder::Exists(IniPath()));

    // The file is deleted before each further close, so finding it again proves that this close
    // wrote it. Without this the file left by Apply would satisfy the check.
    ASSERT_TRUE(DeleteFileW(IniPath().c_str()));
    g_PageCommands.clear();
    CloseWith(IDCANCEL);
    EXPECT_EQ((std::vector<std::string>{"311:2", "103:2"}), g_PageCommands);
    EXPECT_TRUE(TestFolder::Exists(IniPath())) << "Cancel writes the settings file too";

    // A reopened dialog starts with its pages unmade. Page 110 was shown in the previous dialog
    // but not in this one, so only 103 gets the OK command (1).
    OpenDialog();
    ShowPage(PageIndexOf(454));
    ASSERT_TRUE(DeleteFileW(IniPath().c_str()));
    g_PageCommands.clear();
    CloseWith(IDOK);
    EXPECT_EQ((std::vector<std::string>{"103:1"}), g_PageCommands) << "a page never shown hears nothing";
    EXPECT_TRUE(TestFolder::Exists(IniPath()));
}

TEST_F(SettingsTest, EscapeClosesNeitherTheDialogNorAPage)
{
    OpenDialog();
    CDialog* pPage = ShowPage(PageIndexOf(110));
    // The key goes to a page, to a control of the dialog and to the dialog itself, because the
    // focus may be on any of these when Escape is pressed.
    HWND targets[] = {pPage->m_hWnd, ::GetDlgItem(m_pDialog->m_hWnd, IDC_SETTINGS_TREE), m_pDialog->m_hWnd};
    for (HWND hTarget : targets)
        uitest::PostKey(hTarget, VK_ESCAPE);
    // The queued keys have to be handled before the checks, or the windows would still be visible
    // simply because nothing had happened yet.
    ASSERT_TRUE(m_Host.Drain());
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
    EXPECT_TRUE(pPage->IsWindowVisible());
    EXPECT_TRUE(g_PageCommands.empty());
}

namespace
{
// One card state and whether the device page must then be in the list.
struct DeviceCase
{
    const char* szName;
    bool bConnected;
    std::vector<uint8_t> Firmware;   // empty: the query fails
    // Low byte first, so {0x16, 0x00} is model 0016. Empty means that this query fails too.
    std::vector<uint8_t> Model;
    bool bPage;
};

class DevicePageRuleTest : public SettingsTest, public ::testing::WithParamInterface<DeviceCase>
{
};

// Read together, the rows give the rule: the card is connected, its firmware can be read, and
// either the firmware is above 0x10 or the model can be read and is not 0016. Firmware 0x11 is
// enough without a model answer, while an unreadable firmware rules the page out even for model
// 0015. The first row would qualify on both counts if the card were connected.
const DeviceCase kDeviceCases[] = {
    {"NoCard", false, {0x20}, {0x15, 0x00}, false},
    {"Firmware10Model0016", true, {0x10}, {0x16, 0x00}, false},
    {"Firmware11", true, {0x11}, {}, true},
    {"Model0015", true, {0x10}, {0x15, 0x00}, true},
    {"FirmwareUnreadable", true, {}, {0x15, 0x00}, false},
    {"ModelUnreadable", true, {0x10}, {}, false},
};
}

TEST_P(DevicePageRuleTest, DevicePageOnlyForNewerFirmwareOrAnotherModel)
{
    const DeviceCase& c = GetParam();
    // The card must be set up before AddSettingsPages, which decides there whether to add the
    // device page.
    m_Host.Card.bConnected = c.bConnected;
    if (!c.Firmware.empty())
        m_Host.Card.Set(3, c.Firmware);
    if (!c.Model.empty())
        m_Host.Card.Set(7, c.Model);
    m_pDialog.reset(new CSettingsDialog(NULL));
    m_pDialog->AddSettingsPages(&m_Host);
    // A negative index means that no page with this text is in the list.
    const int nDevice = PageIndexOf(477);
    EXPECT_EQ(c.bPage, nDevice >= 0);
    if (c.bPage) {
        EXPECT_EQ(PageIndexOf(454) - 1, nDevice) << "the device page comes before the about page";
    }
}

// The row's name becomes part of the test name, so it must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cards, DevicePageRuleTest, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return info.param.szName; });

// The face colour loses the share (distance / width) squared of each channel: halfway, 240 loses
// 60 and gives 180; at the full width nothing is left and the strip is black.
TEST(PrefsStaticTest, StripsDarkenWithTheSquareOfTheDistance)
{
    const struct
    {
        COLORREF crFace;
        int nDistance;
        int nWidth;
        COLORREF crExpected;
    } cases[] = {
        {RGB(240, 240, 240), 2, 256, RGB(240, 240, 240)},   // 240 * 4 / 65536 rounds to nothing
        {RGB(240, 240, 240), 128, 256, RGB(180, 180, 180)}, // a quarter off halfway
        {RGB(240, 240, 240), 256, 256, RGB(0, 0, 0)},
        {RGB(200, 100, 50), 64, 128, RGB(150, 75, 38)},     // 50 - 12.5 truncates to 38
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nDistance);
        EXPECT_EQ(c.crExpected, CPrefsStatic::StripColor(c.crFace, c.nDistance, c.nWidth));
    }
    // The three pairs fit width / 128 rounded down but at least 1: 100 gives 1 instead of 0, and
    // 1000 gives 7.
    const int widths[][2] = {{100, 1}, {256, 2}, {1000, 7}};
    for (const auto& w : widths)
        EXPECT_EQ(w[1], CPrefsStatic::StripWidth(w[0])) << w[0];
}

TEST_F(SettingsTest, CaptionBarRunsFromBlackToTheFaceColour)
{
    OpenDialog();
    HWND hCaption = ::GetDlgItem(m_pDialog->m_hWnd, IDC_SETTINGS_CAPTION);
    ::RedrawWindow(hCaption, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // RDW_UPDATENOW makes the bar paint before RedrawWindow returns, so the capture reads a
    // finished bar.
    uitest::PngImage image = uitest::CaptureWindow(hCaption);
    // An assertion, because the pixel positions below are computed from this width and mean
    // nothing on an empty or tiny image.
    ASSERT_GT(image.Width(), 128);
    uitest::SaveScreenshot(m_pDialog->m_hWnd, L"Veltaphon-settings-dialog");
    // Taken from the system, so the expected colours follow the colour scheme of the machine.
    const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    const int nWidth = image.Width();
    const int nStrip = CPrefsStatic::StripWidth(nWidth);
    EXPECT_EQ(RGB(0, 0, 0), image.GetPixel(0, 0));
    // Distances count from the right edge, so the last pixel lies in the strip at distance nStrip,
    // nearly the full face colour.
    EXPECT_EQ(CPrefsStatic::StripColor(crFace, nStrip, nWidth), image.GetPixel(nWidth - 1, 0));
    // A strip near the middle, checked at its left edge. With a width of 1000 the strip is 7 wide,
    // 1000 / 7 / 2 is 71, the distance is 497 and the pixel read is at x = 503.
    EXPECT_EQ(CPrefsStatic::StripColor(crFace, nStrip * (nWidth / nStrip / 2), nWidth),
              image.GetPixel(nWidth - nStrip * (nWidth / nStrip / 2), 0));
}
