// The compact main dialog as a user meets it: real windows on the display, the real engines with
// the rig's mode projects, the card simulator. Built with and without a card, the layout by id
// and place, the modes of both sides, the sliders, menus and radios, the meters and the timers
// that reach the application.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BitmapSlider.h"
#include "CplDialogFixture.h"
#include "CplDialogWindow.h"
#include "CplTestHost.h"
#include "CplDlgIds.h"
#include "CplFixtures.h"
#include "CplManuals.h"
#include "IEffector.h"
#include "KitVariant.h"
#include "Language.h"
#include "ParamSave.h"
#include "QX47CplDlg.h"
#include "SEffectorSet.h"
#include "TestFolder.h"
#include "UIMsgBoxDlg.h"
#include "testsupport/WaitFor.h"
#include "uitest/UiTest.h"

namespace
{
std::wstring TextOf(HWND hWnd)
{
    wchar_t sz[256] = {0};
    GetWindowTextW(hWnd, sz, 256);
    return sz;
}
} // namespace

// SetUp fills the host but opens no window, so a test can still change m_host.strFolder, connect a
// card or write "Param.ini" before Open(). After that a test drives the dialog by sent messages
// and compares three places: what the controls show, what the engine holds and what the file
// stores.
class CplDialogTest : public CplDialogFixture
{
protected:
    void SetUp() override
    {
        // The lines below dereference the rig and hand the manager to the host, so the base's
        // set-up comes first.
        CplDialogFixture::SetUp();
        AddCompleteModes(*m_pRig);
        m_host.pManager = m_pManager;
        m_host.pShell = m_pRig.get();
    }

    void Open()
    {
        // A failed ASSERT returns only from this helper, and the calling test goes on with its
        // next line.
        ASSERT_TRUE(OpenCplDialog(m_pDlg, &m_host));
        // Engine() goes through this pointer without a check, so it and the helpers built on it
        // can be used only after the dialog has filled pSet.
        ASSERT_NE(nullptr, m_host.pSet);
    }

