// The command and shortcut table: rows and captions, the default shortcut resource, filling the
// slots from records and building records back, and the shortcut texts. Built twice: against the
// full shell, and as CplShortcutTableTest against the compact one (its own frame command ids and
// default resource).
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <Language.h>
#include "AccelText.h"
#include "ShortcutCmdTable.h"
#include "ShortcutResource.h"

namespace
{
// Zeroed as a whole first, because ACCEL has a padding byte after fVirt and the tests below
// compare whole records with memcmp.
ACCEL Record(BYTE modifiers, WORD key, WORD cmd)
{
    ACCEL record;
    memset(&record, 0, sizeof(record));
    record.fVirt = (BYTE)(SHORTCUT_BASE_FLAGS | modifiers);
    record.key = key;
    record.cmd = cmd;
    return record;
}

// Leaves out cmd, so that a slot can be compared with NONE or with a record whatever command id it
// carries.
bool SameKey(const ACCEL& a, const ACCEL& b)
{
    return a.fVirt == b.fVirt && a.key == b.key;
}

const SShortcutCmd& Row(UINT nCmdId)
{
    for (const SShortcutCmd& row : g_ShortcutCmdTable)
        if (row.nCmdId == nCmdId)
            return row;
    // Falls back to the first row so that a reference can be returned; the failure is already
    // noted by then.
    ADD_FAILURE() << "no row for command " << nCmdId;
    return g_ShortcutCmdTable[0];
}

std::vector<ACCEL> DefaultRecords()
{
    // Sized for the most records the loader may write, then cut to the number it reports.
    std::vector<ACCEL> records(SHORTCUT_RECORD_MAX);
    records.resize(LoadDefaultShortcutRecords(records.data()));
    return records;
}

// An empty slot is zero throughout: its flags lack even SHORTCUT_BASE_FLAGS, which Record puts
// into each record it makes.
const ACCEL NONE = {};

#ifdef QX47_COMPACT
const int DEFAULT_RECORDS = 26;
const int DEFAULTS_WITHOUT_ROW = 1;   // Shift+Insert on the framework's paste command
#else
const int DEFAULT_RECORDS = 27;
const int DEFAULTS_WITHOUT_ROW = 0;
#endif
} // namespace

// The sets drop duplicates, so a size equal to the row count proves that no two rows share a
// command or a caption.
TEST(ShortcutTable, RowsCarryDistinctCommandsAndTheLanguageTablesCaptions)
{
    std::set<UINT> commands;
    std::set<std::wstring> captions;
    for (const SShortcutCmd& row : g_ShortcutCmdTable)
    {
        commands.insert(row.nCmdId);
        captions.insert((LPCWSTR)row.strCaption);
        EXPECT_FALSE(row.strCaption.IsEmpty()) << "command " << row.nCmdId;
    }
    EXPECT_EQ(SHORTCUT_CMD_COUNT, (int)commands.size());
    EXPECT_EQ(SHORTCUT_CMD_COUNT, (int)captions.size());

    const CLanguage& language = CLanguage::GetInstance();
    // The first row, one in between and the last are pinned to their text numbers, so captions
    // shifted by a row would be noticed even though they are all distinct.
    EXPECT_STREQ(language.GetString(33), g_ShortcutCmdTable[0].strCaption);
    EXPECT_STREQ(language.GetString(347), Row(2028).strCaption);
    EXPECT_STREQ(language.GetString(550), g_ShortcutCmdTable[SHORTCUT_CMD_COUNT - 1].strCaption);
}

