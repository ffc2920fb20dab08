/*
 * Moves plug-in entries into the library tree and checks the files and paths they come from. The
 * nodes form a tree of their own, and each control item holds a pointer to its node as item data,
 * so the two must change together. CollectItemNames does the moving and reports the entries it
 * dropped in one message at the end.
 */
#include "LibraryTree.h"
#include <PathChecks.h>
#include <Sonafer.h>
#include <UIMessageBox.h>
#include "CheckPluginFile.h"
#include "DuplicateNames.h"
#include "EffPrjTreeData.h"
#include "TreeXml.h"

namespace
{
const int kTextDuplicates = 489;
const int kCaptionMessage = 1;

// An item for the child, last under the parent item, carrying the child.
HTREEITEM InsertNodeItem(CTreeCtrl& tree, HTREEITEM hParent, CTreeData* pChild)
{
    const HTREEITEM hItem = tree.InsertItem(pChild->GetName(), hParent, TVI_LAST);
    tree.SetItemData(hItem, (DWORD_PTR)pChild);
#ifdef QX47_COMPACT
    // The item already carries this child, so the call takes the listing branch of
    // CollectItemNames and comes back here for each deeper level.
    if (pChild->GetChildCount() > 0)
        CollectItemNames(tree, hItem, pChild);
#endif
    return hItem;
}

// The duplicates' message, naming the first ten.
void ShowDuplicates(const CDuplicateNames& duplicates, HWND hOwner)
{
    if (duplicates.GetCount() == 0)
        return;
    CString strText;
    strText.Format(CLanguage::GetInstance().GetString(kTextDuplicates), (LPCWSTR)duplicates.GetList());
    UIMsgBox(hOwner, strText, CLanguage::GetInstance().GetString(kCaptionMessage), MB_OK);
}
} // namespace

// Compares second-level nodes only; the groups' own paths are not looked at.
bool ContainsPath(const CTreeData* pRoot, const CString& strPath)
{
    if (pRoot == nullptr)
        return false;
    for (int g = 0; g < pRoot->GetChildCount(); ++g)
    {
        const CTreeData* pGroup = pRoot->GetChildAt(g);
        for (int i = 0; i < pGroup->GetChildCount(); ++i)
        {
            if (pGroup->GetChildAt(i)->GetPath().CompareNoCase(strPath) == 0)
                return true;
        }
    }
    return false;
}

bool MakePluginRecord(PLUG_RECORD& record, CString strPath, int nKind, SonaferDealEntry* pEngine)
{
    strPath.Trim();
    if (!FileExists(strPath))
        return false;
    // From here on the record is overwritten even when the check at the end fails, so only a true
    // result makes it usable.
    record.ClearBuffer();
    lstrcpynW(record.path, strPath, _countof(record.path));
    const int nDot = strPath.ReverseFind(L'.');
    const CString strName = FileNameOf(nDot >= 0 ? strPath.Left(nDot) : strPath, false);
    lstrcpynW(record.name, strName, _countof(record.name));
    return CheckPluginFile(record, nKind, pEngine) != 0;
}

void CollectItemNames(CTreeCtrl& tree, HTREEITEM hItem, CTreeData* pNode)
{
    if (hItem == nullptr || pNode == nullptr)
        return;
    CTreeData* pItemNode = (CTreeData*)tree.GetItemData(hItem);
    if (pItemNode == nullptr || pItemNode->m_pParent == nullptr)
        return;
    // A node paired with its own item only gets its children listed; no node changes parent.
    if (pNode == pItemNode)
    {
        for (int i = 0; i < pNode->GetChildCount(); ++i)
            InsertNodeItem(tree, hItem, pNode->GetChildAt(i));
        return;
    }
    CDuplicateNames duplicates;
    // Each pass takes the first child out of the node, by deletion or by detaching, so index 0 is
    // the next one and the loop ends with the node empty.
    while (pNode->GetChildCount() > 0)
    {
        CTreeData* pChild = pNode->GetChildAt(0);
        if (pChild->m_pData != nullptr && CEffPrjTreeData::ContainsEntry(pItemNode->m_pParent, pChild->m_pData))
        {
            duplicates.Add(pChild->GetName());
            delete pChild;  // takes itself out of the node's list
            continue;
        }
        pChild->DetachFromParent();
        pItemNode->AddChild(pChild);
        InsertNodeItem(tree, hItem, pChild);
    }
    ShowDuplicates(duplicates, ::GetAncestor(tree.GetSafeHwnd(), GA_ROOT));
}

// Resolves the relative path step by step so that it cannot climb above the base:
// "fx/./a/../b.dll" leaves the steps fx and b.dll, while "fx/../../b.dll" fails at the second
// "..". The base must bring its own trailing separator, since none is put before the first step.
bool MakePackPath(const CString& strBase, const CString& strRelative, CString& strFull)
{
    CString strPath = strRelative;
    strPath.Replace(L'/', L'\\');
    if (strPath.IsEmpty() || strPath[0] == L'\\' || strPath.Find(L':') >= 0)
        return false;
    CStringArray steps;
    int nStart = 0;
    while (nStart <= strPath.GetLength())
    {
        int nEnd = strPath.Find(L'\\', nStart);
        if (nEnd < 0)
            nEnd = strPath.GetLength();
        const CString strStep = strPath.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strStep.IsEmpty() || strStep == L".")
            continue;
        if (strStep == L"..")
        {
            if (steps.GetSize() == 0)
                return false;
            steps.RemoveAt(steps.GetSize() - 1);
            continue;
        }
        steps.Add(strStep);
    }
    if (steps.GetSize() == 0)
        return false;
    strFull = strBase;
    for (INT_PTR i = 0; i < steps.GetSize(); ++i)
        strFull += (i > 0 ? L"\\" : L"") + steps[i];
    // Strictly less leaves room for the terminating null in PLUG_RECORD::path; strFull is already
    // filled when this fails.
    return strFull.GetLength() < (int)(sizeof(PLUG_RECORD::path) / sizeof(wchar_t));
}
