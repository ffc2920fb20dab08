/*
 * Moves typed values between memory and a CFile through one buffer, either storing or loading as
 * m_nMode says. Stored bytes collect from m_lpBufStart to m_lpBufCur until the buffer is flushed;
 * loaded bytes wait between m_lpBufCur and m_lpBufMax. Scalars, counts and strings all pass
 * through Write and Read, which check the direction first. Close or the destructor sends out what
 * is left, so the CFile must live until then. Scalars carry no type tag, so they must be loaded in
 * the order and width in which they were stored.
 */
#include "CArchive.h"
#include "CArchiveException.h"
#include "CInvalidArgException.h"
#include "CMemoryException.h"
#include "CFile.h"
#include <string.h>
#include <stdlib.h>

// A size below 128, zero or negative included, becomes 128, so a caller's own buffer must hold at
// least 128 bytes. That buffer stays the caller's; one allocated here is freed by the destructor.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL), m_pFile(pFile), m_nMode(nMode), m_nBufSize(nBufSize < 128 ? 128u : (UINT)nBufSize),
      m_bUserBuf(lpBuf != NULL), m_bEndOfFile(FALSE)
{
    if (pFile == NULL)
        AfxThrowInvalidArgException();
    m_lpBufStart = (BYTE*)(lpBuf != NULL ? lpBuf : malloc(m_nBufSize));
    if (m_lpBufStart == NULL)
        AfxThrowMemoryException();
    m_lpBufCur = m_lpBufStart;
    // A storing buffer is empty with room to the end; a loading buffer is empty until filled.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive()
{
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete))
    {
        // An exception must not leave a destructor, so a failed last write is dropped here.
        // Callers who need to know of it call Close themselves.
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    if (!m_bUserBuf)
        free(m_lpBufStart);
}

BOOL CArchive::IsLoading() const { return (m_nMode & load) != 0; }
BOOL CArchive::IsStoring() const { return (m_nMode & load) == 0; }
BOOL CArchive::IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
CFile* CArchive::GetFile() const { return m_pFile; }

