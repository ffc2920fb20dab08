// The main-frame builder's tree walked without a window: ids, parents, layouts, pictures and
// rectangles, tool tips by text number, the start states that depend on the settings.
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <UIButton.h>
#include <UIDialog.h>
#include <UILabel.h>
#include <UIManager.h>
#include <UIPanel.h>
#include <UITab.h>
#include <UITabItem.h>
#include <UIToolBar.h>
#include <gtest/gtest.h>

#include "UIMainFrmBuilder.h"

namespace {

// Texts that name their number, so a tool tip shows which text it was given.
class CNumberLanguage : public ILanguageSupport
{
public:
    // Hands back a pointer into the object's own array, so the text outlives the call. Each id has
    // a slot of its own, so asking for 34 leaves the text of 33 as it was. The id is used as the
    // index unchecked and must lie between 0 and 999.
    const wchar_t* GetString(int nID) override
    {
        m_texts[nID].Format(L"#%d", nID);
        return m_texts[nID];
    }

private:
    CString m_texts[1000];
};

// The text expected for an id, such as "#552" for 552. The format must stay the same as in
// CNumberLanguage::GetString, since the tests compare the two strings, for captions as well as for
// tool tips.
CString Tip(int nID)
{
    CString str;
    str.Format(L"#%d", nID);
    return str;
}

struct ExpectedLayout
{
    // The style decides what a to d mean. Styles 1 to 3 use a and b as distances from a corner and
    // take the size from the control, so c and d stay 0. Styles 7 and 8 stretch across the parent,
    // with a and c as the left and right margins.
    UINT nStyle;
    int a, b, c, d;
};

// The place the layout gives the control in a parent rectangle, by the layout kinds' rules.
CRect LaidOut(const ExpectedLayout& e, const CRect& rcParent, CSize size)
{
    const CRect& p = rcParent;
    // An unlisted style gives an empty rectangle, so the comparison in ExpectLayout fails unless
    // the layout answers an empty one too.
    switch (e.nStyle) {
    case 1: return CRect(CPoint(p.left + e.a, p.top + e.b), size);
    // Measured from the right edge to the control's right side. With a parent from 100 to 900, a =
    // 151 and a width of 28, the left side is 900 - 151 - 28 = 721.
    case 2: return CRect(CPoint(p.right - e.a - size.cx, p.top + e.b), size);
    case 3: return CRect(CPoint(p.right - e.a - size.cx, p.bottom - e.b - size.cy), size);
    // Hangs from the top: b is the gap above and d the height. {7, 2, 70, 2, 35} in the parent
    // (100, 200, 900, 700) gives (102, 270, 898, 305).
    case 7: return CRect(p.left + e.a, p.top + e.b, p.right - e.c, p.top + e.b + e.d);
    // Stands on the bottom, with the roles of b and d swapped against style 7: d is the gap below
    // and b the height. {8, 2, 35, 2, 2} in the parent (100, 200, 900, 700) gives (102, 663, 898,
    // 698).
    case 8: return CRect(p.left + e.a, p.bottom - e.d - e.b, p.right - e.c, p.bottom - e.d);
    default: return CRect();
    }
}

// Compares the control's own layout with LaidOut for one made-up parent. For styles 1 to 3 the
// size is read from the control itself, so a wrong size passes here; the tests check it
// separately. The control must not be null.
void ExpectLayout(const CUIControl* pControl, const ExpectedLayout& expected)
{
    const CUILayout& layout = pControl->GetLayout();
    // A failed assertion leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(layout.IsEnableLayout());
    // The parent does not start at 0, 0, so a layout that forgets to add the parent's left or top
    // shows up as a difference.
    const CRect rcParent(100, 200, 900, 700);
    const CRect rcOwn = pControl->GetRect();
    EXPECT_EQ(LaidOut(expected, rcParent, rcOwn.Size()), layout.CalcRect(rcParent, rcOwn));
}

// Each test gets a new fixture object, and with it a new manager and builder. The settings and the
// resource manager's instance are reached through static members, so SetUp and TearDown have to
// put them up and take them back around every test.
class MainFrmBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pResources = CResourceManager::CreateInstance();
        m_pResources->SetLanguageSupporter(&m_language);
        m_pResources->SetResourceDLLFileName(CString(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\SkinResDefault.skn");
        CConfigData& config = CSettingConfig::m_ConfigData;
        // The whole structure is copied before any value is changed, so TearDown also brings back
        // settings that a test body changes, such as m_ShowEffectListFirst.
        m_savedConfig = config;
        config.m_MainWidth = 812;
        config.m_MainHeight = 634;
        config.m_ToolBarBK = int(0x40112233);
        config.m_ToolBarBK2 = int(0x50445566);
        config.m_StateBarBk = int(0x60778899);
        config.m_StateBarBk2 = int(0x70AABBCC);
    }

    void TearDown() override
    {
        CSettingConfig::m_ConfigData = m_savedConfig;
        // The language object is a member of the fixture, so its pointer is taken out of the
        // resource manager before the instance is deleted.
        m_pResources->SetLanguageSupporter(NULL);
        CResourceManager::DeleteInstance();
    }

    CUIControl* Find(int nID) { return m_manager.FindControlById(nID); }
    // The control of the id when it is of the kind (containers answer their container interface,
    // so the control itself is cast once the kind is known).
    template <class T> T* FindAs(int nID, const wchar_t* pszInterface)
    {
        // NULL stands both for an id that is not there and for a control of another kind. The cast
        // itself is unchecked: the interface name passed must be the one that belongs to T.
        CUIControl* pControl = Find(nID);
        return pControl && pControl->GetInterface(pszInterface) ? static_cast<T*>(pControl) : NULL;
    }
    // Gives the Image object to compare with a control's by pointer, which works as long as the
    // resource manager answers the same object for the same path. The folder brings its own
    // backslashes at both ends.
    Gdiplus::Image* Picture(const wchar_t* pszFolder, const wchar_t* pszName)
    {
        CString strPath = CString(CResourceManager::GetCurrentDir(NULL, 0)) + pszFolder + pszName;
        Gdiplus::Image* pImage = m_pResources->GetImage(strPath, FALSE);
        // Without this check, a picture missing on both sides would compare as equal, NULL with
        // NULL.
        EXPECT_TRUE(pImage != NULL) << static_cast<LPCWSTR>(strPath);
        return pImage;
    }
    void Build()
    {
        // The builder reads the settings and texts as they stand now, so a test changes a setting
        // before it calls Build.
        m_builder.InitUI(&m_manager);
        ASSERT_TRUE(m_manager.GetRootDlg() != NULL);
    }
    // The three looks cut side by side from one picture.
    void ExpectStrip(const ControlState& looks, Gdiplus::Image* pImage, int x, int w, int h)
    {
        EXPECT_EQ(pImage, looks.normal.GetBkImage());
        EXPECT_EQ(pImage, looks.hover.GetBkImage());
        EXPECT_EQ(pImage, looks.pressed.GetBkImage());
        // Each look is w wide and starts where the one before ends. With x = 21 and w = 7, normal
        // covers 21 to 28, hover 28 to 35 and pressed 35 to 42.
        EXPECT_EQ(CRect(x, 0, x + w, h), looks.normal.GetBkImageRect());
        EXPECT_EQ(CRect(x + w, 0, x + 2 * w, h), looks.hover.GetBkImageRect());
        EXPECT_EQ(CRect(x + 2 * w, 0, x + 3 * w, h), looks.pressed.GetBkImageRect());
    }

    CResourceManager* m_pResources = NULL;
    CNumberLanguage m_language;
    CConfigData m_savedConfig;
    CUIManager m_manager;
    CUIMainFrmBuilder m_builder{1, 1, 1, 1, 1, 1};
};

} // namespace

