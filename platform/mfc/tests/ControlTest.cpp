// The control wrappers on the gallery dialog: each driven through its messages, the user's
// actions (posted clicks and keys) reaching the dialog's message map as the notifications a
// Windows programmer expects, and the gallery with every control kept as a screenshot.
#include <gtest/gtest.h>
#include "GalleryDlg.h"
#include "uitest/UiTest.h"
#include <stdlib.h>

namespace
{
// Each test gets a fresh gallery dialog, shown and in the foreground. The tests call the wrappers
// directly for what code does, and post clicks and keys for what a user does. The dialog's
// handlers record what they receive in counters and vectors, which a test compares before and
// after.
class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog is modeless, so no modal loop of its own offers messages to the framework's
        // pre-translation; the filter has the test's pump do it. The filter is shared beyond this
        // fixture, so the previous one is kept and put back in TearDown.
        m_pfnOldFilter = uitest::SetMessageFilter(&AfxPreTranslateMessage);
        ASSERT_TRUE(m_dlg.Create(IDD_GALLERY, NULL));
        m_dlg.ShowWindow(SW_SHOW);
        // Posted keys and focus changes are meant for the active window, so the dialog is brought
        // to the front before a test begins.
        m_dlg.SetForegroundWindow();
        ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(m_dlg.m_hWnd) != FALSE; }));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed at an ASSERT, and then there may be no window to
        // destroy.
        if (m_dlg.m_hWnd != NULL)
            m_dlg.DestroyWindow();
        uitest::SetMessageFilter(m_pfnOldFilter);
    }

    // A dialog of the system (the colour dialog) that the gallery owns, or NULL.
    HWND OwnedDialog() const
    {
        // An owned dialog is a top-level window, not a child, so it is looked for in the z-order
        // of the desktop's windows.
        for (HWND hWnd = ::GetTopWindow(NULL); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        {
            wchar_t szClass[16] = {};
            ::GetClassNameW(hWnd, szClass, 16);
            // The owner alone is not enough: tooltips can be owned by the gallery as well, so the
            // dialog class #32770 is asked for too.
            if (::GetWindow(hWnd, GW_OWNER) == m_dlg.m_hWnd && ::IsWindowVisible(hWnd) &&
                lstrcmpW(szClass, L"#32770") == 0)
                return hWnd;
        }
        return NULL;
    }

    // Fills the controls with the items every test and the screenshot use.
    void Fill()
    {
        for (LPCWSTR psz : {L"44100 Hz", L"48000 Hz", L"96000 Hz"})
            m_dlg.m_combo.AddString(psz);
        for (LPCWSTR psz : {L"Alpha", L"Beta", L"伽马 Gamma", L"Delta"})
            m_dlg.m_list.AddString(psz);
        m_dlg.m_listCtrl.InsertColumn(0, L"Name", LVCFMT_LEFT, 110);
        m_dlg.m_listCtrl.InsertColumn(1, L"Value", LVCFMT_LEFT, 80);
        for (int i = 0; i < 3; i++)
        {
            CString strName;
            strName.Format(L"项 Item %d", i);
            m_dlg.m_listCtrl.InsertItem(i, strName);
            // Gives "0 dB", "-6 dB" and "-12 dB" in the second column.
            strName.Format(L"%d dB", -6 * i);
            m_dlg.m_listCtrl.SetItemText(i, 1, strName);
        }
        m_hRoot = m_dlg.m_tree.InsertItem(L"Effects");
        for (int i = 1; i <= 3; i++)
        {
            // LPSTR_TEXTCALLBACKW stores no text: the tree asks its parent with TVN_GETDISPINFO
            // whenever it needs it. The item's data, 1 to 3, tells the parent which item is meant.
            HTREEITEM hChild = m_dlg.m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0, i,
                                                       m_hRoot, TVI_LAST);
            m_children.push_back(hChild);
        }
        m_hSecondRoot = m_dlg.m_tree.InsertItem(L"Devices");
        m_dlg.m_slider.SetRange(0, 100);
        m_dlg.m_progress.SetRange32(0, 200);
        m_dlg.m_progress.SetPos(120);
        m_dlg.m_edit.SetWindowText(L"文本 text");
    }

    uitest::MessageFilter m_pfnOldFilter = NULL;
    CGalleryDlg m_dlg;
    HTREEITEM m_hRoot = NULL;
    HTREEITEM m_hSecondRoot = NULL;
    // The children in the order of insertion, so m_children[i] carries the item data i + 1.
    std::vector<HTREEITEM> m_children;
};
} // namespace

