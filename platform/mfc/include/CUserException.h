// The exception that ends an operation the user was already told about (a refused dialog field):
// catchers stop quietly, without another message.
#pragma once
#include "CException.h"

class QXMFC_API CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
};

[[noreturn]] QXMFC_API void AFXAPI AfxThrowUserException();
