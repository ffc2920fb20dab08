#pragma once
// What the settings pages and the settings export wizard ask of the rack's main frame: its
// window, its views' repaint, the toolbar and bar colours, the background image, the plug-in
// editor windows of its two views and the connected card. The main frame implements it and
// registers itself with SetCurrent while it exists; without one (a frame not made yet) the pages
// still edit and store the settings and skip what would have touched the frame.
//
// Threads: the UI thread only. Ownership: the registered frame is borrowed, never deleted here.
#include <QxMfc.h>
#include <cstdint>
#include <vector>

class ISettingsFrame
{
public:
    virtual ~ISettingsFrame() = default;

    // The main window (NULL when there is none).
    virtual HWND GetFrameWindow() = 0;
    // Repaints the current effect view m_pCurView.
    virtual void RepaintCurrentView() = 0;
    // Shows and hides the toolbar buttons by the [ToolBarSetting] switches.
    virtual void ApplyToolbarSetting() = 0;
    // Re-applies the toolbar and status-bar gradients and repaints the frame.
    virtual void ApplyBarColors() = 0;
    // Makes the image file the main window's background.
    virtual void ApplySkinImage(LPCWSTR pszPath) = 0;
    // The editor windows of the plug-ins that have one, of the KX view (bVst false) or the VST
    // view (bVst true); none when that view's window does not exist.
    virtual std::vector<HWND> GetPluginEditorWindows(bool bVst) = 0;

    // The shortcut page changed the shortcut records or their switch: the accelerators and the
    // tooltips that name shortcuts are rebuilt from the settings at once.
    virtual void BuildAcceleratorTable() = 0;
    virtual void UpdateShortcutTips() = 0;

    // The connected card: whether one is connected, its descriptor's name, and a device query
    // (nonzero when the card answered and filled the buffer).
    virtual BOOL IsDeviceConnected() = 0;
    virtual CString GetDeviceName() = 0;
    virtual int GetDeviceInfo(uint32_t nKind, void* pOut, int nLength) = 0;

    // The frame the pages work on; NULL when none is registered.
    static ISettingsFrame* GetCurrent();
    static void SetCurrent(ISettingsFrame* pFrame);
};
