#pragma once
// A container that fills its background colour by default.
#include "UIContainer.h"

class LUMAREL_API CUIPanel : public CUIContainer
{
public:
    CUIPanel();
    ~CUIPanel() override;
    void* GetInterface(const wchar_t* pszName) override;

    static CUIPanel* CreateObj();
};
