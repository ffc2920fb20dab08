// Raised for an operation the object does not offer (a write to a read-only archive, ...).
#pragma once
#include "CException.h"

class QXMFC_API CNotSupportedException : public CException
{
public:
    CNotSupportedException();
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

[[noreturn]] QXMFC_API void AFXAPI AfxThrowNotSupportedException();
