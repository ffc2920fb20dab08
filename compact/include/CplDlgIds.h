#pragma once
// Control, command, timer and message numbers of the compact main dialog, named once.

namespace CplDlgId
{
enum
{
    // Caption buttons and the commands of the main and tray menus.
    MINIMISE = 21108,
    MAIN_MENU = 21109,
    MANUAL = 21110,
    AUDIO_KNOWLEDGE = 21111,
    ABOUT = 21112,
    EXIT = 21114,
    CHECK_UPDATE = 21126,
    FACTORY_RESET = 21127,
    FIRMWARE = 21135,
    AUTOSTART = 21144,
    SHOW = 21145,
    CLOSE = 21146,
    // Channel strips: label, value text, mute button and slider of channel 0..3.
    CHANNEL_LABEL = 21147,
    CHANNEL_VALUE = 21157,
    CHANNEL_MUTE = 21167,
    CHANNEL_SLIDER = 21177,
    // Effect labels (types 0..8), value texts and sliders (types 0..5).
    EFFECT_LABEL = 21188,
    EFFECT_VALUE = 21197,
    EFFECT_SLIDER = 21207,
    STRENGTH_SLIDER = 21216,
    RECORD = 21217,
    PLAYBACK = 21218,
    SAVE_MP3 = 21219,
    RECORD_SETTINGS = 21220,
    LEVEL_LEFT = 21225,
    LEVEL_RIGHT = 21226,
    KEY_FIRST = 21228,
    KEY_LAST = 21239,
    DUCKING = 21254,
    KEY = 21255,
    CURRENT_EFFECT = 21257,
    MALE = 21258,
    FEMALE = 21259,
    BYPASS = 21260,
    RESTORE = 21262,
    EFFECT_LIST = 21263,
    STEREO_MIX = 21265,
    VOCAL_CUT = 21267,
    HEAR_MYSELF = 21269,
    SIDE_VST = 21271,
    SIDE_KX = 21272,
    CLOCK = 21274,
    // The clock and the status text shared one id; the status text has its own so that each is
    // found by its id.
    STATUS = 21275,
    VST_MUSIC = 21276,
    VST_SING = 21277,
    VST_CHAT = 21278,
    KX_MUSIC = 21279,
    KX_SING = 21280,
    KX_MC = 21281,
    KX_CHAT = 21282,
    VST_MC = 21299,
    SCALE = 21318,
    SCALE_FIRST = 21319,
    SCALE_LAST = 21347,
    MIC_TYPE = 21421,
    MIC_DYNAMIC = 21422,
    MIC_PHANTOMLESS = 21423,
    COVER = 9456,
};
} // namespace CplDlgId

namespace CplDlgTimer
{
enum
{
    CLOCK = 2,
    FIRMWARE_CLEANUP = 2130,
    KX_RELINK = 17223,
    HIDE_FRAME = 17224,
    MUTE_SETTLE = 17227,
};
} // namespace CplDlgTimer

// Messages to the dialog: the tray icon's callback. The list's host interface defines the others:
// WM_SIMPLE_REFRESH, the card gone or back (wParam 1, lParam 2 gone, 1 back) or an advertisement
// address stored (wParam 2); WM_USE_EFFECT, a chosen project to use.
#define WM_CPL_TRAY_NOTIFY (WM_USER + 93)
