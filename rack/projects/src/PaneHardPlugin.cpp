#include "PaneHardPlugin.h"
#include "HardPluginTreeData.h"

namespace
{
const CPanePlugin::SKind kHardKind = {
    1,                       // the KX engine
    L"KXPlugin",
    L".hdp",
    30,                      // KX plug-ins
    L"%s%d\r\n %s%d\r\n %s%d",
    L"CHardPluginView",
    12,
    true,                    // the DSP loaders
    false,                   // the editor names the box after the plug-in
    false,
};
} // namespace


CPaneHardPlugin::CPaneHardPlugin() : CPanePlugin(ID_TREE, kHardKind)
{
    m_pRoot = new CHardPluginTreeData;
    m_pRoot->m_strName = kHardKind.pszSection;
}

CTreeData* CPaneHardPlugin::CreateTreeData()
{
    return new CHardPluginTreeData;
}