TEST_F(ControlTest, ButtonsCheckAndAClickReachesTheParentsMap)
{
    m_dlg.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, m_dlg.m_check.GetCheck());
    EXPECT_EQ((UINT)BS_AUTOCHECKBOX, m_dlg.m_check.GetButtonStyle());
    m_dlg.m_radio2.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_UNCHECKED, m_dlg.m_radio1.GetCheck());
    EXPECT_EQ(0, m_dlg.m_nClicks) << "setting a check from code is no click";

    // The click is handled only when messages are pumped, so the condition waits for its effect,
    // the handler's count.
    ASSERT_TRUE(uitest::ClickButton(m_dlg.m_button.m_hWnd, [&] { return m_dlg.m_nClicks > 0; }));
    EXPECT_EQ(1, m_dlg.m_nClicks);

    // An automatic check box toggles itself when clicked, so the box checked above ends unchecked.
    EXPECT_TRUE(uitest::ClickButton(m_dlg.m_check.m_hWnd, [&] { return m_dlg.m_check.GetCheck() == BST_UNCHECKED; }));
    EXPECT_EQ(1, m_dlg.m_nClicks) << "the check box's click has its own id";
    EXPECT_TRUE(uitest::SaveScreenshot(m_dlg.m_hWnd, L"QxMfcButtonsClicked"));
}

TEST_F(ControlTest, EditLimitsSelectsAndReportsChanges)
{
    m_dlg.m_edit.SetLimitText(6);
    EXPECT_EQ(6u, m_dlg.m_edit.GetLimitText());
    m_dlg.m_edit.SetFocus();
    // Eight characters go to a field limited to six; the edit control refuses "g" and "h".
    uitest::TypeText(m_dlg.m_edit.m_hWnd, L"abcdefgh");
    ASSERT_TRUE(uitest::WaitFor([&] { return m_dlg.m_edit.GetWindowTextLength() == 6; }));
    uitest::PumpPending();   // the two characters over the limit are handled too
    CString strText;
    m_dlg.m_edit.GetWindowText(strText);
    EXPECT_STREQ(L"abcdef", strText);
    EXPECT_GE(m_dlg.m_nEditChanges, 6) << "one change at least for each character taken";

    // The end of a selection is exclusive: 1 to 3 covers "bc", which ReplaceSel turns into "XY".
    // The length stays 6, within the limit.
    m_dlg.m_edit.SetSel(1, 3);
    int nStart = -1, nEnd = -1;
    m_dlg.m_edit.GetSel(nStart, nEnd);
    EXPECT_EQ(1, nStart);
    EXPECT_EQ(3, nEnd);
    // The form without arguments packs both ends into one value, the start in the low word and the
    // end in the high word.
    EXPECT_EQ((DWORD)MAKELONG(1, 3), m_dlg.m_edit.GetSel());
    m_dlg.m_edit.ReplaceSel(L"XY");
    m_dlg.m_edit.GetWindowText(strText);
    EXPECT_STREQ(L"aXYdef", strText);
}

