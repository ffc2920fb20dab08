#pragma once
// What the program lends the kit's boxes that have no parent to ask: its skin module and the
// title font. The application object sets both at start-up, before its first box, and keeps
// them alive until its last box has gone. Both may stay null: the boxes then draw without skin
// pictures and in a font of their own.
#include "QxMfc.h"

class CKitShared
{
public:
    static HMODULE SkinModule() { return s_hSkin; }
    static CFont* TitleFont() { return s_pTitleFont; }
    static void Set(HMODULE hSkin, CFont* pTitleFont)
    {
        s_hSkin = hSkin;
        s_pTitleFont = pTitleFont;
    }

private:
    static HMODULE s_hSkin;     // borrowed
    static CFont* s_pTitleFont; // borrowed
};
