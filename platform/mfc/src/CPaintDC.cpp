#include "CPaintDC.h"
#include "CWnd.h"
#include "CResourceException.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->m_hWnd)
{
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    // The DC is Windows' to free: hand it back before the base class would delete it.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