TEST_F(ControlTest, ComboAnswersItsItemsAndASelectionByKeyReachesTheParent)
{
    Fill();
    CComboBox& combo = m_dlg.m_combo;
    // The items are now 44100, 22050, 48000 and 96000 Hz, and the indices below count on that
    // order.
    EXPECT_EQ(1, combo.InsertString(1, L"22050 Hz"));
    ASSERT_EQ(4, combo.GetCount());
    CString strText;
    combo.GetLBText(2, strText);
    EXPECT_STREQ(L"48000 Hz", strText);
    // Index 9 does not exist. strText still holds the text read before, so the check shows that a
    // failed read empties it.
    combo.GetLBText(9, strText);
    EXPECT_TRUE(strText.IsEmpty());
    // The whole text must match but case does not count; -1 starts the search at the first item.
    EXPECT_EQ(3, combo.FindStringExact(-1, L"96000 hz"));
    EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, L"8000 Hz"));
    EXPECT_NE(CB_ERR, combo.SetItemData(2, 48000));
    EXPECT_EQ((DWORD_PTR)48000, combo.GetItemData(2));

    EXPECT_EQ(CB_ERR, combo.GetCurSel());
    // SelectString needs only the beginning of an item, so "48000" finds "48000 Hz".
    EXPECT_EQ(2, combo.SelectString(-1, L"48000"));
    EXPECT_EQ(0, m_dlg.m_nComboChanges) << "a selection from code sends nothing";

    combo.SetFocus();
    // Down moves the selection from item 2 to item 3. The wait below works because the selection
    // from code left the change count at 0.
    uitest::PostKey(combo.m_hWnd, VK_DOWN);
    ASSERT_TRUE(uitest::WaitFor([&] { return m_dlg.m_nComboChanges > 0; }));
    EXPECT_EQ(3, combo.GetCurSel());
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());
}

TEST_F(ControlTest, ListBoxAnswersItsItemsAndASelectionByKeyReachesTheParent)
{
    Fill();
    CListBox& list = m_dlg.m_list;
    ASSERT_EQ(4, list.GetCount());
    CString strText;
    list.GetText(2, strText);
    EXPECT_STREQ(L"伽马 Gamma", strText);
    // Matches the beginning of "Beta" without regard to case.
    EXPECT_EQ(1, list.FindString(-1, L"be"));
    // The answer is the number of items left, not the index that was deleted.
    EXPECT_EQ(3, list.DeleteString(3));
    EXPECT_EQ(0, list.GetTopIndex());
    int nHeight = list.GetItemHeight(0);
    ASSERT_GT(nHeight, 0);
    // Starts as TRUE so that the FALSE expected below must have been written by the call.
    BOOL bOutside = TRUE;
    // One and a half item heights down is the middle of the second row, index 1. This needs the
    // list unscrolled, which GetTopIndex has just confirmed.
    EXPECT_EQ(1u, list.ItemFromPoint(CPoint(5, nHeight + nHeight / 2), bOutside));
    EXPECT_FALSE(bOutside);

    // Gives the key a place to start from: Down then goes from 0 to 1. Setting the selection from
    // code sends no LBN_SELCHANGE, so the wait below is for the key's own notice.
    list.SetCurSel(0);
    list.SetFocus();
    uitest::PostKey(list.m_hWnd, VK_DOWN);
    ASSERT_TRUE(uitest::WaitFor([&] { return m_dlg.m_nListChanges > 0; }));
    EXPECT_EQ(1, list.GetCurSel());
}

TEST_F(ControlTest, SliderAndScrollBarMovesReachTheParentWithTheControlObject)
{
    Fill();
    CSliderCtrl& slider = m_dlg.m_slider;
    int nMin = -1, nMax = -1;
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(0, nMin);
    EXPECT_EQ(100, nMax);
    slider.SetPos(150);
    EXPECT_EQ(100, slider.GetPos()) << "clamped to the range";
    slider.SetPos(40);
    slider.SetLineSize(5);
    EXPECT_TRUE(m_dlg.m_sliderPositions.empty()) << "SetPos sends nothing";

    slider.SetFocus();
    // Right moves the slider by one line, from 40 to 45.
    uitest::PostKey(slider.m_hWnd, VK_RIGHT);
    ASSERT_TRUE(uitest::WaitFor([&] { return !m_dlg.m_sliderPositions.empty(); }));
    // Only the first recorded position is checked, because one key press can send more than one
    // scroll message.
    EXPECT_EQ(45, m_dlg.m_sliderPositions.front());
    // Scroll handlers receive a CScrollBar* whatever control sent the message. The slider is not a
    // CScrollBar, so the cast serves only to compare addresses.
    EXPECT_EQ((CScrollBar*)&slider, m_dlg.m_scrollSenders.front()) << "the slider's own object";

    CScrollBar& bar = m_dlg.m_scroll;
    // After the size and the mask come minimum 0, maximum 100, page 10 and position 30.
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30};
    bar.SetScrollInfo(&info);
    // The thumb covers a page of 10, so the last position it can reach is 100 - (10 - 1) = 91.
    EXPECT_EQ(91, bar.GetScrollLimit());
    EXPECT_EQ(30, bar.GetScrollPos());
    SCROLLINFO read = {};
    ASSERT_TRUE(bar.GetScrollInfo(&read));
    EXPECT_EQ(10u, read.nPage);
    // The slider's messages are already in the vector, so the scroll bar's first one will be at
    // index nBefore.
    size_t nBefore = m_dlg.m_scrollSenders.size();
    bar.SetFocus();
    uitest::PostKey(bar.m_hWnd, VK_RIGHT);
    ASSERT_TRUE(uitest::WaitFor([&] { return m_dlg.m_scrollSenders.size() > nBefore; }));
    EXPECT_EQ(&bar, m_dlg.m_scrollSenders[nBefore]);
}

