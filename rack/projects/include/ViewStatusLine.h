#pragma once
// The status line of an effect view as the main window's status control shows it: the counts of
// the graph (effects n, selected s, unlinked u), the file title and shown name of the one
// selected effect, and the identification of the connected card. Labels are the language texts
// 65, 66, 67 (counts), 63, 64 (selected effect) and 561 (card); colons are full-width and the
// gaps two ideographic spaces, four plain spaces after the card.
#include <QxMfc.h>

class CSmpEffect;

class CViewStatusLine
{
public:
    struct SFigures
    {
        int nEffects = 0;
        int nSelected = 0;
        int nUnlinked = 0;
    };

    // One of the four forms: with the selected effect when pSelected is given, with the card's
    // identification when pszCard is given.
    static CString Format(const SFigures& figures, const CSmpEffect* pSelected, const wchar_t* pszCard);
    // The effect's plug-in file name without its extension (its last four characters).
    static CString FileTitle(const CSmpEffect& effect);
    static CString ShownName(const CSmpEffect& effect);
    // The effect records at least one input link or one output link.
    static bool IsLinked(const CSmpEffect& effect);
};
