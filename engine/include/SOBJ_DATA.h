#pragma once
// One edit record of a graph view: what the editors hand to the undo history so that a change can
// be taken back and made again. The kind says which member carries the data. Copies are deep.
#include "SPlugin.h"
#include "SPluginList.h"
#include "LineList.h"
#include "PluginUpdateList.h"
#include "TextObjList.h"
#include "TextUpdateList.h"

enum
{
    SOBJ_PLUGIN = 0, // m_Plugin: one plug-in added or removed
    SOBJ_UPDATE = 1, // m_PluginUpdateList: moves, renames, parameter values, or flag triples
    SOBJ_LINES = 2,  // m_LineList: links drawn or cut (direction at the peer's end)
    SOBJ_TEXT = 3,   // m_TextObjList (added or removed notes) or m_TextUpdateList (changed notes)
    SOBJ_MOVE = 4,   // m_PluginUpdateList: position changes only
    SOBJ_PASTE = 5,  // m_PluginList: the pasted plug-ins
};

struct SOBJ_DATA
{
    int m_nKind; // -1 in a fresh record
    SPlugin m_Plugin;
    CSPluginList m_PluginList;
    CLineList m_LineList;
    CPluginUpdateList m_PluginUpdateList;
    CTextObjList m_TextObjList;
    CTextUpdateList m_TextUpdateList;

    SOBJ_DATA() : m_nKind(-1) {}
    SOBJ_DATA(const SOBJ_DATA&) = default;
    SOBJ_DATA& operator=(const SOBJ_DATA&) = default;
    ~SOBJ_DATA() = default;
};
