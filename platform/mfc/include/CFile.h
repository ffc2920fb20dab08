// Unbuffered binary file over a Windows file handle.
//
// Open returns FALSE on failure and fills the optional CFileException; the constructor with a
// file name, Read, Write, Seek, SetLength, Flush and Close throw CFileException* instead.
// Read at the end of the file returns 0. The destructor closes an open file without throwing.
#pragma once
#include "CObject.h"
#include "CString.h"
#include "CFileException.h"

class QXMFC_API CFile : public CObject
{
public:
    enum OpenFlags
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);   // throws CFileException* on failure
    ~CFile() override;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    virtual void Abort();   // closes without throwing

    virtual CString GetFileName() const;    // "name.ext"
    virtual CString GetFileTitle() const;   // "name"
    virtual CString GetFilePath() const;    // the full path
    virtual void SetFilePath(LPCTSTR lpszNewName);

    operator HANDLE() const { return m_hFile; }

    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);   // throws on failure
    static void PASCAL Remove(LPCTSTR lpszFileName);                        // throws on failure

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};
