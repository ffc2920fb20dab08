// The shortcut page in the settings dialog over a bare host frame: its layout, the default keys,
// combinations typed into a cell as key messages to the real editor, conflicts, Backspace, F1,
// the defaults and undo buttons, and OK storing the records and rebuilding the frame's keys.
#include "SettingsTestHost.h"
#include "CDlgShortcutSetting.h"
#include "Language.h"
#include "SettingsResource.h"
#include "ShortcutCmdTable.h"
#include "ShortcutResource.h"
#include "uitest/UiTest.h"

// The widths stand on both sides of each limit, which lie at 125, 100 and 88: a width of 124 must
// already fall to the next smaller size, and 0 still gives the smallest one.
TEST(ShortcutPageLayoutTest, BaseSizeFollowsTheDefaultsButtonWidth)
{
    const struct
    {
        int nButtonWidth;
        CSize size;
    } cases[] = {{200, {880, 800}}, {125, {880, 800}}, {124, {680, 680}}, {100, {680, 680}},
                 {99, {580, 550}},  {88, {580, 550}},  {87, {500, 500}},  {0, {500, 500}}};
    for (const auto& c : cases)
        EXPECT_EQ(c.size, CDlgShortcutSetting::GetBaseSize(c.nButtonWidth)) << c.nButtonWidth;
}

