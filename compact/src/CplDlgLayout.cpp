/*
 * Holds the dialog's fixed layout as constant tables and answers lookups in them. The tables for
 * buttons, labels and sliders give each control's ID, place and look, while kModes ties a mode
 * button's ID to its side, mode and picture name. CplDlgId values join the tables, so a mode
 * button needs a row both in kButtons and in kModes. ModeOf and ModeButton search kModes in
 * opposite directions, one from the ID and the other from side and mode. Nothing here changes at
 * run time, so pointers into the tables stay valid.
 */
#include "CplDlgLayout.h"

#include "CplDlgIds.h"
#include "IEffector.h"
#include "SEffectorSet.h"
#include "SkinButton.h"

namespace
{
const int PUSH = CSkinButton::KIND_PUSH;
const int CHECK = CSkinButton::KIND_CHECK;
const int RADIO = CSkinButton::KIND_RADIO;
const COLORREF kText = RGB(220, 222, 228);
const COLORREF kGold = 0xEFB832;
// Five picture names by position, in the same pattern as the SetImagesEx call for the mute box in
// CCplChannelStrip::Create. A NULL marks a slot without a picture and cannot be dropped, or the
// names after it would move to the wrong slot.
#define CHECK_IMAGES {L"Check_N", L"Check_H", L"Check_D", NULL, L"Check_D_H"}
#define RADIO_IMAGES {L"Radio_N", L"Radio_H", L"Radio_D", NULL, NULL}
#define DROPDOWN_IMAGES {L"Dropdownlist_N", L"Dropdownlist_H", L"Dropdownlist_D", L"Dropdownlist_Dis", NULL}
// The second name belongs in the fourth slot, the one that holds Dropdownlist_Dis above, so the
// two NULLs before it must stay.
#define RECORD_IMAGES {L"BtnRecord", NULL, NULL, L"BtnRecord_D", NULL}
} // namespace

// The places in the tables below fit this size: the labels reach x = 510 and the lowest buttons
// start at y = 560. A control placed further out needs a larger size here.
const CSize CCplDlgLayout::kMinBackground(519, 597);

// The array size is fixed by BUTTONS: a row too many does not compile, but a row too few leaves a
// zeroed entry with ID 0 at the end. Only the rows with CHECK_IMAGES or RADIO_IMAGES carry a width
// and height; the others have 0, 0. The eight mode buttons have no picture names here, because
// theirs are in kModes.
const CCplDlgLayout::SButton CCplDlgLayout::kButtons[BUTTONS] = {
    {CplDlgId::CLOSE, -35, 2, 0, 0, PUSH, {L"close_normal", L"close_hot", L"close_down", NULL, NULL}, NULL, L"关闭", FONT_14, kText},
    {CplDlgId::MINIMISE, -66, 2, 0, 0, PUSH, {L"mini_normal", L"mini_hot", L"mini_down", NULL, NULL}, NULL, L"最小化", FONT_14, kText},
    {CplDlgId::MAIN_MENU, -98, 2, 0, 0, PUSH, {L"help_normal", L"help_hot", L"help_down", NULL, NULL}, NULL, L"主菜单", FONT_14, kText},
    {CplDlgId::DUCKING, 19, 218, 58, 18, CHECK, CHECK_IMAGES, L"闪避", NULL, FONT_14, kText},
    {CplDlgId::SCALE, 80, 403, 0, 0, PUSH, DROPDOWN_IMAGES, L"", NULL, FONT_12, RGB(40, 40, 40)},
    {CplDlgId::KEY, 80, 434, 0, 0, PUSH, DROPDOWN_IMAGES, L"", NULL, FONT_12, RGB(40, 40, 40)},
    {CplDlgId::MALE, 78, 463, 60, 24, RADIO, RADIO_IMAGES, L"男声", NULL, FONT_14, kText},
    {CplDlgId::FEMALE, 140, 463, 60, 24, RADIO, RADIO_IMAGES, L"女声", NULL, FONT_14, kText},
    {CplDlgId::SIDE_VST, 294, 205, 0, 0, RADIO, {L"Btn1_N", L"Btn1_H", L"Btn1_D", NULL, NULL}, L"VST效果", NULL, FONT_SIDE, kGold},
    {CplDlgId::SIDE_KX, 392, 205, 0, 0, RADIO, {L"Btn1_N", L"Btn1_H", L"Btn1_D", NULL, NULL}, L"KX效果", NULL, FONT_SIDE, kGold},
    {CplDlgId::VST_MUSIC, 298, 251, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::VST_SING, 298, 296, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::VST_MC, 298, 341, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::VST_CHAT, 298, 386, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::KX_MUSIC, 411, 251, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::KX_SING, 411, 296, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::KX_MC, 411, 341, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::KX_CHAT, 411, 386, 0, 0, RADIO, {}, NULL, NULL, FONT_14, kText},
    {CplDlgId::BYPASS, 340, 76, 80, 18, CHECK, CHECK_IMAGES, L"关闭音效", NULL, FONT_14, kText},
    {CplDlgId::RESTORE, 340, 105, 0, 0, PUSH, {L"BtnEffRestore_N", L"BtnEffRestore_H", L"BtnEffRestore_D", NULL, NULL}, NULL, NULL, FONT_14, kText},
    {CplDlgId::EFFECT_LIST, 420, 104, 0, 0, PUSH, {L"EffList_N", L"EffList_H", L"EffList_D", NULL, NULL}, NULL, NULL, FONT_14, kText},
    {CplDlgId::STEREO_MIX, 276, 461, 80, 18, CHECK, CHECK_IMAGES, L"立体声混音", NULL, FONT_14, kText},
    {CplDlgId::VOCAL_CUT, 392, 461, 80, 18, CHECK, CHECK_IMAGES, L"消除人声", NULL, FONT_14, kText},
    {CplDlgId::HEAR_MYSELF, 276, 485, 110, 18, CHECK, CHECK_IMAGES, L"听到自己的声音", NULL, FONT_14, kText},
    {CplDlgId::MIC_TYPE, 338, 555, 0, 0, PUSH, DROPDOWN_IMAGES, L"", NULL, FONT_12, RGB(40, 40, 40)},
    {CplDlgId::RECORD, 21, 560, 0, 0, PUSH, RECORD_IMAGES, L"开始录音", NULL, FONT_14, kText},
    {CplDlgId::PLAYBACK, 91, 560, 0, 0, PUSH, RECORD_IMAGES, L"回放录音", NULL, FONT_14, kText},
    {CplDlgId::SAVE_MP3, 161, 560, 0, 0, PUSH, RECORD_IMAGES, L"存为MP3", NULL, FONT_14, kText},
    {CplDlgId::RECORD_SETTINGS, 231, 560, 0, 0, PUSH, RECORD_IMAGES, L"录音设置", NULL, FONT_14, kText},
};

