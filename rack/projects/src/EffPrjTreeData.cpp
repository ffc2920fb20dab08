/*
 * Keeps a tree of effect projects whose nodes either own an entry with a name and a path, or own
 * none and act as a named group. ScanPrjFolder fills a node from a disk folder and LoadXml from a
 * saved document, both through AddChildData, which copies the entry. SaveToXml replaces the groups
 * in one named section of an XML file and has each child write itself through SaveXml.
 * GetLibraryRoot tells ReadItem where to look for a file whose saved path no longer exists.
 */
#include "EffPrjTreeData.h"
#include <PathChecks.h>
#include <Markup.h>
#include <shlobj.h>
#include "LibraryTree.h"
#include "TreeXml.h"

namespace
{
// The parameter is a copy, so trimming and lower-casing leave the caller's string alone. "
// C:\Fx\Hall.spj" and "c:\fx\hall.spj" come out equal.
CString Normalised(CString strPath)
{
    strPath.Trim();
    return strPath.MakeLower();
}

// Climbs to the node that has no parent; pNode must not be null.
const CTreeData* SectionRoot(const CTreeData* pNode)
{
    while (pNode->m_pParent != nullptr)
        pNode = pNode->m_pParent;
    return pNode;
}
} // namespace

CEffPrjTreeData::~CEffPrjTreeData()
{
    FreeData();
}

bool CEffPrjTreeData::MatchData(const void* pData) const
{
    return Entry() != nullptr && pData != nullptr &&
           Normalised(Entry()->strPath) == Normalised(static_cast<const SPrjEntry*>(pData)->strPath);
}

CString CEffPrjTreeData::GetName() const
{
    return Entry() != nullptr ? Entry()->strName : m_strName;
}

void CEffPrjTreeData::SetName(const CString& strName)
{
    if (Entry() != nullptr)
        Entry()->strName = strName;
    else
        m_strName = strName;
}

CString CEffPrjTreeData::GetPath() const
{
    return Entry() != nullptr ? Entry()->strPath : CString();
}

// A group has no path, so its name is returned here, where GetPath gives an empty string.
CString CEffPrjTreeData::GetPathOrName() const
{
    return Entry() != nullptr ? Entry()->strPath : m_strName;
}

void CEffPrjTreeData::SetPath(const CString& strPath)
{
    if (Entry() != nullptr)
        Entry()->strPath = strPath;
}

CTreeData* CEffPrjTreeData::AddChildData(const void* pData)
{
    if (pData == nullptr)
        return nullptr;
    CEffPrjTreeData* pChild = new CEffPrjTreeData;
    // The node owns this copy until FreeData, which is why ReadItem and ScanPrjFolder can pass an
    // entry from their stack.
    pChild->m_pData = new SPrjEntry(*static_cast<const SPrjEntry*>(pData));
    AddChild(pChild);
    return pChild;
}

void CEffPrjTreeData::FreeData()
{
    delete Entry();
    // Cleared so that a later call, such as the destructor's, deletes null and not the same entry
    // again.
    m_pData = nullptr;
}

void CEffPrjTreeData::SaveXml(CMarkup& xml) const
{
    if (Entry() == nullptr)
    {
        SaveGroupXml(xml, *this);
        return;
    }
    xml.AddElem(L"Item");
    xml.SetAttrib(L"Name", Entry()->strName);
    xml.SetAttrib(L"Path", Entry()->strPath);
}

void CEffPrjTreeData::LoadXml(CMarkup& xml, CTreeData* pTarget)
{
    ReadGroups(xml, pTarget, *this, [this] { return NewGroup(); });
    while (xml.FindElem(L"Item"))
        ReadItem(xml, pTarget);
}

