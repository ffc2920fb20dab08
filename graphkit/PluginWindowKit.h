#pragma once
// What the two plug-in windows (the KX window and the skinned VST window) share beyond their
// menu: where a new window goes beside the mouse, the rack window that the mixer plug-ins show,
// the one-step undo record of a state change, and closing an effect's window before the effect
// goes. UI thread only.
#include <QxMfc.h>
#include <Sonafer.h>
#include "GraphKitExport.h"

class GRAPHKIT_API CPluginWindowKit
{
public:
    enum
    {
        ID_OWNER_CHANGED = 43475,        // WM_COMMAND to the graph window after a change
        WM_RACK_TOGGLE = WM_USER + 115,  // 1139, posted to the rack window
        CURSOR_GAP = 50,
        CURSOR_GAP_BELOW = 60,
    };
    static const wchar_t kRackWindowClass[];

    // The top-left corner of a window of this size beside the cursor on a screen of this size:
    // right of and below it when there is room, else before it, else centred.
    static CPoint BesideCursor(CPoint ptCursor, CSize screen, CSize window);
    // Hides the rack window when minimised; then a visible one is asked to toggle (1139), a
    // hidden one shown and brought forward. False when there is no rack window.
    static bool ToggleRackWindow();
    // One undo step of kind OP_STATE holding the effect's flags before (update) and now.
    static void RecordState(CUnRedo* pUnRedo, SPluginUpdate update, const CSmpEffect& effect);
    // Puts the window on top: keep-on-top when bTopMost, else just to the front.
    static void BringOnTop(HWND hWnd, bool bTopMost);
    // Destroys the effect's plug-in window, so that nothing calls into the plug-in once it goes.
    static void CloseWindowOf(CSmpEffect& effect);
};