    std::wstring Text(int nID) const { return TextOf(Item(nID)); }
    bool Checked(int nID) const { return SendMessageW(Item(nID), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(int nID) const { return IsWindowEnabled(Item(nID)) != FALSE; }
    // IsWindowVisible also needs every parent to be visible: while the dialog itself is hidden,
    // this is false for all its controls.
    bool Visible(int nID) const { return IsWindowVisible(Item(nID)) != FALSE; }
    // Null when no mode is loaded, for example after a side change whose project was refused.
    IEffector* Engine() const { return m_host.pSet->pCurrent; }

    // A click as the button reports it: check boxes toggle, radios become checked.
    void Click(int nID)
    {
        // The message goes straight to the dialog and the button never handles a click itself, so
        // its check state has to be set here first. The other radios of a group are not cleared
        // here; a test that finds them unchecked has seen the dialog's own work. A disabled button
        // can be "clicked" this way too.
        const LONG style = GetWindowLongW(Item(nID), GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_AUTOCHECKBOX)
            SendMessageW(Item(nID), BM_SETCHECK, Checked(nID) ? BST_UNCHECKED : BST_CHECKED, 0);
        else if (style == BS_AUTORADIOBUTTON)
            SendMessageW(Item(nID), BM_SETCHECK, BST_CHECKED, 0);
        // Sent, not posted: the dialog's handler has returned by the time Click() returns, so a
        // test can check the result on its next line.
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nID)));
    }
    // A menu entry reports itself with notification code 0 and no control handle, which is what
    // sets it apart from a button's click.
    void Command(int nID) { SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nID, 0), 0); }
    // The slider stops at the position and tells its dialog, as a drag does.
    void Move(int nID, int nPos)
    {
        // FromHandlePermanent returns only an object already attached to the window, never a
        // temporary wrapper, so the cast gives null if the id is unknown or belongs to another
        // kind of control.
        CBitmapSlider* pSlider = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(Item(nID)));
        ASSERT_NE(nullptr, pSlider);
        pSlider->SetPos(nPos);
        // The message carries the slider's id but not its position, so SetPos has to come before
        // it.
        SendMessageW(Dlg(), WM_BITMAPSLIDER_NOTIFY, nID, 0);
    }
    int SliderPos(int nID) const
    {
        CBitmapSlider* pSlider = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(Item(nID)));
        // -1 stands for "no slider with this id" and differs from each position the tests expect.
        return pSlider ? pSlider->GetPos() : -1;
    }
    float Param(int nType) const
    {
        // The tests expect fractions from 0 to 1, so a value left at -1 cannot pass for a real
        // one.
        float f = -1;
        EXPECT_TRUE(Engine()->GetEffectParam(nType, &f)) << "type " << nType;
        return f;
    }
    // What "Param.ini" holds now, read by a store of its own.
    CParamSave Stored() const
    {
        CParamSave store;
        // A new store is loaded from the file on each call, so the checks see what was really
        // written and not what the dialog keeps in memory.
        store.Load(m_pRig->ParamIni().c_str());
        return store;
    }
    float StoredParam(int nType) const
    {
        float f = -1;
        // The value is a binary float kept with a checksum, in a section named by the project's
        // path and under a key picked by the type. It has to be read with the struct call, as a
        // text read would give hex digits.
        GetPrivateProfileStructW(Engine()->GetProjectPath(), CParamSave::kParamKeys[nType], &f, sizeof(f),
                                 m_pRig->ParamIni().c_str());
        return f;
    }
    // The direct children shown, by id.
    std::vector<int> VisibleChildren() const
    {
        std::vector<int> ids;
        // The walk follows the z-order, not the order of the ids, so a caller that compares whole
        // lists has to sort them first.
        for (HWND h = GetWindow(Dlg(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (IsWindowVisible(h))
                ids.push_back(GetDlgCtrlID(h));
        return ids;
    }

    // The dialog's side of the application: it gives the folder, the manager and the shell,
    // receives the effector set in pSet, and counts or records the calls the dialog makes, such as
    // quits, relinks, frame hides and mutex releases.
    CCplTestHost m_host;
};

TEST_F(CplDialogTest, WithoutItsSkinTheDialogSaysSoAndEnds)
{
    TestFolder empty(L"QX47CplNoSkin");
    // An empty folder has no skin file in it, and the folder has to be set before the dialog is
    // built.
    m_host.strFolder = empty.Path();
    std::wstring text;
    uitest::ModalScript script;
    auto box = [] { return uitest::FindTopLevel(L"#32770", L"提示"); };
    script.When("box up", [&] { return box() != NULL; }, [&] {
        // The text has to be read while the box is up, since it is gone once the posted click has
        // been handled. The cast also shows that it is the kit's own box: with any other kind the
        // text stays empty and the comparison below fails.
        CUIMsgBoxDlg* pBox = dynamic_cast<CUIMsgBoxDlg*>(CWnd::FromHandlePermanent(box()));
        if (pBox)
            text = pBox->GetText().GetString();
        uitest::PostButtonClick(box(), IDOK);
    });
    // CreateMainWindow does not return until the box is answered, so the script has to be running
    // before the call.
    script.Start();
    // Built by hand instead of through Open(), which asserts that opening succeeds and that pSet
    // is filled.
    m_pDlg = std::make_unique<CQX47CplDlg>(&m_host);
    m_pDlg->CreateMainWindow();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(L"图片资源缺失，软件无法运行，建议重装软件！", text);
    // The braces make a list with one element, 0: exactly one quit, with exit code 0.
    EXPECT_EQ(std::vector<int>{0}, m_host.Quits);
    ASSERT_NE(nullptr, Dlg());
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    CRect rc;
    GetWindowRect(Dlg(), &rc);
    EXPECT_EQ(CRect(0, 0, 0, 0), rc);
    EXPECT_EQ(nullptr, m_host.pSet) << "nothing more is built";
}

TEST_F(CplDialogTest, ControlsSitWhereTheLayoutPutsThem)
{
    Connect();
    Open();
    RECT rcClient;
    GetClientRect(Dlg(), &rcClient);
    EXPECT_GE(rcClient.right, 519);
    EXPECT_GE(rcClient.bottom, 597);
    // The three caption buttons are placed from the right edge, all others from the left and top.
    // With a client width of 519, CLOSE is expected at x 484, MINIMISE at 453 and MAIN_MENU at
    // 421.
    const int w = rcClient.right;
    struct Case { int nID; int x, y; };
    // An id with a number added is one member of a row of controls with consecutive ids:
    // CHANNEL_SLIDER + 2 is the third channel's slider. The table samples such rows instead of
    // listing them whole.
    const Case cases[] = {
        {CplDlgId::CLOSE, w - 35, 2}, {CplDlgId::MINIMISE, w - 66, 2}, {CplDlgId::MAIN_MENU, w - 98, 2},
        {CplDlgId::CHANNEL_LABEL, 16, 76}, {CplDlgId::CHANNEL_MUTE + 3, 67, 160}, {CplDlgId::CHANNEL_SLIDER + 2, 100, 135},
        {CplDlgId::CHANNEL_VALUE + 1, 295, 105}, {CplDlgId::DUCKING, 19, 218}, {CplDlgId::EFFECT_LABEL + 8, 16, 499},
        {CplDlgId::EFFECT_SLIDER + 5, 82, 373}, {CplDlgId::EFFECT_VALUE + 2, 218, 280}, {CplDlgId::SCALE, 80, 403},
        {CplDlgId::KEY, 80, 434}, {CplDlgId::MALE, 78, 463}, {CplDlgId::FEMALE, 140, 463},
        {CplDlgId::STRENGTH_SLIDER, 223, 400}, {CplDlgId::SIDE_VST, 294, 205}, {CplDlgId::SIDE_KX, 392, 205},
        {CplDlgId::VST_MC, 298, 341}, {CplDlgId::KX_CHAT, 411, 386}, {CplDlgId::BYPASS, 340, 76},
        {CplDlgId::RESTORE, 340, 105}, {CplDlgId::EFFECT_LIST, 420, 104}, {CplDlgId::CURRENT_EFFECT, 340, 150},
        {CplDlgId::STEREO_MIX, 276, 461}, {CplDlgId::VOCAL_CUT, 392, 461}, {CplDlgId::HEAR_MYSELF, 276, 485},
        {CplDlgId::MIC_TYPE, 338, 555}, {CplDlgId::RECORD_SETTINGS, 231, 560}, {CplDlgId::CLOCK, 230, 519},
        {CplDlgId::STATUS, 90, 518}, {CplDlgId::LEVEL_RIGHT, 25, 545},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        HWND hItem = Item(c.nID);
        ASSERT_NE(nullptr, hItem);
        RECT rc;
        GetWindowRect(hItem, &rc);
        // GetWindowRect answers in screen coordinates. Mapping with a count of 2 treats the
        // rectangle as its two corner points and moves both into the dialog's client area, so the
        // result does not depend on where the window stands.
        MapWindowPoints(NULL, Dlg(), reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(c.x, rc.left);
        EXPECT_EQ(c.y, rc.top);
        EXPECT_TRUE(IsWindowVisible(hItem));
    }
    EXPECT_EQ(L"00:00:00", Text(CplDlgId::CLOCK));
    EXPECT_EQ(L"", Text(CplDlgId::STATUS));
    EXPECT_EQ(L"话筒音量", Text(CplDlgId::CHANNEL_LABEL + 3));
    EXPECT_EQ(L"动圈麦", Text(CplDlgId::MIC_TYPE)) << "read from the card at start";
}

TEST_F(CplDialogTest, WithoutACardOnlyTheCaptionButtonsShowAndACardComingBackShowsTheRest)
{
    Open();
    EXPECT_FALSE(m_pDlg->IsDevicePresent());
    std::vector<int> shown = VisibleChildren();
    // The children come in z-order, while the expected list is in ascending order of the ids.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ((std::vector<int>{CplDlgId::COVER, CplDlgId::MINIMISE, CplDlgId::MAIN_MENU, CplDlgId::CLOSE}), shown);
    EXPECT_TRUE(uitest::SaveScreenshot(Dlg(), L"QX47Cpl-nocard"));

    Connect(3);
    // The message is what makes the dialog look again: connecting the simulated card does not show
    // the controls by itself. The last parameter is 1 for a card that came and 2 for one that
    // went.
    SendMessageW(Dlg(), WM_SIMPLE_REFRESH, 1, 1);
    EXPECT_TRUE(m_pDlg->IsDevicePresent());
    EXPECT_FALSE(Visible(CplDlgId::COVER));
    EXPECT_GT(VisibleChildren().size(), 60u);
    EXPECT_EQ(L"免电源电容麦", Text(CplDlgId::MIC_TYPE));

    // The simulator still has its card here. The removal message alone must bring the dialog back
    // to its cover and the three caption buttons.
    SendMessageW(Dlg(), WM_SIMPLE_REFRESH, 1, 2);
    EXPECT_FALSE(m_pDlg->IsDevicePresent());
    EXPECT_EQ(4u, VisibleChildren().size());
    EXPECT_TRUE(Visible(CplDlgId::COVER));
}

TEST_F(CplDialogTest, TheEightModeButtonsLoadTheirModesOnTheirSide)
{
    Connect();
    Open();
    struct Case { int nID; int nSide; int nMode; const wchar_t* pszName; const wchar_t* pszShot; };
    // The four KX modes come before the four VST ones, so the loop crosses from one side to the
    // other only once after the first row. A mode of the same name occurs on both sides and is
    // told apart by nSide.
    const Case cases[] = {
        {CplDlgId::KX_MUSIC, 1, IEffector::MODE_MUSIC, L"音乐模式", nullptr},
        {CplDlgId::KX_SING, 1, IEffector::MODE_SING, L"唱歌模式", L"QX47Cpl-kx-sing"},
        {CplDlgId::KX_MC, 1, IEffector::MODE_MC, L"喊麦模式", nullptr},
        {CplDlgId::KX_CHAT, 1, IEffector::MODE_CHAT, L"聊天模式", nullptr},
        {CplDlgId::VST_MUSIC, 0, IEffector::MODE_MUSIC, L"音乐模式", L"QX47Cpl-vst-music"},
        {CplDlgId::VST_SING, 0, IEffector::MODE_SING, L"唱歌模式", nullptr},
        {CplDlgId::VST_MC, 0, IEffector::MODE_MC, L"喊麦模式", nullptr},
        {CplDlgId::VST_CHAT, 0, IEffector::MODE_CHAT, L"聊天模式", nullptr},
    };
    const int kxModes[] = {CplDlgId::KX_MUSIC, CplDlgId::KX_SING, CplDlgId::KX_MC, CplDlgId::KX_CHAT};
    const int vstModes[] = {CplDlgId::VST_MUSIC, CplDlgId::VST_SING, CplDlgId::VST_MC, CplDlgId::VST_CHAT};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // Mode buttons work only on the side in use, as the other side's are disabled, so the side
        // has to be changed before the mode is clicked.
        if (m_host.pSet->nSide != c.nSide)
            Click(c.nSide ? CplDlgId::SIDE_KX : CplDlgId::SIDE_VST);
        EXPECT_EQ(c.nSide, m_host.pSet->nSide) << "the side button switched";
        Click(c.nID);
        ASSERT_NE(nullptr, Engine());
        EXPECT_EQ(c.nMode, Engine()->GetMode());
        EXPECT_EQ(c.nSide == 0, Engine()->IsVST() != 0);
        EXPECT_EQ(std::wstring(L"当前音效：") + c.pszName, Text(CplDlgId::CURRENT_EFFECT));
        EXPECT_EQ(c.nSide == 1, Checked(CplDlgId::SIDE_KX));
        EXPECT_EQ(c.nSide == 0, Checked(CplDlgId::SIDE_VST));
        // Of the current side's four buttons all are enabled and only the clicked one is checked.
        // The other side's four must be both disabled and unchecked, which also catches a check
        // mark left over from the side before.
        for (int i = 0; i < 4; ++i) {
            const int own = c.nSide ? kxModes[i] : vstModes[i];
            const int other = c.nSide ? vstModes[i] : kxModes[i];
            EXPECT_EQ(own == c.nID, Checked(own)) << own;
            EXPECT_TRUE(Enabled(own)) << own;
            EXPECT_FALSE(Enabled(other)) << other;
            EXPECT_FALSE(Checked(other)) << other;
        }
        if (c.pszShot) {
            EXPECT_TRUE(uitest::SaveScreenshot(Dlg(), c.pszShot));
        }
    }
}

TEST_F(CplDialogTest, EffectSlidersShowTheirValuesAndSetFractions)
{
    Connect();
    Open();
    // The strength (type 9) is the VST sing mode's; the others are tried on the KX side.
    struct Case { int nMode; int nID; int nType; int nPos; const wchar_t* pszText; };
    // The texts pin each type's own scale to the slider's 0 to 100: type 5 runs from -24 through 0
    // at the middle to 24, type 0 from 1 to 15, type 1 shows 37 as 3.7 and type 3 shows the
    // position itself. Type 9 has no text to compare.
    const Case cases[] = {
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 5, 5, 0, L"-24"},
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 5, 5, 50, L"0"},
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 5, 5, 100, L"24"},
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 0, 0, 0, L"1"},
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 0, 0, 100, L"15"},
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 1, 1, 37, L"3.7"},
        {CplDlgId::KX_SING, CplDlgId::EFFECT_SLIDER + 3, 3, 63, L"63"},
        {CplDlgId::VST_SING, CplDlgId::STRENGTH_SLIDER, 9, 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << " at " << c.nPos);
        // nMode is the id of a mode button here, not an IEffector mode. The mode is loaded only
        // when its button is not yet checked, so the seven KX rows share one load and the last row
        // changes side.
        if (!Checked(c.nMode)) {
            Click(c.nMode == CplDlgId::KX_SING ? CplDlgId::SIDE_KX : CplDlgId::SIDE_VST);
            Click(c.nMode);
        }
        ASSERT_TRUE(Engine()->IsParamActive(c.nType));
        Move(c.nID, c.nPos);
        if (c.pszText) {
            EXPECT_EQ(c.pszText, Text(CplDlgId::EFFECT_VALUE + c.nType));
        }
        // The strength slider runs backwards: position 30 means (100 - 30) / 100 = 0.70. The other
        // types use the position directly, so 37 gives 0.37.
        const float fWanted = c.nType == 9 ? (100 - c.nPos) / 100.0f : c.nPos / 100.0f;
        // The engine may round to its own steps, so about a hundredth is allowed here. The file
        // has to hold the fraction itself, hence the much tighter check that follows.
        EXPECT_NEAR(fWanted, Param(c.nType), 0.011f) << "a fraction, not 0 or 1";
        EXPECT_NEAR(fWanted, StoredParam(c.nType), 1e-6f);
    }
}

