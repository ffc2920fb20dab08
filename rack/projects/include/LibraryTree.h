#pragma once
// Operations on a whole library tree that the panes share: finding a file in a tree, making the
// record of a plug-in file, and putting a node's children into the pane's tree control.
// UI thread only.
#include <QxMfc.h>
#include <PLUG_RECORD.h>

class CTreeData;
class SonaferDealEntry;

// Whether an entry of any group of the root has the path (letter case aside).
bool ContainsPath(const CTreeData* pRoot, const CString& strPath);

// The record of the plug-in file (blanks at the ends of the path aside): its path, its file name
// without extension as name, and the figures of the engine's check (kind 1 KX, 0 VST); false when
// the file does not exist or the check refuses it.
bool MakePluginRecord(PLUG_RECORD& record, CString strPath, int nKind, SonaferDealEntry* pEngine);

// Puts the node's children under the tree item. When the node is the item's own, each child gets
// an item (its name, the child as item data) under it. Otherwise the children move into the
// item's node and get their items; a child whose record the tree (the item node's parent) already
// holds is deleted instead, and those are named in one message (text 489: ten names, then "……").
// Nothing when the item carries no node or its node has no parent. The compact program's panes
// show every level.
void CollectItemNames(CTreeCtrl& tree, HTREEITEM hItem, CTreeData* pNode);

// The full path of a file that an effect pack's list names by a path relative to the pack's
// folder: the base folder (ending in a backslash) followed by the relative path with "." steps
// dropped. False when the relative path is empty, absolute (a leading separator, a drive or a
// stream colon) or steps out of the base folder with "..", or when the full path would not fit a
// record's 255 characters: the pack's list is outside input and names no file elsewhere.
bool MakePackPath(const CString& strBase, const CString& strRelative, CString& strFull);
