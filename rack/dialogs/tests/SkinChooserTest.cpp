// The background image chooser: where it opens, what an apply does to every skinned window and
// the settings, and the pop-up itself shown modeless over the main window as its skin button
// shows it, closing when another window is activated.
#include <gtest/gtest.h>

#include <functional>

#include <Sonafer.h>

#include "DialogRig.h"
#include "UISkinBuilder.h"

TEST(SkinChooserRules, OpensBesideTheCursorInsideTheScreen)
{
    const struct {
        POINT cursor;
        int screenHeight;
        POINT corner;
    } cases[] = {
        {{500, 100}, 768, {175, 105}},   // right of 420: to the left of the cursor
        {{420, 100}, 768, {425, 105}},   // at 420: to the right
        {{10, 462}, 768, {15, 467}},     // 768 - 462 - 5 = 301 rows below: underneath
        {{10, 463}, 768, {15, 158}},     // 300 rows below: above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        const CPoint corner = CUISkinBuilder::PlaceBesideCursor(c.cursor, c.screenHeight);
        EXPECT_EQ(c.corner.x, corner.x);
        EXPECT_EQ(c.corner.y, corner.y);
    }
}

namespace {

// The chooser with the file dialog replaced: it "runs" while another window is activated, and
// answers the path given.
class CTestSkinBuilder : public CUISkinBuilder
{
public:
    std::wstring answer;
    HWND activateMeanwhile = NULL;
    bool asked = false;

protected:
    CString AskImageFile() override
    {
        asked = true;
        if (activateMeanwhile) {
            SetActiveWindow(activateMeanwhile);
            uitest::PumpPending();
        }
        return answer.c_str();
    }
};

class SkinChooserTest : public ::testing::Test
{
protected:
    SkinChooserTest() : m_savedPath(CSettingConfig::m_ConfigData.m_BkImagePath) {}
    ~SkinChooserTest() override
    {
        if (m_builder.m_pWindow)
            m_builder.m_pWindow->DestroyWindow();
        uitest::WaitFor([&] { return m_builder.m_pWindow == NULL; });
        lstrcpynW(CSettingConfig::m_ConfigData.m_BkImagePath, m_savedPath, CConfigData::BKIMAGE_PATH_CHARS);
    }

    // Opens the chooser as the main window's skin button does.
    HWND Show()
    {
        m_manager.SetUIBuilder(&m_builder);
        m_manager.SetNotify(&m_builder);
        ShowModelessDlg(&m_manager, &m_builder.m_pWindow, CWnd::FromHandle(m_rig.Main().Hwnd()), SW_SHOW);
        EXPECT_NE(nullptr, m_builder.m_pWindow);
        const HWND hWnd = m_builder.m_pWindow ? m_builder.m_pWindow->m_hWnd : NULL;
        // Another program's window can take the activation meanwhile: it is asked back until held.
        EXPECT_TRUE(uitest::WaitFor([&] {
            if (GetActiveWindow() != hWnd)
                SetActiveWindow(hWnd);
            return GetActiveWindow() == hWnd;
        }));
        return hWnd;
    }
    // Waits until an apply ended: the title back and the window usable again.
    bool WaitApplied(HWND hWnd)
    {
        return uitest::WaitFor([&] { return m_rig.Main().SkinChanges() > 0 && IsWindowEnabled(hWnd); });
    }
    std::wstring Stored() const { return CSettingConfig::m_ConfigData.m_BkImagePath; }
    std::wstring SkinFile() const { return CResourceManager::GetInstance()->GetSkinImageFile(); }

    CDialogRig m_rig;
    CTestSkinBuilder m_builder;
    CUIManager m_manager;
    CString m_savedPath;
};

// The thumbnail button of the tag.
CUIControl* Thumbnail(HWND hWnd, UINT tag)
{
    CUIControl* pFound = NULL;
    std::function<void(CUIControl*)> walk = [&](CUIControl* p) {
        if (!p || pFound)
            return;
        if (p->GetTag() == tag && p->GetRect().Width() == 100)
            pFound = p;
        IUIContainer* pContainer = static_cast<IUIContainer*>(p->GetInterface(L"Container"));
        for (int i = 0; pContainer && i < pContainer->GetCount(); ++i)
            walk(pContainer->GetItem(i));
    };
    walk(CDialogRig::ManagerOf(hWnd)->GetRootDlg());
    return pFound;
}

} // namespace