TEST_F(ControlTest, ProgressBarKeepsItsRangeStepsAndWraps)
{
    CProgressCtrl& progress = m_dlg.m_progress;
    progress.SetRange(0, 50);
    int nLower = -1, nUpper = -1;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(0, nLower);
    EXPECT_EQ(50, nUpper);
    EXPECT_EQ(10, progress.SetStep(20)) << "the default step";
    progress.SetPos(20);
    EXPECT_EQ(20, progress.StepIt()) << "answers the previous position";
    EXPECT_EQ(40, progress.GetPos());
    // 40 + 20 = 60 is 10 past the upper end of 50, and counting on from 0 gives 10.
    progress.StepIt();
    EXPECT_EQ(10, progress.GetPos()) << "a step past the upper end starts again from the lower";
    // Like StepIt it answers the position before the move: 10, then 10 + 5 = 15.
    EXPECT_EQ(10, progress.OffsetPos(5));
    EXPECT_EQ(15, progress.GetPos());
    // Neither end would survive the older range message, which packs both limits into 16-bit
    // halves; 100000 needs the 32-bit one.
    progress.SetRange32(-100, 100000);
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(-100, nLower);
    EXPECT_EQ(100000, nUpper);
}

TEST_F(ControlTest, ListCtrlReportViewColumnsSubItemsHitTestsAndACheckBoxClick)
{
    Fill();
    CListCtrl& list = m_dlg.m_listCtrl;
    // The mask leaves out other extended styles, so only the three that the gallery needs are
    // compared.
    EXPECT_EQ((DWORD)(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
              list.GetExtendedStyle() & (LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_STREQ(L"项 Item 1", list.GetItemText(1, 0));
    EXPECT_STREQ(L"-12 dB", list.GetItemText(2, 1));
    // 700 characters, so that GetItemText has to cope with a text of a length it cannot know
    // beforehand.
    CString strLong('x', 700);
    list.SetItemText(0, 1, strLong);
    EXPECT_STREQ(strLong, list.GetItemText(0, 1)) << "a text longer than any first buffer";
    EXPECT_EQ(110, list.GetColumnWidth(0));
    list.SetItemData(2, 0xBEEF);
    EXPECT_EQ((DWORD_PTR)0xBEEF, list.GetItemData(2));

    // Sub-item rectangles: side by side in the row, and the hit test finds the cell again.
    CRect rcName, rcValue;
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_LABEL, rcName));
    ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_LABEL, rcValue));
    EXPECT_EQ(rcName.top, rcValue.top);
    // The labels of the two columns may touch or share one pixel, but no more.
    EXPECT_LE(rcName.right, rcValue.left + 1);
    EXPECT_EQ(80, rcValue.Width());
    LVHITTESTINFO hit = {};
    hit.pt = rcValue.CenterPoint();
    // The return value is the row; the column comes back in hit.iSubItem.
    EXPECT_EQ(1, list.SubItemHitTest(&hit));
    EXPECT_EQ(1, hit.iSubItem);
    UINT nFlags = 0;
    EXPECT_EQ(1, list.HitTest(rcName.CenterPoint(), &nFlags));
    // A point far below the last row belongs to no item.
    EXPECT_EQ(-1, list.HitTest(CPoint(5, 2000), &nFlags));

    // The check box: found by hit testing along the row, then clicked.
    CRect rcRow;
    ASSERT_TRUE(list.GetItemRect(2, &rcRow, LVIR_BOUNDS));
    // The x of -1 means "not found yet"; it ends the scan below and is what the ASSERT after it
    // tests.
    CPoint ptBox(-1, rcRow.CenterPoint().y);
    // Moves right pixel by pixel along the middle of the row until the hit test reports the state
    // icon, which is where a check box is drawn. This way no width or margin of the theme is built
    // into the test.
    for (int x = rcRow.left; x < rcRow.right && ptBox.x < 0; x++)
    {
        // Three pixels in from the first hit, so that the click lands inside the box and not on
        // its edge.
        if (list.HitTest(CPoint(x, ptBox.y), &nFlags) == 2 && (nFlags & LVHT_ONITEMSTATEICON))
            ptBox.x = x + 3;
    }
    ASSERT_GE(ptBox.x, 0) << "no check box in the row";
    EXPECT_FALSE(list.GetCheck(2));
    // Filling the list and setting item data may have left notices behind; only those caused by
    // the click should count.
    m_dlg.m_listItemChanges.clear();
    uitest::PostClick(list.m_hWnd, ptBox);
    ASSERT_TRUE(uitest::WaitFor([&] { return list.GetCheck(2) != FALSE; }));
    // The check state can be seen before every message of the click has been handled, so the rest
    // is pumped before the notices are read.
    uitest::PumpPending();
    bool bCheckNotified = false;
    // The check box is a state image: 1 is the empty box and 2 the checked one. Other changes to
    // the row, such as focus, may be in the vector as well, so one match is enough.
    for (const NMLISTVIEW& change : m_dlg.m_listItemChanges)
        bCheckNotified |= change.iItem == 2 && (change.uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    EXPECT_TRUE(bCheckNotified) << "LVN_ITEMCHANGED with the checked state image";

    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    POSITION pos = list.GetFirstSelectedItemPosition();
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(0, list.GetNextSelectedItem(pos));
    // NULL after the first row shows that row 0 is the only one selected, so the click on the
    // check box did not leave row 2 selected.
    EXPECT_EQ(nullptr, pos);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(2, list.GetItemCount());
}

