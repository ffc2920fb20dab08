// The kit's skinned message box, about box and balloon tip, real windows in each kit variant: the
// box's size rules and answer sets as tables, then the boxes as a user meets them.
#include <gtest/gtest.h>

#include <string>

#include "KitShared.h"
#include "KitTestSupport.h"
#include "SkinAboutDlg.h"
#include "UIMsgBoxDlg.h"
#include "uitest/GlyphCheck.h"
#include "uitest/MessagePump.h"
#include "uitest/ModalScript.h"
#include "uitest/WindowCapture.h"
#include "uitest/WindowInput.h"
#ifndef QX47_COMPACT
#include "BalloonTip.h"
#endif

namespace {

// A modal box holds the calling thread until it is answered, so each test that opens one first
// gives a ModalScript a step that waits for the window, looks at it as needed and closes it; the
// script is started, the box opened, and the remaining checks follow its return. The fixture sets
// the shared skin and title font before it creates the owner window and clears them after
// destroying it. The layout tests need none of this, as they call the box's static rules directly.
// The balloon test uses the same owner but no script, since a tip does not block.
std::wstring ShotName(const wchar_t* what) { return std::wstring(kittest::VariantName()) + L"-" + what; }

// Gives the place in the parent's client coordinates, the terms in which the tests state it. A
// missing child gives a rectangle at -1, which matches none of the expected places, so the check
// fails.
CRect ChildRect(HWND hParent, int nID)
{
    CRect rc;
    HWND hChild = ::GetDlgItem(hParent, nID);
    if (!hChild)
        return CRect(-1, -1, -1, -1);
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(NULL, hParent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

CSize WindowSize(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return rc.Size();
}

}  // namespace

TEST(MsgBoxLayoutTest, TheBoxGrowsWithItsLinesWithinItsBounds)
{
    struct Case {
        const char* name;
        std::vector<CSize> lines;
        CSize size;
        int nRows;
    };
    // The height is 110 + rows * the last line's height + 20, up to a cap of 293: no text gives
    // 130, one line of 16 gives 146, and 30 such lines would give 610 but are held at 293 while
    // nRows stays 30. The width takes two values here, 352 for lines up to 320 and 423 for the
    // wider ones.
    const Case cases[] = {
        {"no text", {}, CSize(352, 130), 0},
        {"one short line", {CSize(100, 16)}, CSize(352, 146), 1},
        {"a line just fits", {CSize(320, 16)}, CSize(352, 146), 1},
        {"a wider line widens the box", {CSize(350, 16)}, CSize(423, 146), 1},
        {"a very wide line wraps", {CSize(900, 16)}, CSize(423, 110 + 3 * 16 + 20), 3},
        {"the last line's height counts", {CSize(10, 30), CSize(10, 12)}, CSize(352, 110 + 2 * 12 + 20), 2},
        {"just below the tall limit", {CSize(1, 17), CSize(1, 17), CSize(1, 17), CSize(1, 17), CSize(1, 17), CSize(1, 17),
                                        CSize(1, 17)}, CSize(352, 110 + 119 + 20), 7},
        {"many lines are capped", std::vector<CSize>(30, CSize(50, 16)), CSize(352, 293), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CUIMsgBoxDlg::SLayout layout = CUIMsgBoxDlg::Layout(c.lines);
        EXPECT_EQ(c.size, layout.size);
        EXPECT_EQ(c.nRows, layout.nRows);
    }
}

TEST(MsgBoxLayoutTest, AnswerSetsAndIconsFollowTheTypeFlags)
{
    struct Case {
        UINT nType;
        std::vector<UINT> ids;
        // The distance from the box's right edge to the button's right edge. Buttons are 70 wide,
        // so steps of 80 leave gaps of 10, and the last answer of each set sits 10 from the edge.
        std::vector<int> offsets;
    };
    // The low bits choose the answers and 0x40 only the icon, so 0x41 gives the same pair as 1; 7
    // names no set and gives no buttons.
    const Case cases[] = {
        {0, {IDOK}, {10}},
        {1, {IDOK, IDCANCEL}, {90, 10}},
        {2, {IDABORT, IDRETRY, IDIGNORE}, {170, 90, 10}},
        {3, {IDYES, IDNO, IDCANCEL}, {170, 90, 10}},
        {4, {IDYES, IDNO}, {90, 10}},
        {5, {IDRETRY, IDCANCEL}, {90, 10}},
        {6, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, {170, 90, 10}},
        {7, {}, {}},
        {0x41, {IDOK, IDCANCEL}, {90, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        std::vector<UINT> ids;
        std::vector<int> offsets;
        for (const CUIMsgBoxDlg::SAnswer& answer : CUIMsgBoxDlg::AnswersFor(c.nType)) {
            ids.push_back(answer.nID);
            offsets.push_back(answer.nOffset);
        }
        EXPECT_EQ(c.ids, ids);
        EXPECT_EQ(c.offsets, offsets);
    }
    EXPECT_EQ(IDI_HAND, CUIMsgBoxDlg::IconFor(0x10));
    EXPECT_EQ(IDI_QUESTION, CUIMsgBoxDlg::IconFor(0x21));
    EXPECT_EQ(IDI_INFORMATION, CUIMsgBoxDlg::IconFor(0x40));
    EXPECT_EQ(IDI_EXCLAMATION, CUIMsgBoxDlg::IconFor(0x30));
    EXPECT_EQ(IDI_EXCLAMATION, CUIMsgBoxDlg::IconFor(0));
}

class KitBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, kittest::VariantSkin());
        m_titleFont.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
        CKitShared::Set(kittest::VariantSkin(), &m_titleFont);
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), L"box owner",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, NULL, NULL));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        // The shared record was given the address of m_titleFont, so it is cleared before the
        // fixture and its font are destroyed.
        CKitShared::Set(NULL, NULL);
    }

    // The compact function takes neither title nor type, so a test that runs in both variants must
    // not depend on the answers nType would bring.
    INT_PTR ShowBox(LPCTSTR pszText, UINT nType)
    {
#ifdef QX47_COMPACT
        (void)nType;
        return ShowSkinMsgBox(pszText, m_owner.m_hWnd);
#else
        return ShowSkinMsgBox(pszText, L"提示", m_owner.m_hWnd, nType);
#endif
    }
    // Looks the window up at each call and gives NULL once the box is gone. #32770 is the system's
    // dialog class; the title has to match in both variants, though only one is handed it here.
    static HWND Box() { return uitest::FindTopLevel(L"#32770", L"提示"); }

    CFont m_titleFont;
    CWnd m_owner;
};