// Each rectangle is left, top, right, bottom, so the first is 60 wide and 18 high. Rows are 31
// apart. EFFECT_VALUE + n shares its top with EFFECT_SLIDER + n, but EFFECT_LABEL + n stands
// beside slider n + 1: label 0 at 251 goes with slider 1 at 249. Slider 0 at 218 has the DUCKING
// check box beside it instead of a label.
const CCplDlgLayout::SLabel CCplDlgLayout::kLabels[LABELS] = {
    {CplDlgId::EFFECT_LABEL + 0, {16, 251, 76, 269}, L"低音", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 1, {16, 282, 76, 300}, L"高音", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 2, {16, 313, 76, 331}, L"效果音量", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 3, {16, 344, 76, 362}, L"混响", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 4, {16, 375, 76, 393}, L"变声", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 5, {16, 406, 76, 424}, L"音阶", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 6, {16, 437, 76, 455}, L"基调", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 7, {16, 468, 76, 486}, L"电音", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_LABEL + 8, {16, 499, 76, 517}, L"电音强度", DT_LEFT, FONT_14},
    {CplDlgId::EFFECT_VALUE + 0, {218, 218, 246, 234}, L"1", DT_CENTER, FONT_14},
    {CplDlgId::EFFECT_VALUE + 1, {218, 249, 246, 265}, L"0.0", DT_CENTER, FONT_14},
    {CplDlgId::EFFECT_VALUE + 2, {218, 280, 246, 296}, L"0.0", DT_CENTER, FONT_14},
    {CplDlgId::EFFECT_VALUE + 3, {218, 311, 246, 327}, L"50", DT_CENTER, FONT_14},
    {CplDlgId::EFFECT_VALUE + 4, {218, 342, 246, 358}, L"50", DT_CENTER, FONT_14},
    {CplDlgId::EFFECT_VALUE + 5, {218, 373, 246, 389}, L"0", DT_CENTER, FONT_14},
    {CplDlgId::CURRENT_EFFECT, {340, 150, 510, 170}, L"当前音效：", DT_LEFT, FONT_14},
    {CplDlgId::CLOCK, {230, 519, 290, 534}, L"00:00:00", DT_CENTER, FONT_14},
    {CplDlgId::STATUS, {90, 518, 205, 536}, L"", DT_LEFT, FONT_14},
};