TEST_F(MainFrmBuilderTest, CaptionStripHoldsLogoTitleButtonsAndRackSwitch)
{
    Build();
    CUIPanel* pCaption = m_builder.GetCaptionPanel();
    ASSERT_TRUE(pCaption != NULL);
    EXPECT_EQ(CSize(740, 500), CSize(m_manager.GetMinSize()));
    // The size is the 812 by 634 that SetUp wrote into the settings.
    EXPECT_EQ(CRect(0, 0, 812, 634), m_manager.GetClientRect());

    for (int nID : {int(UIID_CLOSE), int(UIID_MAXRESTORE), int(UIID_MINIMIZE), int(UIID_SKIN), int(UIID_OPTION), int(MAINFRM_LOGO),
                    int(MAINFRM_TITLE_LABEL), int(MAINFRM_PANEL_BUTTON), int(MAINFRM_RACK_SWITCH)}) {
        SCOPED_TRACE(nID);
        // Stops the test on a missing control, since the next line reads through the pointer.
        ASSERT_TRUE(Find(nID) != NULL);
        EXPECT_EQ(pCaption, Find(nID)->GetParent());
    }

    auto* pMaxRestore = FindAs<CUIButton>(UIID_MAXRESTORE, L"Button");
    EXPECT_EQ(1, pMaxRestore->GetButtonState());
    EXPECT_EQ(Tip(552), pMaxRestore->GetToolTip());
    // The tool tip belongs to the button's state: state 1, in which it starts, shows 552 and state
    // 0 shows 553.
    pMaxRestore->SwitchButtonState(0);
    EXPECT_EQ(Tip(553), pMaxRestore->GetToolTip());

    CUIControl* pLogo = Find(MAINFRM_LOGO);
    EXPECT_EQ(CRect(15, 12, 191, 58), pLogo->GetRect());
    // The logo keeps its fixed rectangle; ExpectLayout would fail on it, as it demands an enabled
    // layout.
    EXPECT_FALSE(pLogo->GetLayout().IsEnableLayout());
    EXPECT_EQ(Picture(L"\\image\\chinese\\", L"chs_logo_all.png"), pLogo->GetAttribute().GetBkImage());

    CUIControl* pTitle = Find(MAINFRM_TITLE_LABEL);
    EXPECT_EQ(CSize(187, 15), pTitle->GetRect().Size());
    ExpectLayout(pTitle, {2, 8, 35, 0, 0});
    EXPECT_EQ(38u, pTitle->GetTextAlign());
    EXPECT_EQ(COLORREF(0xFFFFFF), pTitle->GetAttribute().GetTextColor());
    EXPECT_TRUE(pTitle->GetText().IsEmpty());

    auto* pPanelButton = FindAs<CUIButton>(MAINFRM_PANEL_BUTTON, L"Button");
    EXPECT_EQ(CSize(28, 20), pPanelButton->GetRect().Size());
    ExpectLayout(pPanelButton, {2, 151, 0, 0, 0});
    ExpectStrip(pPanelButton->GetState(), Picture(L"\\image\\common\\", L"cpl.png"), 0, 28, 20);
    EXPECT_EQ(Tip(87), pPanelButton->GetToolTip());

    auto* pSwitch = FindAs<CUITab>(MAINFRM_RACK_SWITCH, L"Tab");
    ASSERT_TRUE(pSwitch != NULL);
    EXPECT_EQ(CSize(302, 69), pSwitch->GetRect().Size());
    ExpectLayout(pSwitch, {1, 237, 2, 0, 0});
    EXPECT_EQ(3u, pSwitch->GetStyle());
    // Two items of 151 fill the switch's width of 302 exactly.
    EXPECT_EQ(CSize(151, 69), pSwitch->GetItemSize());
    EXPECT_EQ(0, pSwitch->GetSelectedItemIndex());
    const struct { int nID; const wchar_t* pszImage; int nTip; } items[] = {
        {MAINFRM_RACK_KX_ITEM, L"chs_kxrack.png", 245}, {MAINFRM_RACK_VST_ITEM, L"chs_vstrack.png", 344}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* pItem = static_cast<CUIButton*>(pSwitch->GetItem(i)->GetInterface(L"Button"));
        EXPECT_EQ(items[i].nID, pItem->GetID());
        EXPECT_EQ(Tip(items[i].nTip), pItem->GetToolTip());
        EXPECT_TRUE(pItem->GetText().IsEmpty());
        ExpectStrip(pItem->m_buttonStates[0], Picture(L"\\image\\chinese\\", items[i].pszImage), 0, 151, 69);
    }
}