namespace
{
// The flags expected in each record that holds a key, with the modifiers added to them. An empty
// slot has 0 instead, without even these.
const BYTE kBase = FVIRTKEY | FNOINVERT;

// One key message for Press. A full keystroke takes two entries, down and up, so a test can hold a
// modifier while other keys go down.
struct Key
{
    UINT vk;
    bool bUp;
    UINT nScanFrom = 0;   // a key whose scan code the message carries instead of its own
};

// The system's name of a key, which the page shows.
std::wstring KeyName(UINT vk)
{
    wchar_t szName[32] = {};
    // GetKeyNameText takes the scan code in bits 16 to 23, hence the shift. The name depends on
    // the keyboard layout, so tests compare with this result where a fixed text such as "Esc"
    // could fail on another system.
    GetKeyNameTextW((LONG)(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16), szName, 32);
    return szName;
}

int RowOf(UINT nCmdId)
{
    for (int i = 0; i < SHORTCUT_CMD_COUNT; ++i)
        if (g_ShortcutCmdTable[i].nCmdId == nCmdId)
            return i;
    // Row 0 is returned after the failure is noted, so that callers can still index the table and
    // the test ends as failed instead of crashing.
    ADD_FAILURE() << "no row for " << nCmdId;
    return 0;
}

const ACCEL& Slot(UINT nCmdId, int nCol)
{
    // Column 1 is the primary key, any other column the secondary; column 0 of the list holds the
    // caption. The reference points into the page's live table, so a later call shows what the
    // typing changed.
    const SShortcutCmd& row = g_ShortcutCmdTable[RowOf(nCmdId)];
    return nCol == 1 ? row.primary : row.secondary;
}

class ShortcutPageTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        CSettingsDialog::SetShortcutPageClass(RUNTIME_CLASS(CDlgShortcutSetting));
        OpenDialog();
        m_nPage = PageIndexOf(110);
        ASSERT_GE(m_nPage, 0);
        m_pPage = static_cast<CDlgShortcutSetting*>(ShowPage(m_nPage));
    }

    CExListCtrl& List() { return m_pPage->GetList(); }
    HWND Editor() { return List().GetEditor().m_hWnd; }

    // Relies on the list keeping the table's row order, so that one index serves for both.
    std::wstring Cell(UINT nCmdId, int nCol) { return (LPCWSTR)List().GetItemText(RowOf(nCmdId), nCol); }

    // Double-clicks the cell, as the user starts an edit, and waits for the editor over it.
    void Edit(UINT nCmdId, int nCol)
    {
        const int nRow = RowOf(nCmdId);
        CRect rc;
        ASSERT_TRUE(ListView_GetSubItemRect(List().m_hWnd, nRow, nCol, LVIR_LABEL, &rc));
        uitest::PostDoubleClick(List().m_hWnd, rc.CenterPoint());
        // The double-click is posted and handled later. Row and column are checked too, because an
        // editor still open over another cell would otherwise satisfy the wait.
        ASSERT_TRUE(uitest::WaitFor([&] {
            return List().IsEditing() && List().GetCurrentRow() == nRow && List().GetCurrentCol() == nCol;
        }));
    }

    // Key messages as the keyboard would post them to the focused editor.
    void Press(std::initializer_list<Key> keys)
    {
        for (const Key& key : keys)
        {
            const UINT nScan = MapVirtualKeyW(key.nScanFrom ? key.nScanFrom : key.vk, MAPVK_VK_TO_VSC);
            const bool bSys = key.vk == VK_MENU;
            // Only Alt itself is sent as a system key; a letter pressed while Alt is down still
            // arrives as WM_KEYDOWN.
            const UINT message = key.bUp ? (bSys ? WM_SYSKEYUP : WM_KEYUP) : (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN);
            // Laid out as Windows does it: repeat count 1 in the low word, the scan code from bit
            // 16, and bits 30 and 31 set on release. With scan code 0x25 for K, the press is
            // 0x00250001 and the release 0xC0250001.
            LPARAM lParam = 1 | (nScan << 16) | (key.bUp ? 0xC0000000 : 0);
            ::PostMessageW(Editor(), message, key.vk, lParam);
        }
        // Returns after the editor has taken the keys, so callers may check text and slots at
        // once.
        ASSERT_TRUE(m_Host.Drain());
    }

    std::wstring EditorText() { return TextOfWindow(Editor()); }
    static std::wstring TextOfWindow(HWND hWnd)
    {
        wchar_t szText[128] = {};
        ::GetWindowTextW(hWnd, szText, 128);
        return szText;
    }

    // Ends the edit as a press elsewhere on the list does.
    void EndEdit()
    {
        List().EndEdit();
        ASSERT_FALSE(List().IsEditing());
    }

    // Answers the page's message box and checks its text.
    void ExpectBox(const std::wstring& text, int nAnswer, std::function<void()> act)
    {
        // The script is started before act, because the box opens while act is still running and
        // would hold it until somebody answers. The box is found by its title, Text(1).
        uitest::ModalScript script;
        std::wstring seen;
        script.When("box", [&] { return uitest::FindTopLevel(NULL, Text(1)) != NULL; },
                    [&] {
                        HWND hBox = uitest::FindTopLevel(NULL, Text(1));
                        HWND hText = uitest::FindDescendant(hBox, L"Static", text.c_str());
                        // A box with another text is answered all the same, so that the test goes
                        // on and fails at the comparison below instead of hanging in the modal
                        // loop.
                        seen = hText != NULL ? text : L"(other text)";
                        uitest::PostButtonClick(hBox, nAnswer);
                    });
        script.Start();
        act();
        ASSERT_TRUE(uitest::WaitFor([&] { return script.Finished(); })) << script.Failure();
        EXPECT_EQ(text, seen);
    }

    // Looks once and doesn't wait, so it means something only after the messages that could raise
    // a box were handled, for instance after Press.
    bool NoBox() { return uitest::FindTopLevel(NULL, Text(1)) == NULL; }

    int m_nPage = -1;
    CDlgShortcutSetting* m_pPage = nullptr;
};
} // namespace