TEST_F(CplDialogTest, AChannelFaderUnmutesItsChannelBeforeSettingTheVolume)
{
    Connect();
    Open();
    // This loop mutes one channel after another without waiting. On the KX side a second mute is
    // undone while the first is in flight, as the next test shows.
    Click(CplDlgId::SIDE_VST);
    Click(CplDlgId::VST_MUSIC);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Click(CplDlgId::CHANNEL_MUTE + c);
        ASSERT_TRUE(Checked(CplDlgId::CHANNEL_MUTE + c));
        EXPECT_EQ(1, Engine()->GetMute(c));
        EXPECT_EQ(1, Stored().GetMute(c));

        // The channels get 20, 35, 50 and 65, so a volume that went to the wrong channel would be
        // noticed.
        const int nPos = 20 + 15 * c;
        Move(CplDlgId::CHANNEL_SLIDER + c, nPos);
        // Nothing but the fader was touched since the mute, so the cleared box, the engine's 0 and
        // the stored 0 all come from the move.
        EXPECT_FALSE(Checked(CplDlgId::CHANNEL_MUTE + c));
        EXPECT_EQ(0, Engine()->GetMute(c));
        EXPECT_EQ(0, Stored().GetMute(c));
        EXPECT_EQ(nPos, Stored().GetVolume(c));
        EXPECT_NEAR(nPos, Engine()->GetVolume(c), 1);
        EXPECT_EQ(std::to_wstring(nPos), Text(CplDlgId::CHANNEL_VALUE + c));
    }
}