void CArchive::CheckStoring() const
{
    // A null m_pFile means that the archive was closed or aborted.
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::CheckLoading() const
{
    if (m_pFile == NULL)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

// Overwrites the buffer from its start, so it may run only when every buffered byte has been
// consumed. Reading nothing leaves both pointers equal, which Read takes as the end of the file.
void CArchive::FillBuffer(UINT)
{
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + m_pFile->Read(m_lpBufStart, m_nBufSize);
    if (m_lpBufMax == m_lpBufStart)
        m_bEndOfFile = TRUE;
}

void CArchive::FlushBuffer()
{
    if (m_lpBufCur > m_lpBufStart)
        m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
    // Reached only if the write did not throw; after a failure the bytes are still in the buffer.
    m_lpBufCur = m_lpBufStart;
}

// Answers the number of bytes delivered, which is less than nMax at the end of the file; callers
// that need them all use ReadExact. With a 4096-byte buffer holding 10 bytes, a request for 5000
// copies those 10 and reads the other 4990 straight into the destination.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    BYTE* pDest = (BYTE*)lpBuf;
    UINT nLeft = nMax;
    while (nLeft > 0)
    {
        if (m_lpBufCur == m_lpBufMax)
        {
            if (nLeft >= m_nBufSize)
            {
                // Large reads bypass the buffer.
                UINT nRead = m_pFile->Read(pDest, nLeft);
                nLeft -= nRead;
                break;
            }
            FillBuffer(nLeft);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        UINT nChunk = (UINT)(m_lpBufMax - m_lpBufCur);
        if (nChunk > nLeft)
            nChunk = nLeft;
        memcpy(pDest, m_lpBufCur, nChunk);
        m_lpBufCur += nChunk;
        pDest += nChunk;
        nLeft -= nChunk;
    }
    return nMax - nLeft;
}

void CArchive::ReadExact(void* p, UINT n)
{
    if (Read(p, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const BYTE* pSrc = (const BYTE*)lpBuf;
    if (nMax >= m_nBufSize)
    {
        // Earlier small writes must reach the file before this large block, or the order of the
        // data would change.
        FlushBuffer();
        m_pFile->Write(pSrc, nMax);
        return;
    }
    while (nMax > 0)
    {
        UINT nRoom = (UINT)(m_lpBufMax - m_lpBufCur);
        if (nRoom == 0)
        {
            // A full buffer is emptied and the loop tries again, so one value may be split across
            // two file writes.
            FlushBuffer();
            continue;
        }
        UINT nChunk = nMax < nRoom ? nMax : nRoom;
        memcpy(m_lpBufCur, pSrc, nChunk);
        m_lpBufCur += nChunk;
        pSrc += nChunk;
        nMax -= nChunk;
    }
}

void CArchive::Flush()
{
    if (m_pFile == NULL)
        return;
    if (IsStoring())
    {
        // Hands the data to the file; forcing it to disk is the file owner's choice.
        FlushBuffer();
        return;
    }
    // A loading archive gives back what it read ahead, so the file position is where the
    // archive's reader stands.
    if (m_lpBufMax != m_lpBufCur)
        m_pFile->Seek(-(LONGLONG)(m_lpBufMax - m_lpBufCur), CFile::current);
    // Marks the read-ahead as used up, so the next Read fetches from the file again. With 4096
    // bytes buffered and 100 consumed, the seek went back 3996.
    m_lpBufCur = m_lpBufMax;
}

// The flush comes first because it needs m_pFile. Once the pointer is null, a second Close does
// nothing and further reads or writes throw.
void CArchive::Close()
{
    Flush();
    m_pFile = NULL;
}

// Lets go of the file without flushing: stored bytes still in the buffer are lost, and a loading
// archive does not seek back.
void CArchive::Abort()
{
    m_pFile = NULL;
}

// Uses the shortest of three widths, where an all-ones value announces the next wider one. 70000
// does not fit below 0xFFFF, so it is stored as the WORD 0xFFFF and then the DWORD 70000.
// ReadCount must mirror these steps.
void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF)
    {
        *this << (WORD)dwCount;
        return;
    }
    *this << (WORD)0xFFFF;
#ifdef _WIN64
    if (dwCount < 0xFFFFFFFF)
    {
        *this << (DWORD)dwCount;
        return;
    }
    *this << (DWORD)0xFFFFFFFF;
    *this << (ULONGLONG)dwCount;
#else
    *this << (DWORD)dwCount;
#endif
}

ULONGLONG CArchive::GetBytesLeft() const
{
    CheckLoading();
    // The file position is already past the buffered bytes, so they are added back. For a
    // 10000-byte file with 4096 bytes read and 100 consumed, 3996 + 5904 gives 9900.
    const ULONGLONG nBuffered = (ULONGLONG)(m_lpBufMax - m_lpBufCur);
    try
    {
        const ULONGLONG nLength = m_pFile->GetLength(), nPosition = m_pFile->GetPosition();
        return nBuffered + (nLength > nPosition ? nLength - nPosition : 0);
    }
    catch (CException* e)
    {
        e->Delete();
        // The largest value stands for an unknown length, so a caller comparing sizes against it
        // is not stopped by a file that cannot tell.
        return ~0ull;
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount;
    *this >> dwCount;
    if (dwCount != 0xFFFFFFFF)
        return dwCount;
    ULONGLONG qwCount;
    *this >> qwCount;
    // Can be true only in a 32-bit build, where a larger count does not fit the result.
    if (qwCount > (ULONGLONG)(DWORD_PTR)-1)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    return (DWORD_PTR)qwCount;
}

void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    // Neither a terminator nor a length is stored; a reader finds the end of a line by its
    // newline, which the caller must include.
    Write(lpsz, (UINT)(wcslen(lpsz) * sizeof(wchar_t)));
}

// Reads up to a newline, which is dropped together with a carriage return before it. TRUE means
// that at least one character was read, so a blank line gives TRUE with an empty string, and the
// end of the file gives FALSE.
BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    wchar_t ch;
    BOOL bAny = FALSE;
    while (Read(&ch, sizeof(ch)) == sizeof(ch))
    {
        bAny = TRUE;
        if (ch == L'\n')
            break;
        rString.AppendChar(ch);
    }
    if (!rString.IsEmpty() && rString[rString.GetLength() - 1] == L'\r')
        rString.Truncate(rString.GetLength() - 1);
    return bAny;
}

// Unlike the CString form, this keeps the newline and any carriage return. nMax counts the
// terminator, so at most nMax - 1 characters are read; a longer line continues at the next call.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL || nMax == 0)
        AfxThrowInvalidArgException();
    UINT n = 0;
    wchar_t ch;
    while (n + 1 < nMax && Read(&ch, sizeof(ch)) == sizeof(ch))
    {
        lpsz[n++] = ch;
        if (ch == L'\n')
            break;
    }
    lpsz[n] = 0;
    return n == 0 ? NULL : lpsz;
}

