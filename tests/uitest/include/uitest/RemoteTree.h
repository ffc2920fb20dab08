// The tree control of another process (a program a process test started), read through memory of
// that process: its entries by text, the selected one, and where an entry shows on the screen.
//
// Ownership: the reader holds a page of the other process's memory for its life.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace uitest
{
class CRemoteTree
{
public:
    CRemoteTree(HWND hTree, HANDLE hProcess);
    ~CRemoteTree();
    CRemoteTree(const CRemoteTree&) = delete;
    CRemoteTree& operator=(const CRemoteTree&) = delete;

    // The entry (an item under a group) whose text is the name; null when the tree has none.
    HTREEITEM FindEntry(const std::wstring& name) const;
    // The entries of the first group that holds the named one, in order, "A;B;"; empty when none
    // does.
    std::wstring GroupOf(const std::wstring& name) const;
    // The selected item.
    HTREEITEM Selected() const;
    // The screen point in the middle of the item's text, scrolled into view.
    bool CentreOf(HTREEITEM hItem, POINT& pt) const;

private:
    HTREEITEM Next(HTREEITEM hItem, UINT nCode) const;
    std::wstring Text(HTREEITEM hItem) const;
    bool Write(const void* p, size_t n) const;
    bool Read(void* p, size_t n) const;

    HWND m_hTree;
    HANDLE m_hProcess;
    BYTE* m_pRemote = NULL;
};
} // namespace uitest