TEST_F(CplDialogTest, AKxMuteWaitsForTheCardBeforeTheNextOne)
{
    Connect();
    Open();
    Click(CplDlgId::KX_MUSIC);
    Click(CplDlgId::CHANNEL_MUTE + 0);
    EXPECT_EQ(1, Engine()->GetMute(0));
    Click(CplDlgId::CHANNEL_MUTE + 1);
    // Click() had set the check mark before it told the dialog, so an unchecked box shows that the
    // dialog took the mark back.
    EXPECT_FALSE(Checked(CplDlgId::CHANNEL_MUTE + 1)) << "undone while the first is in flight";
    EXPECT_EQ(0, Engine()->GetMute(1));
    EXPECT_EQ(0, Stored().GetMute(1));
    // Once the settling timer has run, a click is taken again.
    EXPECT_TRUE(uitest::WaitFor([&] {
        // Each poll clicks again. A refused click leaves the box unchecked, so the next one tries
        // to mute once more; the first accepted click leaves it checked and ends the wait, before
        // another click could toggle it off.
        Click(CplDlgId::CHANNEL_MUTE + 1);
        return Checked(CplDlgId::CHANNEL_MUTE + 1);
    }));
    EXPECT_EQ(1, Engine()->GetMute(1));
    EXPECT_TRUE(Checked(CplDlgId::CHANNEL_MUTE + 0)) << "the settled channel shows its stored mute";
}

// A side whose mode does not load leaves the dialog without an engine; the stored volumes and
// mutes still go to the engine the store holds, the side before, as on every side change.
TEST_F(CplDialogTest, ASideWhoseModeDoesNotLoadStillHasTheStoredVolumesApplied)
{
    Connect();
    Open();
    Click(CplDlgId::KX_MUSIC);
    // Kept because Engine() is null after the refused load, while the values to check are still in
    // this engine.
    IEffector* pKx = Engine();
    ASSERT_NE(nullptr, pKx);
    Move(CplDlgId::CHANNEL_SLIDER + 1, 40);
    Click(CplDlgId::CHANNEL_MUTE + 2);
    ASSERT_EQ(40, Stored().GetVolume(1));
    ASSERT_EQ(1, Stored().GetMute(2));
    // The engine's own values moved away from the stored ones.
    pKx->SetVolume(1, 90);
    pKx->SetMute(2, 0);
    m_pRig->m_bRefuse = true;  // the frame takes no project: the VST side's mode does not load
    Click(CplDlgId::SIDE_VST);
    EXPECT_EQ(nullptr, Engine());
    // The engine had been moved to volume 90 and mute 0, so finding 40 and 1 again means that the
    // side change applied the stored values even though the new mode did not load.
    EXPECT_NEAR(40, pKx->GetVolume(1), 1);
    EXPECT_EQ(1, pKx->GetMute(2));
    EXPECT_TRUE(uitest::SaveScreenshot(Dlg(), L"QX47Cpl-vst-side-not-loaded"));
}

TEST_F(CplDialogTest, KeyAndScaleEntriesAndVoiceRadiosSetTheirTypes)
{
    Connect();
    Open();
    Click(CplDlgId::SIDE_VST);
    Click(CplDlgId::VST_SING);
    struct Case { int nCommand; int nType; const wchar_t* pszCaption; float fValue; };
    // An entry's value is its index divided by the last index. F# is entry 6 of 0 to 11, so 6 / 11
    // = 0.545; scale 27 of 0 to 28 gives 0.964. Neighbouring scales lie 1 / 28 = 0.036 apart, so a
    // tolerance of 0.01 still tells them from each other.
    const Case cases[] = {
        {CplDlgId::KEY_FIRST, 7, L"C", 0.0f}, {CplDlgId::KEY_LAST, 7, L"B", 1.0f}, {CplDlgId::KEY_FIRST + 6, 7, L"F#", 6 / 11.0f},
        {CplDlgId::SCALE_FIRST, 6, L"大调", 0.0f}, {CplDlgId::SCALE_LAST, 6, L"泛音", 1.0f},
        {CplDlgId::SCALE_FIRST + 27, 6, L"卡洛斯Gamma", 27 / 28.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCommand);
        ASSERT_TRUE(Engine()->IsParamActive(c.nType));
        Command(c.nCommand);
        const int nButton = c.nType == 7 ? CplDlgId::KEY : CplDlgId::SCALE;
        EXPECT_EQ(c.pszCaption, Text(nButton));
        EXPECT_NEAR(c.fValue, Param(c.nType), 0.01f);
        // What the engine holds reads back as the same entry.
        m_pDlg->RefreshFromEngine();
        EXPECT_EQ(c.pszCaption, Text(nButton));
    }
    ASSERT_TRUE(Engine()->IsParamActive(8));
    // The two radios write one parameter, type 8: 0.25 for MALE and 0 for FEMALE. Click() checks
    // only the radio it is given, so the other one being cleared is the dialog's doing.
    Click(CplDlgId::MALE);
    EXPECT_FALSE(Checked(CplDlgId::FEMALE));
    EXPECT_NEAR(0.25f, Param(8), 0.01f);
    EXPECT_FLOAT_EQ(0.25f, StoredParam(8));
    Click(CplDlgId::FEMALE);
    EXPECT_FALSE(Checked(CplDlgId::MALE));
    EXPECT_NEAR(0.0f, Param(8), 0.01f);
    EXPECT_FLOAT_EQ(0.0f, StoredParam(8));
}

TEST_F(CplDialogTest, RestoreDropsTheProjectsSectionAndShowsTheProjectsValues)
{
    Connect();
    Open();
    Click(CplDlgId::KX_SING);
    const int nLoaded = SliderPos(CplDlgId::EFFECT_SLIDER + 3);
    // The new position must differ from the loaded one, or the final comparison would pass without
    // any restore. It is 90, or 10 when the project itself starts at 90.
    Move(CplDlgId::EFFECT_SLIDER + 3, nLoaded == 90 ? 10 : 90);
    const std::wstring section = Engine()->GetProjectPath();
    wchar_t sz[64] = {0};
    // The call returns the number of characters read, so anything but 0 shows that the move wrote
    // into the section. After the restore the same call has to return 0, as for a section that is
    // gone.
    ASSERT_NE(0u, GetPrivateProfileSectionW(section.c_str(), sz, 64, m_pRig->ParamIni().c_str()));
    Click(CplDlgId::RESTORE);
    EXPECT_EQ(0u, GetPrivateProfileSectionW(section.c_str(), sz, 64, m_pRig->ParamIni().c_str()));
    EXPECT_EQ(nLoaded, SliderPos(CplDlgId::EFFECT_SLIDER + 3));
}

