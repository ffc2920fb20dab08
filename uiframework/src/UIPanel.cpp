/*
 * A container whose constructor switches background colour drawing on, and which answers to the
 * name "Panel" before asking its base class.
 */
#include "UIPanel.h"

#include <string.h>

CUIPanel::CUIPanel()
{
    m_attribute.EnableDrawBkColor(true);
    m_state.EnableAllDrawBkColor(true);
}

CUIPanel::~CUIPanel() = default;

CUIPanel* CUIPanel::CreateObj()
{
    return new CUIPanel;
}

void* CUIPanel::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Panel") == 0)
        return static_cast<IUIContainer*>(this);
    return CUIContainer::GetInterface(pszName);
}
