#pragma once
// The window the kit's window tests drive: a blank dialog, as the programs' dialogs are, that
// paints a skin background into a memory DC once, lends that DC to every control it creates in
// code, and records what its controls tell it (button clicks, static hover notices, slider
// notices). It owns skinned menus' items the framework's way: CWnd::OnMeasureItem and
// OnDrawItem find the tracked CSkinMenu. Built once per kit variant.
//
// Ownership: the dialog owns its controls (members) and its background DC; the test owns the
// dialog and destroys its window.
#include "QxMfc.h"

#include <utility>
#include <vector>

#include "BitmapSlider.h"
#include "LinkStatic.h"
#include "MyEdit.h"
#include "SkinButton.h"
#include "TransparentStatic.h"
#ifdef QX47_COMPACT
#include "TransparentStatic2.h"
#endif

class CKitHarnessDlg : public CDialog
{
public:
    enum {
        IDC_PUSH = 1001,      // the variant's skin
        IDC_CLOSE,
        IDC_CHECK,
        IDC_RADIO_A,
        IDC_RADIO_B,
        IDC_DISABLED,
        IDC_FLAT_PUSH,        // the test skin's flat looks, for exact pixels
        IDC_FLAT_CHECK,
        IDC_FLAT_RADIO,
        IDC_HOT_STATIC = 1101,
        IDC_PLAIN_STATIC,
        IDC_LINK,
        IDC_EDIT,
        IDC_STATIC2,
        IDC_SLIDER = 1201,
        IDC_SLIDER_MUTED,
        IDC_SLIDER_TALL,
        IDC_SLIDER_OFF,
    };
    static const int kWidth = 560;
    static const int kHeight = 360;

    CKitHarnessDlg();
    ~CKitHarnessDlg() override;

    // Creates the window at the screen point (modeless, visible).
    BOOL CreateAt(int x, int y);

    // The background lent to the controls, at a point of the dialog's client area.
    COLORREF BackgroundAt(int x, int y) const;

    CSkinButton m_push, m_close, m_check, m_radioA, m_radioB, m_disabled;
    CSkinButton m_flatPush, m_flatCheck, m_flatRadio;
    CTransparentStatic m_hotStatic, m_plainStatic;
#ifdef QX47_COMPACT
    CTransparentStatic2 m_static2;
#endif
    CLinkStatic m_link;
    CMyEdit m_edit;
    CBitmapSlider m_slider, m_sliderMuted, m_sliderTall, m_sliderOff;
    CFont m_textFont;

    std::vector<UINT> m_clicks;                         // BN_CLICKED ids
    std::vector<std::pair<WPARAM, LPARAM>> m_hovers;    // WM_TRANSPARENT_STATIC_CLICK
    std::vector<std::pair<WPARAM, LPARAM>> m_sliderNotes;   // WM_BITMAPSLIDER_NOTIFY
    std::vector<UINT> m_commands;                       // menu commands (WM_COMMAND from a menu)

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnStaticNotice(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSliderNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void PaintBackground();
    void LendBackground(CSkinButton& button);
    void CreateButtons();
    void CreateFlatButtons();
    void CreateTexts();
    void CreateSliders();
    void CreateSlider(CBitmapSlider& slider, UINT nID, CPoint at);

    std::vector<BYTE> m_template;
    CDC m_bkDC;
    CBitmap m_bkBitmap;
    CBitmap* m_pOldBk;
};
