#pragma once
// The working record of one plug-in entry while a foreign rack file (".rack", versions 15 and 26)
// is imported: what the entry gave and the effect loaded for it. The import fills a local record
// per entry and keeps copies in a CArray<VstData> that lives for the one import; the connection
// step reads them back. The record does not own its effect: that belongs to the rack's plug-in
// list, and neither the record nor the array frees it.
#include <windows.h>
#include "RackPinMap.h"

class CSmpEffect;

struct VstData
{
    enum { PATH_BYTES = 256, SPARE_BYTES = 1024 };

    char szPath[PATH_BYTES];      // ANSI, terminated: at most 255 characters
    WORD wSpare;
    INT32 nEntryValue1;           // version 15: copied from the entry, read by nothing
    INT32 nEntryValue2;
    INT32 nParamCount;            // parameter values the entry gives (they go to the plug-in)
    BYTE abSpare[SPARE_BYTES];
    RackPinMap InPins;            // version 15
    RackPinMap OutPins;           // version 15
    INT32 nEntryId;               // version 26: the entry's id in the file's connections; -1
    CSmpEffect* pEffect;          // null when the plug-in was not found or did not load

    // Empty (InitRackPluginRecord), also for the elements a CArray adds when it grows.
    VstData();

    // Takes a path of nLength bytes (no terminator needed); false, keeping the path it had,
    // when the path does not fit the record.
    bool SetPath(const char* pPath, size_t nLength);
};

// Puts the record into its empty state: everything zero except nEntryId -1 and pEffect null.
// Returns the record.
VstData* InitRackPluginRecord(VstData* pRecord);