TEST(ShortcutTable, DefaultResourceFillsTheRows)
{
    const std::vector<ACCEL> defaults = DefaultRecords();
    ASSERT_EQ(DEFAULT_RECORDS, (int)defaults.size());
    int nWithoutRow = 0;
    for (const ACCEL& record : defaults)
    {
        EXPECT_EQ(SHORTCUT_BASE_FLAGS, record.fVirt & SHORTCUT_BASE_FLAGS) << "command " << record.cmd;
        bool bHasRow = false;
        for (const SShortcutCmd& row : g_ShortcutCmdTable)
            bHasRow |= row.nCmdId == record.cmd;
        nWithoutRow += bHasRow ? 0 : 1;
    }
    EXPECT_EQ(DEFAULTS_WITHOUT_ROW, nWithoutRow);

    // The table is global and keeps what an earlier test left in it, so each test that reads slots
    // fills them itself first.
    FillShortcutTable(defaults.data(), (int)defaults.size());
    struct Case
    {
        UINT nCmdId;
        ACCEL primary, secondary;
    };
    const Case cases[] = {
        {2003, Record(FALT, VK_BACK, 2003), Record(FCONTROL, 'Z', 2003)},
        {2025, Record(FCONTROL | FSHIFT, 'S', 2025), NONE},
        {ID_FRAME_CANCEL_SELECT, Record(0, VK_ESCAPE, ID_FRAME_CANCEL_SELECT), NONE},
        {2005, Record(0, VK_DELETE, 2005), NONE},
        {2037, Record(FCONTROL, VK_F2, 2037), NONE},
        {ID_EDIT_SELECT_ALL, Record(FCONTROL, 'A', ID_EDIT_SELECT_ALL), NONE},
        {2012, NONE, NONE},
#ifdef QX47_COMPACT
        {2038, NONE, NONE},
#else
        {2038, Record(FCONTROL, 'C', 2038), NONE},
#endif
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCmdId);
        EXPECT_TRUE(SameKey(c.primary, Row(c.nCmdId).primary));
        EXPECT_TRUE(SameKey(c.secondary, Row(c.nCmdId).secondary));
    }

    // Confirming the page at once keeps every default that belongs to a row.
    ACCEL built[SHORTCUT_RECORD_MAX];
    // The full shell gets all 27 back; the compact one 25, since one of its 26 defaults belongs to
    // a command without a row.
    EXPECT_EQ(DEFAULT_RECORDS - DEFAULTS_WITHOUT_ROW, BuildShortcutRecords(built));
}

// Five records go in and three come out. The third key of command 2000 and the key of command 9999
// find no slot, so building from the table loses them.
TEST(ShortcutTable, FillShowsTwoRecordsPerRowAndBuildKeepsOnlyThose)
{
    const ACCEL records[] = {
        Record(0, VK_DELETE, 2005),
        Record(FCONTROL, 'N', 2000),
        Record(FALT, 'N', 2000),
        Record(FSHIFT, 'N', 2000),     // a third key of the command: not shown
        Record(FCONTROL, 'Q', 9999),   // a command of no row
    };
    FillShortcutTable(records, ARRAYSIZE(records));
    EXPECT_TRUE(SameKey(records[1], Row(2000).primary));
    EXPECT_TRUE(SameKey(records[2], Row(2000).secondary));
    EXPECT_TRUE(SameKey(records[0], Row(2005).primary));
    EXPECT_TRUE(SameKey(NONE, Row(2005).secondary));
    // Row 2001 got no record, so it must be empty and not hold a key from an earlier fill.
    EXPECT_TRUE(SameKey(NONE, Row(2001).primary));

    ACCEL built[SHORTCUT_RECORD_MAX];
    // Filled with a pattern first, so that padding or unused records the function fails to clear
    // show up in the comparisons below.
    memset(built, 0xCC, sizeof(built));
    ASSERT_EQ(3, BuildShortcutRecords(built));
    // Row order, not the order of the records given.
    EXPECT_EQ(0, memcmp(&records[1], &built[0], sizeof(ACCEL)));
    // The row of command 2000 stands before that of 2005, so the input's records 1 and 2 come
    // first and its record 0 last.
    EXPECT_EQ(0, memcmp(&records[2], &built[1], sizeof(ACCEL)));
    EXPECT_EQ(0, memcmp(&records[0], &built[2], sizeof(ACCEL)));
    for (int i = 3; i < SHORTCUT_RECORD_MAX; ++i)
        EXPECT_EQ(0, memcmp(&NONE, &built[i], sizeof(ACCEL))) << "record " << i;
}

TEST(ShortcutTable, BuildWritesEveryKeptSlotUnderItsRowsCommandWithZeroPadding)
{
    // Slots as the shortcut page leaves them: any command id, any padding byte.
    for (SShortcutCmd& row : g_ShortcutCmdTable)
    {
        // Command id 1 is wrong for the rows on purpose: the built record has to take its id from
        // the row, not from the slot.
        row.primary = Record(FCONTROL, 'K', 1);
        row.secondary = Record(FALT, 'K', 1);
        // Byte 1 is the padding between the one-byte fVirt and the key, which starts at offset 2.
        reinterpret_cast<BYTE*>(&row.primary)[1] = 0xCC;
        reinterpret_cast<BYTE*>(&row.secondary)[1] = 0xCC;
    }
    ACCEL built[SHORTCUT_RECORD_MAX];
    // All rows hold the same two combinations, and still each slot yields a record: duplicates are
    // not removed at this stage.
    ASSERT_EQ(2 * SHORTCUT_CMD_COUNT, BuildShortcutRecords(built));
    for (int i = 0; i < 2 * SHORTCUT_CMD_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        // Each row gives two records in a run, primary then secondary, so record 5 belongs to row
        // 2.
        EXPECT_EQ(g_ShortcutCmdTable[i / 2].nCmdId, built[i].cmd);
        EXPECT_EQ(0, reinterpret_cast<const BYTE*>(&built[i])[1]);
    }
    // The record after the last one used must be empty, which also needs the array to be longer
    // than two records per row.
    EXPECT_EQ(0, built[2 * SHORTCUT_CMD_COUNT].key);
}

