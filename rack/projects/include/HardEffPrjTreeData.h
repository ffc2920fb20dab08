#pragma once
// The KX project tree (section "KXEffect"): a moved project is looked for in the library's
// "KXEffect" folder; its groups are plain project nodes.
#include "EffPrjTreeData.h"

class CHardEffPrjTreeData : public CEffPrjTreeData
{
protected:
    const wchar_t* RepairFolder() const override { return L"KXEffect"; }
};
