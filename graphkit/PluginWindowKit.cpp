/*
 * Places, raises and closes plug-in windows, toggles the rack window and records state changes for
 * undo. No state is kept between calls; the rack window is looked up afresh each time.
 */
#include "PluginWindowKit.h"
#include "GraphHelpers.h"

const wchar_t CPluginWindowKit::kRackWindowClass[] = L"00D52D1506C11402CE1D";

CPoint CPluginWindowKit::BesideCursor(CPoint ptCursor, CSize screen, CSize window)
{
    CPoint pt;
    // On a screen 1920 wide with a window of 400, a cursor at 1000 gives 1050; at 1700 the right
    // side lacks room, so the window goes to 1700 - 400 - 50 = 1250.
    if (screen.cx - ptCursor.x - window.cx >= CURSOR_GAP)
        pt.x = ptCursor.x + CURSOR_GAP;
    else if (ptCursor.x - window.cx < CURSOR_GAP)
        pt.x = (screen.cx - window.cx) / 2;
    else
        pt.x = ptCursor.x - window.cx - CURSOR_GAP;
    if (screen.cy - ptCursor.y - window.cy >= CURSOR_GAP_BELOW)
        pt.y = ptCursor.y + CURSOR_GAP;
    else if (ptCursor.y - window.cy < CURSOR_GAP)
        pt.y = (screen.cy - window.cy) / 2;
    else
        pt.y = ptCursor.y - window.cy - CURSOR_GAP;
    return pt;
}

bool CPluginWindowKit::ToggleRackWindow()
{
    const HWND hRack = ::FindWindowW(kRackWindowClass, nullptr);
    if (hRack == nullptr)
        return false;
    // A minimised window still counts as visible; hiding it first sends it down the restore path
    // below.
    if (::IsIconic(hRack))
        ::ShowWindow(hRack, SW_HIDE);
    if (::IsWindowVisible(hRack))
    {
        ::PostMessageW(hRack, WM_RACK_TOGGLE, 0, 0);
        return true;
    }
    ::ShowWindow(hRack, SW_SHOWNORMAL);
    ::SetForegroundWindow(hRack);
    return true;
}

void CPluginWindowKit::RecordState(CUnRedo* pUnRedo, SPluginUpdate update, const CSmpEffect& effect)
{
    if (pUnRedo == nullptr)
        return;
    // The update is the caller's copy holding the old flags; the new ones must be added before it
    // is recorded.
    GraphKit::TakeNewState(update, effect);
    GraphKit::AddUpdateStep(*pUnRedo, update, OP_STATE);
}

void CPluginWindowKit::BringOnTop(HWND hWnd, bool bTopMost)
{
    ::SetWindowPos(hWnd, bTopMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CPluginWindowKit::CloseWindowOf(CSmpEffect& effect)
{
    if (effect.m_hEditorWnd != nullptr && ::IsWindow(effect.m_hEditorWnd))
        ::DestroyWindow(effect.m_hEditorWnd);
    effect.m_hEditorWnd = nullptr;
}