// A thumbnail makes its built-in background the skin of every skinned window: stored by its bare
// name, the main window told once.
TEST_F(SkinChooserTest, AThumbnailAppliesItsBackground)
{
    const HWND hWnd = Show();
    ASSERT_TRUE(hWnd);
    CUIControl* pFifth = Thumbnail(hWnd, 4);
    ASSERT_NE(nullptr, pFifth);
    EXPECT_EQ(CRect(110, 110, 210, 180), pFifth->GetRect());
    uitest::SaveScreenshot(hWnd, L"Veltaphon-skins");
    CDialogRig::ClickAt(hWnd, pFifth->GetRect());
    ASSERT_TRUE(WaitApplied(hWnd));
    EXPECT_EQ(L"bg0420151107.png", Stored());
    EXPECT_EQ(L"bg0420151107.png", SkinFile());
    // Told once, and the window is still open (its own click activated nothing else).
    ASSERT_TRUE(uitest::WaitFor([] { return uitest::PumpPending() == 0; }));
    EXPECT_EQ(1, m_rig.Main().SkinChanges());
    EXPECT_NE(nullptr, m_builder.m_pWindow);
}

// An apply repaints every open skinned window and stores the path trimmed and in lower case.
TEST_F(SkinChooserTest, ApplyingRepaintsEverySkinnedWindowAndStoresTheTrimmedPath)
{
    const HWND hWnd = Show();
    ASSERT_TRUE(hWnd);
    UpdateWindow(hWnd);
    UpdateWindow(m_rig.Main().Hwnd());
    CUISkinBuilder::ApplyBkImage(L"  BG0720151107.PNG \t", 0);
    RECT rc = {};
    EXPECT_TRUE(GetUpdateRect(hWnd, &rc, FALSE)) << "the chooser waits to be repainted";
    EXPECT_TRUE(GetUpdateRect(m_rig.Main().Hwnd(), &rc, FALSE));
    EXPECT_TRUE(CDialogRig::ManagerOf(hWnd)->IsNeedRepaint());
    EXPECT_EQ(L"bg0720151107.png", Stored());
    EXPECT_EQ(1, m_rig.Main().SkinChanges());
}

// The browse button applies the user's file; the chooser stays open while the file dialog holds
// the activation, and cancelling it changes nothing.
TEST_F(SkinChooserTest, AFileFromTheBrowseButtonIsAppliedAndTheChooserWaitsForIt)
{
    ASSERT_TRUE(uitest::SaveScreenshot(m_rig.Main().Hwnd(), L"Veltaphon-skins-file"));
    std::wstring file = uitest::TestOutputFolder() + L"\\Veltaphon-skins-file.png";
    const HWND hWnd = Show();
    ASSERT_TRUE(hWnd);
    // Cancelled first.
    m_builder.activateMeanwhile = m_rig.Main().Hwnd();
    m_builder.answer = L"";
    CDialogRig::Click(hWnd, CUISkinBuilder::BROWSE_ID);
    ASSERT_TRUE(uitest::WaitFor([&] { return m_builder.asked; }));
    ASSERT_TRUE(uitest::WaitFor([] { return uitest::PumpPending() == 0; }));
    EXPECT_NE(nullptr, m_builder.m_pWindow) << "open although the dialog took the activation";
    EXPECT_EQ(0, m_rig.Main().SkinChanges());

    SetActiveWindow(hWnd);
    m_builder.asked = false;
    std::wstring upper(file);
    for (wchar_t& ch : upper)
        ch = towupper(ch);
    m_builder.answer = L" " + upper + L"  ";
    m_builder.activateMeanwhile = NULL;
    CDialogRig::Click(hWnd, CUISkinBuilder::BROWSE_ID);
    ASSERT_TRUE(WaitApplied(hWnd));
    for (wchar_t& ch : file)
        ch = towlower(ch);
    EXPECT_EQ(file, Stored());
    EXPECT_EQ(file, SkinFile());
}

// Activating another window of the program closes the chooser; the window is gone for good.
TEST_F(SkinChooserTest, ActivatingAnotherWindowClosesIt)
{
    const HWND hWnd = Show();
    ASSERT_TRUE(hWnd);
    SetActiveWindow(m_rig.Main().Hwnd());
    EXPECT_TRUE(uitest::WaitFor([&] { return m_builder.m_pWindow == NULL && !IsWindow(hWnd); }));
}

// Only the nine thumbnails' tags apply a background.
TEST_F(SkinChooserTest, OnlyTheNineTagsApply)
{
    const HWND hWnd = Show();
    ASSERT_TRUE(hWnd);
    CUIButton* pStray = CUIButton::CreateObj();
    pStray->SetTag(9);
    tagUIEvent click = {};
    click.Type = UIEVENT_CLICK;
    click.pSender = pStray;
    EXPECT_EQ(0, m_builder.Notify(click));
    CUIControl::DeleteObj(pStray);
    EXPECT_TRUE(IsWindowEnabled(hWnd)) << "no apply began";
}
