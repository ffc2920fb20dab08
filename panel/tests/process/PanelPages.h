#pragma once
// What a Strovane.exe window shows of the card, read from another process: its page buttons and
// the page it shows (a dialog child of the window). With a card it shows the page buttons and the
// buffer page, whose controls include the apply button; without one, the no-device page, whose
// text is painted on a page without controls, and no page buttons.
#include <windows.h>

namespace panelpages {

const int kBufferPageButton = 1003;
const int kApplyButton = 1043;

// The page dialog the window shows, or null.
inline HWND ShownPage(HWND hPanel)
{
    for (HWND h = ::FindWindowExW(hPanel, NULL, L"#32770", NULL); h; h = ::FindWindowExW(hPanel, h, L"#32770", NULL))
        if (::IsWindowVisible(h))
            return h;
    return NULL;
}

inline bool PageButtonsShown(HWND hPanel)
{
    const HWND hButton = ::GetDlgItem(hPanel, kBufferPageButton);
    return hButton && ::IsWindowVisible(hButton);
}

inline bool ShowsCardPages(HWND hPanel)
{
    const HWND hPage = ShownPage(hPanel);
    return hPage && ::GetDlgItem(hPage, kApplyButton) && PageButtonsShown(hPanel);
}

inline bool ShowsNoCardPage(HWND hPanel)
{
    const HWND hPage = ShownPage(hPanel);
    return hPage && !::GetWindow(hPage, GW_CHILD) && !PageButtonsShown(hPanel);
}

}  // namespace panelpages