TEST_F(ControlTest, TreeCallbacksNavigationGeometryAndTheUsersSelectAndExpand)
{
    Fill();
    CTreeCtrl& tree = m_dlg.m_tree;
    // Two roots and the three children under "Effects".
    ASSERT_EQ(5u, tree.GetCount());
    EXPECT_EQ(m_hRoot, tree.GetRootItem());
    EXPECT_EQ(m_hSecondRoot, tree.GetNextSiblingItem(m_hRoot));
    EXPECT_EQ(m_hRoot, tree.GetPrevSiblingItem(m_hSecondRoot));
    EXPECT_EQ(m_children[0], tree.GetChildItem(m_hRoot));
    EXPECT_EQ(m_children[2], tree.GetNextSiblingItem(m_children[1]));
    EXPECT_EQ(m_hRoot, tree.GetParentItem(m_children[1]));
    EXPECT_EQ(nullptr, tree.GetChildItem(m_hSecondRoot));
    EXPECT_TRUE(tree.ItemHasChildren(m_hRoot));
    // The second child was inserted with i = 2, the same number that the text asked of the parent
    // shows below.
    EXPECT_EQ((DWORD_PTR)2, tree.GetItemData(m_children[1]));
    EXPECT_STREQ(L"项目 2", tree.GetItemText(m_children[1])) << "text from the parent's TVN_GETDISPINFO";
    EXPECT_GT(m_dlg.m_nDispInfoAsks, 0);
    tree.SetItemData(m_hSecondRoot, 77);
    EXPECT_EQ((DWORD_PTR)77, tree.GetItemData(m_hSecondRoot));

    tree.SetIndent(24);
    EXPECT_EQ(24u, tree.GetIndent());
    // An even height, because a tree view without the TVS_NONEVENHEIGHT style rounds an odd one
    // down.
    tree.SetItemHeight(22);
    EXPECT_EQ(22, tree.GetItemHeight());
    CRect rcRoot, rcSecond;
    ASSERT_TRUE(tree.GetItemRect(m_hRoot, &rcRoot, TRUE));
    ASSERT_TRUE(tree.GetItemRect(m_hSecondRoot, &rcSecond, TRUE));
    EXPECT_EQ(22, rcSecond.top - rcRoot.top) << "collapsed: the next root follows at once";
    EXPECT_FALSE(tree.GetItemRect(m_children[0], &rcRoot, TRUE)) << "a hidden child has no rectangle";
    // Read again because the failed call above was given rcRoot. TVM_GETITEMRECT passes the item's
    // handle in the rectangle's own memory, so a failure can leave something there that is no
    // rectangle. The click below needs the real one.
    ASSERT_TRUE(tree.GetItemRect(m_hRoot, &rcRoot, TRUE));
    UINT nFlags = 0;
    EXPECT_EQ(m_hSecondRoot, tree.HitTest(rcSecond.CenterPoint(), &nFlags));
    EXPECT_TRUE(nFlags & TVHT_ONITEMLABEL);

    // The user selects the first root with the mouse and expands it with the keyboard.
    tree.SetFocus();
    // The click selects the root and so prepares for the key: Right expands the selected item if
    // it is collapsed.
    uitest::PostClick(tree.m_hWnd, rcRoot.CenterPoint());
    ASSERT_TRUE(uitest::WaitFor([&] { return !m_dlg.m_treeSelections.empty(); }));
    EXPECT_EQ(m_hRoot, m_dlg.m_treeSelections.back().itemNew.hItem);
    EXPECT_EQ(m_hRoot, tree.GetSelectedItem());
    EXPECT_TRUE(m_dlg.m_treeExpansions.empty());
    uitest::PostKey(tree.m_hWnd, VK_RIGHT);
    ASSERT_TRUE(uitest::WaitFor([&] { return !m_dlg.m_treeExpansions.empty(); }));
    EXPECT_EQ(m_hRoot, m_dlg.m_treeExpansions.back().itemNew.hItem);
    EXPECT_EQ((UINT)TVE_EXPAND, m_dlg.m_treeExpansions.back().action);
    EXPECT_TRUE(tree.GetItemState(m_hRoot, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(m_children[0], tree.GetNextVisibleItem(m_hRoot));
    EXPECT_EQ(m_hRoot, tree.GetFirstVisibleItem());

    // A selection from code is reported too; a collapse from code is not.
    ASSERT_TRUE(tree.SelectItem(m_children[2]));
    // No wait is needed: the tree sends its notification while SelectItem is still running.
    EXPECT_EQ(m_children[2], m_dlg.m_treeSelections.back().itemNew.hItem);
    // The user's expansion is already recorded, so the test compares counts instead of expecting
    // an empty vector.
    size_t nExpansions = m_dlg.m_treeExpansions.size();
    tree.Expand(m_hRoot, TVE_COLLAPSE);
    EXPECT_EQ(nExpansions, m_dlg.m_treeExpansions.size());
    EXPECT_EQ(m_hSecondRoot, tree.GetNextVisibleItem(m_hRoot));

    // Deleting a root takes its three children along, so only "Devices" is left.
    EXPECT_TRUE(tree.DeleteItem(m_hRoot));
    EXPECT_EQ(1u, tree.GetCount());
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(0u, tree.GetCount());
}

// A tracking tip ignores the mouse: it shows, moves and hides only when told to, which lets the
// test decide each step.
TEST_F(ControlTest, TrackingToolTipShowsAtItsPositionWithItsTextAndHides)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_dlg, TTS_NOPREFIX | TTS_ALWAYSTIP));
    // TTF_ABSOLUTE puts the tip exactly at the coordinates given to TrackPosition; without it the
    // control may choose a place beside the tool. The tool is the dialog window itself, so later
    // calls name it by &m_dlg.
    ASSERT_TRUE(tip.AddTool(&m_dlg, L"跟踪 tracking", NULL, 0, TTF_TRACK | TTF_ABSOLUTE));
    EXPECT_EQ(1, tip.GetToolCount());
    CRect rcDlg;
    m_dlg.GetWindowRect(&rcDlg);
    // TrackPosition takes screen coordinates, hence the offset from the dialog's window rectangle.
    CPoint ptTip(rcDlg.left + 40, rcDlg.top + 60);
    // Set before activation so that the tip first appears in the right place.
    tip.TrackPosition(ptTip.x, ptTip.y);
    tip.TrackActivate(TRUE, &m_dlg);
    ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(tip.m_hWnd) != FALSE; }));
    // The tip's corner is where it was put (give or take its border).
    auto IsNear = [](CPoint a, CPoint b) { return abs(a.x - b.x) <= 2 && abs(a.y - b.y) <= 2; };
    CRect rcTip;
    tip.GetWindowRect(&rcTip);
    EXPECT_TRUE(IsNear(ptTip, rcTip.TopLeft()));
    CString strText;
    tip.GetText(strText, &m_dlg);
    EXPECT_STREQ(L"跟踪 tracking", strText);
    tip.UpdateTipText(L"moved", &m_dlg);
    tip.TrackPosition(ptTip.x + 30, ptTip.y + 10);
    // The rectangle is read again at every try, since the move may take effect only after messages
    // have been pumped.
    ASSERT_TRUE(uitest::WaitFor([&] {
        tip.GetWindowRect(&rcTip);
        return IsNear(rcTip.TopLeft(), CPoint(ptTip.x + 30, ptTip.y + 10));
    }));
    tip.GetText(strText, &m_dlg);
    EXPECT_STREQ(L"moved", strText);
    tip.TrackActivate(FALSE, &m_dlg);
    EXPECT_TRUE(uitest::WaitFor([&] { return !::IsWindowVisible(tip.m_hWnd); }));

    EXPECT_EQ(1, m_dlg.m_tip.GetToolCount()) << "the gallery's own tip for its button";
    m_dlg.m_tip.SetDelayTime(TTDT_INITIAL, 10);
    EXPECT_EQ(10, m_dlg.m_tip.GetDelayTime(TTDT_INITIAL));
    // The tip is a local object that the dialog owns, so its window is destroyed here, while both
    // are still alive.
    tip.DestroyWindow();
}

