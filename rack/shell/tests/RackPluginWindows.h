#pragma once
// The rack program of a process test with effects dropped on its view and their plug-in windows
// opened by double clicks: the windows and boxes the program shows, found by class and owner, the
// view's effect boxes, and the name box's menu of a plug-in window worked with the real mouse and
// keys. The test's thread only.
#include <windows.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "GuardedRack.h"

namespace rackhand {

using rackprocess::CRackProcess;

const wchar_t kDialogClass[] = L"#32770";
const wchar_t kMenuClass[] = L"#32768";
// The menu's entries, as the arrow keys reach them from its top.
const int kStoreEntry = 0;
const int kDeleteEntry = 1;
// The view's points the effects are dropped on, in turn.
const POINT kDrops[] = {{40, 60}, {240, 60}, {40, 260}, {240, 260}};

struct SFound
{
    DWORD pid;
    const wchar_t* pszClass;
    HWND hOwner;                     // the owner it must have; null: any
    const std::vector<HWND>* pKnown; // windows that do not count
    const wchar_t* pszTitle;         // the title it must have; null: any
    HWND hFound;
};

inline BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
{
    auto* f = reinterpret_cast<SFound*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    wchar_t szClass[64] = L"";
    GetClassNameW(hWnd, szClass, 64);
    wchar_t szTitle[64] = L"";
    GetWindowTextW(hWnd, szTitle, 64);
    if (pid != f->pid || !IsWindowVisible(hWnd) || wcscmp(szClass, f->pszClass) != 0 ||
        (f->hOwner && GetWindow(hWnd, GW_OWNER) != f->hOwner) || (f->pszTitle && wcscmp(szTitle, f->pszTitle) != 0) ||
        (f->pKnown && std::find(f->pKnown->begin(), f->pKnown->end(), hWnd) != f->pKnown->end()))
        return TRUE;
    f->hFound = hWnd;
    return FALSE;
}

// A shown top-level window of the program of the class, owned by hOwner and titled pszTitle when
// they are given, and not one of the known ones.
inline HWND ShownWindow(const CRackProcess& rack, const wchar_t* pszClass, HWND hOwner, const std::vector<HWND>& known,
                        const wchar_t* pszTitle = NULL)
{
    SFound found = {rack.ProcessId(), pszClass, hOwner, &known, pszTitle, NULL};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&found));
    return found.hFound;
}

// The screen point of a window's client point counted from its right edge and its top (y >= 0) or
// bottom (y < 0).
inline POINT ClientPoint(HWND hWnd, int dxFromRight, int y)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    return ScreenOf(hWnd, POINT{rc.right - dxFromRight, y >= 0 ? y : rc.bottom + y});
}

// The view's boxes, one per effect: a box's title strip shows as an outer run and one a pixel
// inside it (only the inner one while the box is selected); inner runs of an outer one are left out.
inline std::vector<SBox> EffectBoxes(HWND hView)
{
    const std::vector<SBox> runs = BoxesOnView(hView);
    std::vector<SBox> boxes;
    for (const SBox& run : runs)
        if (std::none_of(runs.begin(), runs.end(), [&](const SBox& outer) {
                return outer.topLeft.x == run.topLeft.x - 1 && outer.topLeft.y == run.topLeft.y - 1;
            }))
            boxes.push_back(run);
    return boxes;
}

// Two pictures of one box: it stands a pixel further in while it is selected.
inline bool SameBox(const SBox& a, const SBox& b)
{
    return std::abs(a.topLeft.x - b.topLeft.x) <= 1 && std::abs(a.topLeft.y - b.topLeft.y) <= 1;
}

inline bool HoldsBox(const std::vector<SBox>& boxes, const SBox& box)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const SBox& b) { return SameBox(b, box); });
}

// The box as seen now (with its width now); the box itself when seen does not hold it.
inline SBox Now(const std::vector<SBox>& seen, const SBox& box)
{
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const SBox& b) { return SameBox(b, box); });
    return it != seen.end() ? *it : box;
}

// The program with its effects placed and their plug-in windows open.
class CPluginWindowRig : public CGuardedRack
{
public:
    CPluginWindowRig(const wchar_t* pszUser, const wchar_t* pszVstPlugin) : CGuardedRack(pszUser, pszVstPlugin) {}