TEST_F(KitBoxTest, AnEmptyTextGivesTheSmallestBoxWithOneOkAndTheOwnerWaits)
{
    CSize size;
    CRect rcOk, rcClose;
    bool bOwnerDisabled = false;
    uitest::ModalScript script;
    script.When("box up", [] { return Box() != NULL; }, [&] {
        size = WindowSize(Box());
        rcOk = ChildRect(Box(), IDOK);
        rcClose = ChildRect(Box(), CUIMsgBoxDlg::IDC_BOX_CLOSE);
        // Taken while the box is up, because the owner is enabled again by the time ShowBox
        // returns.
        bOwnerDisabled = !m_owner.IsWindowEnabled();
        EXPECT_TRUE(uitest::SaveScreenshot(Box(), ShotName(L"msgbox-empty").c_str()));
        uitest::PostButtonClick(Box(), IDOK);
    });
    script.Start();
    EXPECT_EQ(IDOK, ShowBox(L"", 0));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(CSize(352, 130), size);
    // The button lies 10 in from the right and bottom edges: 352 - 10 - 70 = 272 and 130 - 10 - 25
    // = 95.
    EXPECT_EQ(CPoint(272, 95), rcOk.TopLeft());
    EXPECT_EQ(CSize(70, 25), rcOk.Size()) << "the answer picture's size";
    EXPECT_EQ(CPoint(352 - 36, 1), rcClose.TopLeft());
    EXPECT_TRUE(bOwnerDisabled);
    EXPECT_TRUE(m_owner.IsWindowEnabled());
    EXPECT_EQ(nullptr, Box());
}

