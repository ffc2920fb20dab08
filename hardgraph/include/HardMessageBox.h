#pragma once
// The hardware graph editor's message boxes: the skinned box with the language's caption (text 1).
// Everything the editor shows goes through Show, so that a host can put its own box in place
// (a test records the texts instead of waiting for a person). UI thread only.
#include <windows.h>

#include <TestHook.h>

#include "BrennetExport.h"

class BRENNET_API CHardMessageBox
{
public:
    typedef int (*PFN_SHOW)(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags);

    // The button pressed (IDOK, IDCANCEL, ...).
    static int Show(HWND hOwner, const wchar_t* pszText, UINT nFlags);
    // The skinned box unless a test puts its own in place.
    static CTestHook<PFN_SHOW> s_pfnShow;
};
