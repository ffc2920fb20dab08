// Run by LanguageTest from a folder without a language file: asks for the language table
// twice and a few texts. Exit code 0 when every text was empty.
#include "Language.h"

int main()
{
    CLanguage& first = CLanguage::GetInstance();
    CLanguage& second = CLanguage::GetInstance();
    if (&first != &second)
        return 1;
    for (int nID : {1, 2, 546, 0})
        if (first.GetString(nID) == nullptr || first.GetString(nID)[0] != 0)
            return 2;
    return 0;
}
