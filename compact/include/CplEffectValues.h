#pragma once
// How the compact dialog's effect controls map to the engines' values (0..1) and what their
// value texts say: the six effect sliders (types 0..5), the strength slider (type 9), the key
// (type 7) and scale (type 6) menus, and the microphone types.
#include <QxMfc.h>

class CCplEffectValues
{
public:
    enum { KEY_COUNT = 12, SCALE_COUNT = 29 };
    enum { TYPE_SCALE = 6, TYPE_KEY = 7, TYPE_VOICE = 8, TYPE_STRENGTH = 9, SLIDER_TYPES = 6 };

    // The engine value of a slider position (types 0..5 and 9).
    static float SliderValue(int nType, int nPos);
    // The value text shown while a slider of type 0..5 moves.
    static CString SliderText(int nType, int nPos);
    // The slider position and the value text of an engine value (types 0..5 and 9).
    static int PosOfValue(int nType, float fValue);
    static CString TextOfValue(int nType, float fValue);

    static LPCWSTR KeyName(int nIndex);
    static LPCWSTR ScaleName(int nIndex);
    // The menu entry an engine value shows, and the value a menu entry sets.
    static int KeyIndex(float fValue);
    static int ScaleIndex(float fValue);
    static float KeyValue(int nIndex) { return nIndex / float(KEY_COUNT - 1); }
    static float ScaleValue(int nIndex) { return nIndex / float(SCALE_COUNT - 1); }

    // 1 "动圈麦", 2 "电容麦", 3 "免电源电容麦"; anything else an empty text.
    static LPCWSTR MicTypeName(int nType);
    // The microphone menu's entries: the types 1 and 3 the card can be set to.
    static LPCWSTR MicMenuName(int nIndex) { return MicTypeName(nIndex == 0 ? 1 : 3); }
};
