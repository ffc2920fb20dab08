#include "uitest/WindowInput.h"
#include "uitest/WaitReport.h"
#include <wchar.h>
#include <stdio.h>

#include <vector>

namespace uitest
{
namespace
{
struct SearchByText
{
    LPCWSTR szClass;
    LPCWSTR szText;
    HWND hFound;
    HWND hSkip;
    int nCount;   // matches seen when counting; hFound stays NULL then
    bool bPrefix;   // the text only has to start with szText
};

bool TextMatches(const wchar_t* szWindowText, const SearchByText& search)
{
    if (!search.bPrefix)
        return lstrcmpW(szWindowText, search.szText) == 0;
    const size_t nLength = wcslen(search.szText);
    return wcsncmp(szWindowText, search.szText, nLength) == 0;
}

BOOL CALLBACK MatchClassAndText(HWND hWnd, LPARAM lParam)
{
    SearchByText* pSearch = (SearchByText*)lParam;
    wchar_t szBuffer[256];
    if (pSearch->szClass != NULL &&
        (::GetClassNameW(hWnd, szBuffer, 256) == 0 || lstrcmpiW(szBuffer, pSearch->szClass) != 0))
        return TRUE;
    if (pSearch->szText != NULL)
    {
        ::GetWindowTextW(hWnd, szBuffer, 256);
        if (!TextMatches(szBuffer, *pSearch))
            return TRUE;
    }
    pSearch->hFound = hWnd;
    return FALSE;
}

// Other test programs share the display: only this process's visible windows count.
bool IsOwnVisible(HWND hWnd, HWND hSkip)
{
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    return hWnd != hSkip && dwProcess == ::GetCurrentProcessId() && ::IsWindowVisible(hWnd);
}

BOOL CALLBACK MatchTopLevel(HWND hWnd, LPARAM lParam)
{
    SearchByText* pSearch = (SearchByText*)lParam;
    if (!IsOwnVisible(hWnd, pSearch->hSkip))
        return TRUE;
    return MatchClassAndText(hWnd, lParam);
}

BOOL CALLBACK CountTopLevel(HWND hWnd, LPARAM lParam)
{
    SearchByText* pSearch = (SearchByText*)lParam;
    if (IsOwnVisible(hWnd, NULL) && !MatchClassAndText(hWnd, lParam))
    {
        pSearch->hFound = NULL;
        pSearch->nCount++;
    }
    return TRUE;
}

LPARAM KeyLParam(UINT vk, bool bUp)
{
    UINT nScan = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    LPARAM lParam = 1 | ((LPARAM)(nScan & 0xFF) << 16);
    if (bUp)
        lParam |= (LPARAM)3 << 30;   // previous state down, transition up
    return lParam;
}

// A mouse input that carries its own point, for a move or a button. A program of the session that
// reads the display's pointer crossings late (a window of it unmapped under the pointer) turns
// them into moves to where the display's pointer was then; a press without a point would land
// there, on whatever window lay under the one that went.
INPUT MouseAt(POINT ptScreen, DWORD dwButtonFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = ::MulDiv(ptScreen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = ::MulDiv(ptScreen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = dwButtonFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}
} // namespace

HWND FindDescendant(HWND hWndParent, int nID)
{
    HWND hWnd = ::GetDlgItem(hWndParent, nID);
    if (hWnd != NULL)
        return hWnd;
    for (HWND hChild = ::GetWindow(hWndParent, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if ((hWnd = FindDescendant(hChild, nID)) != NULL)
            return hWnd;
    return NULL;
}

HWND FindDescendant(HWND hWndParent, LPCWSTR szClass, LPCWSTR szText)
{
    SearchByText search = {szClass, szText, NULL, NULL, 0, false};
    ::EnumChildWindows(hWndParent, &MatchClassAndText, (LPARAM)&search);
    return search.hFound;
}

HWND FindTopLevel(LPCWSTR szClass, LPCWSTR szTitle, HWND hSkip)
{
    SearchByText search = {szClass, szTitle, NULL, hSkip, 0, false};
    ::EnumWindows(&MatchTopLevel, (LPARAM)&search);
    return search.hFound;
}

HWND FindTopLevelStartingWith(LPCWSTR szPrefix)
{
    SearchByText search = {NULL, szPrefix, NULL, NULL, 0, true};
    ::EnumWindows(&MatchTopLevel, (LPARAM)&search);
    return search.hFound;
}

int CountTopLevel(LPCWSTR szClass)
{
    SearchByText search = {szClass, NULL, NULL, NULL, 0, false};
    ::EnumWindows(&CountTopLevel, (LPARAM)&search);
    return search.nCount;
}

POINT CentreOf(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

HWND FocusWindow() { return ::GetFocus(); }

namespace
{
BOOL CALLBACK FindActivatable(HWND hWnd, LPARAM lParam)
{
    if (::GetParent(hWnd) != NULL && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
        return TRUE;
    if (!::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd))
        return TRUE;
    *(HWND*)lParam = hWnd;   // the enumeration runs from the top of the z-order down
    return FALSE;
}
} // namespace

HWND ReactivateThreadWindow()
{
    HWND hActive = ::GetActiveWindow();
    if (hActive != NULL)
        return hActive;
    HWND hTop = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindActivatable, (LPARAM)&hTop);
    if (hTop != NULL)
        ::SetActiveWindow(hTop);
    return ::GetActiveWindow();
}

void PostClick(HWND hWnd, POINT ptClient, UINT nButtonDown)
{
    WPARAM wDown = nButtonDown == WM_RBUTTONDOWN ? MK_RBUTTON : nButtonDown == WM_MBUTTONDOWN ? MK_MBUTTON : MK_LBUTTON;
    LPARAM lPoint = MAKELPARAM(ptClient.x, ptClient.y);
    ::PostMessageW(hWnd, WM_MOUSEMOVE, 0, lPoint);
    ::PostMessageW(hWnd, nButtonDown, wDown, lPoint);
    ::PostMessageW(hWnd, nButtonDown + 1, 0, lPoint);   // the matching button-up message
}

void PostDoubleClick(HWND hWnd, POINT ptClient)
{
    LPARAM lPoint = MAKELPARAM(ptClient.x, ptClient.y);
    PostClick(hWnd, ptClient);
    ::PostMessageW(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
    ::PostMessageW(hWnd, WM_LBUTTONUP, 0, lPoint);
}

namespace
{
// The button a click is posted to, and whether it lost the focus while pressed (seen by a hook on
// the calling thread's window procedures while the click is pumped through).
thread_local HWND t_hClickedButton = NULL;
thread_local bool t_bButtonLostFocus = false;

LRESULT CALLBACK WatchButtonFocus(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pCall = (const CWPSTRUCT*)lParam;
    // Seen before the button handles it: while pressed, the button still holds the capture.
    if (nCode == HC_ACTION && pCall->hwnd == t_hClickedButton && pCall->message == WM_KILLFOCUS &&
        ::GetCapture() == t_hClickedButton)
        t_bButtonLostFocus = true;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
} // namespace

bool ClickButton(HWND hButton, const std::function<bool()>& taken, DWORD boundMs, const std::source_location& where)
{
    RECT rc = {};
    ::GetClientRect(hButton, &rc);
    const POINT ptCentre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // A click that closes the button's window also leaves it up: a dead window answers no state.
    const std::function<bool()> isUp = [hButton] {
        return ::GetCapture() != hButton && (::SendMessageW(hButton, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0;
    };
    const std::function<bool()>& done = taken ? taken : isUp;
    HHOOK hHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchButtonFocus, NULL, ::GetCurrentThreadId());
    t_hClickedButton = hButton;
    bool bTaken = false;
    for (int nTry = 1; nTry <= kButtonClickTries; nTry++)
    {
        t_bButtonLostFocus = false;
        PostClick(hButton, ptCentre);
        // The posted press and release are dispatched together before the condition is first
        // looked at: a button that lost the focus by then cancelled the click.
        bTaken = WaitFor([&] { return done() || t_bButtonLostFocus; }, boundMs, where) && done();
        if (bTaken || !t_bButtonLostFocus)
            break;
        const std::string windows = DescribeWindows();
        fprintf(stderr, "uitest::ClickButton at %s:%u: the button lost the focus while pressed in click %d, which it cancelled; windows:\n%s",
                where.file_name(), (unsigned)where.line(), nTry, windows.c_str());
        fflush(stderr);
        ReactivateThreadWindow();
    }
    t_hClickedButton = NULL;
    if (hHook != NULL)
        ::UnhookWindowsHookEx(hHook);
    return bTaken;
}

void PostButtonClick(HWND hDialog, int nID)
{
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(hDialog, nID));
}

void PostKey(HWND hWnd, UINT vk)
{
    ::PostMessageW(hWnd, WM_KEYDOWN, vk, KeyLParam(vk, false));
    ::PostMessageW(hWnd, WM_KEYUP, vk, KeyLParam(vk, true));
}

void TypeText(HWND hWnd, LPCWSTR szText)
{
    for (; *szText != 0; szText++)
        ::PostMessageW(hWnd, WM_CHAR, *szText, 1);
}

bool SendClick(POINT ptScreen)
{
    INPUT inputs[2] = {MouseAt(ptScreen, MOUSEEVENTF_LEFTDOWN), MouseAt(ptScreen, MOUSEEVENTF_LEFTUP)};
    return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
}

bool SendKey(UINT vk)
{
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = (WORD)vk;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
}

bool SendChord(std::initializer_list<UINT> keys)
{
    std::vector<INPUT> inputs;
    auto add = [&inputs](UINT vk, DWORD dwFlags) {
        INPUT key = {};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = (WORD)vk;
        // Without the bit these keys would be read as the numeric keypad's.
        const bool bExtended = (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
        key.ki.dwFlags = dwFlags | (bExtended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(key);
    };
    for (UINT vk : keys)
        add(vk, 0);
    for (auto it = keys.end(); it != keys.begin();)
        add(*--it, KEYEVENTF_KEYUP);
    return ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool SendMove(POINT ptScreen)
{
    return SendButtonAt(ptScreen, 0);
}

bool SendButtonAt(POINT ptScreen, DWORD dwButtonFlags)
{
    INPUT input = MouseAt(ptScreen, dwButtonFlags);
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}
} // namespace uitest
