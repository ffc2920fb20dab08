/*
 * Supplies a fixed message for an unavailable resource and throws the exception as a heap object,
 * so handlers catch it by pointer.
 */
#include "CResourceException.h"

CResourceException::CResourceException() {}

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return AfxCopyErrorText(L"A required resource was unavailable.", lpszError, nMaxError);
}

void AFXAPI AfxThrowResourceException()
{
    throw new CResourceException();
}
