/*
 * Links the running commands through their own stack objects: the constructor pushes, the
 * destructor puts the outer one back, so they must end in reverse order of their start.
 */
#include "PluginCommand.h"

namespace
{
CPluginCommand* s_pInnermost = nullptr;
} // namespace

CPluginCommand::CPluginCommand(HWND hWnd, CPresetMenu& menu)
    : m_hWnd(hWnd), m_pOuter(s_pInnermost), m_Guard(menu.DeathFlag())
{
    s_pInnermost = this;
}

CPluginCommand::~CPluginCommand()
{
    s_pInnermost = m_pOuter;
}

bool CPluginCommand::IsRunning(HWND hWnd)
{
    // The handle alone is not enough, as Windows may reuse a destroyed window's handle.
    for (const CPluginCommand* p = s_pInnermost; p != nullptr; p = p->m_pOuter)
        if (p->m_hWnd == hWnd && p->WindowLives())
            return true;
    return false;
}

HWND CPluginCommand::InnermostWindow()
{
    for (const CPluginCommand* p = s_pInnermost; p != nullptr; p = p->m_pOuter)
        if (p->WindowLives())
            return p->m_hWnd;
    return nullptr;
}
