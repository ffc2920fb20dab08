#pragma once
// The window in which a KX effect's own editor is shown: a modeless dialog (template 14015 of
// this library) drawn entirely by the program: a caption strip with the effect's name and the
// close, minimise and keep-on-top buttons, the plug-in's editor below it, and a bottom bar with
// reset, mute and bypass buttons (the rack button for the mixer plug-ins 311 and 312) and a name
// box that opens the presets-and-snapshots menu (".kz" files). The routing plug-ins (273, 274)
// get a list of their named routings above the editor. Mute and bypass go through the compiler's
// link operations and relink the card's program; each change is one undo step.
//
// Ownership: Open creates the window for an effect that has none (the effect keeps its handle
// while it lives); the window deletes itself after it is destroyed (close button, WM_CLOSE, or
// the effect's deletion), also during one of its commands' boxes: each command runs under a
// CPluginCommand and stops once the window is gone. The effect, its plug-in, the owner window and the undo history are
// borrowed. UI thread only.
#include <QxMfc.h>
#include <Sonafer.h>
#include "BrennetExport.h"
#include "PresetMenu.h"

class CPluginCommand;

class BRENNET_API CPlugInDlg : public CDialog
{
public:
    enum
    {
        IDD = 14015,
        CAPTION_HEIGHT = 22,
        BAR_HEIGHT = 22,
        BORDER_EXTRA = 3,
        ROUTING_EXTRA = 35,
        ROUTING_EDITOR_TOP = 62,
        IDC_ROUTING_LIST = 43214,
        TIMER_IDLE = 1,
        IDLE_MS = 70,
        TIMER_POSITION = 19811,
        POSITION_MS = 500,
        UID_INPUT_ROUTING = 273,
        UID_OUTPUT_ROUTING = 274,
        UID_MIXER = 311,
        UID_MIXER_2 = 312,
        MAX_ROUTINGS = 32,
    };
    // Hit zones, tested in this order.
    enum EZone
    {
        ZONE_CLOSE,
        ZONE_MINIMIZE,
        ZONE_TOPMOST,
        ZONE_CAPTION,
        ZONE_RESET,
        ZONE_MUTE,
        ZONE_BYPASS,   // the rack button of the mixer plug-ins
        ZONE_NAME,
        ZONE_COUNT,
        ZONE_NONE = -1,
    };
    // Button image states.
    enum { STATE_OFF = 0, STATE_OFF_HOT = 1, STATE_ON = 2, STATE_ON_HOT = 3 };

    // Shows the effect's window (creating it when it has none); 0 without effect or history.
    static int Open(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);

    CRect ZoneRect(EZone zone) const;
    EZone HitZone(CPoint ptClient) const;
    int MuteState() const { return m_nMuteState; }
    int BypassState() const { return m_nBypassState; }
    CPresetMenu& Menu() { return m_Menu; }
    CSmpEffect* Effect() const { return m_pEffect; }
    HWND RoutingList() const { return m_RoutingList.m_hWnd; }
    bool IsRouting() const;
    bool IsMixer() const;

protected:
    explicit CPlugInDlg(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo);
    ~CPlugInDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnRButtonDown(UINT, CPoint) {}
    afx_msg void OnRButtonUp(UINT, CPoint) {}
    DECLARE_MESSAGE_MAP()

private:
    // The effect's last selection shown again (see CPresetMenu::SendRestore); false when the
    // window went meanwhile.
    bool RestoreSelection();
    void LoadBitmaps();
    void SetTitle();
    void SizeAndPlace();
    void CreateRoutingList();
    void FillRoutingList();
    void ApplyRouting(const CPluginCommand& command);
    void CreateToolTip();
    void ShowTip(EZone zone, CPoint point);
    void ToggleMute();
    void ToggleBypass();
    // The flag through its link operation; on refusal the flags return. One undo step on success.
    void ChangeState(bool bMute);
    void FollowFlags();
    void AfterMenuCommand(const CPluginCommand& command, UINT nID, CPresetMenu::EResult result);
    BOOL AfterOtherCommand(const CPluginCommand& command, WPARAM wParam, LPARAM lParam);
    // A microphone plug-in's name follows the kind in its parameter 1.
    void UpdateMicName();
    void ActOnRelease(EZone zone);
    void ToggleTopMost();
    void SavePosition();
    void Paint(CDC& dc);
    void PaintButtons(CDC& dc);
    void PaintBitmap(CDC& dc, int nBitmap, CPoint at);
    bool HasMute() const;
    bool HasBypass() const;

    CSmpEffect* m_pEffect;
    AEffect* m_pPlugin;
    HWND m_hOwner;
    CUnRedo* m_pUnRedo;
    CString m_strTitle;
    CPresetMenu m_Menu;
    int m_nMuteState;
    int m_nBypassState;
    EZone m_Hot;
    EZone m_Pressed;
    bool m_bTracking;
    CComboBox m_RoutingList;
    HWND m_hToolTip;
    HFONT m_hFont;
    HBITMAP m_Bitmaps[21];   // 14000 to 14020
    CPoint m_ptLast;
};