TEST_F(CplDialogTest, SwitchesAreStoredOnlyWhenTheEngineTookThem)
{
    Connect();
    Open();
    Click(CplDlgId::KX_SING);
    ASSERT_TRUE(Engine()->HasDucking());
    const bool bWasOn = Checked(CplDlgId::DUCKING);
    Click(CplDlgId::DUCKING);
    const std::wstring ini = m_pRig->ParamIni();
    const std::wstring section = Engine()->GetProjectPath();
    // The default of -1 tells a key that was never written from one stored as 0.
    EXPECT_EQ(bWasOn ? 0 : 1, (int)GetPrivateProfileIntW(section.c_str(), L"Shanbi", -1, ini.c_str()));
    EXPECT_EQ(!bWasOn, IsWindowEnabled(Item(CplDlgId::EFFECT_SLIDER)) != FALSE) << "its slider follows";
    struct Case { int nID; const wchar_t* pszKey; };
    for (const Case& c : {Case{CplDlgId::BYPASS, L"BypassEffect"}, Case{CplDlgId::STEREO_MIX, L"StereoMix"},
                          Case{CplDlgId::VOCAL_CUT, L"VocalCut"}, Case{CplDlgId::HEAR_MYSELF, L"HearMyself"}}) {
        SCOPED_TRACE(c.nID);
        // A disabled switch still gets its click here, because Click() sends the command to the
        // dialog directly. The dialog must then leave the key unwritten, which reads back as -1.
        if (!Enabled(c.nID)) {
            Click(c.nID);
            EXPECT_EQ(-1, (int)GetPrivateProfileIntW(section.c_str(), c.pszKey, -1, ini.c_str())) << "not taken, not stored";
            continue;
        }
        // Read before the click, as the click toggles the box: the stored value has to be the
        // opposite of the state found here.
        const bool bOn = !Checked(c.nID);
        Click(c.nID);
        EXPECT_EQ(bOn ? 1 : 0, (int)GetPrivateProfileIntW(section.c_str(), c.pszKey, -1, ini.c_str()));
    }
}

TEST_F(CplDialogTest, LevelMetersAreCappedAndFallByTheirStep)
{
    Connect();
    Open();
    struct Case { int nLeft, nRight; int nWantLeft, nWantRight; };
    // Values are capped at 10000, and a meter falls by at most 150 per message but rises at once.
    // Left: 20000 is capped to 10000, 0 gives 9850, 9900 jumps up, 0 gives 9750. Right: 5000, then
    // 4850, then 4700 although 100 came in, and last 4700 again, since the incoming level is above
    // the 4550 it would fall to.
    const Case cases[] = {{20000, 5000, 10000, 5000}, {0, 0, 9850, 4850}, {9900, 100, 9900, 4700}, {0, 4700, 9750, 4700}};
    for (const Case& c : cases) {
        SendMessageW(Dlg(), WM_USER + 834, c.nLeft, c.nRight);
        EXPECT_EQ(c.nWantLeft, SliderPos(CplDlgId::LEVEL_LEFT));
        EXPECT_EQ(c.nWantRight, SliderPos(CplDlgId::LEVEL_RIGHT));
    }
}

namespace
{
// A timer callback gets no user data, so the flag has to be a global. The test clears it before it
// sets the timer.
bool g_bLaterFired = false;
void CALLBACK LaterFired(HWND, UINT, UINT_PTR, DWORD)
{
    g_bLaterFired = true;
}
} // namespace

TEST_F(CplDialogTest, KxChangesAskForOneRelinkAfterTheBurstAndTheFrameIsHiddenByItsTimer)
{
    Connect();
    Open();
    Click(CplDlgId::KX_SING);
    // Loading the mode may ask for a relink of its own. The result is not checked: the wait only
    // lets that request pass, so that it is not counted with the burst.
    uitest::WaitFor([&] { return m_host.nRelinks > 0; }, 1000);
    const int nBefore = m_host.nRelinks;
    // Six moves, from 10 to 60, follow each other without messages being pumped between them.
    // Together they may raise the count by exactly one.
    for (int nPos = 10; nPos <= 60; nPos += 10)
        Move(CplDlgId::EFFECT_SLIDER + 3, nPos);
    ASSERT_TRUE(uitest::WaitFor([&] { return m_host.nRelinks > nBefore; }));
    // A timer set after the relink, three times as long, proves no second relink was due.
    g_bLaterFired = false;
    const UINT_PTR id = SetTimer(NULL, 0, 300, &LaterFired);
    // The wait has to dispatch messages while it polls, or neither this timer nor the dialog's own
    // could fire.
    EXPECT_TRUE(uitest::WaitFor([] { return g_bLaterFired; }));
    KillTimer(NULL, id);
    EXPECT_EQ(nBefore + 1, m_host.nRelinks);

    // Set on the dialog's window under the dialog's own timer id and without a callback, so it
    // arrives as WM_TIMER and the dialog's handler has to pass it on to the host.
    SetTimer(Dlg(), CplDlgTimer::HIDE_FRAME, 500, NULL);
    EXPECT_TRUE(uitest::WaitFor([&] { return m_host.nFrameHides == 1; }));
}

TEST_F(CplDialogTest, ATrayClickHidesAVisibleDialogAndBringsAHiddenOrMinimisedOneToTheFront)
{
    Connect();
    Open();
    ASSERT_TRUE(m_pDlg->HasTrayIcon());
    // A click is a press followed by a release. The mouse message travels in the last parameter,
    // as the shell delivers it for a tray icon.
    auto trayClick = [&] {
        SendMessageW(Dlg(), WM_USER + 93, 128, WM_LBUTTONDOWN);
        SendMessageW(Dlg(), WM_USER + 93, 128, WM_LBUTTONUP);
    };
    trayClick();
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    trayClick();
    EXPECT_TRUE(IsWindowVisible(Dlg()));
    EXPECT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == Dlg(); }));

    Command(CplDlgId::MINIMISE);
    ASSERT_TRUE(uitest::WaitFor([&] { return IsIconic(Dlg()) != FALSE; }));
    trayClick();
    EXPECT_FALSE(IsIconic(Dlg()));
    EXPECT_TRUE(IsWindowVisible(Dlg()));
    EXPECT_TRUE(uitest::WaitFor([&] { return GetForegroundWindow() == Dlg(); }));

    // The dialog is visible here, so a release taken for a whole click would hide it.
    SendMessageW(Dlg(), WM_USER + 93, 128, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(Dlg())) << "a release without its press does nothing";
    Command(CplDlgId::CLOSE);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    Command(CplDlgId::SHOW);
    EXPECT_TRUE(IsWindowVisible(Dlg()));
}

