// The skinned buttons, transparent statics, link and edit in a real harness dialog, driven by
// the real mouse and keys, with the pixels that show each state checked on the screen.
#include "KitWindowFixture.h"

#include <string>

#include "KitVariant.h"

using namespace kittest;

namespace {

// The test skin's flat looks (COLORREF).
const COLORREF kPushNormal = RGB(128, 128, 128), kPushHot = RGB(0, 160, 0), kPushDown = RGB(0, 0, 200);
const COLORREF kCheckNormal = RGB(200, 200, 0), kCheckHot = RGB(0, 200, 200), kChecked = RGB(200, 0, 200);
const COLORREF kCheckedHot = RGB(255, 128, 0);

std::wstring Text(CWnd& wnd)
{
    CString s;
    wnd.GetWindowText(s);
    return std::wstring((LPCWSTR)s);
}

} // namespace

// Every control drawn from the variant's skin over the lent background; the picture is kept.
TEST_F(KitWindowTest, EveryControlDrawnFromTheSkin)
{
    CKitHarnessDlg& dlg = *m_dlg;
    dlg.m_check.SetCheck(BST_CHECKED);
    dlg.m_flatCheck.SetCheck(BST_CHECKED);
    dlg.m_edit.SetWindowText(L"typed text");
    ASSERT_TRUE(uitest::SaveScreenshot(dlg.m_hWnd, (std::wstring(VariantName()) + L"-kit").c_str()));

    // Transparent pixels of an image show the harness background, not the buttons' dark fill.
    CRect rcRadio;
    dlg.m_radioB.GetWindowRect(&rcRadio);
    dlg.ScreenToClient(&rcRadio);
    EXPECT_TRUE(ShowsColor(dlg.m_radioB, CPoint(0, 0), dlg.BackgroundAt(rcRadio.left, rcRadio.top)));
    EXPECT_TRUE(ShowsColor(dlg.m_flatPush, CPoint(2, 2), kPushNormal));
    EXPECT_TRUE(ShowsColor(dlg.m_flatCheck, CPoint(2, 2), kChecked));
    // The static shows the background around its text.
    CRect rcStatic;
    dlg.m_plainStatic.GetWindowRect(&rcStatic);
    dlg.ScreenToClient(&rcStatic);
    EXPECT_TRUE(ShowsColor(dlg.m_plainStatic, CPoint(215, 18), dlg.BackgroundAt(rcStatic.left + 215, rcStatic.top + 18)));
}

// The images take the window's size, and where a check box's image goes and whether it is
// captioned is the variant's: the panel stretches the image and captions push buttons only; the
// compact program draws the image at its size and captions every kind.
TEST_F(KitWindowTest, EachVariantPlacesImageAndCaption)
{
    CKitHarnessDlg& dlg = *m_dlg;
    CRect rc;
    dlg.m_flatPush.GetClientRect(&rc);
    EXPECT_EQ(CSize(40, 20), rc.Size()) << "push button sized to its normal image";
    dlg.m_close.GetClientRect(&rc);
#ifdef QX47_COMPACT
    EXPECT_EQ(30, rc.Width());
#else
    EXPECT_EQ(32, rc.Width());
#endif

    EXPECT_TRUE(HasInk(dlg.m_flatPush, CRect(0, 0, 40, 20), RGB(255, 255, 255))) << "push caption in white";
    const bool bCheckCaption = HasInk(dlg.m_flatCheck, CRect(20, 0, 80, 16), RGB(255, 255, 255));
    const COLORREF farRight = ScreenPixel(dlg.m_flatCheck, CPoint(70, 8));
#ifdef QX47_COMPACT
    EXPECT_TRUE(bCheckCaption) << "compact: check boxes are captioned beside the image";
    EXPECT_NE(kCheckNormal, farRight) << "compact: the 16-pixel image is not stretched";
#else
    EXPECT_FALSE(bCheckCaption) << "panel: only push buttons are captioned";
    EXPECT_EQ(kCheckNormal, farRight) << "panel: the image is stretched over the button";
#endif

    // A button given only a hot image: the panel sizes it to that image, the compact program
    // waits for a normal one.
    CSkinButton hotOnly;
    ASSERT_TRUE(hotOnly.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(400, 20, 410, 30), &dlg, 1999));
    EXPECT_TRUE(hotOnly.SetImages(TestSkin(), NULL, L"PB_H", NULL, NULL));
    hotOnly.GetClientRect(&rc);
#ifdef QX47_COMPACT
    EXPECT_EQ(CSize(10, 10), rc.Size());
#else
    EXPECT_EQ(CSize(40, 20), rc.Size());
#endif
    EXPECT_FALSE(hotOnly.SetImages(TestSkin(), L"PB_N", L"NO_SUCH", NULL, NULL)) << "a missing image is reported";
    hotOnly.DestroyWindow();
}