// Checks the untouched page: the number of filled cells, some known combinations and the positions
// computed from the base size.
TEST_F(ShortcutPageTest, OpensWithTheDefaultKeysInTheBaseLayout)
{
    int nFilled = 0;
    for (int r = 0; r < SHORTCUT_CMD_COUNT; ++r)
        for (int c = 1; c <= 2; ++c)
            nFilled += List().GetItemText(r, c).IsEmpty() ? 0 : 1;
    EXPECT_EQ(27, nFilled) << "a first start shows the 27 default keys";
    EXPECT_EQ(L"Ctrl+N", Cell(2000, 1));
    // The prefix is fixed text, but the key's name comes from the system, so it is looked up and
    // not written out.
    EXPECT_EQ(L"Alt+" + KeyName(VK_BACK), Cell(2003, 1));
    EXPECT_EQ(L"Ctrl+Z", Cell(2003, 2));
    EXPECT_EQ(KeyName(VK_ESCAPE), Cell(ID_FRAME_CANCEL_SELECT, 1));
    EXPECT_EQ((LPCWSTR)g_ShortcutCmdTable[0].strCaption, std::wstring(List().GetItemText(0, 0)));
    EXPECT_TRUE(Checked(m_nPage, IDC_SHORTCUT_SWITCH));

    CRect rcButton, rcList, rcUndo;
    ::GetClientRect(Item(m_nPage, IDC_SHORTCUT_DEFAULTS), &rcButton);
    const CSize base = CDlgShortcutSetting::GetBaseSize(rcButton.Width());
    List().GetWindowRect(&rcList);
    m_pPage->ScreenToClient(&rcList);
    // For a button 125 wide the base size is 880 by 800, which puts the list at (10, 10) to (865,
    // 730) and the undo button at (410, 750).
    EXPECT_EQ(CRect(10, 10, base.cx - 15, base.cy - 70), rcList);
    ::GetWindowRect(Item(m_nPage, IDC_SHORTCUT_UNDO), &rcUndo);
    m_pPage->ScreenToClient(&rcUndo);
    EXPECT_EQ(CPoint(410, base.cy - 50), rcUndo.TopLeft());
    CRect rcRow;
    List().GetItemRect(0, &rcRow, LVIR_BOUNDS);
    // The grid line may add a pixel to the image list's height.
    EXPECT_GE(rcRow.Height(), (int)CDlgShortcutSetting::ROW_HEIGHT);
    EXPECT_LE(rcRow.Height(), (int)CDlgShortcutSetting::ROW_HEIGHT + 1);
}

TEST_F(ShortcutPageTest, TypedCombinationIsTakenAndOkRebuildsTheFramesKeys)
{
    Edit(2000, 2);
    // Modifiers alone leave an open prefix in the editor; the combination is complete only with
    // the letter that follows.
    Press({{VK_CONTROL, false}, {VK_SHIFT, false}});
    EXPECT_EQ(L"Ctrl+Shift+", EditorText());
    Press({{'K', false}});
    EXPECT_EQ(L"Ctrl+Shift+K", EditorText());
    EXPECT_EQ(L"Ctrl+Shift+K", Cell(2000, 2));
    uitest::SaveScreenshot(m_pDialog->m_hWnd, L"Veltaphon-shortcuts");
    Press({{'K', true}, {VK_SHIFT, true}, {VK_CONTROL, true}});
    EXPECT_EQ(L"Ctrl+Shift+K", EditorText()) << "releasing the keys changes nothing";
    // Typing changes the table's slot at once, while the stored settings stay untouched until OK.
    EXPECT_EQ((BYTE)(kBase | FCONTROL | FSHIFT), Slot(2000, 2).fVirt);
    EXPECT_EQ('K', Slot(2000, 2).key);
    EXPECT_EQ(0, Config().m_Count) << "nothing is stored before OK";

    CloseWith(IDOK);
    // The 27 defaults and the new key: the first OK stores the whole table, not just the change.
    EXPECT_EQ(28, Config().m_Count);
    const ACCEL expected = {(BYTE)(kBase | FCONTROL | FSHIFT), 'K', 2000};
    // Compares field by field, because ACCEL has a padding byte that a memcmp would include.
    const auto same = [&](const ACCEL& a) { return a.fVirt == expected.fVirt && a.key == expected.key && a.cmd == expected.cmd; };
    EXPECT_TRUE(std::any_of(Config().m_ShortcutRecords, Config().m_ShortcutRecords + 28, same));
    EXPECT_EQ(1, m_Host.nAcceleratorBuilds);
    EXPECT_EQ(1, m_Host.nTipUpdates);
    EXPECT_TRUE(std::any_of(m_Host.Accelerators.begin(), m_Host.Accelerators.end(), same)) << "the new key works at once";
    EXPECT_EQ(28, IniInt(L"ShortcutSetting", L"Count"));
}

