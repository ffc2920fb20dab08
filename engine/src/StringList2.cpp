#include "StringList2.h"

namespace
{
const UINT LANGUAGE_CODE_PAGE = 936;   // the Chinese (GBK) multibyte encoding
const int KEY_LENGTH = 4;

CString DecodeMultiByte(const char* pBytes, int nBytes)
{
    CString strText;
    if (nBytes <= 0)
        return strText;
    int nChars = MultiByteToWideChar(LANGUAGE_CODE_PAGE, 0, pBytes, nBytes, NULL, 0);
    if (nChars <= 0)
        return strText;
    MultiByteToWideChar(LANGUAGE_CODE_PAGE, 0, pBytes, nBytes, strText.GetBuffer(nChars), nChars);
    strText.ReleaseBuffer(nChars);
    return strText;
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
    // line loses its end ("\n" or "\r\n") like a text-mode read.
    const char* pData = (const char*)bytes.GetData();
    int nSize = (int)bytes.GetSize();
    for (int nStart = 0; nStart < nSize;)
    {
        int nEnd = nStart;
        while (nEnd < nSize && pData[nEnd] != '\n')
            ++nEnd;
        int nNext = nEnd + 1;
        if (nEnd > nStart && pData[nEnd - 1] == '\r')
            --nEnd;
        AddLine(DecodeMultiByte(pData + nStart, nEnd - nStart));
        nStart = nNext;
    }
    return TRUE;
}
