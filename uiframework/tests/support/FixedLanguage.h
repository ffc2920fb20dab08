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
        case 4: return L"\u786e\u5b9a";     // OK
        case 5: return L"\u53d6\u6d88";     // Cancel
        case 7: return L"\u662f";           // Yes
        case 8: return L"\u5426";           // No
        case 9: return L"\u91cd\u8bd5";     // Retry
        case 90: return L"\u5173\u95ed";    // close
        case 91: return L"\u6700\u5927\u5316";    // maximise
        case 92: return L"\u8fd8\u539f";          // restore
        case 93: return L"\u6700\u5c0f\u5316";    // minimise
        case 94: return L"\u6362\u80a4";          // skin
        case 95: return L"\u9009\u9879";          // options
        case 258: return L"\u540d\u79f0:";        // the input box's prompt
        case 266: return L"\u9009\u62e9\u6587\u4ef6\u5939";   // the folder browser's title
        case 342: return L"\u540d\u79f0\u4e0d\u80fd\u4e3a\u7a7a";   // empty text refused
        case 382: return L"\u540d\u79f0\u4e0d\u80fd\u5305\u542b:";   // forbidden characters
        case 406: return L"\u8f93\u5165";         // the input box's title
        case 467: return L"\u5ffd\u7565";         // Ignore
        case 468: return L"\u4e2d\u6b62";         // Abort
        case 469: return L"\u7ee7\u7eed";         // Continue
        default: return nullptr;
        }
    }

    int asked = 0;
};