// Hover, press and release with the real mouse: each look in turn, and BN_CLICKED at the parent.
TEST_F(KitWindowTest, PushButtonHotPressedAndClicked)
{
    CKitHarnessDlg& dlg = *m_dlg;
    CSkinButton& button = dlg.m_flatPush;
    EXPECT_TRUE(ShowsColor(button, CPoint(3, 3), kPushNormal));
    MoveMouseTo(button, CPoint(20, 10));
    EXPECT_TRUE(ShowsColor(button, CPoint(3, 3), kPushHot));
    EXPECT_TRUE(HasInk(button, CRect(0, 0, 40, 20), RGB(255, 255, 0))) << "caption in the hot colour";
    PressLeft();
    EXPECT_TRUE(ShowsColor(button, CPoint(3, 3), kPushDown));
    ReleaseLeft();
    ASSERT_TRUE(uitest::WaitFor([&] { return !dlg.m_clicks.empty(); }));
    EXPECT_EQ(std::vector<UINT>{CKitHarnessDlg::IDC_FLAT_PUSH}, dlg.m_clicks);
    EXPECT_TRUE(ShowsColor(button, CPoint(3, 3), kPushHot)) << "released under the mouse: hot again";
    MoveMouseTo(kAway);
    EXPECT_TRUE(ShowsColor(button, CPoint(3, 3), kPushNormal)) << "the mouse left: normal again";
}

// A check box turns checked by a click and shows checked-hot while the mouse stays; a radio
// button without a checked-hot image shows its checked image under the mouse.
TEST_F(KitWindowTest, CheckAndRadioLooksUnderTheMouse)
{
    CKitHarnessDlg& dlg = *m_dlg;
    MoveMouseTo(dlg.m_flatCheck, CPoint(8, 8));
    EXPECT_TRUE(ShowsColor(dlg.m_flatCheck, CPoint(3, 3), kCheckHot));
    PressLeft();
    ReleaseLeft();
    ASSERT_TRUE(uitest::WaitFor([&] { return dlg.m_flatCheck.GetCheck() == BST_CHECKED; }));
    EXPECT_TRUE(ShowsColor(dlg.m_flatCheck, CPoint(3, 3), kCheckedHot));
    MoveMouseTo(kAway);
    EXPECT_TRUE(ShowsColor(dlg.m_flatCheck, CPoint(3, 3), kChecked));

    MoveMouseTo(dlg.m_flatRadio, CPoint(8, 8));
    PressLeft();
    ReleaseLeft();
    ASSERT_TRUE(uitest::WaitFor([&] { return dlg.m_flatRadio.GetCheck() == BST_CHECKED; }));
    EXPECT_TRUE(ShowsColor(dlg.m_flatRadio, CPoint(3, 3), kChecked));
    EXPECT_EQ((std::vector<UINT>{CKitHarnessDlg::IDC_FLAT_CHECK, CKitHarnessDlg::IDC_FLAT_RADIO}), dlg.m_clicks);

    dlg.m_flatCheck.SetCheck(BST_UNCHECKED);
    EXPECT_TRUE(ShowsColor(dlg.m_flatCheck, CPoint(3, 3), kCheckNormal));
    dlg.m_flatCheck.EnableWindow(FALSE);
    EXPECT_TRUE(ShowsColor(dlg.m_flatCheck, CPoint(3, 3), RGB(90, 90, 90)));
}

// The hot static tells its parent once per arrival and once per departure. The second move
// inside it comes before the departure, so its notice (had there been one) would be in the list.
TEST_F(KitWindowTest, HotStaticNoticesArrivalAndDeparture)
{
    CKitHarnessDlg& dlg = *m_dlg;
    const WPARAM id = CKitHarnessDlg::IDC_HOT_STATIC;
    const std::vector<std::pair<WPARAM, LPARAM>> once = {{id, 1}, {id, 0}};
    MoveMouseTo(dlg.m_hotStatic, CPoint(10, 10));
    ASSERT_TRUE(uitest::WaitFor([&] { return dlg.m_hovers.size() == 1; }));
    MoveMouseTo(dlg.m_hotStatic, CPoint(60, 12));
    MoveMouseTo(kAway);
    ASSERT_TRUE(uitest::WaitFor([&] { return dlg.m_hovers.size() >= 2; }));
    uitest::PumpPending();
    EXPECT_EQ(once, dlg.m_hovers);

    MoveMouseTo(dlg.m_hotStatic, CPoint(30, 10));
    MoveMouseTo(kAway);
    ASSERT_TRUE(uitest::WaitFor([&] { return dlg.m_hovers.size() >= 4; }));
    uitest::PumpPending();
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{id, 1}, {id, 0}, {id, 1}, {id, 0}}), dlg.m_hovers);

    // A static that is not hot says nothing; the hot one's arrival after it proves the order.
    MoveMouseTo(dlg.m_plainStatic, CPoint(10, 10));
    MoveMouseTo(dlg.m_hotStatic, CPoint(10, 10));
    ASSERT_TRUE(uitest::WaitFor([&] { return dlg.m_hovers.size() >= 5; }));
    uitest::PumpPending();
    ASSERT_EQ(5u, dlg.m_hovers.size());
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(id, 1)), dlg.m_hovers.back());
}

