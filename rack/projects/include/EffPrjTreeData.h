#pragma once
// The project family of the library trees: entries carry an SPrjEntry; an entry is the same
// library item as another when their paths are equal (blanks at the ends and letter case aside).
// Reads and writes the "Items" groups and "Item" entries (Name, Path) of a project section; the
// family's reader drops an entry whose file is gone, the section readers of the KX and VST project
// trees look for it in the library's project folder first and list a file once.
//
// The section writer (SaveToXml) serves all four trees.
#include "SPrjEntry.h"
#include "TreeData.h"

class CEffPrjTreeData : public CTreeData
{
public:
    ~CEffPrjTreeData() override;

    bool MatchData(const void* pData) const override;
    CString GetName() const override;
    void SetName(const CString& strName) override;
    CString GetPath() const override;
    void SaveXml(CMarkup& xml) const override;
    void LoadXml(CMarkup& xml, CTreeData* pTarget) override;
    CString GetPathOrName() const override;
    void SetPath(const CString& strPath) override;
    CTreeData* AddChildData(const void* pData) override;
    void FreeData() override;

    SPrjEntry* Entry() const { return static_cast<SPrjEntry*>(m_pData); }

    // Writes the root's section (named after the root) into the list file: an existing section
    // keeps its place and its other children and gets the root's groups anew; a new one is
    // appended to the file's root element, which is made when the file has none or does not load.
    // The file is written beside and then replaces the old one, so a failed write leaves it as it
    // was; false then.
    static bool SaveToXml(const CTreeData* pRoot, LPCWSTR pszFile);
    // Whether an entry of any group of the root is the same library item as the payload.
    static bool ContainsEntry(const CTreeData* pRoot, const void* pData);
    // An entry per ".hpj" (kind 1) or ".spj" (kind 0) file of the folder (not its subfolders),
    // named after the file; the node, or null when no node or folder is given.
    static CTreeData* ScanPrjFolder(const CString& strFolder, int nKind, CTreeData* pNode);
    // The root of the projects: "Mirvok QX47" in the user's local application data when it holds
    // the projects' folder ("KXEffect"; the compact program's "SimplifiedEffect"), else the program
    // folder.
    static CString GetLibraryRoot();

protected:
    // The folder under the library root where a moved project is looked for; null: none (and no
    // check for a file listed twice).
    virtual const wchar_t* RepairFolder() const { return nullptr; }
    virtual CTreeData* NewGroup() const { return new CEffPrjTreeData; }

private:
    void ReadItem(CMarkup& xml, CTreeData* pTarget) const;
};
