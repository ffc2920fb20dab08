#pragma once
// The check of one plug-in file for the library: loads it once, for the check only, into the
// engine of its kind and takes its unique ID, I/O counts and delay into the record. The plug-in
// panes, the library tree's records and the project reader call it with the engine they hold.
// UI thread only (plug-in libraries load there).
#include <PLUG_RECORD.h>

class SonaferDealEntry;

// Non-zero when the plug-in is usable. A record already examined answers its stored result at
// once; a kind other than 0 (VST) or 1 (KX), or a missing engine, answers 0 and changes nothing.
int CheckPluginFile(PLUG_RECORD& record, int nKind, SonaferDealEntry* pEngine);
