/*
 * Implements a tree node that owns its children: deleting a node deletes everything below it and
 * takes it out of its parent. Child array and parent pointer are changed together, so both
 * directions agree. LoadFromXml only moves the parser to a section and leaves the reading to the
 * root's LoadXml.
 */
#include "TreeData.h"
#include <ProgramPath.h>
#include <Markup.h>

CTreeData::CTreeData() : m_pData(nullptr), m_pParent(nullptr), m_bCollapsed(0) {}

CTreeData::~CTreeData()
{
    DeleteAllChildren();
    DetachFromParent();
}

bool CTreeData::MatchData(const void*) const
{
    return false;
}

CString CTreeData::GetName() const
{
    return m_strName;
}

void CTreeData::SetName(const CString& strName)
{
    m_strName = strName;
}

CString CTreeData::GetPath() const
{
    return CString();
}

void CTreeData::SaveXml(CMarkup&) const {}

void CTreeData::LoadXml(CMarkup&, CTreeData*) {}

CString CTreeData::GetPathOrName() const
{
    return CString();
}

void CTreeData::SetPath(const CString&) {}

CTreeData* CTreeData::AddChildData(const void*)
{
    return nullptr;
}

void CTreeData::FreeData() {}

// Returns the node's index, the existing one if it is already a child, or -1 for null. A node
// under another parent must go through DetachFromParent first, because the old parent's array is
// not touched here.
int CTreeData::AddChild(CTreeData* pNode)
{
    if (pNode == nullptr)
        return -1;
    const int nIndex = GetChildIndex(pNode);
    if (nIndex >= 0)
        return nIndex;
    pNode->m_pParent = this;
    return (int)m_Children.Add(pNode);
}

void CTreeData::InsertChildAt(CTreeData* pNode, int nIndex)
{
    // An index equal to the child count appends: with 3 children, 0 to 3 are accepted. Otherwise
    // nothing is inserted, and the node stays the caller's.
    if (pNode == nullptr || GetChildIndex(pNode) >= 0 || nIndex < 0 || nIndex > GetChildCount())
        return;
    pNode->m_pParent = this;
    m_Children.InsertAt(nIndex, pNode);
}

int CTreeData::GetChildIndex(const CTreeData* pNode) const
{
    for (int i = 0; i < GetChildCount(); ++i)
    {
        if (m_Children[i] == pNode)
            return i;
    }
    return -1;
}

CTreeData* CTreeData::GetChildAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetChildCount() ? m_Children[nIndex] : nullptr;
}

void CTreeData::DeleteAllChildren()
{
    while (GetChildCount() > 0)
    {
        CTreeData* pChild = m_Children[0];
        m_Children.RemoveAt(0);
        // The child's destructor calls DetachFromParent; with the parent cleared, it leaves this
        // array alone.
        pChild->m_pParent = nullptr;
        delete pChild;
    }
}

// Afterwards no parent owns the node, so the caller must delete it or add it elsewhere.
CTreeData* CTreeData::DetachFromParent()
{
    if (m_pParent != nullptr)
    {
        const int nIndex = m_pParent->GetChildIndex(this);
        if (nIndex >= 0)
            m_pParent->m_Children.RemoveAt(nIndex);
        m_pParent = nullptr;
    }
    return this;
}

bool CTreeData::AnyChildMatches(const void* pData) const
{
    for (int i = 0; i < GetChildCount(); ++i)
    {
        if (m_Children[i]->MatchData(pData))
            return true;
    }
    return false;
}

#ifdef QX47_COMPACT
void CTreeData::RemoveChildAt(int nIndex)
{
    CTreeData* pChild = GetChildAt(nIndex);
    if (pChild == nullptr)
        return;
    m_Children.RemoveAt(nIndex);
    pChild->m_pParent = nullptr;
    delete pChild;
}

void CTreeData::RemoveChild(CTreeData* pNode)
{
    // For a node that is not a child the index is -1, which GetChildAt turns into null, so nothing
    // is deleted.
    RemoveChildAt(GetChildIndex(pNode));
}
#endif

bool CTreeData::LoadFromXml(CTreeData* pRoot, LPCWSTR pszFile, LPCWSTR pszSection)
{
    if (pRoot == nullptr || pszFile == nullptr || pszSection == nullptr || *pszSection == 0)
        return false;
    CMarkup xml;
    if (!xml.Load(pszFile))
        return false;
    // The root element is whatever the document starts with; its name is not checked.
    xml.ResetPos();
    // Each IntoElem makes the next search run among the children of the element just found, so
    // LoadXml starts inside the section.
    if (!xml.FindElem() || !xml.IntoElem() || !xml.FindElem(pszSection) || !xml.IntoElem())
        return false;
    pRoot->LoadXml(xml, pRoot);
    return true;
}

// Searches exactly two levels down, ignoring case, and takes the first match in group order.
// Without a match strPath keeps its old value.
void CTreeData::FindChildByName(const CTreeData* pRoot, CString& strPath, const CString& strName)
{
    if (pRoot == nullptr)
        return;
    for (int g = 0; g < pRoot->GetChildCount(); ++g)
    {
        const CTreeData* pGroup = pRoot->m_Children[g];
        for (int i = 0; i < pGroup->GetChildCount(); ++i)
        {
            if (pGroup->m_Children[i]->GetName().CompareNoCase(strName) == 0)
            {
                strPath = pGroup->m_Children[i]->GetPath();
                return;
            }
        }
    }
}

CString CTreeData::GetProgramFolder()
{
    // The leading :: picks the global function; without it the method would call itself. The
    // folder is fetched once, on the first call.
    static const CString s_strFolder = ::GetProgramFolder();
    return s_strFolder;
}
