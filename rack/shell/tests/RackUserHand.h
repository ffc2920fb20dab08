#pragma once
// What the rack program's process tests do as a user does: the plug-in files a test puts beside
// the program, the library pane's tree read from the test's side, the real mouse and keyboard on
// the display, and the effect boxes a view shows, found in a picture of it.
#include <windows.h>
#include <commctrl.h>
#include <uitest/RemoteTree.h>
#include <uitest/UiTest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "RackProcess.h"

namespace rackhand {

using rackprocess::BinFolder;
using rackprocess::kStartBoundMs;
using uitest::CRemoteTree;

// A box's title strip in the default colours, and its pins (box geometry of the KX editor).
const COLORREF kTitleColour = RGB(20, 166, 170);
const int kPinTop = 36;
const int kPinStep = 16;
const int kPinInset = 5;

// Files of a folder beside the program copied into another one for the test (over any that a test
// that broke off left there), and removed again. Placed alone, they are all the folder holds of
// their kind (extension): the others, which a test program ended before its clean-up left there,
// are removed first, so that the library pane lists what this test placed and nothing before it.
class CPlacedFiles
{
public:
    CPlacedFiles(const std::wstring& strFrom, const wchar_t* pszPattern, const std::wstring& strTo, bool bAlone = false)
    {
        WIN32_FIND_DATAW found;
        const std::wstring from = BinFolder() + L"\\" + strFrom + L"\\";
        CreateDirectoryW((BinFolder() + L"\\" + strTo).c_str(), NULL);
        if (bAlone)
            RemoveKind(BinFolder() + L"\\" + strTo + L"\\", pszPattern);
        HANDLE hFind = FindFirstFileW((from + pszPattern).c_str(), &found);
        if (hFind == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::wstring to = BinFolder() + L"\\" + strTo + L"\\" + found.cFileName;
            if (CopyFileW((from + found.cFileName).c_str(), to.c_str(), FALSE))
                m_Placed.push_back(to);
        } while (FindNextFileW(hFind, &found));
        FindClose(hFind);
    }
    ~CPlacedFiles()
    {
        for (const std::wstring& path : m_Placed)
            DeleteFileW(path.c_str());
    }
    size_t Count() const { return m_Placed.size(); }

private:
    static void RemoveKind(const std::wstring& folder, const std::wstring& pattern)
    {
        const size_t nDot = pattern.rfind(L'.');
        const std::wstring kind = L"*" + (nDot != std::wstring::npos ? pattern.substr(nDot) : std::wstring());
        WIN32_FIND_DATAW found;
        HANDLE hFind = FindFirstFileW((folder + kind).c_str(), &found);
        if (hFind == INVALID_HANDLE_VALUE)
            return;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(hFind, &found));
        FindClose(hFind);
    }

    std::vector<std::wstring> m_Placed;
};

// The real mouse on the display; each step waits until the pointer is there and the program's
// window has taken what came before (two round trips through its message loop).
class CUserHand
{
public:
    explicit CUserHand(HWND hTarget) : m_hTarget(hTarget) {}
    bool MoveTo(POINT pt) const { return Send(MOUSEEVENTF_MOVE, pt) && Settled(pt); }
    bool Press(POINT pt) const { return MoveTo(pt) && Send(MOUSEEVENTF_LEFTDOWN, pt) && Settled(pt); }
    bool Release(POINT pt) const { return Send(MOUSEEVENTF_LEFTUP, pt) && Settled(pt); }
    bool Click(POINT pt) const { return Press(pt) && Release(pt); }
    bool RightClick(POINT pt) const
    {
        return MoveTo(pt) && Send(MOUSEEVENTF_RIGHTDOWN, pt) && Settled(pt) && Send(MOUSEEVENTF_RIGHTUP, pt) && Settled(pt);
    }
    // A double click at a point: its four button events in one go, so that they fall within the
    // double-click time however busy the machine is.
    bool DoubleClick(POINT pt) const
    {
        const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
        INPUT inputs[4] = {};
        for (int i = 0; i < 4; ++i)
            inputs[i] = MouseInput(flags[i], pt);
        return MoveTo(pt) && SendInput(4, inputs, sizeof(INPUT)) == 4 && Settled(pt);
    }
    // Pressed at one point, moved there in steps as a hand drags, released.
    bool Drag(POINT from, POINT to) const { return Press(from) && MoveOn(from, to); }
    // An entry of the pane's tree dragged to a point: first moved along its own row until the pane
    // took the drag (it begins the drag on the item under the pointer, so a pointer that already
    // left the row would start it on another entry or none), then on to the point.
    bool DragEntry(const CRemoteTree& tree, HTREEITEM hEntry, POINT from, POINT to) const
    {
        const POINT along = {from.x + 2 * GetSystemMetrics(SM_CXDRAG) + 4, from.y};
        return Press(from) && MoveTo(along) &&
               uitest::WaitFor([&] { return tree.Selected() == hEntry; }, 20000) && MoveOn(along, to);
    }

    // A key with a modifier held (Ctrl+Z), as typed on the keyboard, taken by the program's window.
    bool Chord(WORD wModifier, WORD wKey) const
    {
        const WORD keys[4] = {wModifier, wKey, wKey, wModifier};
        INPUT inputs[4] = {};
        for (int i = 0; i < 4; ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = keys[i];
            inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
        }
        return SendInput(4, inputs, sizeof(INPUT)) == 4 && Answers();
    }
    // A key as typed, pressed and released, taken by the program's window.
    bool Key(WORD wKey) const
    {
        INPUT inputs[2] = {};
        for (int i = 0; i < 2; ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = wKey;
            inputs[i].ki.dwFlags = i == 0 ? 0 : KEYEVENTF_KEYUP;
        }
        return SendInput(2, inputs, sizeof(INPUT)) == 2 && Answers();
    }
    // Moved in steps from one point to another with the button held, not released.
    bool MoveHeld(POINT from, POINT to) const
    {
        for (int i = 1; i <= 6; ++i)
            if (!MoveTo(POINT{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6}))
                return false;
        return true;
    }

