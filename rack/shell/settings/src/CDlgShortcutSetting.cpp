/*
 * Edits a table of commands with two key combinations each. The settings are copied to m_Working,
 * which fills the shared g_ShortcutCmdTable, and the list shows that table. An edit in a cell
 * arrives as WM_HOTKEY_EDIT_CHANGED and changes only the table and the cell. OK and Apply run
 * Commit, which builds records from the table, stores them in the settings and in m_Working, and
 * has the frame rebuild its accelerators. Undo refills the table from m_Working, so it returns to
 * the opening state, the last commit or the last restored defaults, whichever came last.
 */
#include "CDlgShortcutSetting.h"
#include <imm.h>
#include <algorithm>
#include "AccelText.h"
#include "ISettingsFrame.h"
#include "SettingsResource.h"
#include "ShortcutCmdTable.h"
#include "UIMessageBox.h"

IMPLEMENT_DYNCREATE(CDlgShortcutSetting, CSettingsPage)

BEGIN_MESSAGE_MAP(CDlgShortcutSetting, CSettingsPage)
    ON_BN_CLICKED(IDC_SHORTCUT_DEFAULTS, &CDlgShortcutSetting::OnRestoreDefaults)
    ON_BN_CLICKED(IDC_SHORTCUT_UNDO, &CDlgShortcutSetting::OnUndoChanges)
    ON_MESSAGE(WM_HOTKEY_EDIT_CHANGED, &CDlgShortcutSetting::OnHotkeyEditChanged)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_NOTIFY(NM_CLICK, CDlgShortcutSetting::IDC_SHORTCUT_LIST, &CDlgShortcutSetting::OnListPress)
    ON_NOTIFY(NM_RCLICK, CDlgShortcutSetting::IDC_SHORTCUT_LIST, &CDlgShortcutSetting::OnListPress)
END_MESSAGE_MAP()

namespace
{
const int kConflictText = 392;
const int kAskDefaultsText = 393;
const int kAskUndoText = 394;

// Base sizes by the least width of the defaults button they apply from, widest first.
struct BaseSize
{
    int nMinButtonWidth;
    int cx;
    int cy;
};
// GetBaseSize stops at the first match, so the widths must fall from entry to entry. A button 110
// wide gives 680 by 680.
const BaseSize kBaseSizes[] = {{125, 880, 800}, {100, 680, 680}, {88, 580, 550}, {0, 500, 500}};

const int kButtonX[] = {10, 210, 410};

bool IsEmptySlot(const ACCEL& slot)
{
    return slot.key == 0;
}
} // namespace

CSize CDlgShortcutSetting::GetBaseSize(int nButtonWidth)
{
    for (const BaseSize& size : kBaseSizes)
        if (nButtonWidth >= size.nMinButtonWidth)
            return CSize(size.cx, size.cy);
    return CSize(kBaseSizes[_countof(kBaseSizes) - 1].cx, kBaseSizes[_countof(kBaseSizes) - 1].cy);
}

CDlgShortcutSetting::CDlgShortcutSetting() : CSettingsPage(IDD_SHORTCUT_SETTING) {}

BOOL CDlgShortcutSetting::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    static const ItemText kTexts[] = {
        {IDC_SHORTCUT_SWITCH, 125}, {IDC_SHORTCUT_DEFAULTS, 126}, {IDC_SHORTCUT_UNDO, 127},
    };
    SetItemTexts(kTexts, _countof(kTexts));
    LayOut();
    SetUpList();
    CheckDlgButton(IDC_SHORTCUT_SWITCH, Config().m_bShortcutEnable ? BST_CHECKED : BST_UNCHECKED);
    LoadWorkingRecords();
    InsertRows();
    CloseInputMethod();
    return TRUE;
}

