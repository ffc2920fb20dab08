#pragma once
// Messages and command ids the canvas sends to the windows around it.
#include <windows.h>

// WM_COMMAND to the canvas window after effects moved or the view scrolled (lParam 0).
#define ID_PLUGINS_MOVED 60000
// WM_COMMAND to the application's main window: edit the note layer's m_nEditIndex (lParam 0).
#define ID_TEXT_NOTE 2032
// To the undo history's window after the selection changed in a way the history's commands see.
#define WM_UNDO_STATE_CHANGED (WM_USER + 2)
