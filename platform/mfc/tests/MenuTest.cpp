// Menus: popups built in code and loaded from a resource, item states seen through
// GetMenuState, TrackPopupMenu driven with keys (the chosen command returned, or sent to the
// owner's message map after its ON_UPDATE_COMMAND_UI and OnInitMenuPopup ran), owner-drawn
// items measured and drawn by their menu object, and the temporary objects of FromHandle.
#include <gtest/gtest.h>
#include "QxMfc.h"
#include "uitest/UiTest.h"
#include "res/ControlTestRes.h"
#include <vector>

namespace
{
// Ids of the items built in code. They are consecutive because the owner-drawn case makes its ids
// as ID_ONE + i.
enum : UINT
{
    ID_ONE = 101,
    ID_TWO = 102,
    ID_THREE = 103,
    ID_FOUR = 104,
};

// The owner of the popups: records what its message map receives.
class CMenuOwnerWnd : public CWnd
{
public:
    // 0 until a command arrives, which is what the tests wait on.
    UINT m_nLastCommand = 0;
    int m_nInitPopups = 0;
    HMENU m_hInitMenu = NULL;
    UINT m_nGridStateAtInit = 0;   // what OnInitMenuPopup saw after the command-UI update

protected:
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        // The base class goes first: it runs the ON_UPDATE_COMMAND_UI handlers, and the state read
        // below must already show their effect.
        CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
        m_nInitPopups++;
        m_hInitMenu = pPopupMenu->GetSafeHmenu();
        m_nGridStateAtInit = pPopupMenu->GetMenuState(ID_TEST_GRID, MF_BYCOMMAND);
    }
    // The resource loads this item checked, so a cleared check proves that the handler ran.
    afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(0); }
    afx_msg void OnTestCommand(UINT nID) { m_nLastCommand = nID; }

    DECLARE_MESSAGE_MAP()
};

// The command range includes both ends, so ID_TEST_UNDO must stay the lowest and ID_TEST_DEEP the
// highest of the ids it is to catch.
BEGIN_MESSAGE_MAP(CMenuOwnerWnd, CWnd)
    ON_WM_INITMENUPOPUP()
    ON_UPDATE_COMMAND_UI(ID_TEST_GRID, &CMenuOwnerWnd::OnUpdateGrid)
    ON_COMMAND_RANGE(ID_TEST_UNDO, ID_TEST_DEEP, &CMenuOwnerWnd::OnTestCommand)
END_MESSAGE_MAP()

// Owner-drawn items: each item's data is the colour it is filled with.
class CColourMenu : public CMenu
{
public:
    // The size asked for, not the size on the screen: Windows adds room for the check mark and the
    // popup's border, so the test treats the width as a lower bound.
    static constexpr int kItemWidth = 140;
    static constexpr int kItemHeight = 26;
    std::vector<UINT> m_measured;
    int m_nDraws = 0;
    UINT m_nSelectedDrawn = 0;   // the last item drawn as selected

    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        m_measured.push_back(lpMIS->itemID);
        lpMIS->itemWidth = kItemWidth;
        lpMIS->itemHeight = kItemHeight;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_nDraws++;
        // A temporary object around the menu's DC, which it does not own; it must be neither kept
        // nor deleted here.
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        COLORREF colour = (COLORREF)lpDIS->itemData;
        // The selected item is filled black and its id noted, which tells the script that a key
        // press has taken effect.
        if (lpDIS->itemState & ODS_SELECTED)
        {
            m_nSelectedDrawn = lpDIS->itemID;
            colour = RGB(0, 0, 0);
        }
        pDC->FillSolidRect(&lpDIS->rcItem, colour);
    }
};

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), L"menu owner",
                                     WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, NULL, NULL));

    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        // Frees the objects that FromHandle and GetSubMenu made for handles without one of their
        // own, so a pointer such as pEdit is good only within its test.
        CMenu::DeleteTempMap();
    }

    // #32768 is the system's window class for menus.
    static HWND PopupWindow() { return uitest::FindTopLevel(L"#32768", NULL); }

    // Steps that wait for the popup, then press the keys in the popup's loop.
    static void ChooseWithKeys(uitest::ModalScript& script, std::vector<UINT> keys)
    {
        // TrackPopupMenu returns only when the menu has closed, so the script has to be started
        // before the call and does its work from inside the popup's loop. The keys are captured by
        // value because the step runs after this function has returned.
        script.When("popup shown", [] { return PopupWindow() != NULL; },
                    [keys] {
                        for (UINT vk : keys)
                            uitest::PostKey(PopupWindow(), vk);
                    });
    }

    CMenuOwnerWnd m_owner;
};