void CDlgShortcutSetting::LayOut()
{
    CRect rcButton;
    GetDlgItem(IDC_SHORTCUT_DEFAULTS)->GetClientRect(&rcButton);
    // With a base of 680 by 680 the list runs from (10, 10) to (665, 610), and the buttons stand
    // below it at y = 630.
    const CSize base = GetBaseSize(rcButton.Width());
    m_List.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  CRect(10, 10, base.cx - 15, base.cy - 70), this, IDC_SHORTCUT_LIST);
    const UINT kButtons[] = {IDC_SHORTCUT_SWITCH, IDC_SHORTCUT_DEFAULTS, IDC_SHORTCUT_UNDO};
    for (int i = 0; i < (int)_countof(kButtons); ++i)
        GetDlgItem(kButtons[i])->SetWindowPos(NULL, kButtonX[i], base.cy - 50, 0, 0,
                                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgShortcutSetting::SetUpList()
{
    m_List.SetFont(GetFont());
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // A small image list one pixel wide gives every row its height.
    m_RowHeight.Create(1, ROW_HEIGHT, ILC_COLOR24, 1, 1);
    m_List.SetImageList(&m_RowHeight, LVSIL_SMALL);
    m_List.InsertColumn(0, Text(258), LVCFMT_LEFT, 120);
    m_List.InsertColumn(1, Text(259), LVCFMT_LEFT, 200);
    m_List.InsertColumn(2, Text(260), LVCFMT_LEFT, 200);
    // The command names in column 0 stay as they are.
    m_List.EnableEdit(TRUE, 0, -1, 1, -1);
}

void CDlgShortcutSetting::LoadWorkingRecords()
{
    memset(m_Working, 0, sizeof(m_Working));
    const CConfigData& config = Config();
    if (config.m_Count > 0)
    {
        // The stored count is cut to the size of the array before it sets the length of the copy.
        m_nWorking = std::min(config.m_Count, (int)SHORTCUT_RECORD_MAX);
        memcpy(m_Working, config.m_ShortcutRecords, m_nWorking * sizeof(ACCEL));
        return;
    }
    LoadDefaultShortcutRecords(m_Working);
    // With no stored records the defaults are used, counted here up to the first record whose
    // three fields are all 0.
    m_nWorking = 0;
    while (m_nWorking < SHORTCUT_RECORD_MAX &&
           (m_Working[m_nWorking].fVirt != 0 || m_Working[m_nWorking].key != 0 || m_Working[m_nWorking].cmd != 0))
        ++m_nWorking;
}

void CDlgShortcutSetting::InsertRows()
{
    // The table is filled before the rows go in, because ShowRowKeys reads the key texts from it.
    FillShortcutTable(m_Working, m_nWorking);
    for (int nRow = 0; nRow < SHORTCUT_CMD_COUNT; ++nRow)
    {
        m_List.InsertItem(nRow, g_ShortcutCmdTable[nRow].strCaption);
        ShowRowKeys(nRow);
    }
}

void CDlgShortcutSetting::ShowRowKeys(int nRow)
{
    for (int nCol = 1; nCol <= 2; ++nCol)
    {
        const ACCEL& slot = SlotOf(nRow, nCol);
        m_List.SetItemText(nRow, nCol, IsEmptySlot(slot) ? CString() : GetAccelText(slot));
    }
}

ACCEL& CDlgShortcutSetting::SlotOf(int nRow, int nCol)
{
    // The result is a reference, so callers change the table through it. Any column but 1 gives
    // the secondary slot, so the caller has to keep nCol to 1 or 2.
    return nCol == 1 ? g_ShortcutCmdTable[nRow].primary : g_ShortcutCmdTable[nRow].secondary;
}

LRESULT CDlgShortcutSetting::OnHotkeyEditChanged(WPARAM, LPARAM)
{
    CPressKeyEdit& editor = m_List.GetEditor();
    const int nRow = m_List.GetCurrentRow();
    const int nCol = m_List.GetCurrentCol();
    // Row and column index the table in SlotOf, so both are checked before use; column 0 holds the
    // command name and has no slot.
    if (!editor.IsTaken() || nRow < 0 || nRow >= SHORTCUT_CMD_COUNT || nCol < 1 || nCol > 2)
        return 0;
    const ACCEL taken = editor.GetTakenAccel();
    const CString strText = GetAccelText(taken);
    m_nLastRow = nRow;
    m_nLastCol = nCol;
    ACCEL& slot = SlotOf(nRow, nCol);
    // An empty text stands for no combination: the slot is zeroed and FindSlot passes over it from
    // then on.
    if (strText.IsEmpty())
    {
        slot = ACCEL{};
        return 0;
    }
    int nHolderRow = -1, nHolderCol = -1;
    if (FindSlot(taken, nHolderRow, nHolderCol))
    {
        // The holder found can be the edited cell itself when the same keys are pressed again; its
        // text then matches and nothing is refused.
        if (m_List.GetItemText(nRow, nCol) != strText)
            RefuseTaken(strText, nRow, nCol);
        return 0;
    }
    // Only a combination that no slot holds gets here, so an edit never gives two slots the same
    // keys.
    m_List.SetItemText(nRow, nCol, strText);
    slot.fVirt = taken.fVirt;
    slot.key = taken.key;
    return 0;
}

bool CDlgShortcutSetting::FindSlot(const ACCEL& accel, int& nRow, int& nCol)
{
    for (int r = 0; r < SHORTCUT_CMD_COUNT; ++r)
        for (int c = 1; c <= 2; ++c)
        {
            const ACCEL& slot = SlotOf(r, c);
            // The flags must match as well as the key: the same key with and without Ctrl counts
            // as two combinations.
            if (!IsEmptySlot(slot) && slot.fVirt == accel.fVirt && slot.key == accel.key)
            {
                nRow = r;
                nCol = c;
                return true;
            }
        }
    return false;
}

// The other holder keeps the combination; the edited cell ends empty and its slot cleared.
void CDlgShortcutSetting::RefuseTaken(const CString& strText, int nRow, int nCol)
{
    UIMsgBox(m_hWnd, L"\"" + strText + L"\"" + Text(kConflictText), Text(1), MB_OK);
    m_List.GetEditor().ClearState();
    m_List.SetItemText(nRow, nCol, L"");
    SlotOf(nRow, nCol) = ACCEL{};
}

void CDlgShortcutSetting::OnSettingsOK()
{
    Commit();
}

void CDlgShortcutSetting::OnSettingsApply()
{
    Commit();
}

void CDlgShortcutSetting::Commit()
{
    // Any open cell edit is ended before the table is turned into records.
    m_List.EndEdit();
    CConfigData& config = Config();
    ACCEL records[SHORTCUT_RECORD_MAX];
    const int nCount = BuildShortcutRecords(records);
    memcpy(config.m_ShortcutRecords, records, sizeof(records));
    config.m_Count = nCount;
    config.m_bShortcutEnable = IsDlgButtonChecked(IDC_SHORTCUT_SWITCH) == BST_CHECKED ? 1 : 0;
    memcpy(m_Working, records, sizeof(records));
    m_nWorking = nCount;
    if (ISettingsFrame* pFrame = Frame())
    {
        pFrame->BuildAcceleratorTable();
        pFrame->UpdateShortcutTips();
    }
}

// The settings change only at the next OK or Apply.
void CDlgShortcutSetting::OnRestoreDefaults()
{
    if (UIMsgBox(m_hWnd, Text(kAskDefaultsText), Text(1), MB_OKCANCEL) != IDOK)
        return;
    // The working records are replaced, so a later Undo returns to the defaults and not to the
    // stored shortcuts.
    memset(m_Working, 0, sizeof(m_Working));
    m_nWorking = LoadDefaultShortcutRecords(m_Working);
    m_List.EndEdit();
    // InsertRows adds new rows, so the old ones have to go first or each command would appear
    // twice.
    m_List.DeleteAllItems();
    InsertRows();
}

void CDlgShortcutSetting::OnUndoChanges()
{
    if (UIMsgBox(m_hWnd, Text(kAskUndoText), Text(1), MB_OKCANCEL) != IDOK)
        return;
    m_List.EndEdit();
    FillShortcutTable(m_Working, m_nWorking);
    // The rows stay in place and only their key texts are rewritten, unlike in OnRestoreDefaults.
    for (int nRow = 0; nRow < SHORTCUT_CMD_COUNT; ++nRow)
        ShowRowKeys(nRow);
    // m_nLastRow is the row of the last edit that was handled; a negative value selects nothing.
    if (m_nLastRow >= 0)
        m_List.SetItemState(m_nLastRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Keys typed into a cell must reach the editor as they are, not as input-method text.
void CDlgShortcutSetting::CloseInputMethod()
{
    if (HIMC hContext = ImmGetContext(m_hWnd))
    {
        ImmSetOpenStatus(hContext, FALSE);
        ImmReleaseContext(m_hWnd, hContext);
    }
}

void CDlgShortcutSetting::OnLButtonDown(UINT nFlags, CPoint point)
{
    CloseInputMethod();
    CSettingsPage::OnLButtonDown(nFlags, point);
}

void CDlgShortcutSetting::OnRButtonDown(UINT nFlags, CPoint point)
{
    CloseInputMethod();
    CSettingsPage::OnRButtonDown(nFlags, point);
}

void CDlgShortcutSetting::OnListPress(NMHDR*, LRESULT* pResult)
{
    // A click on the list goes to the list window and not to the dialog's mouse handlers above, so
    // this notification closes the input method in that case.
    CloseInputMethod();
    *pResult = 0;
}
