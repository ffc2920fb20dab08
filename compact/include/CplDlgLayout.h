#pragma once
// Where the compact main dialog's controls go and how they look: one table per kind of control
// (skinned buttons, labels, sliders), the channel strips' places, and the eight mode buttons with
// their side and mode. Positions are client pixels of the 519 x 597 background.
#include <QxMfc.h>

class CCplDlgLayout
{
public:
    // The dialog's fonts, all "Arial".
    enum EFont { FONT_18, FONT_14, FONT_14B, FONT_SIDE, FONT_12, FONT_COUNT };

    struct SButton
    {
        UINT nID;
        int x, y;      // x below 0: from the client's right edge
        int cx, cy;    // 0 x 0: the size of the first image
        int nKind;     // CSkinButton::EKind
        // Push: normal, hot, down, disabled. Check and radio: normal, hot, checked, disabled,
        // checked and hot. Mode buttons leave these empty: their images follow their mode.
        LPCWSTR pszImages[5];
        LPCWSTR pszText;
        LPCWSTR pszTip;
        int nFont;
        COLORREF crText;
    };
    struct SLabel
    {
        UINT nID;
        RECT rc;
        LPCWSTR pszText;
        UINT nFormat;
        int nFont;
    };
    struct SSlider
    {
        UINT nID;
        int x, y;
        BOOL bVertical;
        LPCWSTR pszImages[3]; // track, active part, disabled
        BOOL bThumb;          // without a thumb the slider is a level bar
        int nPos;
    };
    struct SMode
    {
        UINT nID;
        int nSide;       // SEffectorSet::SIDE_VST or SIDE_KX
        int nMode;       // IEffector::MODE_*
        LPCWSTR pszPrefix;
    };

    static constexpr int CHANNELS = 4, EFFECT_LABELS = 9, EFFECT_SLIDERS = 6, MODE_BUTTONS = 8, BUTTONS = 29,
                         LABELS = 18, SLIDERS = 9;

    static const SButton kButtons[BUTTONS];
    static const SLabel kLabels[LABELS];
    static const SSlider kSliders[SLIDERS];
    static const SMode kModes[MODE_BUTTONS];

    static const SMode* ModeOf(UINT nID);
    static UINT ModeButton(int nSide, int nMode);
    // The caption buttons stay visible without a card.
    static bool IsCaptionButton(UINT nID);

    // Channel strip c: label, mute button, slider and value text.
    static CRect ChannelLabel(int c) { return CRect(16, 76 + 30 * c, 66, 94 + 30 * c); }
    static CPoint ChannelMute(int c) { return CPoint(67, 70 + 30 * c); }
    static CPoint ChannelSlider(int c) { return CPoint(100, 75 + 30 * c); }
    static CRect ChannelValue(int c) { return CRect(295, 75 + 30 * c, 323, 91 + 30 * c); }
    static LPCWSTR ChannelName(int c);

    // The cover over everything below the caption while no card is connected.
    static CRect Cover() { return CRect(1, 53, 518, 596); }
    // The level bars' range and how far a meter falls per level notice.
    static constexpr int METER_MAX = 10000, METER_DECAY = 150;
    // Presses here drag the window.
    static constexpr int DRAG_BAND = 50;
    static const CSize kMinBackground;
};
