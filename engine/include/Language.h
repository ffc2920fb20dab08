#pragma once
// The user-interface string table of the libraries and the rack programs: every visible text
// is looked up by number. A process-wide singleton loaded on first use from
// "data\Language\Chinese.lang" in the program's folder; text 1 is the caption of message boxes.
#include <QxMfc.h>
#include "SonaferExport.h"
#include "StringList2.h"

class SONAFER_API CLanguage
{
public:
    // Creates and loads the table on the first call (once per process, thread-safe); it lives
    // until the process ends. A missing language file is reported once, with a message box.
    static CLanguage& GetInstance();

    // The text of the number, looked up under "%04d" of it; an empty text when there is none.
    // The pointer stays valid while the table lives. Lookups do not change the table, so any
    // thread may call this once GetInstance has returned.
    const wchar_t* GetString(int nID) const;

    // The path of the language file: the program's folder joined with the relative path.
    static CString GetLanguageFilePath();

    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

private:
    CLanguage();
    ~CLanguage();

    CStringList2 m_Table;
};

// The language text of the number (an empty text when the table has none): the one lookup the
// libraries, programs and tests use. The pointer stays valid while the table lives.
inline const wchar_t* Text(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}
