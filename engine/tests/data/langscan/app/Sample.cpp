// The language scan's fixture: each way the code names a text number, once with a text in the
// fixture's language file and once without (the 90x numbers).
#include <Language.h>

namespace
{
enum
{
    TEXT_PRESENT = 10,
    TEXT_ABSENT = 901,
};
const int kLabelAbsent = 905;

struct Row
{
    UINT nCommand;
    int nText;
};
const Row kRows[] = {{100, 11}, {101, 902}};
const int kTips[] = {12, 906};

CString Text(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

void Append(CMenu& menu, UINT nID, int nText)
{
    menu.AppendMenu(MF_STRING, nID, Text(nText));
}
} // namespace

CSample::CSample() : m_nButtonText(13)
{
}

void CSample::Build(CMenu& menu, bool bWide, int nTip)
{
    const wchar_t* caption = CLanguage::GetInstance().GetString(1);
    Append(menu, 1, TEXT_PRESENT);
    Append(menu, 2, TEXT_ABSENT);
    for (const Row& row : kRows)
        Append(menu, row.nCommand, row.nText);
    SetTip(Text(kTips[nTip]));
    SetLabel(Text(bWide ? 20 : 903));
    SetLabel(Text(kLabelAbsent));
    SetButton(Text(m_nButtonText));
    m_nButtonText = 904;
    SetLabel(Text(nTip));  // a number from the caller: not followed
}
