/*
 * Supplies the VST settings and node type to the plug-in pane and merges the list of an effect
 * pack into it. MergeList walks the XML groups, finds or makes each group in the tree, and adds
 * the items that ReadPackItem accepts.
 */
#include "PaneSoftPlugin.h"
#include <PathChecks.h>
#include <Markup.h>
#include "LibraryTree.h"
#include "PluginTreeData.h"
#include "SoftPluginTreeData.h"
#include "TreeXml.h"

namespace
{
// The values are positional and have to follow the member order of SKind.
const CPanePlugin::SKind kSoftKind = {
    0,                       // the VST engine
    L"VSTPlugin",
    L".dll",
    32,                      // VST plug-ins
    L"%s:%d\r\n %s:%d\r\n %s:%d",
    L"CSoftPluginView",
    397,
    false,
    true,
    true,                    // the keys then reach the new box
};
} // namespace

CPaneSoftPlugin::CPaneSoftPlugin() : CPanePlugin(ID_TREE, kSoftKind)
{
    m_pRoot = new CSoftPluginTreeData;
    m_pRoot->m_strName = kSoftKind.pszSection;
}

CTreeData* CPaneSoftPlugin::CreateTreeData()
{
    return new CSoftPluginTreeData;
}

void CPaneSoftPlugin::MergeList(CMarkup& xml, const CString& strFolder, const CString& strSection)
{
    // Groups and items go straight into the tree control, so the window has to exist.
    if (m_hWnd == nullptr || strFolder.IsEmpty() || strSection.IsEmpty())
        return;
    const CString strBase = strFolder + L"\\" + strSection + L"\\";
    xml.ResetPos();
    if (!xml.FindChildElem(strSection) || !xml.IntoElem())
        return;
    while (xml.FindChildElem(L"Items"))
    {
        const CString strGroup = xml.GetChildAttrib(L"Name");
        HTREEITEM hGroup = GetGroupItem(strGroup);
        if (hGroup == nullptr)
            hGroup = InsertGroup(strGroup, TVI_LAST, nullptr);
        // IntoElem runs only for a usable group, so a skipped group leaves the position on this
        // level and needs no OutOfElem.
        if (NodeOf(hGroup) == nullptr || !xml.IntoElem())
            continue;
        while (xml.FindChildElem(L"Item"))
        {
            PLUG_RECORD record;
            if (ReadPackItem(xml, strBase, record))
                AddRecord(hGroup, record);
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    SaveList();
    m_Tree.Invalidate(FALSE);
}

bool CPaneSoftPlugin::ReadPackItem(CMarkup& xml, const CString& strBase, PLUG_RECORD& record)
{
    CString strPath;
    if (!MakePackPath(strBase, xml.GetChildAttrib(L"Path"), strPath) || !FileExists(strPath))
        return false;
    record.ClearBuffer();
    lstrcpynW(record.path, strPath, _countof(record.path));
    // The figures come from the child element, while a saved list reads them from the current one;
    // the lambda hides that difference. The path is not among them and is set above.
    CPluginTreeData::ReadFigures(record, [&xml](const wchar_t* pszName) { return xml.GetChildAttrib(pszName); });
    // An entry already in the pane is refused, so merging a pack again adds no second copy.
    return !ContainsEntry(&record);
}
