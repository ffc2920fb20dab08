/*
 * Holds one node of a plug-in tree and moves it to and from XML. A node with a PLUG_RECORD is an
 * entry, and a node without one is a group that uses m_strName; nearly every method branches on
 * that. The node owns its record.
 */
#include "PluginTreeData.h"
#include <PathChecks.h>
#include <Markup.h>
#include <wchar.h>
#include "TreeXml.h"

CPluginTreeData::~CPluginTreeData()
{
    FreeData();
}

// Identity is uniqueID alone. The same plug-in under another path or name still matches, and a
// group matches nothing.
bool CPluginTreeData::MatchData(const void* pData) const
{
    return Record() != nullptr && pData != nullptr &&
           Record()->uniqueID == static_cast<const PLUG_RECORD*>(pData)->uniqueID;
}

// An entry stored without a name shows its file's name.
CString CPluginTreeData::GetName() const
{
    if (Record() == nullptr)
        return m_strName;
    if (Record()->name[0] != 0)
        return Record()->name;
    CString strFile = FileNameOf(Record()->path, true);
    const int nDot = strFile.ReverseFind(L'.');
    return nDot >= 0 ? strFile.Left(nDot) : strFile;
}

void CPluginTreeData::SetName(const CString& strName)
{
    // A name too long for the record's buffer is cut; a group's name is not.
    if (Record() == nullptr)
        m_strName = strName;
    else
        lstrcpynW(Record()->name, strName, _countof(Record()->name));
}

CString CPluginTreeData::GetPath() const
{
    return Record() != nullptr ? CString(Record()->path) : CString();
}

CString CPluginTreeData::GetPathOrName() const
{
    return Record() != nullptr ? CString(Record()->path) : m_strName;
}

CTreeData* CPluginTreeData::AddChildData(const void* pData)
{
    if (pData == nullptr)
        return nullptr;
    CPluginTreeData* pChild = new CPluginTreeData;
    // The record is copied, so callers can pass one from their stack.
    pChild->m_pData = new PLUG_RECORD(*static_cast<const PLUG_RECORD*>(pData));
    AddChild(pChild);
    return pChild;
}

void CPluginTreeData::FreeData()
{
    delete Record();
    // Cleared so that a second call deletes null, which does nothing.
    m_pData = nullptr;
}

void CPluginTreeData::SaveXml(CMarkup& xml) const
{
    if (Record() == nullptr)
    {
        SaveGroupXml(xml, *this);
        return;
    }
    const PLUG_RECORD& r = *Record();
    // These attribute names have to agree with ReadFigures and ReadItem, or saved values are lost
    // on loading.
    xml.AddElem(L"Item");
    xml.SetAttrib(L"Name", r.name);
    xml.SetAttrib(L"Path", r.path);
    xml.SetAttrib(L"IO", r.channels);
    xml.SetAttrib(L"Checked", r.examined);
    xml.SetAttrib(L"CheckTru", r.loadable);
    xml.SetAttrib(L"UniqueID", r.uniqueID);
    xml.SetAttrib(L"Delay", r.delay);
}

void CPluginTreeData::LoadXml(CMarkup& xml, CTreeData* pTarget)
{
    ReadGroups(xml, pTarget, *this, [this] { return NewGroup(); });
    while (xml.FindElem(L"Item"))
        ReadItem(xml, pTarget);
}

// An entry whose file is missing is looked up by file name in the repair folder under the program
// folder. If it is not there either, or the class has no such folder, the entry is dropped.
void CPluginTreeData::ReadItem(CMarkup& xml, CTreeData* pTarget) const
{
    PLUG_RECORD r;
    ReadFigures(r, [&xml](const wchar_t* pszName) { return xml.GetAttrib(pszName); });
    lstrcpynW(r.path, xml.GetAttrib(L"Path"), _countof(r.path));
    if (!FileExists(r.path))
    {
        if (RepairFolder() == nullptr)
            return;
        const CString strMoved = GetProgramFolder() + L"\\" + RepairFolder() + L"\\" + FileNameOf(r.path, false);
        // A path that does not fit would be cut by the copy and name another file. The length has
        // to stay below the buffer size to leave room for the terminator.
        if (strMoved.GetLength() >= (int)_countof(r.path) || !FileExists(strMoved))
            return;
        lstrcpynW(r.path, strMoved, _countof(r.path));
    }
    pTarget->AddChildData(&r);
}

// Leaves r.path alone; each caller sets it from its own source.
void CPluginTreeData::ReadFigures(PLUG_RECORD& r, const std::function<CString(const wchar_t*)>& attrib)
{
    // A missing or non-numeric attribute yields 0.
    const auto number = [&attrib](const wchar_t* pszName) { return (int)wcstol(attrib(pszName), nullptr, 10); };
    lstrcpynW(r.name, attrib(L"Name"), _countof(r.name));
    lstrcpynW(r.channels, attrib(L"IO"), _countof(r.channels));
    r.examined = number(L"Checked");
    r.loadable = number(L"CheckTru");
    r.uniqueID = number(L"UniqueID");
    r.delay = number(L"Delay");
}
