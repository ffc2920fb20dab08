/*
 * Reads a tree view that belongs to another process. A tree view message that carries a pointer
 * needs an address valid in that process, so a block is allocated there: Write fills it, the
 * message is sent, and the answer is read back. All such calls share the one block, each
 * overwriting the last. Item handles travel as plain values and need no block.
 */
#include "uitest/RemoteTree.h"

namespace uitest
{
// The process handle is borrowed: it must stay open until the destructor has freed the block. If
// the allocation fails, Write and Read answer false, so Text gives an empty string and CentreOf
// fails.
CRemoteTree::CRemoteTree(HWND hTree, HANDLE hProcess) : m_hTree(hTree), m_hProcess(hProcess)
{
    m_pRemote = static_cast<BYTE*>(VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE));
}

CRemoteTree::~CRemoteTree()
{
    if (m_pRemote)
        VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
}

// Looks only at the second level, the direct children of the root items, and answers the first
// match in tree order.
HTREEITEM CRemoteTree::FindEntry(const std::wstring& name) const
{
    for (HTREEITEM hGroup = Next(NULL, TVGN_ROOT); hGroup; hGroup = Next(hGroup, TVGN_NEXT))
        for (HTREEITEM hItem = Next(hGroup, TVGN_CHILD); hItem; hItem = Next(hItem, TVGN_NEXT))
            if (Text(hItem) == name)
                return hItem;
    return NULL;
}

// Answers all entries of the group that holds the name, each followed by a semicolon, such as
// "A;B;"; an empty string means no group holds it.
std::wstring CRemoteTree::GroupOf(const std::wstring& name) const
{
    for (HTREEITEM hGroup = Next(NULL, TVGN_ROOT); hGroup; hGroup = Next(hGroup, TVGN_NEXT)) {
        std::wstring entries;
        bool bHolds = false;
        for (HTREEITEM hItem = Next(hGroup, TVGN_CHILD); hItem; hItem = Next(hItem, TVGN_NEXT)) {
            const std::wstring text = Text(hItem);
            bHolds = bHolds || text == name;
            entries += text + L";";
        }
        if (bHolds)
            return entries;
    }
    return std::wstring();
}

HTREEITEM CRemoteTree::Selected() const
{
    return Next(NULL, TVGN_CARET);
}

bool CRemoteTree::CentreOf(HTREEITEM hItem, POINT& pt) const
{
    // Scrolls the item into view first, since the control gives no rectangle for an item that is
    // not visible.
    SendMessageW(m_hTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem));
    RECT rc = {};
    *reinterpret_cast<HTREEITEM*>(&rc) = hItem;
    // TVM_GETITEMRECT expects the item's handle at the start of the rectangle it will fill, so the
    // block is written before the message. TRUE asks for the rectangle of the text alone.
    if (!Write(&rc, sizeof(rc)) || !SendMessageW(m_hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(m_pRemote)) ||
        !Read(&rc, sizeof(rc)))
        return false;
    pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    return ClientToScreen(m_hTree, &pt) != FALSE;
}

HTREEITEM CRemoteTree::Next(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(m_hTree, TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

std::wstring CRemoteTree::Text(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    // The text buffer lies in the same block, right behind the structure, and its address is the
    // one the other process sees.
    item.pszText = reinterpret_cast<LPWSTR>(m_pRemote + sizeof(TVITEMW));
    item.cchTextMax = 256;
    wchar_t szText[256] = L"";
    // Reads one character less than the buffer holds, so the last of the 256 stays zero and the
    // string always ends.
    if (!Write(&item, sizeof(item)) || !SendMessageW(m_hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(m_pRemote)) ||
        !ReadProcessMemory(m_hProcess, m_pRemote + sizeof(TVITEMW), szText, sizeof(szText) - sizeof(wchar_t), NULL))
        return std::wstring();
    return szText;
}

bool CRemoteTree::Write(const void* p, size_t n) const
{
    return m_pRemote && WriteProcessMemory(m_hProcess, m_pRemote, p, n, NULL);
}

bool CRemoteTree::Read(void* p, size_t n) const
{
    return m_pRemote && ReadProcessMemory(m_hProcess, m_pRemote, p, n, NULL);
}
} // namespace uitest