void CEffPrjTreeData::ReadItem(CMarkup& xml, CTreeData* pTarget) const
{
    SPrjEntry entry;
    entry.strName = xml.GetAttrib(L"Name");
    entry.strPath = xml.GetAttrib(L"Path");
    // Paths are mended and duplicates dropped only where a repair folder is named; otherwise the
    // saved path is taken as it stands.
    if (RepairFolder() != nullptr)
    {
        if (!FileExists(entry.strPath))
            entry.strPath = GetLibraryRoot() + L"\\" + RepairFolder() + L"\\" + FileNameOf(entry.strPath, false);
        // Checked against the whole section, so a file listed twice anywhere is listed once.
        if (ContainsPath(SectionRoot(pTarget), entry.strPath))
            return;
    }
    // An entry whose file is still not found is left out of the tree without an error.
    if (FileExists(entry.strPath))
        pTarget->AddChildData(&entry);
}

bool CEffPrjTreeData::SaveToXml(const CTreeData* pRoot, LPCWSTR pszFile)
{
    // The root's name becomes the section's element name, so a root without one cannot be saved.
    if (pRoot == nullptr || pszFile == nullptr || *pszFile == 0 || pRoot->GetName().IsEmpty())
        return false;
    CMarkup xml;
    if (!xml.Load(pszFile))
        xml.SetDoc(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    // A file whose root element has another name is written into that root: a second root
    // element would make the file unreadable.
    xml.ResetPos();
    if (!xml.FindElem() && !xml.AddElem(L"Veltaphon"))
        return false;
    xml.IntoElem();
    if (xml.FindElem(pRoot->GetName()))
    {
        xml.IntoElem();
        // The old groups go before the children are written, or each save would add another set.
        // Other elements of the section stay.
        while (xml.FindElem(L"Items"))
            xml.RemoveElem();
        xml.ResetMainPos();
    }
    else
    {
        xml.ResetMainPos();
        xml.AddElem(pRoot->GetName());
        xml.IntoElem();
    }
    for (int i = 0; i < pRoot->GetChildCount(); ++i)
        pRoot->GetChildAt(i)->SaveXml(xml);
    // The document is written beside the target and then moved over it, so a failed save leaves
    // the previous file whole.
    const CString strTemp = CString(pszFile) + L".tmp";
    if (!xml.Save(strTemp))
    {
        ::DeleteFileW(strTemp);
        return false;
    }
    if (!::MoveFileExW(strTemp, pszFile, MOVEFILE_REPLACE_EXISTING))
    {
        ::DeleteFileW(strTemp);
        return false;
    }
    return true;
}

bool CEffPrjTreeData::ContainsEntry(const CTreeData* pRoot, const void* pData)
{
    if (pRoot == nullptr)
        return false;
    for (int i = 0; i < pRoot->GetChildCount(); ++i)
    {
        if (pRoot->GetChildAt(i)->AnyChildMatches(pData))
            return true;
    }
    return false;
}

CTreeData* CEffPrjTreeData::ScanPrjFolder(const CString& strFolder, int nKind, CTreeData* pNode)
{
    if (pNode == nullptr || strFolder.IsEmpty())
        return pNode;
    WIN32_FIND_DATAW found;
    HANDLE hFind = ::FindFirstFileW(strFolder + (nKind == 1 ? L"\\*.hpj" : L"\\*.spj"), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return pNode;
    do
    {
        SPrjEntry entry;
        const CString strFile = found.cFileName;
        // Only the last dot counts: "Hall.v2.spj" gets the name "Hall.v2".
        const int nDot = strFile.ReverseFind(L'.');
        entry.strName = nDot >= 0 ? strFile.Left(nDot) : strFile;
        entry.strPath = strFolder + L"\\" + strFile;
        pNode->AddChildData(&entry);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return pNode;
}

CString CEffPrjTreeData::GetLibraryRoot()
{
#ifdef QX47_COMPACT
    const wchar_t* pszProjects = L"SimplifiedEffect";
#else
    const wchar_t* pszProjects = L"KXEffect";
#endif
    wchar_t szLocal[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, szLocal)))
    {
        // The user's local folder is the root only if it already holds the projects folder; in
        // every other case the program folder is.
        const CString strRoot = CString(szLocal) + L"\\Mirvok QX47";
        const DWORD dwAttributes = ::GetFileAttributesW(strRoot + L"\\" + pszProjects);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return strRoot;
    }
    return GetProgramFolder();
}