TEST_F(MainFrmBuilderTest, ToolStripHoldsCollapseButtonLibraryTabsAndThirtyTools)
{
    Build();
    CUIControl* pStrip = Find(MAINFRM_TOOL_STRIP);
    ASSERT_TRUE(pStrip != NULL);
    EXPECT_EQ(m_manager.GetRootDlg(), pStrip->GetParent());
    ExpectLayout(pStrip, {7, 2, 70, 2, 35});
    EXPECT_TRUE(pStrip->GetAttribute().IsEnableBkGradient());
    for (int nID : {int(MAINFRM_COLLAPSE_BUTTON), int(MAINFRM_LIBRARY_TAB_KX), int(MAINFRM_LIBRARY_TAB_VST),
                    int(MAINFRM_COMPACT_TAB), int(MAINFRM_TOOLBAR)})
        EXPECT_EQ(pStrip, Find(nID)->GetParent()) << nID;

    auto* pCollapse = FindAs<CUIButton>(MAINFRM_COLLAPSE_BUTTON, L"Button");
    EXPECT_EQ(CSize(7, 30), pCollapse->GetRect().Size());
    ExpectLayout(pCollapse, {1, 5, 3, 0, 0});
    EXPECT_EQ(2, pCollapse->GetButtonStateCount());
    EXPECT_EQ(0, pCollapse->GetButtonState());
    Gdiplus::Image* pArrows = Picture(L"\\image\\common\\", L"collexp.png");
    ExpectStrip(pCollapse->m_buttonStates[0], pArrows, 0, 7, 30);
    // Both states share one picture: the three looks of state 0 take 0 to 21, those of state 1
    // follow from 21 to 42.
    ExpectStrip(pCollapse->m_buttonStates[1], pArrows, 21, 7, 30);
    EXPECT_EQ(Tip(88), pCollapse->GetToolTip());
    pCollapse->SwitchButtonState(1);
    EXPECT_EQ(Tip(89), pCollapse->GetToolTip());

    auto* pToolbar = FindAs<CUIToolBar>(MAINFRM_TOOLBAR, L"ToolBar");
    ASSERT_TRUE(pToolbar != NULL);
    EXPECT_EQ(CRect(230, 76, 980, 98), pToolbar->GetRect());
    EXPECT_EQ(CSize(22, 22), pToolbar->GetItemSize());
    ASSERT_EQ(30, pToolbar->GetCount());
    // The rows stand in tool bar order, which is neither icon nor command order throughout: the
    // fourth tool has icon 34 and command 2025. A new tool needs its row at the right place and
    // the count of 30 raised in the assertion, the array and the loop.
    const struct { int nIcon, nCommand, nStates, nTip; } tools[30] = {
        {0, 2000, 1, 33},  {1, 2001, 1, 34},  {2, 2002, 1, 35},  {34, 2025, 1, 36}, {3, 2003, 1, 37},
        {4, 2004, 1, 38},  {5, 2005, 1, 39},  {6, 2006, 1, 40},  {7, 2007, 1, 41},  {8, 2008, 1, 42},
        {9, 2009, 1, 43},  {12, 2010, 1, 46}, {13, 2011, 1, 47}, {10, 2012, 1, 44}, {11, 2013, 1, 45},
        {14, 2014, 1, 48}, {15, 2015, 1, 49}, {16, 2016, 1, 50}, {17, 2017, 1, 51}, {22, 2021, 2, 52},
        {23, 2022, 1, 53}, {27, 2027, 1, 54}, {18, 2018, 1, 55}, {19, 2019, 1, 56}, {20, 2020, 1, 57},
        {33, 2031, 1, 58}, {24, 2023, 2, 59}, {28, 2029, 1, 60}, {31, 2030, 1, 61}, {25, 2032, 1, 62},
    };
    Gdiplus::Image* pIcons = Picture(L"\\image\\common\\", L"toolbar.png");
    Gdiplus::Image* pGreyIcons = Picture(L"\\image\\common\\", L"toolbar_grey.png");
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        auto* pItem = static_cast<CUIButton*>(pToolbar->GetItem(i)->GetInterface(L"Button"));
        ASSERT_TRUE(pItem != NULL);
        EXPECT_EQ(tools[i].nCommand, pItem->GetID());
        EXPECT_EQ(tools[i].nStates, pItem->GetButtonStateCount());
        EXPECT_EQ(Tip(tools[i].nTip), pItem->GetToolTip());
        const ControlState& looks = pItem->m_buttonStates[0];
        EXPECT_EQ(pIcons, looks.normal.GetBkImage());
        EXPECT_EQ(pGreyIcons, looks.disabled.GetBkImage());
        // Icons lie side by side, 22 wide, so icon 34 is cut from 748 to 770.
        EXPECT_EQ(CRect(22 * tools[i].nIcon, 0, 22 * tools[i].nIcon + 22, 22), looks.normal.GetBkImageRect());
        // The plain and disabled looks must have neither a background colour nor a border, the
        // hover and pressed looks both; one wrong flag is enough to fail.
        EXPECT_FALSE(looks.normal.IsDrawBkColor() || looks.normal.IsDrawBorder());
        EXPECT_FALSE(looks.disabled.IsDrawBkColor() || looks.disabled.IsDrawBorder());
        EXPECT_TRUE(looks.hover.IsDrawBkColor() && looks.hover.IsDrawBorder());
        EXPECT_TRUE(looks.pressed.IsDrawBkColor() && looks.pressed.IsDrawBorder());
    }
}

