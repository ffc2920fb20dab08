#pragma once
// The skinned window in which a VST effect's own editor is shown: a caption strip with the
// effect's name, a keep-on-top button and the framework's minimise and close buttons, the
// plug-in's editor, and a bottom panel with reset, mute and bypass buttons (a rack button for the
// mixer plug-in "MIX6") and a name box that opens the presets-and-snapshots menu (".vstkz" files).
// No DSP stands behind it: mute and bypass change the effect's flags, one undo step each, and the
// engine reads the flags block by block.
//
// Ownership: Open creates the window for an effect that has none (the effect keeps its handle
// while the window lives); the object owns its manager, menu and host dialog and deletes itself
// after the window is gone (close, or the effect's deletion), also during one of its commands'
// boxes: each command runs under a CPluginCommand and stops once the window is gone. The effect, its plug-in, the owner
// window and the undo history are borrowed. UI thread only.
#include <QxMfc.h>
#include <Sonafer.h>
#include <UICommonBuilder.h>
#include <UICommonNotify.h>
#include <UIManager.h>
#include "CalvexExport.h"
#include "PresetMenu.h"

class CUIButton;
class CUILabel;
class CUIPanel;

class CALVEX_API CUIPluginDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    enum
    {
        ID_RESET = 0,
        ID_MUTE = 1,
        ID_BYPASS = 2,   // the rack button of "MIX6"
        ID_NAME = 3,
        ID_TOPMOST = 10014,
        CAPTION_HEIGHT = 30,
        PANEL_HEIGHT = 30,
        EDITOR_X = 2,
        EDITOR_Y = 30,
        TIMER_IDLE = 1,
        IDLE_MS = 50,
        TIMER_PLACE = 2,
        PLACE_MS = 40,
        PLACE_TICKS = 2,
        UID_MIX6 = 0x4D495836,   // "MIX6"
    };

    // Shows the effect's window (creating it when it has none); 0 without effect or history.
    static int Open(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);
    // The window object of a window handle, null for any other window.
    static CUIPluginDlg* FromHandle(HWND hWnd);

    HWND GetSafeHwnd() const;
    CUIButton* Button(int nID) const;
    CPresetMenu& Menu() { return m_Menu; }
    const CString& NameBoxText() const;
    bool IsMix6() const;

    // CUICommonBuilder
    void InitUI(CUIManager* pManager) override;
    // CUICommonNotify
    int Notify(tagUIEvent& event) override;
    int OnInitDialogUI() override;
    int OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam) override;
    int OnTimerUI(UINT_PTR nIDEvent) override;
    void OnDestroyUI() override;
    void PostNcDestroyUI(void* pHost) override;

private:
    CUIPluginDlg(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);
    ~CUIPluginDlg() override;

    CSize OpenEditor(HWND hWnd);
    void AddTopMostButton(int cxClient);
    void AddTitle();
    void AddBottomPanel(const CSize& client);
    CUIButton* AddStateButton(CUIPanel* pPanel, int nID, int x, int y, int nStates, const wchar_t* pszImage, int nWidth,
                              int nHeight, const int* pTips);
    void AddNameBox(CUIPanel* pPanel, const CSize& client);
    void Place(HWND hWnd, const CSize& window);
    void PlaceEditor();
    void RefreshButtons();
    void OnClick(int nID);
    void ToggleMute();
    void ToggleBypass();
    void ToggleTopMost();
    // The flags before the change and after it: one state step, a repaint and the owner told.
    void AfterStateChange(const SPluginUpdate& before);
    int OnWindowCommand(UINT nID, LPARAM lParam);
    void SavePosition();

    CSmpEffect* m_pEffect;
    AEffect* m_pPlugin;
    HWND m_hOwner;
    CUnRedo* m_pUnRedo;
    CUIManager m_Manager;
    CWnd* m_pHostDlg;
    CPresetMenu m_Menu;
    HWND m_hEditor;
    CSize m_Editor;
    CUIButton* m_pTopMost;
    CUIButton* m_pReset;
    CUIButton* m_pMute;
    CUIButton* m_pBypass;
    CUIButton* m_pName;
    int m_nPlaceTicks;
};
