// Raised for an argument out of range, such as a bad index into a framework container.
#pragma once
#include "CException.h"

class QXMFC_API CInvalidArgException : public CException
{
public:
    CInvalidArgException();
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

[[noreturn]] QXMFC_API void AFXAPI AfxThrowInvalidArgException();
