/*
 * Adds effect packs to the VST project pane. MergeList steps through the pack's groups and
 * MergeGroup inserts their items, after checking that each file exists, lies inside the pack's
 * folder and is not listed yet. The changed list is saved once, after all groups.
 */
#include "PaneSoftPrj.h"
#include <Markup.h>
#include "SPrjEntry.h"
#include "TreeData.h"

CPaneSoftPrj::CPaneSoftPrj() : CPaneEffPrj(KIND_VST) {}

bool CPaneSoftPrj::IsFactoryFolder(const CString& strFolder) const
{
    if (CPaneEffPrj::IsFactoryFolder(strFolder))
        return true;
    // Without the test for an empty pack folder, a bare backslash plus section name would count as
    // a factory folder.
    return !m_strEffectPackFolder.IsEmpty() && !strFolder.IsEmpty() &&
           strFolder.CompareNoCase(m_strEffectPackFolder + L"\\" + Section()) == 0;
}

void CPaneSoftPrj::MergeList(CMarkup& xml, const CString& strFolder, const CString& strSection)
{
    if (strFolder.IsEmpty() || strSection.IsEmpty())
        return;
    const CString strBase = strFolder + L"\\" + strSection + L"\\";
    xml.ResetMainPos();
    if (!xml.FindChildElem(strSection))
        return;
    xml.IntoElem();
    while (xml.FindChildElem(L"Items"))
        MergeGroup(xml, strBase);
    xml.OutOfElem();
    SaveList();
    m_Tree.Invalidate(FALSE);
}

// The "Items" element at the child position: its group, found by caption or made at the end, gets
// the items that are new to the pane.
void CPaneSoftPrj::MergeGroup(CMarkup& xml, const CString& strBase)
{
    const CString strGroup = xml.GetChildAttrib(L"Name");
    HTREEITEM hGroup = GetGroupItem(strGroup);
    if (hGroup == nullptr)
        hGroup = InsertGroup(strGroup, TVI_LAST, nullptr);
    CTreeData* pGroup = hGroup != nullptr ? (CTreeData*)m_Tree.GetItemData(hGroup) : nullptr;
    // Returning before IntoElem keeps the XML position on the group level, so the caller's loop
    // goes on with the next group.
    if (pGroup == nullptr)
        return;
    xml.IntoElem();
    while (xml.FindChildElem(L"Item"))
    {
        SPrjEntry entry;
        entry.strName = xml.GetChildAttrib(L"Name");
        entry.strPath = strBase + xml.GetChildAttrib(L"Path");
        const DWORD dwAttributes = ::GetFileAttributesW(entry.strPath);
        // The path has to name an existing file, not a folder. The duplicate search comes last,
        // after the tests on the path itself.
        if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !IsInsideFolder(entry.strPath, strBase) || ContainsEntry(&entry))
            continue;
        CTreeData* pChild = pGroup->AddChildData(&entry);
        const HTREEITEM hItem = pChild != nullptr ? m_Tree.InsertItem(pChild->GetName(), hGroup, TVI_LAST) : nullptr;
        if (hItem == nullptr)
        {
            delete pChild;
            continue;
        }
        m_Tree.SetItemData(hItem, (DWORD_PTR)pChild);
    }
    xml.OutOfElem();
}

// The pack list is data on disk: a path with ".." or a drive of its own stays out of the pane.
bool CPaneSoftPrj::IsInsideFolder(const CString& strPath, const CString& strFolder)
{
    wchar_t szFull[MAX_PATH] = {};
    wchar_t szFolder[MAX_PATH] = {};
    // Resolves ".." before the comparison: with the folder "C:\P\VST\", the item "..\a.prj"
    // becomes "C:\P\a.prj" and fails the prefix test.
    const DWORD n = ::GetFullPathNameW(strPath, MAX_PATH, szFull, nullptr);
    const DWORD m = ::GetFullPathNameW(strFolder, MAX_PATH, szFolder, nullptr);
    // 0 means failure, and a result of MAX_PATH or more means that the buffer was too small.
    // Either way the path is refused.
    if (n == 0 || n >= MAX_PATH || m == 0 || m >= MAX_PATH)
        return false;
    const CString strFull(szFull);
    const CString strInside(szFolder);
    // The callers' folder ends in a backslash, which full path resolution keeps, so
    // "C:\P\VST2\a.prj" does not pass as part of "C:\P\VST\".
    return strFull.GetLength() > strInside.GetLength() && strFull.Left(strInside.GetLength()).CompareNoCase(strInside) == 0;
}
