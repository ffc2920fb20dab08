#pragma once
// One command of a plug-in window while it runs: a menu entry, the reset, mute, bypass, a routing.
// The boxes such a command shows are modal to the plug-in window alone (the window's parent is
// the desktop), so the rack's main window stays live under them: the user may delete the effect's
// box, undo its placement, start a new project or open one, and a second start may hand a project
// over; each of these destroys the plug-in window, which frees its object, and then the effect. A
// command therefore asks WindowLives() after every box and every relink (whose compiler may show
// a box) and, once the window is gone, returns at once, touching neither the window nor the
// effect.
//
// While it runs the window counts as busy: the end of a transfer, which enables the plug-in
// windows again, leaves a busy one as its box left it (IsRunning), and a relink's box disables the
// window whose command runs it (InnermostWindow).
//
// Made on the stack by the window's own handlers, strictly nested (commands of other windows may
// run inside a box); it borrows the window's menu, whose destruction with the window object tells
// it that the window went. The commands in progress form one chain of the process. UI thread only.
#include <QxMfc.h>
#include <LifeGuard.h>
#include "GraphKitExport.h"
#include "PresetMenu.h"

class GRAPHKIT_API CPluginCommand
{
public:
    CPluginCommand(HWND hWnd, CPresetMenu& menu);
    ~CPluginCommand();
    CPluginCommand(const CPluginCommand&) = delete;
    CPluginCommand& operator=(const CPluginCommand&) = delete;

    // False once the window was destroyed (and its object freed) during the command.
    bool WindowLives() const { return m_Guard.IsAlive(); }

    // Whether a command of this window is in progress (also while one of its boxes is up).
    static bool IsRunning(HWND hWnd);
    // The window of the innermost command in progress whose window still lives; null for none.
    static HWND InnermostWindow();

private:
    HWND m_hWnd;
    CPluginCommand* m_pOuter;
    CLifeGuard m_Guard;
};