// Scalars travel as their little-endian bytes; bool as one byte.
#define QXMFC_ARCHIVE_SCALAR(T)                                      \
    CArchive& CArchive::operator<<(T v) { Write(&v, sizeof(v)); return *this; } \
    CArchive& CArchive::operator>>(T& v) { ReadExact(&v, sizeof(v)); return *this; }

// Loading goes through ReadExact, so a value cut off by the end of the file throws.
QXMFC_ARCHIVE_SCALAR(BYTE)
QXMFC_ARCHIVE_SCALAR(WORD)
QXMFC_ARCHIVE_SCALAR(LONG)
QXMFC_ARCHIVE_SCALAR(DWORD)
QXMFC_ARCHIVE_SCALAR(float)
QXMFC_ARCHIVE_SCALAR(double)
QXMFC_ARCHIVE_SCALAR(LONGLONG)
QXMFC_ARCHIVE_SCALAR(ULONGLONG)
QXMFC_ARCHIVE_SCALAR(int)
QXMFC_ARCHIVE_SCALAR(short)
QXMFC_ARCHIVE_SCALAR(char)
QXMFC_ARCHIVE_SCALAR(wchar_t)
QXMFC_ARCHIVE_SCALAR(unsigned)
#undef QXMFC_ARCHIVE_SCALAR

CArchive& CArchive::operator<<(bool b)
{
    return *this << (BYTE)(b ? 1 : 0);
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE by;
    *this >> by;
    b = by != 0;
    return *this;
}

