#include "StringList2.h"
#include <string.h>

namespace
{
const UINT LANGUAGE_CODE_PAGE = 936;   // the Chinese (GBK) multibyte encoding
const int KEY_LENGTH = 4;

// The bytes as text; false when they are not text of the encoding (a byte that starts no
// character, a character cut off, a NUL).
bool DecodeMultiByte(const char* pBytes, int nBytes, CString& strText)
{
    strText.Empty();
    if (nBytes <= 0)
        return true;
    if (memchr(pBytes, 0, (size_t)nBytes) != NULL)
        return false;
    int nChars = MultiByteToWideChar(LANGUAGE_CODE_PAGE, MB_ERR_INVALID_CHARS, pBytes, nBytes, NULL, 0);
    if (nChars <= 0)
        return false;
    MultiByteToWideChar(LANGUAGE_CODE_PAGE, MB_ERR_INVALID_CHARS, pBytes, nBytes, strText.GetBuffer(nChars), nChars);
    strText.ReleaseBuffer(nChars);
    return true;
}

// A key is the text number in four decimal digits.
bool IsKey(const char* pBytes, int nBytes)
{
    if (nBytes < KEY_LENGTH)
        return false;
    for (int i = 0; i < KEY_LENGTH; ++i)
        if (pBytes[i] < '0' || pBytes[i] > '9')
            return false;
    return true;
}

BOOL ReadWholeFile(LPCWSTR pszPath, CByteArray& bytes)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    ULONGLONG nLength = file.GetLength();
    if (nLength > 0x7FFFFFFF)
        return FALSE;
    bytes.SetSize((INT_PTR)nLength);
    UINT nRead = nLength ? file.Read(bytes.GetData(), (UINT)nLength) : 0;
    bytes.SetSize(nRead);
    return TRUE;
}
}

// The framework's hashed map with 17 buckets and blocks of 10 associations.
CStringList2::CStringList2() : CMap<CString, LPCWSTR, CString, LPCWSTR>(10)
{
    InitHashTable(17);
}

CStringList2::~CStringList2() = default;

void CStringList2::AddLine(const CString& strLine)
{
    CString strText = strLine.GetLength() > KEY_LENGTH ? strLine.Mid(KEY_LENGTH) : CString();
    strText.Replace(L"\\n", L"\n");
    SetAt(strLine.Left(KEY_LENGTH), strText);
}

BOOL CStringList2::ReadLanguageFile(LPCWSTR pszPath)
{
    CByteArray bytes;
    if (!ReadWholeFile(pszPath, bytes))
        return FALSE;
    // A line feed byte never occurs inside a GBK character, so lines split on raw bytes; each
    // line loses its end ("\n" or "\r\n") like a text-mode read. A line that does not start with
    // a four-digit key, or whose text is not text of the encoding, is skipped alone: one damaged
    // line costs its own text, never the others. Blank lines carry nothing. A file without one
    // readable line is no language file: FALSE, as for a missing one.
    const char* pData = (const char*)bytes.GetData();
    int nSize = (int)bytes.GetSize();
    int nRead = 0;
    for (int nStart = 0; nStart < nSize;)
    {
        int nEnd = nStart;
        while (nEnd < nSize && pData[nEnd] != '\n')
            ++nEnd;
        int nNext = nEnd + 1;
        if (nEnd > nStart && pData[nEnd - 1] == '\r')
            --nEnd;
        CString strLine;
        if (IsKey(pData + nStart, nEnd - nStart) && DecodeMultiByte(pData + nStart, nEnd - nStart, strLine))
        {
            AddLine(strLine);
            ++nRead;
        }
        nStart = nNext;
    }
    return nRead > 0 ? TRUE : FALSE;
}
