/*
 * Holds a client-area device context until destruction; a null pWnd gives the screen's.
 */
#include "CClientDC.h"
#include "CWnd.h"
#include "CResourceException.h"

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != NULL ? pWnd->m_hWnd : NULL)
{
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
