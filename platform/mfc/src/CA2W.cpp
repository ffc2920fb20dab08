/*
 * Converts a narrow string to wide for the object's lifetime, in the built-in buffer when it fits
 * and on the heap otherwise.
 */
#include "CA2W.h"
#include "CMemoryException.h"
#include <stdlib.h>

CA2W::CA2W(LPCSTR psz, UINT nCodePage) : m_psz(m_szBuffer)
{
    m_szBuffer[0] = 0;
    if (psz == NULL)
    {
        m_psz = NULL;
        return;
    }
    // The count includes the terminator; a failed conversion leaves an empty string.
    int cch = MultiByteToWideChar(nCodePage, 0, psz, -1, NULL, 0);
    if (cch <= 0)
        return;
    if (cch > (int)(sizeof(m_szBuffer) / sizeof(m_szBuffer[0])))
    {
        m_psz = (LPWSTR)malloc((size_t)cch * sizeof(wchar_t));
        if (m_psz == NULL)
            AfxThrowMemoryException();
    }
    MultiByteToWideChar(nCodePage, 0, psz, -1, m_psz, cch);
}

CA2W::~CA2W()
{
    if (m_psz != m_szBuffer)
        free(m_psz);
}
