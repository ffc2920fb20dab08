// Raised when memory runs out. The thrown object is static (it cannot be allocated when memory
// is gone), so Delete() leaves it alone.
#pragma once
#include "CException.h"

class QXMFC_API CMemoryException : public CException
{
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

[[noreturn]] QXMFC_API void AFXAPI AfxThrowMemoryException();
