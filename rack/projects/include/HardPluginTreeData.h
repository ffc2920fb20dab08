#pragma once
// The KX plug-in tree (section "KXPlugin"): a moved plug-in file is looked for in the program's
// "KXPlugin" folder.
#include "PluginTreeData.h"

class CHardPluginTreeData : public CPluginTreeData
{
protected:
    const wchar_t* RepairFolder() const override { return L"KXPlugin"; }
    CTreeData* NewGroup() const override { return new CHardPluginTreeData; }
};
