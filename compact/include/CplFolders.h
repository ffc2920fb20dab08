#pragma once
// Where the compact program's files live: the program folder, the data folder (the user's
// "QX47Simplified" folder, or the program's "SimplifiedEffect" folder when the user has none), the
// library root of the mode projects and the effect list file. Settled once, while the application
// object is constructed; the user's data folder is made on the way when its parent exists.
#include <QxMfc.h>

// The few file system questions the rules ask; the program answers them from the disk, the tests
// from a table.
class ICplFileSystem
{
public:
    virtual bool FolderExists(const CString& strPath) = 0;
    virtual bool FileExists(const CString& strPath) = 0;
    // One folder, without its parents; the outcome is seen by asking again.
    virtual void CreateFolder(const CString& strPath) = 0;

protected:
    ~ICplFileSystem() = default;
};

class CCplFolders
{
public:
    // Settles the folders for the program file and the local application-data folder (empty when
    // the system cannot name it: then the user has no folders and the program's defaults hold).
    void Resolve(const CString& strProgramFile, const CString& strLocalAppData, ICplFileSystem& fs);

    static CString ProgramFile();
    static CString LocalAppData();
    // The disk.
    static ICplFileSystem& RealFileSystem();

    CString m_strProgramDir;     // without a trailing backslash
    CString m_strDataFolder;
    CString m_strLibraryRoot;
    CString m_strListFile;       // the list file the panes write
    CString m_strListFileInUse;  // the one read: the list file when it exists, else the shipped one
};
