#pragma once
// Stands in for the rack programs' language table until their application object exists: a few
// fixed texts by number, null for any other number. Counts the questions it was asked.
#include <ILanguageSupport.h>

class FixedLanguage : public ILanguageSupport
{
public:
    const wchar_t* GetString(int nID) override
    {
        ++asked;
        switch (nID) {
        case 1: return L"\u63d0\u793a";     // the message boxes' caption
        case 90: return L"\u5173\u95ed";    // close
        case 91: return L"\u6700\u5927\u5316";    // maximise
        case 92: return L"\u8fd8\u539f";          // restore
        case 93: return L"\u6700\u5c0f\u5316";    // minimise
        case 94: return L"\u6362\u80a4";          // skin
        case 95: return L"\u9009\u9879";          // options
        default: return nullptr;
        }
    }

    int asked = 0;
};
