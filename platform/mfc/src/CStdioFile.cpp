/*
 * Reads and writes strings on a file, converting between ANSI text with \r\n and wide strings with
 * \n, or passing wide characters through in binary mode. Reading goes through m_readBuf, so the
 * file pointer runs ahead of what the caller has consumed. Writing, seeking and flushing therefore
 * first call DropReadAhead, and GetPosition corrects for the difference.
 */
#include "CStdioFile.h"
#include "CW2A.h"
#include "CInvalidArgException.h"
#include <string.h>

namespace
{
UINT ThreadAnsiCodePage()
{
    UINT nCodePage = CP_ACP;
    // LOCALE_RETURN_NUMBER stores a number instead of text, so the UINT itself serves as the
    // buffer, with its size counted in wchar_t.
    if (GetLocaleInfoW(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       (LPWSTR)&nCodePage, sizeof(nCodePage) / sizeof(wchar_t)) == 0)
        return CP_ACP;
    return nCodePage;
}
} // namespace

CStdioFile::CStdioFile() : m_bText(TRUE), m_nReadPos(0), m_nReadLen(0) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_bText(TRUE), m_nReadPos(0), m_nReadLen(0)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_nReadPos = m_nReadLen = 0;
    m_bText = (nOpenFlags & typeBinary) ? FALSE : TRUE;
    // The two mode flags matter only to this class and are removed before the base class sees
    // them.
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

BOOL CStdioFile::FillBuffer()
{
    m_nReadPos = 0;
    m_nReadLen = CFile::Read(m_readBuf, sizeof(m_readBuf));
    return m_nReadLen != 0;
}

// Does not consume the byte. It may refill the buffer and reset m_nReadPos, so ReadChar steps past
// one byte before peeking at the next.
BOOL CStdioFile::PeekByte(BYTE& b)
{
    if (m_nReadPos >= m_nReadLen && !FillBuffer())
        return FALSE;
    b = m_readBuf[m_nReadPos];
    return TRUE;
}

void CStdioFile::DropReadAhead()
{
    // Moves the file pointer back over unread bytes: with 1024 buffered and 100 consumed, it goes
    // back 924. The cast precedes the minus because negating the unsigned difference would wrap.
    if (m_nReadPos < m_nReadLen)
        CFile::Seek(-(LONGLONG)(m_nReadLen - m_nReadPos), current);
    m_nReadPos = m_nReadLen = 0;
}

BOOL CStdioFile::ReadChar(wchar_t& ch, UINT nCodePage)
{
    BYTE b0, b1;
    if (!PeekByte(b0))
        return FALSE;
    m_nReadPos++;
    if (!m_bText)
    {
        if (!PeekByte(b1))
            return FALSE;   // a lone trailing byte is no character
        m_nReadPos++;
        ch = (wchar_t)(b0 | (b1 << 8));
        return TRUE;
    }
    // A \r without a following \n falls through and is returned as an ordinary character.
    if (b0 == '\r' && PeekByte(b1) && b1 == '\n')
    {
        m_nReadPos++;
        ch = L'\n';
        return TRUE;
    }
    char mb[2] = {(char)b0, 0};
    int nBytes = 1;
    if (IsDBCSLeadByteEx(nCodePage, b0) && PeekByte(b1))
    {
        m_nReadPos++;
        mb[1] = (char)b1;
        nBytes = 2;
    }
    if (MultiByteToWideChar(nCodePage, 0, mb, nBytes, &ch, 1) != 1)
        ch = L'?';
    return TRUE;
}

// Returns TRUE for a blank line, with rString empty, and FALSE only when nothing could be read.
// The newline is consumed but not stored.
BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    wchar_t ch;
    BOOL bAny = FALSE;
    UINT nCodePage = ThreadAnsiCodePage();
    while (ReadChar(ch, nCodePage))
    {
        bAny = TRUE;
        if (ch == L'\n')
            break;
        rString.AppendChar(ch);
    }
    return bAny;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL || nMax == 0)
        AfxThrowInvalidArgException();
    UINT n = 0;
    wchar_t ch;
    UINT nCodePage = ThreadAnsiCodePage();
    // Keeps one place for the terminator, so nMax = 5 stores at most four characters. Unlike the
    // CString form, this one stores the newline.
    while (n + 1 < nMax && ReadChar(ch, nCodePage))
    {
        lpsz[n++] = ch;
        if (ch == L'\n')
            break;
    }
    lpsz[n] = 0;
    return n == 0 ? NULL : lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    if (!m_bText)
    {
        Write(lpsz, (UINT)(wcslen(lpsz) * sizeof(wchar_t)));
        return;
    }
    CString strText(lpsz);
    strText.Replace(L"\n", L"\r\n");
    CW2A ansi(strText, ThreadAnsiCodePage());
    Write((LPCSTR)ansi, (UINT)strlen(ansi));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    // Takes what is still buffered first and reads only the rest from the file, with no text
    // conversion.
    UINT nFromBuffer = m_nReadLen - m_nReadPos;
    if (nFromBuffer > nCount)
        nFromBuffer = nCount;
    memcpy(lpBuf, m_readBuf + m_nReadPos, nFromBuffer);
    m_nReadPos += nFromBuffer;
    if (nFromBuffer == nCount)
        return nCount;
    return nFromBuffer + CFile::Read((BYTE*)lpBuf + nFromBuffer, nCount - nFromBuffer);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadAhead();
    CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const
{
    // With the file pointer at 1024 and 924 bytes unread, the caller's position is 100.
    return CFile::GetPosition() - (m_nReadLen - m_nReadPos);
}

void CStdioFile::Flush()
{
    DropReadAhead();
    CFile::Flush();
}

void CStdioFile::Close()
{
    m_nReadPos = m_nReadLen = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_nReadPos = m_nReadLen = 0;
    CFile::Abort();
}