// Each case types into the same cell, which is empty by default. Modifier, Windows and
// Applications keys on their own must leave the slot at 0; the others must fill it with the base
// flags and the key.
TEST_F(ShortcutPageTest, EditorKeysAsTable)
{
    const struct
    {
        const char* szName;
        // The lists are initialised in place inside the array, which keeps their elements alive as
        // long as it. One assigned from a temporary would point at keys that are gone.
        std::initializer_list<Key> keys;
        BYTE fVirt;
        WORD key;
        const wchar_t* pszEditor;
    } cases[] = {
        {"Ctrl alone", {{VK_CONTROL, false}, {VK_CONTROL, true}}, 0, 0, L""},
        {"Windows key", {{VK_LWIN, false}, {VK_LWIN, true}}, 0, 0, L""},
        {"Applications key", {{VK_APPS, false}, {VK_APPS, true}}, 0, 0, L""},
        {"a key alone", {{VK_F5, false}, {VK_F5, true}}, kBase, VK_F5, L"F5"},
        {"input-method key", {{229, false, 'J'}, {229, true, 'J'}}, kBase, 'J', L"J"},
        {"Alt", {{VK_MENU, false}, {'K', false}, {'K', true}, {VK_MENU, true}}, kBase | FALT, 'K', L"Alt+K"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Edit(2001, 2);
        Press(c.keys);
        // Checked while the editor is still open: the slot is filled by the key itself and not by
        // ending the edit.
        EXPECT_EQ(c.fVirt, Slot(2001, 2).fVirt);
        EXPECT_EQ(c.key, Slot(2001, 2).key);
        EXPECT_EQ(c.pszEditor, EditorText());
        EndEdit();
        EXPECT_EQ(c.pszEditor, Cell(2001, 2)) << "the cell shows what the editor shows";
        // Back to empty for the next case.
        Edit(2001, 2);
        // Without this a case that expects an empty slot would find the key of the one before it.
        Press({{VK_BACK, false}, {VK_BACK, true}});
        EndEdit();
        EXPECT_EQ(0, Slot(2001, 2).key);
    }
    EXPECT_TRUE(NoBox());
}

// The command has just one default key, so clearing it drops one of the 27 records and leaves none
// with its id.
TEST_F(ShortcutPageTest, BackspaceClearsTheSlotAndOkDropsTheRecord)
{
    Edit(2000, 1);
    Press({{VK_BACK, false}, {VK_BACK, true}});
    EndEdit();
    EXPECT_EQ(L"", Cell(2000, 1));
    EXPECT_EQ(0, Slot(2000, 1).key);
    CloseWith(IDOK);
    EXPECT_EQ(26, Config().m_Count);
    for (int i = 0; i < Config().m_Count; ++i)
        EXPECT_NE(2000, Config().m_ShortcutRecords[i].cmd);
}

TEST_F(ShortcutPageTest, ConflictEmptiesTheCellAndTheHolderKeepsIt)
{
    // The same combination in its own cell changes nothing and asks nothing.
    Edit(2000, 1);
    // The cell already holds Ctrl+N. The search for a holder must leave out the cell being edited,
    // or the user would be told that the key conflicts with itself.
    Press({{VK_CONTROL, false}, {'N', false}});
    EXPECT_TRUE(NoBox());
    EXPECT_EQ(L"Ctrl+N", Cell(2000, 1));
    Press({{'N', true}, {VK_CONTROL, true}});
    EndEdit();

    Edit(2001, 2);
    ExpectBox(L"\"Ctrl+Shift+S\"" + std::wstring(Text(392)), IDOK, [&] {
        // The keys stay down on purpose: the box has to appear on the press of S, without waiting
        // for a release.
        Press({{VK_CONTROL, false}, {VK_SHIFT, false}, {'S', false}});
    });
    EndEdit();
    EXPECT_EQ(L"", Cell(2001, 2));
    EXPECT_EQ(0, Slot(2001, 2).key);
    EXPECT_EQ(L"Ctrl+Shift+S", Cell(2025, 1)) << "the holder keeps it";
    EXPECT_EQ('S', Slot(2025, 1).key);
}

// Unlike Backspace, the refusal empties just the editor's text; the slot still holds N.
TEST_F(ShortcutPageTest, F1IsRefusedAndTheSlotKeepsItsKey)
{
    Edit(2000, 1);
    // The release is sent after the box was answered, so it reaches the editor and must not bring
    // the key back.
    ExpectBox(Text(362), IDOK, [&] { Press({{VK_F1, false}}); });
    Press({{VK_F1, true}});
    EXPECT_EQ(L"", EditorText());
    EXPECT_EQ('N', Slot(2000, 1).key);
}

// Follows the two buttons with both answers. Undo takes F6 out again, Cancel on the defaults
// question changes nothing, and OK brings Ctrl+N back.
TEST_F(ShortcutPageTest, UndoAndDefaultsWorkOnTheListUntilOk)
{
    Edit(2000, 2);
    Press({{VK_F6, false}, {VK_F6, true}});
    EndEdit();
    ExpectBox(Text(394), IDOK, [&] { Click(m_nPage, IDC_SHORTCUT_UNDO); });
    EXPECT_EQ(L"", Cell(2000, 2));
    EXPECT_EQ(0, Slot(2000, 2).key);
    EXPECT_EQ(RowOf(2000), List().GetNextItem(-1, LVNI_SELECTED)) << "the last edited row is selected";

    Edit(2000, 1);
    Press({{VK_BACK, false}, {VK_BACK, true}});
    EndEdit();
    ExpectBox(Text(393), IDCANCEL, [&] { Click(m_nPage, IDC_SHORTCUT_DEFAULTS); });
    EXPECT_EQ(L"", Cell(2000, 1)) << "Cancel keeps the change";
    ExpectBox(Text(393), IDOK, [&] { Click(m_nPage, IDC_SHORTCUT_DEFAULTS); });
    EXPECT_EQ(L"Ctrl+N", Cell(2000, 1));
    // Loading the defaults again must refill the rows and not append a second set.
    EXPECT_EQ(SHORTCUT_CMD_COUNT, List().GetItemCount());
    EXPECT_EQ(0, Config().m_Count) << "the settings change only at OK";
}

// Switching off empties the frame's table but not the stored records, so the keys can come back
// when shortcuts are switched on again.
TEST_F(ShortcutPageTest, SwitchOffLeavesTheFrameWithoutKeysAndIsNotStored)
{
    Click(m_nPage, IDC_SHORTCUT_SWITCH);
    ASSERT_FALSE(Checked(m_nPage, IDC_SHORTCUT_SWITCH));
    CloseWith(IDOK);
    EXPECT_EQ(0, Config().m_bShortcutEnable);
    EXPECT_EQ(1, m_Host.nAcceleratorBuilds);
    EXPECT_TRUE(m_Host.Accelerators.empty());
    EXPECT_EQ(27, Config().m_Count) << "the records stay";
    wchar_t szIni[4096] = {};
    GetPrivateProfileSectionW(L"ShortcutSetting", szIni, 4096, IniPath().c_str());
    // The section comes back as "key=value" strings, each ended by a zero, with an empty string
    // after the last. The step of length plus one moves to the next entry, and the comparison
    // covers six characters in any case.
    for (const wchar_t* p = szIni; *p != 0; p += wcslen(p) + 1)
        EXPECT_NE(0, _wcsnicmp(p, L"Enable", 6)) << "the switch is not written";
}
