/*
 * Reports exhausted memory through one static exception object, built with auto-delete off because
 * it did not come from new and must not be freed by a handler.
 */
#include "CMemoryException.h"

CMemoryException::CMemoryException() {}
CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return AfxCopyErrorText(L"Out of memory.", lpszError, nMaxError);
}

void AFXAPI AfxThrowMemoryException()
{
    // Static: nothing can be allocated when memory has run out.
    static CMemoryException s_memoryException(FALSE);
    throw &s_memoryException;
}
