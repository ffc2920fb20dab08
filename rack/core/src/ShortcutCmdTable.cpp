#include "ShortcutCmdTable.h"
#include <Language.h>
#include "ShortcutResource.h"

namespace
{
struct ShortcutRow
{
    UINT nCmdId;
    int nCaptionText;
};

// Rows in the order the shortcut page lists them.
const ShortcutRow ROWS[SHORTCUT_CMD_COUNT] = {
    {2000, 33},  {2001, 34},  {2002, 35},  {2025, 36},  {ID_EDIT_SELECT_ALL, 75},
    {ID_FRAME_CANCEL_SELECT, 223},
    {2003, 37},  {2004, 38},  {2005, 39},  {2006, 40},  {2007, 41},  {2008, 42},
    {2009, 43},  {2010, 46},  {2011, 47},  {2012, 44},  {2013, 45},  {2014, 48},
    {2015, 49},  {2016, 50},  {2017, 51},  {2027, 54},  {2018, 55},  {2019, 56},
    {2020, 57},  {2021, 52},  {2022, 53},  {2023, 59},  {2029, 60},  {2030, 61},
    {2031, 58},  {2032, 62},  {2028, 347}, {2033, 462}, {2034, 463}, {2035, 464},
    {2036, 465}, {2037, 466}, {2038, 549}, {2039, 550},
};

struct ShortcutTableBuilder
{
    ShortcutTableBuilder(SShortcutCmd* pTable)
    {
        const CLanguage& language = CLanguage::GetInstance();
        for (int i = 0; i < SHORTCUT_CMD_COUNT; ++i)
        {
            pTable[i].nCmdId = ROWS[i].nCmdId;
            pTable[i].strCaption = language.GetString(ROWS[i].nCaptionText);
        }
    }
};

// The index of the first record of the command at or after nFrom; -1 when there is none.
int FindRecord(const ACCEL* pRecords, int nCount, int nFrom, UINT nCmdId)
{
    for (int i = nFrom; i < nCount; ++i)
        if (pRecords[i].cmd == nCmdId)
            return i;
    return -1;
}

// Appends the slot under the row's command when it holds a key and there is room. Fields are
// set one by one on the zeroed record, so the stored padding byte stays 0.
void AppendSlot(const ACCEL& slot, UINT nCmdId, ACCEL* pRecords, int& nCount)
{
    if (slot.key == 0 || nCount >= SHORTCUT_RECORD_MAX)
        return;
    ACCEL& record = pRecords[nCount++];
    record.fVirt = slot.fVirt;
    record.key = slot.key;
    record.cmd = (WORD)nCmdId;
}
} // namespace

SShortcutCmd g_ShortcutCmdTable[SHORTCUT_CMD_COUNT];
// Defined after the table, so the table's own construction has run when this fills it.
static ShortcutTableBuilder s_tableBuilder(g_ShortcutCmdTable);

void FillShortcutTable(const ACCEL* pRecords, int nCount)
{
    for (SShortcutCmd& row : g_ShortcutCmdTable)
    {
        memset(&row.primary, 0, sizeof(ACCEL));
        memset(&row.secondary, 0, sizeof(ACCEL));
        const int nFirst = FindRecord(pRecords, nCount, 0, row.nCmdId);
        if (nFirst < 0)
            continue;
        row.primary = pRecords[nFirst];
        const int nSecond = FindRecord(pRecords, nCount, nFirst + 1, row.nCmdId);
        if (nSecond >= 0)
            row.secondary = pRecords[nSecond];
    }
}

int BuildShortcutRecords(ACCEL* pRecords)
{
    memset(pRecords, 0, SHORTCUT_RECORD_MAX * sizeof(ACCEL));
    int nCount = 0;
    for (const SShortcutCmd& row : g_ShortcutCmdTable)
    {
        AppendSlot(row.primary, row.nCmdId, pRecords, nCount);
        AppendSlot(row.secondary, row.nCmdId, pRecords, nCount);
    }
    return nCount;
}

int LoadDefaultShortcutRecords(ACCEL* pRecords)
{
    // Tables loaded from a module's resources belong to the system, which frees them at exit.
    HACCEL hDefaults = LoadAcceleratorsW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDR_SHORTCUT_DEFAULTS));
    if (hDefaults == NULL)
        return 0;
    return CopyAcceleratorTableW(hDefaults, pRecords, SHORTCUT_RECORD_MAX);
}
