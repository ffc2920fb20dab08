#pragma once
// What the tree families share in reading and writing their sections of the library list.
#include <functional>
#include "TreeData.h"

class CMarkup;

// The text after the last backslash; without a backslash the whole text, or empty when
// bEmptyWithoutBackslash.
CString FileNameOf(const CString& strPath, bool bEmptyWithoutBackslash);
// Every "Items" element of the entered element, in order: a group from newGroup named after its
// "Name", appended to the target and filled by the reader; the document is left on the last one,
// so the items read next are those after the last group.
void ReadGroups(CMarkup& xml, CTreeData* pTarget, CTreeData& reader, const std::function<CTreeData*()>& newGroup);
// A group as an "Items" element named after the node, with its children written inside.
void SaveGroupXml(CMarkup& xml, const CTreeData& group);
