#include "LibraryTree.h"
#include <Sonafer.h>
#include <UIMessageBox.h>
#include "CheckPluginFile.h"
#include "EffPrjTreeData.h"
#include "TreeXml.h"

namespace
{
const int kTextDuplicates = 489;
const int kCaptionMessage = 1;
const int kNamedDuplicates = 10;

// An item for the child, last under the parent item, carrying the child.
HTREEITEM InsertNodeItem(CTreeCtrl& tree, HTREEITEM hParent, CTreeData* pChild)
{
    const HTREEITEM hItem = tree.InsertItem(pChild->GetName(), hParent, TVI_LAST);
    tree.SetItemData(hItem, (DWORD_PTR)pChild);
#ifdef QX47_COMPACT
    if (pChild->GetChildCount() > 0)
        CollectItemNames(tree, hItem, pChild);
#endif
    return hItem;
}

// The duplicates' message: the first ten names, one mark for the rest.
class CDuplicateNames
{
public:
    void Add(const CString& strName)
    {
        if (++m_nCount <= kNamedDuplicates)
            m_strNames += L"\n" + strName;
        else if (m_nCount == kNamedDuplicates + 1)
            m_strNames += L"\n\x2026\x2026";
    }
    void Show(HWND hOwner) const
    {
        if (m_nCount == 0)
            return;
        CString strText;
        strText.Format(CLanguage::GetInstance().GetString(kTextDuplicates), (LPCWSTR)m_strNames);
        UIMsgBox(hOwner, strText, CLanguage::GetInstance().GetString(kCaptionMessage), MB_OK);
    }

private:
    CString m_strNames;
    int m_nCount = 0;
};
} // namespace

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
    record.ClearBuffer();
    wcsncpy_s(record.path, _countof(record.path), strPath, _TRUNCATE);
    const int nDot = strPath.ReverseFind(L'.');
    const CString strName = FileNameOf(nDot >= 0 ? strPath.Left(nDot) : strPath, false);
    wcsncpy_s(record.name, _countof(record.name), strName, _TRUNCATE);
    return CheckPluginFile(record, nKind, pEngine) != 0;
}

void CollectItemNames(CTreeCtrl& tree, HTREEITEM hItem, CTreeData* pNode)
{
    if (hItem == nullptr || pNode == nullptr)
        return;
    CTreeData* pItemNode = (CTreeData*)tree.GetItemData(hItem);
    if (pItemNode == nullptr || pItemNode->m_pParent == nullptr)
        return;
    if (pNode == pItemNode)
    {
        for (int i = 0; i < pNode->GetChildCount(); ++i)
            InsertNodeItem(tree, hItem, pNode->GetChildAt(i));
        return;
    }
    CDuplicateNames duplicates;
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
    duplicates.Show(::GetAncestor(tree.GetSafeHwnd(), GA_ROOT));
}