// The library tabs start on the setting's item: the effect list (item 0) for any non-zero value.
TEST_F(MainFrmBuilderTest, LibraryTabsStartOnTheItemTheSettingAsks)
{
    // bFollows marks the tabs whose first selection depends on the setting; the compact tab starts
    // on item 0 regardless. The three tabs share one rectangle, and only the KX tab is visible at
    // the start.
    const struct { int nID, nText0, nItem0, nText1, nItem1; bool bFollows, bVisible; } tabs[] = {
        {MAINFRM_LIBRARY_TAB_KX, 29, 2, 30, 1, true, true},
        {MAINFRM_LIBRARY_TAB_VST, 345, 4, 346, 3, true, false},
        {MAINFRM_COMPACT_TAB, 29, 32, 345, 33, false, false},
    };
    Gdiplus::Image* pTabImage = Picture(L"\\image\\common\\", L"tab.png");
    // The 7 shows that any non-zero value counts, not just 1.
    for (int nSetting : {0, 1, 7}) {
        SCOPED_TRACE(nSetting);
        CSettingConfig::m_ConfigData.m_ShowEffectListFirst = nSetting;
        // Builds again on the same manager and builder. The tabs found must come from this turn's
        // build, because setting 0 expects item 1 and setting 1 expects item 0.
        Build();
        for (const auto& tab : tabs) {
            SCOPED_TRACE(tab.nID);
            auto* pTab = FindAs<CUITab>(tab.nID, L"Tab");
            ASSERT_TRUE(pTab != NULL);
            EXPECT_EQ(CRect(15, 70, 149, 105), pTab->GetRect());
            EXPECT_EQ(3u, pTab->GetStyle());
            EXPECT_EQ(CSize(67, 35), pTab->GetItemSize());
            EXPECT_EQ(tab.bVisible, pTab->IsVisible());
            // The condition groups as (!bFollows || nSetting) ? 0 : 1. With setting 0 the KX tab
            // gives 1 and the compact tab 0; with 7 they both give 0.
            EXPECT_EQ(!tab.bFollows || nSetting ? 0 : 1, pTab->GetSelectedItemIndex());
            ASSERT_EQ(2, pTab->GetCount());
            const int nTexts[] = {tab.nText0, tab.nText1}, nIDs[] = {tab.nItem0, tab.nItem1};
            for (int i = 0; i < 2; ++i) {
                auto* pItem = static_cast<CUIButton*>(pTab->GetItem(i)->GetInterface(L"Button"));
                EXPECT_EQ(nIDs[i], pItem->GetID());
                EXPECT_EQ(Tip(nTexts[i]), pItem->GetText());
                const ControlState& looks = pItem->m_buttonStates[0];
                ExpectStrip(looks, pTabImage, 0, 67, 35);
                EXPECT_EQ(COLORREF(0xC8C8C8), looks.normal.GetTextColor());
                EXPECT_EQ(COLORREF(0xF0F0F0), looks.hover.GetTextColor());
                EXPECT_EQ(COLORREF(0xFAFAFA), looks.pressed.GetTextColor());
            }
        }
    }
}

