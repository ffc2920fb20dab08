// A CFile read and written by lines.
//
// Text mode (the default, or typeText): the file holds ANSI text in the thread's code page;
// reading converts to UTF-16 and turns "\r\n" into "\n", writing converts to ANSI and turns
// "\n" into "\r\n". Binary mode (typeBinary): the file holds UTF-16 characters as they are,
// lines end at L'\n' and nothing is translated.
//
// Reads are buffered: Seek and GetPosition account for what was read ahead.
#pragma once
#include "CFile.h"

class QXMFC_API CStdioFile : public CFile
{
public:
    CStdioFile();
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);   // throws CFileException* on failure
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;

    // Reads one line without its line end; FALSE when the file ended before any character.
    virtual BOOL ReadString(CString& rString);
    // Reads at most nMax - 1 characters up to and including the line end ("\n"); NULL when the
    // file ended before any character.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

protected:
    BOOL m_bText;

private:
    BOOL ReadChar(wchar_t& ch, UINT nCodePage);   // next character, text already translated
    BOOL FillBuffer();
    void DropReadAhead();
    BOOL PeekByte(BYTE& b);
    BYTE m_readBuf[4096];
    UINT m_nReadPos;
    UINT m_nReadLen;
};