    // Two round trips through the program's message loop: what came before was taken.
    bool Answers() const
    {
        DWORD_PTR nResult = 0;
        return SendMessageTimeoutW(m_hTarget, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &nResult) &&
               SendMessageTimeoutW(m_hTarget, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &nResult);
    }

private:
    bool MoveOn(POINT from, POINT to) const
    {
        return MoveHeld(from, to) && Release(to);
    }
    static INPUT MouseInput(DWORD dwFlags, POINT pt)
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        return input;
    }
    static bool Send(DWORD dwFlags, POINT pt)
    {
        INPUT input = MouseInput(dwFlags, pt);
        return SendInput(1, &input, sizeof(input)) == 1;
    }
    bool Settled(POINT pt) const
    {
        POINT now = {};
        return uitest::WaitFor([&] { return GetCursorPos(&now) && now.x == pt.x && now.y == pt.y; }, 10000) && Answers();
    }
    HWND m_hTarget;
};

inline bool IsTitleColour(COLORREF c)
{
    return std::abs(GetRValue(c) - GetRValue(kTitleColour)) < 24 && std::abs(GetGValue(c) - GetGValue(kTitleColour)) < 24 &&
           std::abs(GetBValue(c) - GetBValue(kTitleColour)) < 24;
}

// A box on the KX view, found by its title strip: its top-left corner and its width.
struct SBox
{
    POINT topLeft;  // view client coordinates
    int nWidth;
    POINT InPin(int nPin) const { return {topLeft.x + kPinInset, topLeft.y + kPinTop + kPinStep * nPin}; }
    POINT OutPin(int nPin) const { return {topLeft.x + nWidth - kPinInset, topLeft.y + kPinTop + kPinStep * nPin}; }
    bool operator==(const SBox& o) const { return topLeft.x == o.topLeft.x && topLeft.y == o.topLeft.y && nWidth == o.nWidth; }
};

// Every box the view shows, left to right and top to bottom: each title strip's top-left corner
// (a title-coloured run at least kMinTitle wide with no title colour above it or to its left).
inline std::vector<SBox> BoxesOnView(HWND hView)
{
    const int kMinTitle = 40;
    const uitest::PngImage image = uitest::CaptureWindow(hView);
    std::vector<SBox> boxes;
    for (int x = 1; x < image.Width(); ++x)
        for (int y = 1; y < image.Height(); ++y) {
            if (!IsTitleColour(image.GetPixel(x, y)) || IsTitleColour(image.GetPixel(x - 1, y)) ||
                IsTitleColour(image.GetPixel(x, y - 1)))
                continue;
            int nWidth = 1;
            while (x + nWidth < image.Width() && IsTitleColour(image.GetPixel(x + nWidth, y)))
                ++nWidth;
            // The strip's top row: nothing of the title colour above any of it (the title's text
            // leaves such runs further down).
            bool bTop = nWidth >= kMinTitle;
            for (int i = 0; bTop && i < nWidth; ++i)
                bTop = !IsTitleColour(image.GetPixel(x + i, y - 1));
            if (bTop)
                boxes.push_back({POINT{x, y}, nWidth});
        }
    return boxes;
}

inline std::string Describe(const std::vector<SBox>& boxes)
{
    std::ostringstream out;
    out << boxes.size() << " box(es):";
    for (const SBox& b : boxes)
        out << " (" << b.topLeft.x << "," << b.topLeft.y << " " << b.nWidth << " wide)";
    return out.str();
}

// Waits until the view shows the number of boxes, the same in two pictures in a row (laid out,
// and any name the card gave a box drawn); what it saw last is in seen. The boxes are found by
// pfnBoxes (every title strip, unless a test counts otherwise).
inline bool LaidOut(HWND hView, size_t nBoxes, std::vector<SBox>& seen,
                    std::vector<SBox> (*pfnBoxes)(HWND) = BoxesOnView)
{
    std::vector<SBox> before;
    seen.clear();
    return uitest::WaitFor([&] {
        before = seen;
        seen = pfnBoxes(hView);
        return seen.size() == nBoxes && seen == before;
    }, kStartBoundMs);
}

// The view's state as a failing wait saw it.
inline std::string ViewState(HWND hView)
{
    RECT rc = {};
    GetWindowRect(hView, &rc);
    std::ostringstream out;
    out << "; the view at " << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom
        << (IsWindowVisible(hView) ? ", shown" : ", hidden") << (IsWindowEnabled(hView) ? "" : ", disabled")
        << ", scrolled to " << GetScrollPos(hView, SB_HORZ) << "," << GetScrollPos(hView, SB_VERT);
    return out.str();
}

inline POINT ScreenOf(HWND hWnd, POINT pt)
{
    ClientToScreen(hWnd, &pt);
    return pt;
}
struct SChildSearch
{
    int nID;
    HWND hFound;
};

inline BOOL CALLBACK MatchChildId(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<SChildSearch*>(lParam);
    if (GetDlgCtrlID(hWnd) != search->nID)
        return TRUE;
    search->hFound = hWnd;
    return FALSE;
}

// A descendant window of another process's frame by its child ID.
inline HWND ChildWithId(HWND hParent, int nID)
{
    SChildSearch search = {nID, NULL};
    EnumChildWindows(hParent, MatchChildId, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

} // namespace rackhand