TEST_F(MainFrmBuilderTest, StatusStripHoldsStatusTextAndTheDeviceButtonOverTheHiddenAsioButton)
{
    Build();
    CUIControl* pStrip = Find(MAINFRM_STATUS_STRIP);
    ASSERT_TRUE(pStrip != NULL);
    EXPECT_EQ(m_manager.GetRootDlg(), pStrip->GetParent());
    ExpectLayout(pStrip, {8, 2, 35, 2, 2});
    CUILinearGradient& gradient = pStrip->GetAttribute().GetGradient();
    EXPECT_TRUE(gradient.IsEnable());

    CUIControl* pStatus = Find(MAINFRM_STATUS_LABEL);
    EXPECT_EQ(pStrip, pStatus->GetParent());
    // The right margin of 150 keeps the text clear of the buttons, which take up 7 + 135 = 142
    // from the strip's right edge.
    ExpectLayout(pStatus, {8, 2, 25, 150, 3});
    EXPECT_EQ(38u, pStatus->GetTextAlign());

    const struct { int nID, nText, nTip; bool bVisible; } buttons[] = {
        {MAINFRM_DEVICE_BUTTON, 387, 102, true}, {MAINFRM_ASIO_BUTTON, 348, 349, false}};
    for (const auto& expected : buttons) {
        SCOPED_TRACE(expected.nID);
        auto* pButton = FindAs<CUIButton>(expected.nID, L"Button");
        ASSERT_TRUE(pButton != NULL);
        EXPECT_EQ(pStrip, pButton->GetParent());
        EXPECT_EQ(CSize(135, 21), pButton->GetRect().Size());
        // Both buttons have the same size and place, so just one of them may be visible at a time;
        // at the start it is the device button.
        ExpectLayout(pButton, {3, 7, 5, 0, 0});
        EXPECT_EQ(36u, pButton->GetTextAlign());
        EXPECT_EQ(Tip(expected.nText), pButton->GetText());
        EXPECT_EQ(Tip(expected.nTip), pButton->GetToolTip());
        EXPECT_EQ(expected.bVisible, pButton->IsVisible());
        EXPECT_EQ(0, pButton->GetButtonState());
        const ControlState& looks = pButton->m_buttonStates[0];
        // A COLORREF holds blue in its high byte and red in its low one: 0xC4A900 is red 0, green
        // 169, blue 196.
        EXPECT_EQ(COLORREF(0xC4A900), looks.normal.GetBkColor());
        EXPECT_EQ(COLORREF(0xD8BD14), looks.hover.GetBkColor());
        EXPECT_EQ(COLORREF(0xCEB30A), looks.pressed.GetBkColor());
        EXPECT_TRUE(looks.normal.IsDrawBkColor() && looks.hover.IsDrawBkColor() && looks.pressed.IsDrawBkColor());
    }
}