// A popup with a plain, a checked, a separator, a greyed item and a sub-menu.
void BuildPopup(CMenu& menu, CMenu& sub)
{
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(sub.AppendMenu(MF_STRING, ID_FOUR, L"Four"));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, ID_ONE, L"One"));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_CHECKED, ID_TWO, L"Two"));
    ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, ID_THREE, L"三 Three"));
    // From here on the sub-menu belongs to menu as well: Windows destroys it along with its
    // parent, although sub still wraps the handle.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.GetSafeHmenu(), L"Sub"));
}
} // namespace

TEST_F(MenuTest, PopupBuiltInCodeReportsItsItemsAndStates)
{
    CMenu menu, sub;
    BuildPopup(menu, sub);

    ASSERT_EQ(5, menu.GetMenuItemCount());
    // MF_UNCHECKED and MF_ENABLED are 0, so the first row says that none of these bits is set. The
    // separator row uses a narrower mask that leaves its greyed state open. The sub-menu has one
    // item, hence 1 << 8 beside MF_POPUP, and an item that does not exist answers with all bits
    // set.
    const UINT kAll = MF_CHECKED | MF_GRAYED | MF_SEPARATOR | MF_POPUP | 0xFF00;
    struct
    {
        UINT nItem;
        UINT nFlags;
        UINT nMask;    // the bits the case is about
        UINT nState;
    } const cases[] = {
        {ID_ONE, MF_BYCOMMAND, kAll, MF_UNCHECKED | MF_ENABLED},
        {ID_TWO, MF_BYCOMMAND, kAll, MF_CHECKED},
        {2, MF_BYPOSITION, MF_SEPARATOR | MF_CHECKED | MF_POPUP, MF_SEPARATOR},
        {ID_THREE, MF_BYCOMMAND, kAll, MF_GRAYED},
        {4, MF_BYPOSITION, kAll, MF_POPUP | (1u << 8)},   // a sub-menu's high byte is its item count
        {999, MF_BYCOMMAND, (UINT)-1, (UINT)-1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "item " << c.nItem);
        EXPECT_EQ(c.nState, menu.GetMenuState(c.nItem, c.nFlags) & c.nMask);
    }

    EXPECT_EQ((UINT)MF_CHECKED, menu.CheckMenuItem(ID_TWO, MF_UNCHECKED)) << "answers the previous state";
    EXPECT_EQ(0u, menu.GetMenuState(ID_TWO, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ((UINT)MF_GRAYED, menu.EnableMenuItem(ID_THREE, MF_ENABLED) & MF_GRAYED);
    EXPECT_EQ(0u, menu.GetMenuState(ID_THREE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ((UINT)-1, menu.CheckMenuItem(999, MF_CHECKED));

    CString strText;
    // Counted in characters without the terminator: one for 三, one for the space and five for
    // Three.
    EXPECT_EQ(7, menu.GetMenuString(ID_THREE, strText, MF_BYCOMMAND));
    EXPECT_STREQ(L"三 Three", strText);
    // strText still holds the text of the item before, so the empty string below shows that a
    // failed look-up clears it.
    EXPECT_EQ(0, menu.GetMenuString(999, strText, MF_BYCOMMAND));
    EXPECT_TRUE(strText.IsEmpty());

    EXPECT_EQ((UINT)ID_ONE, menu.GetMenuItemID(0));
    EXPECT_EQ(0u, menu.GetMenuItemID(2)) << "separator";
    EXPECT_EQ((UINT)-1, menu.GetMenuItemID(4)) << "sub-menu";
    // GetSubMenu finds the object already attached to the handle instead of making a temporary
    // one.
    EXPECT_EQ(&sub, menu.GetSubMenu(4)) << "the sub-menu's own object";
    EXPECT_EQ(nullptr, menu.GetSubMenu(0));
}

TEST_F(MenuTest, InsertModifyRemoveAndDeleteChangeTheRightItems)
{
    CMenu menu, sub;
    BuildPopup(menu, sub);

    ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 150, L"First"));
    ASSERT_TRUE(menu.InsertMenu(ID_TWO, MF_BYCOMMAND | MF_STRING, 151, L"Before two"));
    // The order is now 150, ID_ONE, 151, ID_TWO: the first insertion went by position, the second
    // in front of the item with the given id.
    EXPECT_EQ(150u, menu.GetMenuItemID(0));
    EXPECT_EQ(151u, menu.GetMenuItemID(2));
    EXPECT_EQ((UINT)ID_TWO, menu.GetMenuItemID(3));

    // The new id replaces the old one, so the item is found under 152 from here on and ID_ONE is
    // gone.
    ASSERT_TRUE(menu.ModifyMenu(ID_ONE, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 152, L"Renamed"));
    CString strText;
    menu.GetMenuString(152, strText, MF_BYCOMMAND);
    EXPECT_STREQ(L"Renamed", strText);
    EXPECT_EQ((UINT)MF_CHECKED, menu.GetMenuState(152, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ((UINT)-1, menu.GetMenuState(ID_ONE, MF_BYCOMMAND));

    // Removing keeps the sub-menu alive; deleting destroys it and its object lets go.
    HMENU hSub = sub.GetSafeHmenu();
    // Five items and two insertions make 7, so this is 6. Removing the last item and appending it
    // again puts it back at 6, which lets DeleteMenu use the same position.
    int nSubPos = menu.GetMenuItemCount() - 1;
    ASSERT_TRUE(menu.RemoveMenu(nSubPos, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(hSub));
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, (UINT_PTR)hSub, L"Sub again"));
    ASSERT_TRUE(menu.DeleteMenu(nSubPos, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(hSub));
    // The object must forget a handle that was destroyed through the parent, or it would later act
    // on a menu that no longer exists.
    EXPECT_EQ(nullptr, sub.GetSafeHmenu());
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hSub));

    ASSERT_TRUE(menu.DeleteMenu(151, MF_BYCOMMAND));
    EXPECT_EQ((UINT)-1, menu.GetMenuState(151, MF_BYCOMMAND));
    EXPECT_FALSE(menu.DeleteMenu(151, MF_BYCOMMAND));
}

TEST_F(MenuTest, MenuFromTheResourceKeepsItsChecksGreyedItemsAndSubMenus)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* pEdit = bar.GetSubMenu(0);
    ASSERT_NE(nullptr, pEdit);
    // The bar came from a resource and no CMenu was attached to its sub-menu, so the object is
    // made on demand and is not the test's to delete.
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(pEdit->GetSafeHmenu())) << "a temporary object";
    EXPECT_EQ(5, pEdit->GetMenuItemCount());
    EXPECT_EQ((UINT)MF_GRAYED, pEdit->GetMenuState(ID_TEST_REDO, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ((UINT)MF_CHECKED, pEdit->GetMenuState(ID_TEST_GRID, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(0u, pEdit->GetMenuState(ID_TEST_UNDO, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
    CString strText;
    pEdit->GetMenuString(0, strText, MF_BYPOSITION);
    // The text comes back raw, with the mnemonic's ampersand and the tab before the shortcut.
    EXPECT_STREQ(L"&Undo\tCtrl+Z", strText);
    pEdit->GetMenuString(ID_TEST_GRID, strText, MF_BYCOMMAND);
    EXPECT_STREQ(L"显示网格 Grid", strText);
    ASSERT_NE(nullptr, pEdit->GetSubMenu(4));
    EXPECT_EQ((UINT)ID_TEST_DEEP, pEdit->GetSubMenu(4)->GetMenuItemID(0));

    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(IDR_TEST_MENU + 77));
    EXPECT_EQ(nullptr, missing.GetSafeHmenu());
}

TEST_F(MenuTest, TrackPopupMenuReturnsTheCommandChosenWithKeys)
{
    CMenu menu, sub;
    BuildPopup(menu, sub);
    uitest::ModalScript script;
    ChooseWithKeys(script, {VK_DOWN, VK_DOWN, VK_RETURN});   // One, Two, choose
    script.Start();
    UINT nChosen = (UINT)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 60, 60, &m_owner);
    // Checked before the command, so that a popup that never appeared or a step that timed out is
    // reported as such and not just as a wrong id.
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ((UINT)ID_TWO, nChosen);
    // The item is chosen, not sent: nothing reaches the owner's commands.
    uitest::PumpPending();
    // Commands from a menu are posted, so the queue is emptied first; otherwise a stray one could
    // still be waiting unseen.
    EXPECT_EQ(0u, m_owner.m_nLastCommand);
}

TEST_F(MenuTest, TrackPopupMenuSendsTheCommandToTheOwnersMapAfterUpdatingTheItems)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* pEdit = bar.GetSubMenu(0);
    uitest::ModalScript script;
    ChooseWithKeys(script, {VK_DOWN, VK_RETURN});   // Undo
    script.Start();
    // Without TPM_RETURNCMD the result tells only success. The command is posted to the owner and
    // arrives after this call has returned, hence the wait below.
    EXPECT_TRUE(pEdit->TrackPopupMenu(TPM_LEFTALIGN, 60, 60, &m_owner));
    EXPECT_TRUE(script.Finished()) << script.Failure();

    EXPECT_TRUE(uitest::WaitFor([&] { return m_owner.m_nLastCommand != 0; }));
    EXPECT_EQ((UINT)ID_TEST_UNDO, m_owner.m_nLastCommand);
    // One popup opened and the sub-menu stayed closed, so exactly one notification is due.
    EXPECT_EQ(1, m_owner.m_nInitPopups);
    EXPECT_EQ(pEdit->GetSafeHmenu(), m_owner.m_hInitMenu);
    EXPECT_EQ(0u, m_owner.m_nGridStateAtInit & MF_CHECKED) << "the ON_UPDATE_COMMAND_UI handler cleared the check";
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObject)
{
    const COLORREF kColours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200)};
    CColourMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // With MF_OWNERDRAW the last argument is no text but the item's data: the colour passes
    // through it unchanged and reaches DrawItem as itemData.
    for (UINT i = 0; i < 3; i++)
        ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, ID_ONE + i, (LPCTSTR)(UINT_PTR)kColours[i]));

    // Filled in by the script, because the popup is gone by the time TrackPopupMenu returns.
    uitest::PngImage shot(1, 1);
    RECT rcPopup = {};
    uitest::ModalScript script;
    // Three draws mean that each item had its turn. The picture has to be taken before the first
    // key, since a selected item is painted black and its colour would be missing.
    script.When("items drawn", [&] { return PopupWindow() != NULL && menu.m_nDraws >= 3; },
                [&] {
                    ::GetWindowRect(PopupWindow(), &rcPopup);
                    shot = uitest::CaptureWindow(PopupWindow());
                    uitest::SaveScreenshot(PopupWindow(), L"QxMfcOwnerDrawnMenu");
                    // The first press selects ID_ONE and the second ID_TWO; Return follows only
                    // when ID_TWO has been drawn as selected.
                    uitest::PostKey(PopupWindow(), VK_DOWN);
                    uitest::PostKey(PopupWindow(), VK_DOWN);
                })
        .When("second item drawn selected", [&] { return menu.m_nSelectedDrawn == ID_TWO; },
              [&] { uitest::PostKey(PopupWindow(), VK_RETURN); });
    script.Start();
    UINT nChosen = (UINT)menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &m_owner);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ((UINT)ID_TWO, nChosen);

    EXPECT_EQ((std::vector<UINT>{ID_ONE, ID_TWO, ID_THREE}), menu.m_measured);
    EXPECT_GE(rcPopup.right - rcPopup.left, CColourMenu::kItemWidth);
    EXPECT_GE(rcPopup.bottom - rcPopup.top, 3 * CColourMenu::kItemHeight);
    // Each item's band of its colour is on the screen, one measured height apart.
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(testing::Message() << "item " << i);
        // Counts the pixels of exactly this item's colour. At least (140 - 10) * (26 - 4) = 2860
        // must be there, which allows for some loss at the edges, and at most one band of 26 rows
        // across the window, so a colour that spills into a neighbour's band fails.
        int nPainted = 0;
        for (int y = 0; y < shot.Height(); y++)
            for (int x = 0; x < shot.Width(); x++)
                nPainted += shot.GetPixel(x, y) == kColours[i];
        EXPECT_GE(nPainted, (CColourMenu::kItemWidth - 10) * (CColourMenu::kItemHeight - 4));
        EXPECT_LE(nPainted, shot.Width() * CColourMenu::kItemHeight);
    }
}

