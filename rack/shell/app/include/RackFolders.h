#pragma once
// Where the rack program's files live: the program folder, the root of the project folders
// "KXEffect" and "VSTEffect", the user's copy of the plug-in and effect library list and the list
// that is read at start. Settled once, while the application object is constructed; folders of
// the user's that are missing are created on the way.
#include <QxMfc.h>

class CRackFolders
{
public:
    // Settles the folders for the program file and the local application-data folder (empty
    // when the system could not name it). A user folder that cannot be created leaves the
    // program folder's defaults in force; nothing is reported.
    void Resolve(const CString& strProgramFile, const CString& strLocalAppData);

    // The running program's file and the user's local application-data folder (empty when
    // the system cannot name it).
    static CString ProgramFile();
    static CString LocalAppData();

    CString m_strProgramDir;     // without a trailing backslash
    CString m_strLibraryRoot;
    CString m_strUserListFile;
    CString m_strListFile;

private:
    static bool EnsureFolder(const CString& strFolder);
};
