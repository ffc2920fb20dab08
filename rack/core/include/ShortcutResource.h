#pragma once
// Ids shared by the default shortcut resource and the command table. The compact program's frame
// commands lie 10000 above the full program's, and its default set is a resource of its own id.

#ifndef ID_EDIT_PASTE
#define ID_EDIT_PASTE 57637
#endif
#ifndef ID_EDIT_SELECT_ALL
#define ID_EDIT_SELECT_ALL 57642
#endif

#ifdef QX47_COMPACT
#define IDR_SHORTCUT_DEFAULTS 128
#define ID_FRAME_CANCEL_SELECT 32788
#else
#define IDR_SHORTCUT_DEFAULTS 127
#define ID_FRAME_CANCEL_SELECT 22788
#endif