namespace
{
// A key-name function that shows what it was asked: the scan code and the extended-key bit.
int WINAPI FakeKeyName(LONG lParam, LPWSTR pszName, int cchName)
{
    // Accepts just the buffer length the caller is expected to pass; with any other, the name
    // stays unwritten and the comparison fails.
    if (cchName != 20)
        return 0;
    // Delete, with scan code 0x53 and the extended bit set, comes out as "<53 ext>"; the keypad's
    // key with the same code would be "<53>".
    return swprintf(pszName, cchName, L"<%02X%ls>", (lParam >> 16) & 0xFF, (lParam & (1L << 24)) ? L" ext" : L"");
}

// Acts as the system does for a key without a name: empty text and a length of 0.
int WINAPI NoKeyName(LONG, LPWSTR pszName, int)
{
    pszName[0] = 0;
    return 0;
}

std::wstring FakeName(WORD vk, bool bExtended)
{
    wchar_t szName[20];
    // Goes through the same fake function as the tested code, so the expected text differs from
    // the result only if the scan code or the extended bit does.
    FakeKeyName((LONG)(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16) | (bExtended ? 1L << 24 : 0), szName, 20);
    return szName;
}
} // namespace

// The flags are combined bits, so the order they are written in a case says nothing; the text must
// still put Ctrl before Shift before Alt.
TEST(AccelText, ModifiersInFixedOrderThenTheKeysName)
{
    struct Case
    {
        BYTE modifiers;
        WORD vk;
        const wchar_t* pszPrefix;
        bool bExtended;
    };
    const Case cases[] = {
        {FCONTROL | FSHIFT, 'S', L"Ctrl+Shift+", false},
        {FALT | FSHIFT | FCONTROL, 'S', L"Ctrl+Shift+Alt+", false},
        {FALT | FSHIFT, VK_F2, L"Shift+Alt+", false},
        {FALT, VK_BACK, L"Alt+", false},
        {0, VK_DELETE, L"", true},
        {0, VK_INSERT, L"", true},
        {0, VK_PRIOR, L"", true},
        {0, VK_HOME, L"", true},
        {FCONTROL, VK_DOWN, L"Ctrl+", true},
        {0, VK_DIVIDE, L"", true},
        {0, VK_NUMLOCK, L"", true},
        {0, VK_RETURN, L"", false},   // the main Enter, not the keypad's
        {0, VK_NUMPAD0, L"", false},
        {0, VK_ESCAPE, L"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vk);
        const ACCEL record = Record(c.modifiers, c.vk, 2000);
        // The left side is a std::wstring, so the texts are compared by content and not by
        // address.
        EXPECT_EQ(c.pszPrefix + FakeName(c.vk, c.bExtended), (LPCWSTR)GetAccelText(record, FakeKeyName));
    }
    // Without a name the modifiers still appear, with the plus sign left at the end.
    EXPECT_STREQ(L"Ctrl+Alt+", GetAccelText(Record(FCONTROL | FALT, 0xFF, 2000), NoKeyName));
}

TEST(AccelText, SystemNamesTellTheEditingKeysFromTheKeypad)
{
    const CString strSave = GetAccelText(Record(FCONTROL | FSHIFT, 'S', 2025));
    EXPECT_EQ(0, strSave.Find(L"Ctrl+Shift+"));
    // "Ctrl+Shift+" has 11 characters, so a longer text means that a key name follows, whatever
    // the keyboard layout calls it.
    EXPECT_GT(strSave.GetLength(), 11);

    // Delete shares its scan code with the keypad's Del, Enter with the keypad's Enter.
    struct Case
    {
        WORD vk;
        bool bExtended;
    };
    for (const Case& c : {Case{VK_DELETE, true}, Case{VK_RETURN, false}})
    {
        SCOPED_TRACE(c.vk);
        const LONG lScan = (LONG)(MapVirtualKeyW(c.vk, MAPVK_VK_TO_VSC) << 16);
        wchar_t szPlain[20] = L"", szExtended[20] = L"";
        GetKeyNameTextW(lScan, szPlain, 20);
        GetKeyNameTextW(lScan | (1L << 24), szExtended, 20);
        // The two names have to differ on this system first; if they were equal, the next check
        // would pass with either one.
        EXPECT_STRNE(szPlain, szExtended);
        EXPECT_STREQ(c.bExtended ? szExtended : szPlain, GetAccelText(Record(0, c.vk, 2005)));
    }
}
