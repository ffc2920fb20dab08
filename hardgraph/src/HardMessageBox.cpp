/*
 * Shows message boxes under one shared caption, text 1, through a hook that starts as UIMsgBox.
 */
#include "HardMessageBox.h"
#include <UIMessageBox.h>
#include "GraphHelpers.h"

CTestHook<CHardMessageBox::PFN_SHOW> CHardMessageBox::s_pfnShow(&UIMsgBox);

int CHardMessageBox::Show(HWND hOwner, const wchar_t* pszText, UINT nFlags)
{
    const CString strCaption = Text(1);
    return s_pfnShow(hOwner, pszText, strCaption, nFlags);
}