#define SMALL_TRACK {L"SliderSmall_BK", L"SliderSmall_Active", L"SliderSmall_N"}
// The first six rows share their tops with the EFFECT_VALUE labels, so a slider and its value must
// be moved together. The strength slider counts the other way round from these six:
// CCplEffectValues::SliderValue turns its position 100 into 0, and theirs into 1.
const CCplDlgLayout::SSlider CCplDlgLayout::kSliders[SLIDERS] = {
    {CplDlgId::EFFECT_SLIDER + 0, 82, 218, FALSE, SMALL_TRACK, TRUE, 50},
    {CplDlgId::EFFECT_SLIDER + 1, 82, 249, FALSE, SMALL_TRACK, TRUE, 50},
    {CplDlgId::EFFECT_SLIDER + 2, 82, 280, FALSE, SMALL_TRACK, TRUE, 50},
    {CplDlgId::EFFECT_SLIDER + 3, 82, 311, FALSE, SMALL_TRACK, TRUE, 50},
    {CplDlgId::EFFECT_SLIDER + 4, 82, 342, FALSE, SMALL_TRACK, TRUE, 50},
    {CplDlgId::EFFECT_SLIDER + 5, 82, 373, FALSE, SMALL_TRACK, TRUE, 50},
    {CplDlgId::STRENGTH_SLIDER, 223, 400, TRUE, {L"SliderSmallV_BK", L"SliderSmallV_Active", L"SliderSmallV_N"}, TRUE, 100},
    {CplDlgId::LEVEL_LEFT, 25, 535, FALSE, {L"pulse_bk", L"pulse_active", NULL}, FALSE, 0},
    {CplDlgId::LEVEL_RIGHT, 25, 545, FALSE, {L"pulse_bk", L"pulse_active", NULL}, FALSE, 0},
};

// Both sides offer the same four modes and share the picture names. Each pair of side and mode
// occurs once, which is what gives ModeButton a single answer.
const CCplDlgLayout::SMode CCplDlgLayout::kModes[MODE_BUTTONS] = {
    {CplDlgId::VST_MUSIC, SEffectorSet::SIDE_VST, IEffector::MODE_MUSIC, L"Musi_Mode"},
    {CplDlgId::VST_SING, SEffectorSet::SIDE_VST, IEffector::MODE_SING, L"Sing_Mode"},
    {CplDlgId::VST_MC, SEffectorSet::SIDE_VST, IEffector::MODE_MC, L"Mic_Mode"},
    {CplDlgId::VST_CHAT, SEffectorSet::SIDE_VST, IEffector::MODE_CHAT, L"Chat_Mode"},
    {CplDlgId::KX_MUSIC, SEffectorSet::SIDE_KX, IEffector::MODE_MUSIC, L"Musi_Mode"},
    {CplDlgId::KX_SING, SEffectorSet::SIDE_KX, IEffector::MODE_SING, L"Sing_Mode"},
    {CplDlgId::KX_MC, SEffectorSet::SIDE_KX, IEffector::MODE_MC, L"Mic_Mode"},
    {CplDlgId::KX_CHAT, SEffectorSet::SIDE_KX, IEffector::MODE_CHAT, L"Chat_Mode"},
};

// Also tells whether an ID is a mode button at all, since any ID outside kModes gives NULL. The
// result points into the table and is not to be freed.
const CCplDlgLayout::SMode* CCplDlgLayout::ModeOf(UINT nID)
{
    for (const SMode& mode : kModes)
        if (mode.nID == nID)
            return &mode;
    return NULL;
}

// SIDE_KX with MODE_MC gives KX_MC. A pair that is not in the table gives 0, which callers must
// not take for a control.
UINT CCplDlgLayout::ModeButton(int nSide, int nMode)
{
    for (const SMode& mode : kModes)
        if (mode.nSide == nSide && mode.nMode == nMode)
            return mode.nID;
    return 0;
}

// These are the three rows of kButtons with a negative x, so a button added to that group belongs
// in this test too.
bool CCplDlgLayout::IsCaptionButton(UINT nID)
{
    return nID == CplDlgId::CLOSE || nID == CplDlgId::MINIMISE || nID == CplDlgId::MAIN_MENU;
}

LPCWSTR CCplDlgLayout::ChannelName(int c)
{
    static const LPCWSTR kNames[CHANNELS] = {L"监听音量", L"音乐音量", L"录音音量", L"话筒音量"};
    // The range check comes before the array is read, so -1 or CHANNELS gives an empty name.
    return c >= 0 && c < CHANNELS ? kNames[c] : L"";
}
