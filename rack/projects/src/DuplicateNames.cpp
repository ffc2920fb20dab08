/*
 * Builds a list of names, one per line, that ends in dots once more than NAMED have been added.
 */
#include "DuplicateNames.h"

void CDuplicateNames::Add(const CString& strName)
{
    if (++m_nCount <= NAMED)
        m_strList += L"\n" + strName;
    else if (m_nCount == NAMED + 1)
        m_strList += L"\n\x2026\x2026";
}