TEST_F(CplDialogTest, ExitLeavesTheCardInKxModeDisconnectedAndFreesTheMutexAndTray)
{
    const int card = Connect();
    // Written before Open(), because the dialog reads its starting side from the file while it is
    // being built.
    WritePrivateProfileStringW(L"FixEffPrjPath", L"curTypeIsVST", L"1", m_pRig->ParamIni().c_str());
    Open();
    ASSERT_EQ(1, m_pSim->GetStatus(card).nRackVst) << "started on the VST side";
    const int nSwitches = m_pSim->CountRequests(card, 34);
    // Saved now, since the exit destroys the window and the handle is needed afterwards to show
    // that it is gone.
    HWND hDlg = Dlg();
    Command(CplDlgId::EXIT);
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_FALSE(m_pDlg->HasTrayIcon());
    EXPECT_EQ(1, m_host.nMutexReleases);
    // Leaving the VST side costs exactly one more request of this kind: the exit switches the card
    // back once and does not repeat it.
    EXPECT_EQ(nSwitches + 1, m_pSim->CountRequests(card, 34));
    EXPECT_EQ(0, m_pSim->GetStatus(card).nRackVst) << "rack mode 1: the KX side";
    EXPECT_FALSE(m_pManager->IsConnectDevice());
    EXPECT_EQ(std::vector<int>{0}, m_host.Quits);
}

TEST_F(CplDialogTest, FactoryResetFromTheVstSideResetsTheCardAndReloadsTheKxMode)
{
    const int card = Connect(3);
    Open();
    // This makes MC the KX side's last mode. The reset starts from VST music, so finding MC
    // afterwards shows that the KX side's own mode came back and not the one in use before.
    Click(CplDlgId::KX_MC);
    Click(CplDlgId::SIDE_VST);
    Click(CplDlgId::VST_MUSIC);
    ASSERT_EQ(SEffectorSet::SIDE_VST, m_host.pSet->nSide);
    auto box = [] { return uitest::FindTopLevel(NULL, L"提示"); };
    uitest::ModalScript script;
    // The question is modal and Command() returns only after the answer, so the script has to be
    // started first.
    script.When("asked", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDOK); });
    script.Start();
    Command(CplDlgId::FACTORY_RESET);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(1, m_pSim->GetStatus(card).nFactoryResets);
    EXPECT_EQ(SEffectorSet::SIDE_KX, m_host.pSet->nSide);
    ASSERT_NE(nullptr, Engine());
    EXPECT_FALSE(Engine()->IsVST());
    EXPECT_EQ(IEffector::MODE_MC, Engine()->GetMode());
    EXPECT_TRUE(Checked(CplDlgId::KX_MC));
    EXPECT_EQ(L"免电源电容麦", Text(CplDlgId::MIC_TYPE));

    // Cancelled: the card is left alone.
    uitest::ModalScript cancel;
    cancel.When("asked", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDCANCEL); });
    cancel.Start();
    Command(CplDlgId::FACTORY_RESET);
    EXPECT_TRUE(cancel.Finished()) << cancel.Failure();
    // Still 1, the count from the confirmed reset above.
    EXPECT_EQ(1, m_pSim->GetStatus(card).nFactoryResets);
}

// The reset's request and its settle answer sent messages: an exit that another program sends the
// moment the card has the reset runs once the mode is back, never inside the reset.
TEST_F(CplDialogTest, AnExitSentDuringTheResetRunsOnceTheModeIsBack)
{
    const int card = Connect(3);
    Open();
    Click(CplDlgId::KX_MC);
    const HWND hDlg = Dlg();
    auto box = [] { return uitest::FindTopLevel(NULL, L"提示"); };
    uitest::ModalScript script;
    script.When("asked", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDOK); });
    script.Start();
    // Written by the other thread and read by this one while it waits, hence atomic.
    std::atomic<bool> bSent{false};
    std::thread other([&] {
        // This is the plain wait and not the one from uitest: it runs on a thread that owns none
        // of the windows and only watches the simulator's counter.
        WaitFor([&] { return m_pSim->GetStatus(card).nFactoryResets != 0; }, 60000);
        // A message sent from another thread is handled only when the dialog's thread looks at its
        // messages, which can happen in the middle of the reset. The time limit keeps this thread
        // from hanging if no answer comes.
        SendMessageTimeoutW(hDlg, WM_COMMAND, MAKEWPARAM(CplDlgId::EXIT, 0), 0, SMTO_NORMAL, 60000, nullptr);
        bSent = true;
    });
    Command(CplDlgId::FACTORY_RESET);
    // Taken right after the command returns and before messages are pumped again, so it tells
    // whether the exit ran inside the reset or is still waiting.
    const bool bAlive = IsWindow(hDlg) != FALSE;
    // The engine is asked only while the window lives. Otherwise MODE_NONE stands in, which fails
    // the comparison with MC at the end.
    const int nMode = bAlive && Engine() ? Engine()->GetMode() : IEffector::MODE_NONE;
    EXPECT_TRUE(uitest::WaitFor([&] { return bSent.load() && !IsWindow(hDlg); })) << "the exit ran at last";
    // Joined only after the wait above. Joining earlier would block this thread, which has to
    // handle the exit message before the sender can go on.
    other.join();
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(1, m_pSim->GetStatus(card).nFactoryResets);
    EXPECT_TRUE(bAlive) << "the exit ran inside the reset";
    EXPECT_EQ(IEffector::MODE_MC, nMode);
}