// A shorter text leaves no trace of the longer one: the static erases to the background first.
TEST_F(KitWindowTest, SetTextErasesTheOldText)
{
    CKitHarnessDlg& dlg = *m_dlg;
    CTransparentStatic& label = dlg.m_plainStatic;
    CRect rcLabel;
    label.GetWindowRect(&rcLabel);
    dlg.ScreenToClient(&rcLabel);
    // Read from the screen: another program's window can pass over the label for a moment.
    ASSERT_TRUE(uitest::WaitFor([&] { return HasInk(label, CRect(20, 0, 200, 20), RGB(103, 106, 116)); }))
        << "the long text in the normal colour";
    label.SetWindowText(L"i");
    // Where the long text was, only the background is left.
    auto clean = [&] {
        for (int x = 20; x < 200; x += 3)
            for (int y = 2; y < 18; y += 2)
                if (ScreenPixel(label, CPoint(x, y)) != dlg.BackgroundAt(rcLabel.left + x, rcLabel.top + y))
                    return false;
        return true;
    };
    EXPECT_TRUE(uitest::WaitFor(clean));
}

#ifdef QX47_COMPACT
TEST_F(KitWindowTest, TransparentStatic2PaintsItsTextAndNoticesArrival)
{
    CKitHarnessDlg& dlg = *m_dlg;
    EXPECT_TRUE(HasInk(dlg.m_static2, CRect(0, 0, 200, 20), RGB(29, 194, 250))) << "text in the hot colour";
    dlg.m_static2.m_bHot = FALSE;
    dlg.m_static2.SetText(L"IIII");
    EXPECT_TRUE(uitest::WaitFor([&] { return HasInk(dlg.m_static2, CRect(0, 0, 200, 20), RGB(103, 106, 116)); }));
    dlg.m_static2.m_bHot = TRUE;
    MoveMouseTo(dlg.m_static2, CPoint(100, 10));
    ASSERT_TRUE(uitest::WaitFor([&] { return !dlg.m_hovers.empty(); }));
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(CKitHarnessDlg::IDC_STATIC2, 1)), dlg.m_hovers.front());
}
#endif

namespace {

std::vector<std::wstring> g_opened;

HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR pszVerb, LPCWSTR pszFile, LPCWSTR pszParams, LPCWSTR pszDir, INT nShow)
{
    g_opened.push_back(std::wstring(pszVerb) + L"|" + pszFile + L"|" + (pszParams ? pszParams : L"-") + L"|" +
                       (pszDir ? pszDir : L"-") + L"|" + std::to_wstring(nShow));
    return (HINSTANCE)42;
}

} // namespace

// A click opens whatever the link shows at that moment; the mouse over it turns it green.
TEST_F(KitWindowTest, LinkOpensItsCurrentText)
{
    CKitHarnessDlg& dlg = *m_dlg;
    g_opened.clear();
    const CLinkStatic::PFN_SHELL_EXECUTE pfnShell = CLinkStatic::s_pfnShellExecute.Set(&RecordOpen);
    MoveMouseTo(dlg.m_link, CPoint(20, 10));
    EXPECT_TRUE(uitest::WaitFor([&] { return dlg.m_link.m_crText == RGB(0, 255, 0); })) << "green under the mouse";
    PressLeft();
    ReleaseLeft();
    ASSERT_TRUE(uitest::WaitFor([&] { return g_opened.size() == 1; }));
    dlg.m_link.SetWindowText(L"http://www.example.com/other");
    MoveMouseTo(dlg.m_link, CPoint(80, 10));   // away from the first click: not a double click
    PressLeft();
    ReleaseLeft();
    ASSERT_TRUE(uitest::WaitFor([&] { return g_opened.size() == 2; }));
    MoveMouseTo(kAway);
    EXPECT_TRUE(uitest::WaitFor([&] { return dlg.m_link.m_crText == RGB(0, 162, 233); })) << "blue once left";
    CLinkStatic::s_pfnShellExecute.Set(pfnShell);
    EXPECT_EQ(L"open|http://www.example.com/qx47|-|-|1", g_opened[0]);
    EXPECT_EQ(L"open|http://www.example.com/other|-|-|1", g_opened[1]);
}

// Typing reaches the edit; its frame is the flat one-pixel line, inside it the edit's own colour.
TEST_F(KitWindowTest, EditTakesTypingInsideItsFlatFrame)
{
    CKitHarnessDlg& dlg = *m_dlg;
    dlg.m_edit.SetFocus();
    uitest::TypeText(dlg.m_edit.m_hWnd, L"音量 42");
    ASSERT_TRUE(uitest::WaitFor([&] { return Text(dlg.m_edit) == L"音量 42"; }));

    const uitest::PngImage shot = uitest::CaptureWindow(dlg.m_edit.m_hWnd);
    const COLORREF frame = RGB(75, 75, 80);
    EXPECT_EQ(frame, shot.GetPixel(0, 0));
    EXPECT_EQ(frame, shot.GetPixel(shot.Width() - 1, shot.Height() / 2));
    EXPECT_EQ(frame, shot.GetPixel(shot.Width() / 2, shot.Height() - 1));
    EXPECT_NE(frame, shot.GetPixel(shot.Width() - 3, 2)) << "one pixel wide";
}
