#pragma once
// The recent projects: the last four project files opened or saved under a new name, most recent
// first, kept in [RECENTPROJECTS] of the settings ini ("Files" = the count, "0" to "3" = the
// paths). The main window owns the list for its whole life and uses it on the UI thread only;
// it adds every project file handed to its AddPrjFileToTree (IRackShell) and reopens the first
// entry at start-up.
//
// The compact build reads the list the same way but never adds to it or writes it.
#include <QxMfc.h>

class SNameList
{
public:
    enum { MAX_FILES = 4, PATH_CHARS = 256 };

    // Reads the list from the settings object's ini.
    SNameList();
    // Reads the list from the given ini, which the list also writes to.
    explicit SNameList(LPCWSTR pszIniPath);
    ~SNameList();

    SNameList(const SNameList&) = delete;
    SNameList& operator=(const SNameList&) = delete;

    // Fills the list from the ini anew. An entry whose file no longer exists (or that is empty)
    // is left out; the entries after it are kept.
    void Load();
    // Writes the count and the entries; keys left behind by a longer list are not read again.
    void Save();
    // Puts the path at the head (an entry of exactly the same text moves there), keeps four
    // entries and saves. Nothing for an empty path.
    void AddFile(LPCWSTR pszPath);

    int GetCount() const;
    // Entry nIndex, 0 being the most recent; empty outside the list.
    CString GetAt(int nIndex) const;

private:
    void RemoveFile(const CString& strPath);

    CString m_strIniPath;
    CList<CString, const CString&> m_Files;
};
