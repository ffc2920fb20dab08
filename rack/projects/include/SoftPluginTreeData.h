#pragma once
// The VST plug-in tree (section "VSTPlugin"): a moved plug-in file is looked for in the program's
// "VSTPlugin" folder.
#include "PluginTreeData.h"

class CSoftPluginTreeData : public CPluginTreeData
{
protected:
    const wchar_t* RepairFolder() const override { return L"VSTPlugin"; }
    CTreeData* NewGroup() const override { return new CSoftPluginTreeData; }
};
