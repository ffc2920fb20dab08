/*
 * Holds the program's texts, read from the language file when GetInstance is first called, and
 * looks them up by number. If the file is missing or cannot be read, a warning box appears and
 * construction still completes.
 */
#include "Language.h"
#include <ProgramPath.h>

namespace
{
const wchar_t LANGUAGE_FILE[] = L"\\data\\Language\\Chinese.lang";
// "语言文件丢失！": the one text that cannot come from the language file.
const wchar_t MISSING_FILE_TEXT[] = L"\u8BED\u8A00\u6587\u4EF6\u4E22\u5931\uFF01";
}

CLanguage& CLanguage::GetInstance()
{
    static CLanguage s_Language;
    return s_Language;
}

CString CLanguage::GetLanguageFilePath()
{
    return GetProgramFolder() + LANGUAGE_FILE;
}

CLanguage::CLanguage()
{
    CString strPath = GetLanguageFilePath();
    if (GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES || !m_Table.ReadLanguageFile(strPath))
        CModalLoop::ShowMessageBox(NULL, MISSING_FILE_TEXT, NULL, MB_OK | MB_ICONWARNING);
}

CLanguage::~CLanguage() = default;

const wchar_t* CLanguage::GetString(int nID) const
{
    CString strKey;
    // Keys have at least four digits, so ID 7 is looked up as 0007. An unknown ID gives an empty
    // string, not null.
    strKey.Format(L"%04d", nID);
    const CStringList2::CPair* pPair = m_Table.PLookup(strKey);
    return pPair ? pPair->value.GetString() : L"";
}