// While the box is up it holds a bold Arial 16 beside the font it measures its text with.
TEST_F(KitBoxTest, TheBoxHoldsABoldArialWhileItIsUp)
{
    LOGFONTW bold = {};
    int nGot = 0;
    uitest::ModalScript script;
    script.When("box up", [] { return Box() != NULL; }, [&] {
        // FromHandlePermanent gives only an object already attached to the handle and makes no
        // temporary one, so the cast sees the real box. If a lookup fails nGot stays 0, and the
        // ASSERT below stops before the empty LOGFONT is read.
        const CUIMsgBoxDlg* pBox = dynamic_cast<CUIMsgBoxDlg*>(CWnd::FromHandlePermanent(Box()));
        if (pBox && pBox->GetBoldFont().GetSafeHandle())
            nGot = ::GetObjectW(pBox->GetBoldFont().GetSafeHandle(), sizeof(bold), &bold);
        EXPECT_TRUE(uitest::SaveScreenshot(Box(), ShotName(L"msgbox-bold-font").c_str()));
        uitest::PostButtonClick(Box(), IDOK);
    });
    script.Start();
    EXPECT_EQ(IDOK, ShowBox(L"粗体字", 0));
    EXPECT_TRUE(script.Finished()) << script.Failure();
    ASSERT_EQ(static_cast<int>(sizeof(bold)), nGot) << "no bold font while the box was up";
    EXPECT_EQ(FW_BOLD, bold.lfWeight);
    EXPECT_EQ(16, bold.lfHeight);
    EXPECT_STREQ(L"Arial", bold.lfFaceName);
}

TEST_F(KitBoxTest, WithoutSkinPicturesTheBoxStillAnswers)
{
    CKitShared::Set(NULL, NULL);
    uitest::ModalScript script;
    // The command goes straight to the dialog, so no Cancel button is needed; the compact box gets
    // no type and need not offer one.
    script.When("box up", [] { return Box() != NULL; }, [] { ::PostMessageW(Box(), WM_COMMAND, IDCANCEL, 0); });
    script.Start();
    EXPECT_EQ(IDCANCEL, ShowBox(L"没有皮肤", 1));
    EXPECT_TRUE(script.Finished()) << script.Failure();
}

TEST_F(KitBoxTest, TheCloseButtonEndsTheBoxWithEight)
{
    uitest::ModalScript script;
    script.When("box up", [] { return Box() != NULL; },
                [] { uitest::PostButtonClick(Box(), CUIMsgBoxDlg::IDC_BOX_CLOSE); });
    script.Start();
    // 8 is IDCLOSE, which keeps closing the box apart from choosing Cancel, IDCANCEL being 2.
    EXPECT_EQ(8, ShowBox(L"关闭按钮", 1));
    EXPECT_TRUE(script.Finished()) << script.Failure();
}

TEST_F(KitBoxTest, AWideOrLongTextWidensTheBoxUpToItsLimit)
{
    struct Case {
        const wchar_t* text;
        bool bWide;
        bool bCapped;
    };
    const std::wstring wide(80, L'W');
    std::wstring tall;
    for (int i = 0; i < 30; i++)
        tall += L"第" + std::to_wstring(i) + L"行\n";
    const Case cases[] = {{wide.c_str(), true, false}, {tall.c_str(), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bWide ? "wide" : "tall");
        CSize size;
        uitest::ModalScript script;
        script.When("box up", [] { return Box() != NULL; }, [&] {
            size = WindowSize(Box());
            EXPECT_TRUE(uitest::SaveScreenshot(Box(), ShotName(c.bWide ? L"msgbox-wide" : L"msgbox-tall").c_str()));
            uitest::PostButtonClick(Box(), IDOK);
        });
        script.Start();
        EXPECT_EQ(IDOK, ShowBox(c.text, 0));
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.bWide ? 423 : 352, size.cx);
        if (c.bCapped)
            EXPECT_EQ(293, size.cy);
        else
            EXPECT_LT(size.cy, 234);
    }
}

