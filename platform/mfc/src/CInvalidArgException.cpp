/*
 * Supplies the exception for invalid arguments: a fixed message text, and a function that throws a
 * newly allocated object by pointer.
 */
#include "CInvalidArgException.h"

CInvalidArgException::CInvalidArgException() {}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return AfxCopyErrorText(L"An invalid argument was encountered.", lpszError, nMaxError);
}

void AFXAPI AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}
