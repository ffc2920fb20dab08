// Binary serialization over a CFile, in the framework's byte layout (little endian).
//
// The archive buffers its data: a storing archive writes its buffer on Flush and Close (and on
// destruction unless bNoFlushOnDelete is set). Reading past the end throws
// CArchiveException(endOfFile); writing to a loading archive or reading a storing one throws
// CArchiveException(readOnly / writeOnly).
//
// Counts (WriteCount/ReadCount): a WORD; 0xFFFF escapes to a DWORD; a DWORD of 0xFFFFFFFF
// escapes to a 64-bit count.
// Strings: a length prefix (a BYTE; 0xFF escapes to a WORD; 0xFFFF to a DWORD; 0xFFFFFFFF to a
// 64-bit length) in characters, then the characters. A wide string starts with the marker
// BYTE 0xFF, WORD 0xFFFE before its length; a string read without the marker is ANSI and is
// converted with the thread's code page.
#pragma once
#include "CObject.h"
#include "CString.h"

class CFile;
class CDocument;

class QXMFC_API CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();

    BOOL IsLoading() const;
    BOOL IsStoring() const;
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const;
    CFile* GetFile() const;

    UINT Read(void* lpBuf, UINT nMax);            // returns the bytes read, fewer at the end
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    void Abort();                                 // detaches without writing the buffer

    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();
    // Loading: the bytes still to be read, buffered and left in the file (the largest value when
    // the file cannot tell its length). Collections bound a stored count by it before they
    // allocate. Not a member of the framework's archive.
    ULONGLONG GetBytesLeft() const;

    // Text lines, as written by WriteString (no terminator is added).
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(LONGLONG dwdw);
    CArchive& operator<<(ULONGLONG dwdw);
    CArchive& operator<<(int i);
    CArchive& operator<<(short w);
    CArchive& operator<<(char ch);
    CArchive& operator<<(wchar_t ch);
    CArchive& operator<<(unsigned u);
    CArchive& operator<<(bool b);

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(LONGLONG& dwdw);
    CArchive& operator>>(ULONGLONG& dwdw);
    CArchive& operator>>(int& i);
    CArchive& operator>>(short& w);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(wchar_t& ch);
    CArchive& operator>>(unsigned& u);
    CArchive& operator>>(bool& b);

    CDocument* m_pDocument;
    CString m_strFileName;

private:
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    void FillBuffer(UINT nWanted);
    void FlushBuffer();
    void ReadExact(void* p, UINT n);              // throws endOfFile when short
    void CheckStoring() const;
    void CheckLoading() const;

    CFile* m_pFile;
    UINT m_nMode;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    UINT m_nBufSize;
    BOOL m_bUserBuf;
    BOOL m_bEndOfFile;
};

QXMFC_API CArchive& AFXAPI operator<<(CArchive& ar, const CStringW& str);
QXMFC_API CArchive& AFXAPI operator>>(CArchive& ar, CStringW& str);
QXMFC_API CArchive& AFXAPI operator<<(CArchive& ar, const CStringA& str);
QXMFC_API CArchive& AFXAPI operator>>(CArchive& ar, CStringA& str);
QXMFC_API CArchive& AFXAPI operator<<(CArchive& ar, const POINT& pt);
QXMFC_API CArchive& AFXAPI operator>>(CArchive& ar, POINT& pt);
QXMFC_API CArchive& AFXAPI operator<<(CArchive& ar, const SIZE& sz);
QXMFC_API CArchive& AFXAPI operator>>(CArchive& ar, SIZE& sz);
QXMFC_API CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rc);
QXMFC_API CArchive& AFXAPI operator>>(CArchive& ar, RECT& rc);