#ifndef QX47_COMPACT
TEST_F(KitBoxTest, EachAnswerButtonEndsTheBoxWithItsOwnId)
{
    for (UINT nType : {2u, 3u, 6u}) {
        for (const CUIMsgBoxDlg::SAnswer& answer : CUIMsgBoxDlg::AnswersFor(nType)) {
            SCOPED_TRACE(testing::Message() << "type " << nType << " answer " << answer.nID);
            CRect rc;
            uitest::ModalScript script;
            script.When("box up", [] { return Box() != NULL; }, [&] {
                rc = ChildRect(Box(), answer.nID);
                uitest::PostButtonClick(Box(), answer.nID);
            });
            script.Start();
            EXPECT_EQ((INT_PTR)answer.nID, ShowBox(L"选择一个答案", nType | 0x20));
            EXPECT_TRUE(script.Finished()) << script.Failure();
            // Offsets 170, 90 and 10 put the left edges at 112, 192 and 272. This holds only while
            // the text is narrow enough for the 352 box.
            EXPECT_EQ(352 - answer.nOffset - 70, rc.left);
        }
    }
}
#endif

TEST_F(KitBoxTest, TheAboutBoxShowsTheVersionOnItsPictureAndClosesByItsButton)
{
    CSkinAboutDlg about;
    const bool bCompact = kittest::VariantName() == std::wstring(L"QX47Cpl");
    const CSize picture = bCompact ? CSize(400, 260) : CSize(476, 300);
    auto box = [] { return uitest::FindTopLevel(L"#32770", NULL); };
    CSize size;
    CRect rcClose;
    std::wstring missingInText;
#ifndef QX47_COMPACT
    CRect rcLink;
    LOGFONTW lfLink = {};
    std::wstring missingInLink;
    int nBlackUnderLink = 0;
#endif
    uitest::ModalScript script;
    script.When("about box up", [&] { return box() != NULL; }, [&] {
        size = WindowSize(box());
        rcClose = ChildRect(box(), CSkinAboutDlg::IDC_ABOUT_CLOSE);
        missingInText = uitest::MissingGlyphs((HFONT)about.TextFont()->GetSafeHandle(), (LPCWSTR)about.AboutText());
#ifndef QX47_COMPACT
        rcLink = ChildRect(box(), CSkinAboutDlg::IDC_ABOUT_LINK);
        HWND hLink = ::GetDlgItem(box(), CSkinAboutDlg::IDC_ABOUT_LINK);
        HFONT hFont = (HFONT)::SendMessageW(hLink, WM_GETFONT, 0, 0);
        ::GetObjectW(hFont, sizeof(lfLink), &lfLink);
        wchar_t szLink[256] = {};
        ::GetWindowTextW(hLink, szLink, 256);
        missingInLink = uitest::MissingGlyphs(hFont, szLink);
        // The link shows the box's picture around its letters, not a rectangle of its own.
        const uitest::PngImage shot = uitest::CaptureWindow(box());
        // The link's rectangle is in the box's client coordinates and serves unchanged as pixel
        // coordinates in the capture. Only pure black is counted, so the link's letters must have
        // another colour for the total to stay 0.
        for (int y = rcLink.top; y < rcLink.bottom; y++)
            for (int x = rcLink.left; x < rcLink.right; x++)
                nBlackUnderLink += shot.GetPixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
#endif
        EXPECT_TRUE(uitest::SaveScreenshot(box(), ShotName(L"about").c_str()));
        uitest::PostButtonClick(box(), CSkinAboutDlg::IDC_ABOUT_CLOSE);
    });
    script.Start();
    EXPECT_EQ(IDCANCEL, about.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(picture, size);
    EXPECT_EQ(CPoint(picture.cx - 43, 1), rcClose.TopLeft());
    EXPECT_NE(-1, about.AboutText().Find(CSkinAboutDlg::kVersion));
    EXPECT_EQ(L"", missingInText) << "letters of the about text its font cannot draw";
#ifndef QX47_COMPACT
    EXPECT_EQ(L"", missingInLink) << "letters of the link its font cannot draw";
    EXPECT_EQ(0, nBlackUnderLink) << "black pixels where the link lies over the picture";
    // Its line from 158 to 318, grown about its middle where the address is wider.
    EXPECT_EQ(picture.cy - 45, rcLink.top);
    EXPECT_EQ(picture.cy - 20, rcLink.bottom);
    // Comparing the sum of the edges fixes the middle at 238 and leaves the width free: 148 to 328
    // would pass as well as 158 to 318.
    EXPECT_EQ(158 + 318, rcLink.left + rcLink.right);
    EXPECT_GE(rcLink.Width(), 318 - 158);
    EXPECT_EQ(-22, lfLink.lfHeight);
    EXPECT_TRUE(lfLink.lfUnderline && lfLink.lfItalic);
    EXPECT_NE(-1, about.AboutText().Find(L"QX47控制面板"));
#endif
}

#ifndef QX47_COMPACT
class BalloonTipTest : public KitBoxTest
{
protected:
    // Works on a copy of the tool record whose lpszText points at a local buffer, so the message
    // fills that buffer and leaves m_tip's own text alone. The return makes a CString before the
    // buffer goes.
    CString TipText()
    {
        wchar_t buffer[128] = {};
        TOOLINFOW ti = m_tip.ti;
        ti.lpszText = buffer;
        ::SendMessageW(m_tip.hTip, TTM_GETTEXTW, _countof(buffer), reinterpret_cast<LPARAM>(&ti));
        return buffer;
    }
    bool Shown() const { return ::IsWindowVisible(m_tip.hTip) != FALSE; }
    // A timer of the test's own, well past the first notice's time.
    static void CALLBACK OnLater(HWND, UINT, UINT_PTR, DWORD) { s_bLater = true; }
    static bool s_bLater;

    SBalloonTip m_tip = {};
};

bool BalloonTipTest::s_bLater = false;

TEST_F(BalloonTipTest, ANewNoticeReplacesTheShownOneAndRunsItsOwnTime)
{
    ASSERT_TRUE(CreateBalloonTip(m_owner.m_hWnd, ::GetModuleHandleW(NULL), &m_tip));
    // The window keeps the address of m_tip, so the record must neither move nor go away while the
    // tip is in use.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&m_tip), ::GetWindowLongPtrW(m_tip.hTip, GWLP_USERDATA));
    EXPECT_FALSE(Shown());

    // A short first notice, replaced at once by a long one: the first one's time must not end it.
    ShowBalloonTip(L"第一条", 200, &m_tip, 200, 300);
    ASSERT_TRUE(uitest::WaitFor([&] { return Shown(); }));
    ShowBalloonTip(L"第二条", 220, &m_tip, 240, 60000);
    EXPECT_EQ(CString(L"第二条"), TipText());
    // Cleared before the timer starts. The flag is static, as a timer callback gets no pointer to
    // the test.
    s_bLater = false;
    // 1200 is four times the first notice's 300 and far below the second's 60000, so a tip still
    // shown then is running on its own time. With a NULL window SetTimer makes up the id, and
    // KillTimer needs that one.
    const UINT_PTR idLater = ::SetTimer(NULL, 0, 1200, &OnLater);
    ASSERT_TRUE(uitest::WaitFor([] { return s_bLater; }));
    ::KillTimer(NULL, idLater);
    EXPECT_TRUE(Shown()) << "the first notice's time ended the second";
    EXPECT_TRUE(uitest::SaveScreenshot(m_tip.hTip, L"Strovane-balloon-tip"));

    // A caller's text may go before the tip: the record keeps its own copy.
    wchar_t passing[] = L"第三条";
    ShowBalloonTip(passing, 220, &m_tip, 240, 60000);
    // Overwrites the caller's three characters; a record that kept only the pointer would now read
    // xxx.
    wmemset(passing, L'x', 3);
    EXPECT_STREQ(L"第三条", m_tip.ti.lpszText);
    EXPECT_EQ(CString(L"第三条"), TipText());

    // Without a text the tip keeps the last one; a short time hides it by itself.
    ShowBalloonTip(NULL, 240, &m_tip, 260, 300);
    EXPECT_EQ(CString(L"第三条"), TipText());
    EXPECT_TRUE(uitest::WaitFor([&] { return !Shown(); }));
}
#endif
