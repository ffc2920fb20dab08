// The system's file open and save dialogs.
//
// The chosen names come back in m_ofn.lpstrFile: an internal buffer of MAX_PATH characters, or
// a larger one the caller puts there (with its size in m_ofn.nMaxFile) before DoModal, which a
// multiple selection (OFN_ALLOWMULTISELECT) needs. With a multiple selection the buffer holds the
// folder and then each name, each ending with a zero; walk them with GetStartPosition and
// GetNextPathName, which give full paths. When the buffer is too small the dialog answers
// IDCANCEL (CommDlgExtendedError: FNERR_BUFFERTOOSMALL).
//
// The filter is "Text (*.txt)|*.txt|All files (*.*)|*.*||". A save dialog with a default
// extension appends it to a name typed without one; OFN_OVERWRITEPROMPT asks before an existing
// file is chosen. Both kinds are the system's Explorer-style dialog (bVistaStyle is accepted
// for the callers' sake).
#pragma once
#include "CCommonDialog.h"
#include <commdlg.h>

class QXMFC_API CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

    INT_PTR DoModal() override;   // IDOK with a choice, else IDCANCEL

    // The chosen file's full path (with a multiple selection of several files: the folder).
    CString GetPathName() const;
    CString GetFileName() const;    // name and extension
    CString GetFileExt() const;     // without the dot
    CString GetFileTitle() const;   // name without the extension
    CString GetFolderPath() const;
    // The first chosen name, or NULL when there is none.
    POSITION GetStartPosition() const;
    // The full path at pos; moves pos to the next name, or NULL after the last.
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAMEW m_ofn;

protected:
    BOOL m_bOpenFileDialog;

private:
    // Single selections and the folder part of multiple ones.
    bool IsMultipleSelection() const;

    wchar_t m_szFileName[MAX_PATH];
    wchar_t m_szFileTitle[MAX_PATH];
    CString m_strFilter;   // with '|' turned into the zero separators the system expects
    CString m_strDefExt;
};
