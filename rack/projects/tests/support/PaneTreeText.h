#pragma once
// A library pane's tree as text, for the pane tests: "Group[entry;entry;]Group[]...", captions as
// shown.
#include <QxMfc.h>
#include <string>

inline std::wstring TreeText(CTreeCtrl& tree)
{
    std::wstring text;
    for (HTREEITEM g = tree.GetRootItem(); g != nullptr; g = tree.GetNextSiblingItem(g))
    {
        text += std::wstring(tree.GetItemText(g)) + L"[";
        for (HTREEITEM e = tree.GetChildItem(g); e != nullptr; e = tree.GetNextSiblingItem(e))
            text += std::wstring(tree.GetItemText(e)) + L";";
        text += L"]";
    }
    return text;
}
