#pragma once
// A factory archive of the project panes ("KXEffect.ebak", "VSTEffect.ebak" in the program
// folder): a zip file whose top-level entries are the factory projects under their file names.
// The program only reads it. An entry is looked up by file name, letter case aside; an entry in
// a subfolder of the archive, or whose name holds a path separator or "..", never matches, so no
// archive can make the program write outside the project's own file.
//
// Ownership: the object owns the open archive and closes it when it goes. UI thread only.
#include <QxMfc.h>

class CFactoryArchive
{
public:
    CFactoryArchive();
    ~CFactoryArchive();
    CFactoryArchive(const CFactoryArchive&) = delete;
    CFactoryArchive& operator=(const CFactoryArchive&) = delete;

    // False when the file is missing or is no zip archive that can be read.
    bool Open(const CString& strArchive);
    void Close();
    // Makes the top-level entry of that file name the current one; false when there is none.
    bool Locate(const CString& strFileName);
    // Writes the current entry's bytes as the file: first into a temporary beside it, which
    // replaces the file only once the entry came out whole (its size and checksum right). False
    // when it did not; the file is then as it was.
    bool ExtractTo(const CString& strPath);

    // Whether an entry of that name may stand for a project file of the folder.
    static bool IsPlainFileName(const CString& strEntryName);

private:
    bool WriteCurrentEntry(HANDLE hFile);

    void* m_hZip;  // the minizip archive handle (unzFile)
};
