#pragma once
// The text table behind CLanguage: a hashed map from a four-character key ("%04d" of the text
// number) to a user-interface text, filled from a language file.
#include <QxMfc.h>
#include "SonaferExport.h"

class SONAFER_API CStringList2 : public CMap<CString, LPCWSTR, CString, LPCWSTR>
{
public:
    CStringList2();
    ~CStringList2() override;

    // Reads a language file in the Chinese multibyte encoding (code page 936): one entry per
    // line, the first four characters the key, the rest the text, where a backslash followed
    // by n stands for a line break. A later line replaces an earlier one with the same key;
    // blank lines are skipped, and so is a damaged line alone: one that does not start with
    // four decimal digits, or whose bytes are not text of the encoding. FALSE, with the table
    // unchanged, when the file cannot be opened or holds not one readable line.
    BOOL ReadLanguageFile(LPCWSTR pszPath);

    // Adds the entries of one line (already decoded), as ReadLanguageFile does per line.
    void AddLine(const CString& strLine);
};
