#pragma once
// One entry of the plug-in library as the plug-in manager examines it.
#include <string.h>
#include <wchar.h>

struct PLUG_RECORD
{
    wchar_t path[256];    // full path of the plug-in file
    wchar_t name[64];     // file name without folder and extension
    wchar_t channels[32]; // "%d/%d" inputs/outputs, or "n/n" for the DSP loaders
    int delay;            // initial delay in samples
    int examined;         // 1 once the file was examined
    int loadable;         // 1 when the plug-in loaded and reported itself
    int uniqueID;         // VST unique ID; 100000 for the DSP loaders; -1 until reported

    PLUG_RECORD() { ClearBuffer(); }
    PLUG_RECORD(const PLUG_RECORD&) = default;
    PLUG_RECORD& operator=(const PLUG_RECORD&) = default;

    void ClearBuffer()
    {
        memset(path, 0, sizeof(path));
        memset(name, 0, sizeof(name));
        memset(channels, 0, sizeof(channels));
        delay = 0;
        examined = 0;
        loadable = 0;
        uniqueID = -1;
    }
};
