/*
 * Exception carrying a fixed message for unsupported operations; it is thrown as a heap pointer,
 * so handlers catch CNotSupportedException*.
 */
#include "CNotSupportedException.h"

CNotSupportedException::CNotSupportedException() {}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    return AfxCopyErrorText(L"An unsupported operation was attempted.", lpszError, nMaxError);
}

void AFXAPI AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}
