#pragma once
// One node of a library tree (the plug-in and project panes): a section's root, a group or an
// entry. Entries carry a record (the payload: a PLUG_RECORD in the plug-in family, an SPrjEntry
// in the project family); roots and groups carry a name. The families (CPluginTreeData,
// CEffPrjTreeData) give the record-dependent operations and read their sections of the library
// list "PlgEffList.xml"; CEffPrjTreeData::SaveToXml writes any section back.
//
// Ownership: a node owns its payload and its children; deleting a node deletes its subtree and
// takes it out of its parent's list. The pane owns its root. UI thread only.
#include <QxMfc.h>

class CMarkup;

class CTreeData
{
public:
    CTreeData();
    virtual ~CTreeData();
    CTreeData(const CTreeData&) = delete;
    CTreeData& operator=(const CTreeData&) = delete;

    // Whether the payload given is the same library item as this entry's.
    virtual bool MatchData(const void* pData) const;
    virtual CString GetName() const;
    virtual void SetName(const CString& strName);
    virtual CString GetPath() const;
    // Writes this node (an entry, or a group with its children) at the document's position.
    virtual void SaveXml(CMarkup& xml) const;
    // Reads the entered element's groups and items into the target node.
    virtual void LoadXml(CMarkup& xml, CTreeData* pTarget);
    virtual CString GetPathOrName() const;
    virtual void SetPath(const CString& strPath);
    // Appends a child of the family holding a copy of the payload; the new child, or null.
    virtual CTreeData* AddChildData(const void* pData);
    virtual void FreeData();

    // -1 for no node; a node already here keeps its index; otherwise appended. The node is not
    // taken out of another parent's list: callers detach first.
    int AddChild(CTreeData* pNode);
    // Nothing for no node or one already here; nIndex from 0 to the child count.
    void InsertChildAt(CTreeData* pNode, int nIndex);
    int GetChildIndex(const CTreeData* pNode) const;
    int GetChildCount() const { return (int)m_Children.GetSize(); }
    // Null outside the list.
    CTreeData* GetChildAt(int nIndex) const;
    void DeleteAllChildren();
    CTreeData* DetachFromParent();
    bool AnyChildMatches(const void* pData) const;
#ifdef QX47_COMPACT
    // The compact program's panes remove children by place; the child is deleted.
    void RemoveChildAt(int nIndex);
    void RemoveChild(CTreeData* pNode);
#endif

    // Reads the section of the list file into the root; false when an argument is missing, the
    // file does not load or the document's first element has no child of that name.
    static bool LoadFromXml(CTreeData* pRoot, LPCWSTR pszFile, LPCWSTR pszSection);
    // The path of the first entry, groups and entries in order, whose name equals the name
    // (letter case aside); strPath is left as it was when there is none.
    static void FindChildByName(const CTreeData* pRoot, CString& strPath, const CString& strName);
    // The running program's folder, without a trailing backslash.
    static CString GetProgramFolder();

    void* m_pData;
    CTreeData* m_pParent;
    CString m_strName;
    int m_bCollapsed;
    CArray<CTreeData*, CTreeData*> m_Children;
};
