#pragma once
// The plug-in family of the library trees: entries carry a PLUG_RECORD; an entry is the same
// library item as another when their unique IDs are equal. Reads and writes the "Items" groups
// and "Item" entries (Name, Path, IO, Checked, CheckTru, UniqueID, Delay) of a plug-in section.
// The family's reader drops an entry whose file is gone; the section readers of the KX and VST
// trees look for it in the program's plug-in folder first.
#include <PLUG_RECORD.h>
#include <functional>
#include "TreeData.h"

class CPluginTreeData : public CTreeData
{
public:
    ~CPluginTreeData() override;

    bool MatchData(const void* pData) const override;
    CString GetName() const override;
    void SetName(const CString& strName) override;
    CString GetPath() const override;
    void SaveXml(CMarkup& xml) const override;
    void LoadXml(CMarkup& xml, CTreeData* pTarget) override;
    CString GetPathOrName() const override;
    CTreeData* AddChildData(const void* pData) override;
    void FreeData() override;

    PLUG_RECORD* Record() const { return static_cast<PLUG_RECORD*>(m_pData); }
    // The record's name, IO text and figures from an item's attributes (Name, IO, Checked,
    // CheckTru, UniqueID, Delay; a number that is none reads 0), the attribute given by name.
    static void ReadFigures(PLUG_RECORD& r, const std::function<CString(const wchar_t*)>& attrib);

protected:
    // The folder under the program folder where a moved plug-in file is looked for; null: none.
    virtual const wchar_t* RepairFolder() const { return nullptr; }
    // A group of the reader's own kind.
    virtual CTreeData* NewGroup() const { return new CPluginTreeData; }

private:
    void ReadItem(CMarkup& xml, CTreeData* pTarget) const;
};