    // The pane's entries dropped on the drop points in turn; the new boxes in that order, as they
    // are drawn once all are placed.
    bool PlaceEffects(const std::vector<const wchar_t*>& entries, std::vector<SBox>& boxes)
    {
        std::vector<SBox> seen;
        if (!LaidOut(m_hView, EffectBoxes(m_hView).size(), m_Before, EffectBoxes))
            return false;
        boxes.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!DropEntry(entries[i], kDrops[i]) || !LaidOut(m_hView, m_Before.size() + i + 1, seen, EffectBoxes))
                return false;
            for (const SBox& box : seen)
                if (!HoldsBox(m_Before, box) && !HoldsBox(boxes, box))
                    boxes.push_back(box);
        }
        // Selected or not, and a name the card gives a box may have changed its width since.
        if (!LaidOut(m_hView, m_Before.size() + entries.size(), seen, EffectBoxes))
            return false;
        for (SBox& box : boxes)
            box = Now(seen, box);
        return boxes.size() == entries.size();
    }

    // The effect's window (titled with the effect's name), opened by a double click on its box and
    // put aside at the screen's top (slot 0 on the left), above the view's boxes. A box the program
    // put up instead is no plug-in window.
    HWND OpenWindow(const SBox& box, int nSlot, const wchar_t* pszEffect)
    {
        const POINT ptTitle = {box.topLeft.x + box.nWidth / 2, box.topLeft.y + 8};
        HWND hWnd = NULL;
        if (!m_pHand->DoubleClick(ScreenOf(m_hView, ptTitle)) ||
            !uitest::WaitFor([&] { return (hWnd = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known, pszEffect)) != NULL; },
                             kStartBoundMs))
            return NULL;
        m_Known.push_back(hWnd);
        SetWindowPos(hWnd, NULL, 10 + nSlot * GetSystemMetrics(SM_CXSCREEN) / 2, 5, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return hWnd;
    }

    // A click on the window's name box opens its menu; the entry is chosen with the arrow keys and
    // Enter, the mouse moved off the menu first so that it marks no entry (below the main window,
    // where a box that opens at the pointer is on the screen), until taken() holds. A menu that
    // lost the keys to a late activation is closed and opened again.
    bool ChooseMenuEntry(HWND hWnd, int nEntry, const std::function<bool()>& taken)
    {
        const std::vector<HWND> none;
        const DWORD kBoxBoundMs = 15000;
        for (int nTry = 0; nTry < 3; ++nTry) {
            // Into the window and then onto the name box, which takes the click only while the
            // pointer rests on it.
            if (!Forward(hWnd) || !m_pHand->MoveTo(ClientPoint(hWnd, 90, 40)) ||
                !m_pHand->Click(ClientPoint(hWnd, 30, -13)) ||
                !uitest::WaitFor([&] { return ShownWindow(*m_pRack, kMenuClass, NULL, none) != NULL; }, kBoxBoundMs) ||
                !m_pHand->MoveTo(POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) - 160}))
                continue;
            for (int i = 0; i <= nEntry; ++i)
                m_pHand->Key(VK_DOWN);
            m_pHand->Key(VK_RETURN);
            if (uitest::WaitFor(taken, kBoxBoundMs))
                return true;
            if (ShownWindow(*m_pRack, kMenuClass, NULL, none) != NULL)
                m_pHand->Key(VK_ESCAPE);
        }
        return false;
    }

    // The box the menu's entry put up over the window.
    HWND MenuBox(HWND hWnd, int nEntry)
    {
        const std::vector<HWND> none;
        HWND hBox = NULL;
        if (!ChooseMenuEntry(hWnd, nEntry, [&] { return (hBox = ShownWindow(*m_pRack, kDialogClass, hWnd, none)) != NULL; }))
            return NULL;
        m_Known.push_back(hBox);
        return hBox;
    }

    // A snapshot stored under the proposed name: it is then the checked one, which the delete
    // entry asks about.
    bool StoreSnapshot(HWND hWnd)
    {
        const HWND hName = MenuBox(hWnd, kStoreEntry);
        return hName != NULL && Answer(hName, IDOK) && uitest::WaitFor([&] { return !IsWindow(hName); }, kStartBoundMs);
    }

    // A box the program put up that is none of the known windows (a question of the main window).
    HWND WaitForNewBox() const
    {
        HWND hBox = NULL;
        uitest::WaitFor([&] {
            return (hBox = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known)) != NULL || m_pRack->HasEnded();
        }, kStartBoundMs);
        return hBox;
    }

    // A window of the program brought forward, as a user who clicks on it first: keys go to it
    // then, and no activation takes a click on it away.
    static bool Forward(HWND hWnd)
    {
        SetForegroundWindow(hWnd);
        return uitest::WaitFor([&] { return GetForegroundWindow() == hWnd; }, kStartBoundMs);
    }

    bool AllGone(const std::vector<HWND>& windows) const
    {
        return std::none_of(windows.begin(), windows.end(), [](HWND h) { return IsWindow(h) != FALSE; });
    }

    std::vector<SBox> m_Before;  // the boxes the view showed before the effects came
    std::vector<HWND> m_Known;   // the plug-in windows and their boxes
};

} // namespace rackhand