// A factory reset that is not done is told in the suite's box, owned by the dialog: without a card
// "未连接设备！", and when the card refuses the command the language's text of a transfer that
// failed. The mode in use stays.
TEST_F(CplDialogTest, AFactoryResetNotDoneIsToldInABoxOfTheDialog)
{
    Open();
    const wchar_t kQuestion[] = L"你确定要恢复硬件的出厂设置吗？";
    // The visible box of this thread titled "提示" that says the text, or (null) any other one.
    auto box = [&](const wchar_t* pszText) {
        for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
            // Only windows of this thread count, so a box with the same title from another program
            // cannot be picked up.
            if (GetWindowThreadProcessId(h, NULL) != GetCurrentThreadId() || !IsWindowVisible(h) || TextOf(h) != L"提示")
                continue;
            if (pszText ? uitest::FindDescendant(h, L"Static", pszText) != NULL
                        : uitest::FindDescendant(h, L"Static", kQuestion) == NULL)
                return h;
        }
        // Spelled as an HWND because the lambda's return type is deduced and has to match the
        // handle returned inside the loop.
        return HWND(NULL);
    };
    const CLanguage& language = CLanguage::GetInstance();
    struct SCase
    {
        bool bCard;
        std::wstring text;
        const wchar_t* pszShot;
    };
    // The order matters: the dialog was opened without a card, so that case goes first, and the
    // second one connects the card and stays connected for the checks at the end.
    const SCase cases[] = {{false, L"未连接设备！", L"QX47Cpl-reset-no-card"},
                           {true, language.GetString(429), L"QX47Cpl-reset-refused"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszShot);
        if (c.bCard) {
            const int card = Connect();
            SendMessageW(Dlg(), WM_SIMPLE_REFRESH, 1, 1);
            Click(CplDlgId::KX_MC);
            // Added only after the mode is loaded. The exit test counts requests of this same
            // number for a change of side, so an earlier fault could hit more than the reset.
            m_pSim->AddFault(card, SimFault::Refuse, -1, 34);
        }
        ASSERT_EQ(c.bCard, m_pDlg->IsDevicePresent() != FALSE);
        // Starts as true so that the check below fails if the step that looks at the box never
        // ran.
        bool bKitBox = true;
        HWND hOwner = NULL;
        std::wstring text;
        uitest::ModalScript script;
        // Without a card no question is asked, so the script expects one only when a card is
        // there. A step that never came up would leave the script unfinished.
        if (c.bCard)
            script.When("asked", [&] { return box(kQuestion) != NULL && GetDlgItem(box(kQuestion), IDOK) != NULL; },
                        [&] { uitest::PostButtonClick(box(kQuestion), IDOK); });
        script.When("told", [&] { return box(nullptr) != NULL; }, [&] {
            const HWND hBox = box(nullptr);
            bKitBox = dynamic_cast<CUIMsgBoxDlg*>(CWnd::FromHandlePermanent(hBox)) != nullptr;
            // Class, owner and text are collected while the box is open, because the click that
            // follows closes it and its handle is then of no use.
            hOwner = GetWindow(hBox, GW_OWNER);
            text = TextOf(uitest::FindDescendant(hBox, L"Static", nullptr));
            EXPECT_TRUE(uitest::SaveScreenshot(hBox, c.pszShot));
            uitest::PostButtonClick(hBox, IDOK);
        });
        script.Start();
        Command(CplDlgId::FACTORY_RESET);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        EXPECT_EQ(c.text, text);
        EXPECT_FALSE(bKitBox) << "the suite's box, not the kit's";
        EXPECT_EQ(Dlg(), hOwner);
    }
    ASSERT_NE(nullptr, Engine());
    EXPECT_EQ(IEffector::MODE_MC, Engine()->GetMode());
    EXPECT_TRUE(Checked(CplDlgId::KX_MC));
}

TEST_F(CplDialogTest, TheUpdateCheckStartsACopyOfTheUpdaterOrSaysItIsMissing)
{
    TestFolder folder(L"QX47CplUpdater");
    // Without the skin in its folder the dialog would end at once, as the first test shows. The
    // folder holds nothing else, so the updater is missing for the first check.
    ASSERT_TRUE(CopyFileW((CplTestProgramFolder() + L"\\QX47CplSkin.skn").c_str(), (folder.Path() + L"\\QX47CplSkin.skn").c_str(),
                          FALSE));
    m_host.strFolder = folder.Path();
    Connect();
    Open();
    // The box the command shows, answered; its text, and whether it was the kit's skinned box
    // (else the suite's UIMsgBox, whose text static holds the text).
    bool bKitBox = false;
    // Runs the command once with a script ready to answer its box and returns the box's text. It
    // also sets bKitBox, so that flag describes the latest call only.
    auto told = [&](const wchar_t* pszPicture) {
        std::wstring text;
        auto box = [] { return uitest::FindTopLevel(nullptr, L"提示"); };
        uitest::ModalScript script;
        script.When("told", [&] { return box() != NULL; }, [&] {
            CUIMsgBoxDlg* pBox = dynamic_cast<CUIMsgBoxDlg*>(CWnd::FromHandlePermanent(box()));
            bKitBox = pBox != nullptr;
            wchar_t szText[256] = L"";
            if (!bKitBox)
                GetWindowTextW(uitest::FindDescendant(box(), L"Static", nullptr), szText, 256);
            text = bKitBox ? std::wstring(pBox->GetText().GetString()) : std::wstring(szText);
            if (pszPicture)
                EXPECT_TRUE(uitest::SaveScreenshot(box(), pszPicture));
            uitest::PostButtonClick(box(), IDOK);
        });
        script.Start();
        Command(CplDlgId::CHECK_UPDATE);
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return text;
    };
    EXPECT_EQ(L"更新程序文件upgrade.exe已经丢失！", told(L"QX47Cpl-updater-missing"));
    EXPECT_FALSE(bKitBox) << "a missing updater is told in the suite's UIMsgBox";

    const std::wstring record = folder.Path() + L"\\started.txt";
    SetEnvironmentVariableW(L"QX47_UPGRADE_RECORD", record.c_str());
    ASSERT_TRUE(CopyFileW((CplTestProgramFolder() + L"\\StrovaneUpgradeStandIn.exe").c_str(),
                          (folder.Path() + L"\\upgrade.exe").c_str(), FALSE));
    wchar_t szTemp[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, szTemp);
    // A copy in the temporary folder that another program holds open cannot be replaced: the user
    // hears which file is in the way, and nothing starts.
    const std::wstring strTempExe = std::wstring(szTemp) + L"upgrade.exe";
    ASSERT_TRUE(CopyFileW((folder.Path() + L"\\upgrade.exe").c_str(), strTempExe.c_str(), FALSE));
    // Shared for reading only: while this handle is open, others can read the file but cannot
    // overwrite or delete it. It has to be closed before the last run, which needs to replace the
    // copy.
    HANDLE hHeld = CreateFileW(strTempExe.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    EXPECT_EQ(L"无法替换临时文件" + strTempExe + L"，请关闭正在运行的更新程序后重试！", told(L"QX47Cpl-update-blocked"));
    CloseHandle(hHeld);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(record.c_str())) << "nothing started";

    // No script this time, because the update is expected to start without a box.
    Command(CplDlgId::CHECK_UPDATE);
    // The stand-in appends "<its own path>|<arguments>" in UTF-16.
    std::wstring started;
    EXPECT_TRUE(uitest::WaitFor([&] {
        // The file may not exist yet or may be only partly written, so it is opened afresh on each
        // poll and the wait ends only when the argument has arrived. Binary mode keeps the UTF-16
        // text as it is.
        FILE* f = _wfopen(record.c_str(), L"rb");
        if (!f)
            return false;
        wchar_t sz[1024] = {0};
        started.assign(sz, fread(sz, sizeof(wchar_t), 1023, f));
        fclose(f);
        return started.find(L"-QX47") != std::wstring::npos;
    }, 20000));
    // Position 0 means that the record begins with the path of the temporary copy: that copy ran,
    // and not the upgrade.exe in the program folder.
    EXPECT_EQ(0u, started.find(strTempExe + L"|-QX47")) << "the copy in the temporary folder";
    SetEnvironmentVariableW(L"QX47_UPGRADE_RECORD", NULL);
}

