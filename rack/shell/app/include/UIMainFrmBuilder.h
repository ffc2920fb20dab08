#pragma once
// Builds the skinned control tree of the rack's main window on the standard window: the caption
// strip with the logo, the title label, the control-panel button and the KX/VST rack switch; the
// tool strip with the library tabs, the collapse button and the toolbar; the status strip with
// the status text and the device and ASIO buttons. It handles no events: the main window finds
// the controls by the ids given here.
//
// Ownership: the application object owns the one builder and lends it to the main window's UI
// manager, which calls InitUI once when the window initialises. UI thread only.
#include <UICommonBuilder.h>

class CUIPanel;
class ControlState;

// Ids of the main window's controls.
enum MainFrameControlId
{
    MAINFRM_LIBRARY_TAB_KX = 10,
    MAINFRM_LIBRARY_TAB_VST = 11,
    MAINFRM_COLLAPSE_BUTTON = 12,
    MAINFRM_TOOLBAR = 13,
    MAINFRM_RACK_SWITCH = 17,
    MAINFRM_RACK_KX_ITEM = 18,
    MAINFRM_RACK_VST_ITEM = 19,
    MAINFRM_STATUS_LABEL = 20,
    MAINFRM_TITLE_LABEL = 21,
    MAINFRM_TOOL_STRIP = 22,
    MAINFRM_STATUS_STRIP = 23,
    MAINFRM_DEVICE_BUTTON = 24,
    MAINFRM_ASIO_BUTTON = 26,
    MAINFRM_PANEL_BUTTON = 29,
    MAINFRM_LOGO = 30,
    MAINFRM_COMPACT_TAB = 31,
};

class CUIMainFrmBuilder : public CUICommonBuilder
{
public:
    CUIMainFrmBuilder(int nResize, int nMaximize, int nMinimize, int nSkin, int nOption, int nClose);
    ~CUIMainFrmBuilder() override;

    void InitUI(CUIManager* pManager) override;
    // Gives the tool strip and the status strip of the manager's tree their gradients from the
    // settings again.
    static void ApplyBarColors(CUIManager* pManager);

private:
    struct LibraryTab;

    void SetUpMaxRestoreButton();
    void AddCaptionControls();
    void AddRackSwitch();
    CUIPanel* AddToolStrip();
    void AddCollapseButton(CUIPanel* pToolStrip);
    void AddLibraryTab(CUIPanel* pToolStrip, const LibraryTab& tab, const ControlState& looks);
    void AddToolbar(CUIPanel* pToolStrip);
    void AddStatusStrip();

    CString m_strCommonFolder;      // "<program>\image\common\"
    CString m_strLanguagePrefix;    // "<program>\image\chinese\chs_"
};
