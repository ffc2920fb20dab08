/*
 * Holds a device context for the whole window, or the screen when pWnd is NULL.
 */
#include "CWindowDC.h"
#include "CWnd.h"
#include "CResourceException.h"

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != NULL ? pWnd->m_hWnd : NULL)
{
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