namespace
{
// The help viewer of the help test: a plain window per call, or none when told to fail; closing
// all destroys its windows.
struct SViewer
{
    // It is installed as a plain function pointer, so it has to be static, and so does all that it
    // records.
    static HWND WINAPI Open(HWND, LPCWSTR pszFile, UINT uCommand, DWORD_PTR)
    {
        if (uCommand == CHtmlHelpViewer::CLOSE_ALL) {
            ++nClosesAll;
            for (HWND hWnd : Windows)
                DestroyWindow(hWnd);
            return NULL;
        }
        // Recorded before the failure check, so a call that is told to fail still counts as an
        // attempt to open. Closing all returns earlier and adds no file.
        Files.push_back(pszFile);
        if (bFail)
            return NULL;
        HWND hWnd = CreateWindowW(L"STATIC", L"help", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
        Windows.push_back(hWnd);
        return hWnd;
    }
    static std::vector<std::wstring> Files;
    static std::vector<HWND> Windows;
    static bool bFail;
    static int nClosesAll;
};
// These live as long as the test program and no set-up resets them, so a test that changes bFail
// has to put it back.
std::vector<std::wstring> SViewer::Files;
std::vector<HWND> SViewer::Windows;
bool SViewer::bFail = false;
int SViewer::nClosesAll = 0;
} // namespace

TEST_F(CplDialogTest, HelpFilesOpenOnceAndAMissingOrUnopenableFileIsTold)
{
    TestFolder folder(L"QX47CplHelp");
    ASSERT_TRUE(CopyFileW((CplTestProgramFolder() + L"\\QX47CplSkin.skn").c_str(), (folder.Path() + L"\\QX47CplSkin.skn").c_str(),
                          FALSE));
    CreateDirectoryW((folder.Path() + L"\\documents").c_str(), NULL);
    const std::wstring manual = folder.Path() + L"\\documents\\QX47精简版使用说明书.chm";
    // An empty file is enough: the dialog looks for the file, and the viewer set below never reads
    // it.
    CloseHandle(CreateFileW(manual.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    m_host.strFolder = folder.Path();
    CHtmlHelpViewer::s_pfnTestViewer.Set(&SViewer::Open);
    Connect();
    Open();

    Command(CplDlgId::MANUAL);
    ASSERT_EQ(1u, SViewer::Files.size());
    EXPECT_EQ(manual, SViewer::Files[0]);
    // Hidden so that the next call has something visible to do: the help key must show this same
    // window again without opening the file a second time.
    ShowWindow(SViewer::Windows[0], SW_HIDE);
    SendMessageW(Dlg(), WM_HELP, 0, 0);
    EXPECT_EQ(1u, SViewer::Files.size()) << "the open help window is raised instead";
    EXPECT_TRUE(IsWindowVisible(SViewer::Windows[0]));

    // The audio-knowledge file is missing; then the manual's viewer fails once its window went.
    ShowWindow(SViewer::Windows[0], SW_HIDE);
    const std::wstring caption = CLanguage::GetInstance().GetString(1);
    auto box = [caption] { return uitest::FindTopLevel(NULL, caption.c_str()); };
    uitest::ModalScript missing;
    missing.When("told", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDOK); });
    missing.Start();
    Command(CplDlgId::AUDIO_KNOWLEDGE);
    EXPECT_TRUE(missing.Finished()) << missing.Failure();
    EXPECT_EQ(1u, SViewer::Files.size()) << "no viewer for a missing file";

    // With its window gone the manual counts as closed, so the next command asks the viewer again.
    // That call is recorded as the second file and then fails, which brings up the box.
    DestroyWindow(SViewer::Windows[0]);
    SViewer::bFail = true;
    uitest::ModalScript failed;
    failed.When("told", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDOK); });
    failed.Start();
    Command(CplDlgId::MANUAL);
    EXPECT_TRUE(failed.Finished()) << failed.Failure();
    EXPECT_EQ(2u, SViewer::Files.size());
    SViewer::bFail = false;
    // The test viewer is a static shared with the tests that follow, so it is taken out again.
    CHtmlHelpViewer::s_pfnTestViewer.Set(NULL);
}

TEST_F(CplDialogTest, AChosenSingProjectIsUsedWhenItsFileExists)
{
    Connect();
    Open();
    Click(CplDlgId::KX_MUSIC);
    const std::wstring mine = m_pRig->AddProject(m_pRig->Folder(L"Mine.spj"), CompleteVstGraph());

    m_pDlg->SetChosenProject(m_pRig->Folder(L"Gone.spj").c_str());
    // The file does not exist, so the request must change nothing: KX music was loaded before and
    // has to be there still.
    SendMessageW(Dlg(), WM_USE_EFFECT, 1, IEffector::MODE_SING);
    EXPECT_FALSE(Engine()->IsVST()) << "a missing file is ignored";
    EXPECT_EQ(IEffector::MODE_MUSIC, Engine()->GetMode());

    m_pDlg->SetChosenProject(mine.c_str());
    SendMessageW(Dlg(), WM_USE_EFFECT, 1, IEffector::MODE_SING);
    ASSERT_NE(nullptr, Engine());
    EXPECT_TRUE(Engine()->IsVST());
    EXPECT_EQ(IEffector::MODE_SING, Engine()->GetMode());
    // The label names the chosen project by its file name without the folder and extension, where
    // a built-in mode shows the mode's name.
    EXPECT_EQ(L"当前音效：Mine", Text(CplDlgId::CURRENT_EFFECT));
    EXPECT_TRUE(Checked(CplDlgId::VST_SING));

    // A project the frame refuses: the failure is told and nothing is current.
    m_pRig->m_bRefuse = true;
    const std::wstring caption = CLanguage::GetInstance().GetString(1);
    auto box = [caption] { return uitest::FindTopLevel(NULL, caption.c_str()); };
    uitest::ModalScript script;
    script.When("told", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDOK); });
    // The failure is told in a modal box inside the sent message, so the script has to be running
    // before the message goes out.
    script.Start();
    SendMessageW(Dlg(), WM_USE_EFFECT, 0, IEffector::MODE_SING);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(nullptr, Engine());
    EXPECT_FALSE(Enabled(CplDlgId::KX_SING));
}
