#pragma once
// Keeps the plug-in libraries of a graph loaded while the graph is replaced. Without it the
// last node of a library frees it and the first node of the new graph loads it again: under a
// loader that maps, relocates and initialises the library anew each time, that costs more than
// reading the whole project. A library the new graph no longer uses is freed when the hold ends,
// so its file can be replaced on disk from then on.
//
// Threads: UI thread, like the graph edits it brackets. Every reference taken is given back by
// Release or the destructor.
#include <QxMfc.h>
#include "SonaferExport.h"

class CPlugInList;

class SONAFER_API CPluginModuleHold
{
public:
    // One reference on each distinct library that a node of the list holds.
    explicit CPluginModuleHold(CPlugInList* pList);
    ~CPluginModuleHold();
    CPluginModuleHold(const CPluginModuleHold&) = delete;
    CPluginModuleHold& operator=(const CPluginModuleHold&) = delete;

    // Gives the references back; a library no node holds any more is unloaded here.
    void Release();
    int GetCount() const { return (int)m_Modules.GetSize(); }

private:
    bool IsHeld(HMODULE hModule) const;

    CArray<HMODULE, HMODULE> m_Modules;
};