TEST_F(MenuTest, FromHandleGivesTemporaryObjectsThatIdleFreesWithoutDestroyingTheMenu)
{
    HMENU hMenu = ::CreatePopupMenu();
    CMenu* pTemp = CMenu::FromHandle(hMenu);
    ASSERT_NE(nullptr, pTemp);
    // The temporary map answers the same handle with the same object until it is emptied; after
    // DeleteTempMap pTemp must not be used.
    EXPECT_EQ(pTemp, CMenu::FromHandle(hMenu));
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hMenu));
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(hMenu));

    {
        CMenu owner;
        ASSERT_TRUE(owner.Attach(hMenu));
        // Attach enters the object in the permanent map, which FromHandle consults before it makes
        // a temporary.
        EXPECT_EQ(&owner, CMenu::FromHandle(hMenu));
        EXPECT_EQ(&owner, CMenu::FromHandlePermanent(hMenu));
        // Were this to succeed, the attached handle would be lost without being destroyed.
        EXPECT_FALSE(owner.CreatePopupMenu()) << "one menu per object";
        // Detach leaves the object empty, so its destructor has nothing to destroy.
        EXPECT_EQ(hMenu, owner.Detach());
        EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hMenu));
    }
    EXPECT_TRUE(::IsMenu(hMenu)) << "a detached menu survives its object";
    {
        CMenu owner;
        // Not detached this time: the destructor destroys the menu, which also cleans up the
        // handle this test created.
        owner.Attach(hMenu);
    }
    EXPECT_FALSE(::IsMenu(hMenu)) << "an attached menu goes with its object";
}
