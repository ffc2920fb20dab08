#pragma once
// The VST project tree (section "VSTEffect"): a moved project is looked for in the library's
// "VSTEffect" folder.
#include "EffPrjTreeData.h"

class CSoftEffPrjTreeData : public CEffPrjTreeData
{
protected:
    const wchar_t* RepairFolder() const override { return L"VSTEffect"; }
    CTreeData* NewGroup() const override { return new CSoftEffPrjTreeData; }
};
