/*
 * Throws a heap-allocated exception by pointer, which the handler must dispose of.
 */
#include "CUserException.h"

IMPLEMENT_DYNAMIC(CUserException, CException)

CUserException::CUserException() {}

void AFXAPI AfxThrowUserException()
{
    throw new CUserException;
}
