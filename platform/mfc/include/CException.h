// Base of the framework's exceptions. They are thrown as pointers (throw new CXxxException) and
// the catcher owns them: catch (CException* e) { ...; e->Delete(); }
#pragma once
#include "CObject.h"

class QXMFC_API CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE);
    ~CException() override;

    // Frees the exception unless it is a static object (m_bAutoDelete FALSE).
    void Delete();

    // Copies a user-readable description into lpszError (at most nMaxError characters with
    // the terminator); FALSE when the exception has no description.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// Formats pszTemplate (one %s: the file name, or "an unnamed file") into a caller's buffer;
// for the file and archive exceptions.
QXMFC_API BOOL AFXAPI AfxFormatFileErrorText(LPCTSTR pszTemplate, LPCTSTR pszFileName, LPTSTR lpszError, UINT nMaxError);
// Copies pszText into a caller's buffer of nMax characters, cutting it; for GetErrorMessage.
QXMFC_API BOOL AFXAPI AfxCopyErrorText(LPCTSTR pszText, LPTSTR lpszError, UINT nMaxError);
