/*
 * Gives exceptions their deletion rule and turns them into text for a buffer or a message box.
 * ReportError asks GetErrorMessage first and uses a stock sentence when that returns FALSE, as the
 * base version does.
 */
#include "CException.h"
#include "CWinApp.h"
#include "AfxHelpers.h"
#include "CString.h"
#include <wchar.h>

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() {}

void CException::Delete()
{
    // The object may be gone after this call, so callers must not touch it again.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError > 0)
        *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT)
{
    wchar_t szMessage[512];
    if (!GetErrorMessage(szMessage, 512))
        AfxCopyErrorText(L"An unsupported operation was attempted.", szMessage, 512);
    return AfxMessageBox(szMessage, nType);
}

BOOL AFXAPI AfxCopyErrorText(LPCTSTR pszText, LPTSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    // Copies at most nMaxError - 1 characters plus the terminator; a shortened text still counts
    // as success.
    lstrcpynW(lpszError, pszText, (int)nMaxError);
    return TRUE;
}

BOOL AFXAPI AfxFormatFileErrorText(LPCTSTR pszTemplate, LPCTSTR pszFileName, LPTSTR lpszError, UINT nMaxError)
{
    CString strMessage;
    // The template may use at most one %s, since one argument is passed.
    strMessage.Format(pszTemplate, (pszFileName == NULL || *pszFileName == 0) ? L"an unnamed file" : pszFileName);
    return AfxCopyErrorText(strMessage, lpszError, nMaxError);
}