TEST_F(ControlTest, ColourButtonChoosesInTheColourDialogAndTellsTheParent)
{
    CMFCColorButton& button = m_dlg.m_colour;
    EXPECT_EQ(RGB(30, 144, 255), button.GetColor());
    EXPECT_EQ((DWORD)BS_OWNERDRAW, button.GetStyle() & BS_TYPEMASK);

    // Cancelled: the colour stays and the parent hears nothing.
    uitest::ModalScript cancel;
    // The lambdas capture by reference, which holds because this script and the fixture outlive
    // the click that opens the dialog.
    cancel.When("colour dialog shown", [&] { return OwnedDialog() != NULL; },
                [&] { ::PostMessageW(OwnedDialog(), WM_COMMAND, IDCANCEL, 0); });
    cancel.Start();
    // The click opens a modal dialog, so the end of the script is the sign to wait for: a
    // cancelled choice brings no notice from the button.
    ASSERT_TRUE(uitest::ClickButton(button.m_hWnd, [&] { return cancel.Finished(); })) << cancel.Failure();
    // IDCANCEL was only posted, so the script can finish while the dialog is still there. Without
    // this wait the second script could find the old dialog and type into it.
    ASSERT_TRUE(uitest::WaitFor([&] { return OwnedDialog() == NULL; }));
    EXPECT_EQ(RGB(30, 144, 255), button.GetColor());
    EXPECT_EQ(0, m_dlg.m_nColourChanges);

    // Chosen: red, green and blue typed into the dialog's fields.
    const COLORREF kChosen = RGB(200, 30, 90);
    uitest::ModalScript choose;
    HWND hColourDlg = NULL;
    choose
        .When("colour dialog shown", [&] { return (hColourDlg = OwnedDialog()) != NULL; },
              [&] {
                  const struct
                  {
                      int nID;
                      LPCWSTR pszValue;
                  } fields[] = {{706, L"200"}, {707, L"30"}, {708, L"90"}};   // red, green, blue
                  for (const auto& field : fields)
                      ::SetDlgItemTextW(hColourDlg, field.nID, field.pszValue);
                  uitest::SaveScreenshot(hColourDlg, L"QxMfcColourDialog");
                  ::PostMessageW(hColourDlg, WM_COMMAND, IDOK, 0);
              });
    choose.Start();
    // Here the parent's notice is the sign that the dialog has been accepted and the button has
    // taken the new colour.
    ASSERT_TRUE(uitest::ClickButton(button.m_hWnd, [&] { return m_dlg.m_nColourChanges > 0; })) << choose.Failure();
    EXPECT_EQ(1, m_dlg.m_nColourChanges);
    EXPECT_EQ(kChosen, button.GetColor());
    EXPECT_EQ(0, m_dlg.m_nClicks) << "the colour button's notice is not the push button's";
}

