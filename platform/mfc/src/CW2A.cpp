/*
 * Converts wide text to a code page, in the built-in buffer when it fits, otherwise on the heap.
 */
#include "CW2A.h"
#include "CMemoryException.h"
#include <stdlib.h>

CW2A::CW2A(LPCWSTR psz, UINT nCodePage) : m_psz(m_szBuffer)
{
    m_szBuffer[0] = 0;
    if (psz == NULL)
    {
        m_psz = NULL;
        return;
    }
    int cb = WideCharToMultiByte(nCodePage, 0, psz, -1, NULL, 0, NULL, NULL);
    if (cb <= 0)
        return;
    // cb includes the terminator, because the length was passed as -1.
    if (cb > (int)sizeof(m_szBuffer))
    {
        m_psz = (LPSTR)malloc((size_t)cb);
        if (m_psz == NULL)
            AfxThrowMemoryException();
    }
    WideCharToMultiByte(nCodePage, 0, psz, -1, m_psz, cb, NULL, NULL);
}

CW2A::~CW2A()
{
    if (m_psz != m_szBuffer)
        free(m_psz);
}
