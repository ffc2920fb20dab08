/*
 * Pairs CreateCompatibleDC with DeleteDC over an object's lifetime; failed creation leaves nothing
 * to delete.
 */
#include "CompatibleDC.h"

CCompatibleDC::CCompatibleDC(HDC hCompatibleWith) : m_hDC(::CreateCompatibleDC(hCompatibleWith)) {}

CCompatibleDC::~CCompatibleDC()
{
    if (m_hDC != NULL)
        ::DeleteDC(m_hDC);
}
