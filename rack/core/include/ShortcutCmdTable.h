#pragma once
// The process-wide table of the rack's 40 shortcut-capable commands and the moves between it and
// the settings' list of accelerator records. The table is built during static initialisation
// (captions from the language table) and lives until the process ends; the UI thread alone reads
// and writes it.
#include "SShortcutCmd.h"

enum
{
    SHORTCUT_CMD_COUNT = 40,
    SHORTCUT_RECORD_MAX = 100,   // records the settings keep
};

extern SShortcutCmd g_ShortcutCmdTable[SHORTCUT_CMD_COUNT];

// Every record the program makes carries these besides its modifiers.
constexpr BYTE SHORTCUT_BASE_FLAGS = FVIRTKEY | FNOINVERT;

// Fills both slots of every row from records in order: a row's first record is its primary, the
// next one after it its secondary; later records of the command and records of no row are not
// shown. Rows without a record get empty slots.
void FillShortcutTable(const ACCEL* pRecords, int nCount);

// Writes the table's non-empty slots, row by row, primary first, each with the row's command id,
// into pRecords (SHORTCUT_RECORD_MAX zeroed records) and returns how many were written.
int BuildShortcutRecords(ACCEL* pRecords);

// Copies the program's default shortcut resource into pRecords (room for SHORTCUT_RECORD_MAX)
// and returns the number of records; 0 when the program carries no such resource.
int LoadDefaultShortcutRecords(ACCEL* pRecords);