namespace
{
// Narrow "abc" gets the length byte 03; wide "abc" gets FF FE FF 03. A length of 300 is stored as
// FF 2C 01.
void WriteStringLength(CArchive& ar, ULONGLONG nLength, bool bUnicode)
{
    if (bUnicode)
        ar << (BYTE)0xFF << (WORD)0xFFFE;   // marks a wide string
    if (nLength < 0xFF)
    {
        ar << (BYTE)nLength;
        return;
    }
    ar << (BYTE)0xFF;
    // 0xFFFE itself must take the DWORD form, since as a WORD it would be read as the wide marker.
    if (nLength < 0xFFFE)
    {
        ar << (WORD)nLength;
        return;
    }
    ar << (WORD)0xFFFF;
    if (nLength < 0xFFFFFFFF)
    {
        ar << (DWORD)nLength;
        return;
    }
    ar << (DWORD)0xFFFFFFFF << nLength;
}

ULONGLONG ReadStringLength(CArchive& ar, bool& bUnicode)
{
    bUnicode = false;
    for (int nMarkers = 0;; nMarkers++)
    {
        BYTE bLength;
        ar >> bLength;
        if (bLength < 0xFF)
            return bLength;
        WORD wLength;
        ar >> wLength;
        if (wLength == 0xFFFE)
        {
            // The marker may come once; a second one means damaged data and would otherwise let
            // the loop run on.
            if (nMarkers > 0)
                AfxThrowArchiveException(CArchiveException::genericException);
            bUnicode = true;
            continue;
        }
        if (wLength < 0xFFFF)
            return wLength;
        DWORD dwLength;
        ar >> dwLength;
        if (dwLength < 0xFFFFFFFF)
            return dwLength;
        ULONGLONG qwLength;
        ar >> qwLength;
        return qwLength;
    }
}

// Reads nLength characters in slices, so a damaged length ends in endOfFile rather than in
// one huge allocation.
template <typename T>
void ReadChars(CArchive& ar, CStringT<T>& str, ULONGLONG nLength)
{
    // Keeps the byte count of a wide string within a signed int: 0x3FFFFFFF characters take
    // 0x7FFFFFFE bytes.
    if (nLength > 0x3FFFFFFF)
        AfxThrowArchiveException(CArchiveException::badIndex);
    str.Empty();
    const int nSlice = 0x10000;
    for (int nDone = 0; nDone < (int)nLength;)
    {
        // 150000 characters arrive as slices of 65536, 65536 and 18928.
        int n = (int)nLength - nDone < nSlice ? (int)nLength - nDone : nSlice;
        T* p = str.GetBuffer(nDone + n);
        if (ar.Read(p + nDone, (UINT)(n * sizeof(T))) != (UINT)(n * sizeof(T)))
        {
            // Ends the string at the last whole slice before throwing, so the open buffer is not
            // left behind.
            str.ReleaseBuffer(nDone);
            AfxThrowArchiveException(CArchiveException::endOfFile);
        }
        nDone += n;
        str.ReleaseBuffer(nDone);
    }
}

// Reads a string stored wide or narrow into a string of either width, converting as needed.
template <typename T>
void ReadAnyString(CArchive& ar, CStringT<T>& str)
{
    bool bUnicode;
    ULONGLONG nLength = ReadStringLength(ar, bUnicode);
    // True when the stored width is that of the target, and no conversion is needed.
    if (bUnicode == (sizeof(T) == sizeof(wchar_t)))
    {
        ReadChars(ar, str, nLength);
        return;
    }
    CStringT<typename CStringTraits<T>::OtherChar> stored;
    ReadChars(ar, stored, nLength);
    str = stored;
}
} // namespace

CArchive& AFXAPI operator<<(CArchive& ar, const CStringW& str)
{
    WriteStringLength(ar, (ULONGLONG)str.GetLength(), true);
    ar.Write(str.GetString(), (UINT)str.GetLength() * sizeof(wchar_t));
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CStringW& str)
{
    ReadAnyString(ar, str);
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CStringA& str)
{
    WriteStringLength(ar, (ULONGLONG)str.GetLength(), false);
    ar.Write(str.GetString(), (UINT)str.GetLength());
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CStringA& str)
{
    ReadAnyString(ar, str);
    return ar;
}

// POINT and SIZE take two LONGs and RECT four, in the same field order both ways.
CArchive& AFXAPI operator<<(CArchive& ar, const POINT& pt) { return ar << pt.x << pt.y; }
CArchive& AFXAPI operator>>(CArchive& ar, POINT& pt) { return ar >> pt.x >> pt.y; }
CArchive& AFXAPI operator<<(CArchive& ar, const SIZE& sz) { return ar << sz.cx << sz.cy; }
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& sz) { return ar >> sz.cx >> sz.cy; }
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rc) { return ar << rc.left << rc.top << rc.right << rc.bottom; }
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rc) { return ar >> rc.left >> rc.top >> rc.right >> rc.bottom; }
