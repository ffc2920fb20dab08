/*
 * Describes a failed archive operation by a cause code and the archive's name, and turns them into
 * a message on request.
 */
#include "CArchiveException.h"

namespace
{
// Indexed by cause, so the order must follow the codes from none to bufferFull; a new code needs
// its text at the same place.
const wchar_t* const g_causeTexts[] = {
    L"No error occurred.",
    L"An unexpected error occurred while reading %s.",
    L"An attempt was made to write to the reading archive %s.",
    L"An unexpected end of file was found while reading %s.",
    L"An attempt was made to read from the writing archive %s.",
    L"%s has an invalid format.",
    L"%s contains an unexpected object.",
    L"%s contains an unsupported version of an object.",
    L"The archive buffer of %s is full.",
};
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

CArchiveException::~CArchiveException() {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // A code outside the table is reported as the generic error.
    int cause = (m_cause >= none && m_cause <= bufferFull) ? m_cause : genericException;
    return AfxFormatFileErrorText(g_causeTexts[cause], m_strFileName, lpszError, nMaxError);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    // Thrown as a heap pointer, which the catcher releases with Delete.
    throw new CArchiveException(cause, lpszArchiveName);
}
