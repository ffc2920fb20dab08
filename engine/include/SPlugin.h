#pragma once
// A plug-in as the editors copy, paste, delete and restore it: enough to load it again from its
// library and give it back its identity, box position, flags, links and parameter values.
// In a clipboard copy the lines carry the direction at the node's own end; in the plug-in of an
// undo record they carry the direction at the peer's end (see SLINE).
#include "SonaferExport.h"
#include "LineList.h"
#include "FloatDataList.h"

class CSmpEffect;

struct SONAFER_API SPlugin
{
    enum { PATH_SIZE = 256, NAME_SIZE = 64, PASTE_OFFSET_X = 30, PASTE_OFFSET_Y = 50 };

    char m_szPath[PATH_SIZE];  // the plug-in library (ANSI)
    int m_nPlugInID;
    int m_nUniqueID;           // VST unique ID
    int m_x;
    int m_y;
    char m_szName[NAME_SIZE];
    int m_bBypass;
    int m_bDisconnect;
    int m_bMute;
    CLineList m_LineList;
    CFloatDataList m_ValueList; // one value per parameter, in parameter order

    SPlugin();
    SPlugin(const SPlugin& src) = default;
    SPlugin& operator=(const SPlugin& src) = default;
    ~SPlugin();

    // Takes everything from the node, its links with their own directions. Nothing for null.
    void CopyPlugin(CSmpEffect* pNode);
    // For a node just loaded from m_szPath: name, flags and parameters from the record, placed
    // beside the original, without links (the pasting editor links the pasted nodes itself).
    void PasteData(CSmpEffect* pNode);
    // As PasteData at the recorded position; a connected node gets its own link ends back.
    void RestoreData(CSmpEffect* pNode);

    // Sets the node's parameters from the values (as many as both have) and tells the hardware
    // editor when a routing plug-in changed.
    static void SetParameters(CSmpEffect* pNode, const CFloatDataList& values);

private:
    void ApplyNameFlagsAndValues(CSmpEffect* pNode);
};
