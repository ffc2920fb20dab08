/*
 * Gives pages an id of -1 until one is set, and stores a null name as an empty one.
 */
#include "IPage.h"

IPage::IPage() : m_nID(-1) {}

IPage::~IPage() {}

void IPage::SetPageName(const wchar_t* pszName)
{
    m_strPageName = pszName ? pszName : L"";
}
