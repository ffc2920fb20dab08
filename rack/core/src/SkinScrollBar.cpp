#include "SkinScrollBar.h"
#include "ScrollApiHooks.h"
#include "SkinScrollWindow.h"

BOOL InitSkinScrollBar(HWND hWnd, HDC hScrollDC)
{
    // The window's module may have been loaded after the installation; its own scroll calls
    // must reach the replacements from the moment its bar is skinned.
    CScrollApiHooks::CatchNewModules();
    return CSkinScrollWindow::Attach(hWnd, hScrollDC);
}

BOOL UninitSkinScrollBar(HWND hWnd)
{
    return CSkinScrollWindow::Detach(hWnd);
}

BOOL InstallSkinScrollHooks()
{
    return CScrollApiHooks::Install();
}

BOOL RemoveSkinScrollHooks()
{
    return CScrollApiHooks::Remove();
}
