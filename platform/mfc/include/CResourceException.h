// Raised when Windows cannot give the framework a resource it asked for (a GDI object that a
// constructor creates, ...).
#pragma once
#include "CException.h"

class QXMFC_API CResourceException : public CException
{
public:
    CResourceException();
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

[[noreturn]] QXMFC_API void AFXAPI AfxThrowResourceException();
