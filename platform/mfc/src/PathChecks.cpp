/*
 * Tells whether a path names a file, a folder or either, using a single attribute query; the ANSI
 * form converts to UTF-16 and then asks the same way.
 */
#include "PathChecks.h"

#include <vector>

namespace
{
DWORD AttributesOf(LPCWSTR pszPath)
{
    // Null and empty paths give the same value as a failed query, so the callers report them as
    // absent.
    return pszPath != NULL && pszPath[0] != L'\0' ? ::GetFileAttributesW(pszPath) : INVALID_FILE_ATTRIBUTES;
}
} // namespace

bool FileExists(LPCWSTR pszPath)
{
    const DWORD dwAttributes = AttributesOf(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(LPCWSTR pszPath)
{
    const DWORD dwAttributes = AttributesOf(pszPath);
    // The failure value has every bit set, the directory bit included, so without the first test a
    // missing path would count as a folder.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(LPCWSTR pszPath)
{
    return AttributesOf(pszPath) != INVALID_FILE_ATTRIBUTES;
}

bool PathExistsAnsi(const char* pszPath)
{
    if (pszPath == NULL || pszPath[0] == '\0')
        return false;
    // The file functions' own code page (the ANSI one unless a program switched them to OEM).
    const UINT nCodePage = ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    // Length -1 includes the terminator in the count: "abc" gives 4, and the converted text ends
    // in a null.
    const int nChars = ::MultiByteToWideChar(nCodePage, 0, pszPath, -1, NULL, 0);
    if (nChars <= 0)
        return false;
    std::vector<wchar_t> wide(nChars);
    ::MultiByteToWideChar(nCodePage, 0, pszPath, -1, wide.data(), nChars);
    return PathExists(wide.data());
}
