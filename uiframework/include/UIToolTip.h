#pragma once
// One Windows tool-tip window in tracking mode, owned by this object (created by the constructor,
// destroyed by the destructor). The tip shows at once when Track activates it; the wait before a
// control's tip appears belongs to whoever calls Track.
//
// The text is held by pointer: the caller keeps the string alive while the tip can show it.
#include <QxMfc.h>
#include <commctrl.h>
#include "LumarelExport.h"

class LUMAREL_API CUIToolTip
{
public:
    CUIToolTip(HINSTANCE hModule, HWND hOwner, const wchar_t* pszText);
    ~CUIToolTip();

    // Shows the tip at (x, y) in screen coordinates, or 15 pixels right of and 25 below the cursor
    // when x or y is -1. A non-null text replaces the tip's text first.
    void Track(const wchar_t* pszText, int x, int y);
    void Hide();
    HWND GetHwnd() const;   // null once the window is gone or when it could not be created

private:
    CUIToolTip(const CUIToolTip&) = delete;
    CUIToolTip& operator=(const CUIToolTip&) = delete;

    TOOLINFOW m_toolInfo;
    HWND m_hWnd;
};