TEST_F(ControlTest, GalleryShowsEveryControl)
{
    // Gives the controls something to show; the lines after it put each into a state that is easy
    // to recognise in the screenshot.
    Fill();
    m_dlg.m_check.SetCheck(BST_CHECKED);
    m_dlg.m_radio1.SetCheck(BST_CHECKED);
    m_dlg.m_combo.SetCurSel(1);
    m_dlg.m_list.SetCurSel(2);
    m_dlg.m_slider.SetPos(65);
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 40};
    m_dlg.m_scroll.SetScrollInfo(&info);
    m_dlg.m_listCtrl.SetCheck(1);
    // The children become visible, so painting the tree makes it ask the parent for their texts;
    // m_nDispInfoAsks below depends on that.
    m_dlg.m_tree.Expand(m_hRoot, TVE_EXPAND);
    m_dlg.m_tree.SelectItem(m_children[1]);
    // Paints the dialog and its children now, without waiting for paint messages to come round.
    m_dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    CWnd* const controls[] = {&m_dlg.m_button, &m_dlg.m_check, &m_dlg.m_radio1, &m_dlg.m_radio2, &m_dlg.m_static,
                              &m_dlg.m_edit, &m_dlg.m_combo, &m_dlg.m_colour, &m_dlg.m_list, &m_dlg.m_slider,
                              &m_dlg.m_progress, &m_dlg.m_scroll, &m_dlg.m_listCtrl, &m_dlg.m_tree};
    for (CWnd* pControl : controls)
    {
        SCOPED_TRACE(testing::Message() << "control " << pControl->GetDlgCtrlID());
        // FromHandlePermanent finds only objects that were attached to their window, never a
        // temporary wrapper, so getting the same address back proves the binding.
        EXPECT_EQ(pControl, CWnd::FromHandlePermanent(pControl->m_hWnd)) << "bound by DDX_Control";
        EXPECT_TRUE(pControl->IsWindowVisible());
    }
    EXPECT_TRUE(uitest::WaitFor([&] { return m_dlg.m_nDispInfoAsks > 0; })) << "the tree painted its callback items";

    // The colour button's swatch is on the screen (a busy display can show it a moment later).
    CRect rcColour;
    m_dlg.m_colour.GetWindowRect(&rcColour);
    m_dlg.ScreenToClient(&rcColour);
    CRect rcWindow, rcClient;
    m_dlg.GetWindowRect(&rcWindow);
    m_dlg.GetClientRect(&rcClient);
    m_dlg.ClientToScreen(&rcClient);
    // The captured picture is read from the window's corner, while rcColour is relative to the
    // client area, so the caption and border are added. With a client area 8 right and 31 down
    // from the corner, client point (100, 50) is read at (108, 81).
    CPoint ptSwatch = rcColour.CenterPoint() + (rcClient.TopLeft() - rcWindow.TopLeft());
    // Declared outside the lambda so that the failure message can show the last colour seen.
    COLORREF swatch = CLR_INVALID;
    EXPECT_TRUE(uitest::WaitFor([&] {
        // Takes a new picture at every try; one taken before the swatch was painted would never
        // change.
        swatch = uitest::CaptureWindow(m_dlg.m_hWnd).GetPixel(ptSwatch.x, ptSwatch.y);
        return swatch == RGB(30, 144, 255);
    })) << "the swatch shows " << std::hex << swatch;
    ASSERT_TRUE(uitest::SaveScreenshot(m_dlg.m_hWnd, L"QxMfcControlGallery"));
}
