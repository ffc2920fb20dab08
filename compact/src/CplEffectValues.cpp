/*
 * Converts between slider positions from 0 to 100, engine values from 0 to 1 and the texts shown
 * for them, and names keys, scales and microphone types. SliderText starts from a position and
 * TextOfValue from a value, so a range changed in one must be changed in the other, or the same
 * setting would show two texts. The functions keep no state.
 */
#include "CplEffectValues.h"

namespace
{
const LPCWSTR kKeys[CCplEffectValues::KEY_COUNT] = {L"C", L"Db", L"D", L"Eb", L"E", L"F",
                                                   L"F#", L"G", L"Ab", L"A", L"Bb", L"B"};
// The order is part of the stored data: scale n is stored as n / 28, so moving a name changes what
// saved values mean.
const LPCWSTR kScales[CCplEffectValues::SCALE_COUNT] = {
    L"大调", L"小调", L"半音阶", L"中国古乐", L"学院鲁特琴", L"希腊式全音阶", L"希腊式半音阶",
    L"希腊式小半音阶", L"毕达哥拉斯", L"纯律（大调）", L"纯律（小调）", L"中庸chrom.", L"管风琴Ⅲ",
    L"瓦洛蒂Young", L"巴恩斯-巴赫", L"印第安", L"五声音", L"七声音", L"阿拉伯1", L"阿拉伯2",
    L"19音程", L"24音程", L"31音程", L"53音程", L"帕奇", L"卡洛斯Alpha", L"卡洛斯Beta",
    L"卡洛斯Gamma", L"泛音"};

CString Format(LPCWSTR pszFormat, int nValue)
{
    CString str;
    str.Format(pszFormat, nValue);
    return str;
}

CString FormatTenths(double fValue)
{
    CString str;
    str.Format(L"%0.1f", fValue);
    return str;
}
} // namespace

float CCplEffectValues::SliderValue(int nType, int nPos)
{
    // A real division: the engines take fractions, not 0 or 1.
    return nType == TYPE_STRENGTH ? (100 - nPos) / 100.0f : nPos / 100.0f;
}

CString CCplEffectValues::SliderText(int nType, int nPos)
{
    switch (nType) {
    case 0:
        // Whole-number division: position 50 gives 700 / 100 + 1 = 8, and the range is 1 to 15.
        return Format(L"%d", nPos * 14 / 100 + 1);
    case 1:
    case 2:
        return FormatTenths(nPos / 10.0);
    case 3:
    case 4:
        return Format(L"%d", nPos);
    case 5:
        // Positions 0, 50 and 100 give -24, 0 and 24.
        return Format(L"%d", nPos * 48 / 100 - 24);
    default:
        return CString();
    }
}

int CCplEffectValues::PosOfValue(int nType, float fValue)
{
    // A strength of 0.25 gives position 75, any other type 25.
    return nType == TYPE_STRENGTH ? int((1 - fValue) * 100) : int(fValue * 100);
}

CString CCplEffectValues::TextOfValue(int nType, float fValue)
{
    switch (nType) {
    case 0:
        return Format(L"%d", int(fValue * 14 + 1));
    case 1:
    case 2:
        return FormatTenths(fValue * 10);
    case 3:
    case 4:
        return Format(L"%d", int(fValue * 100));
    case 5:
        return Format(L"%d", int(fValue * 48 - 24));
    default:
        return CString();
    }
}

LPCWSTR CCplEffectValues::KeyName(int nIndex)
{
    return nIndex >= 0 && nIndex < KEY_COUNT ? kKeys[nIndex] : L"";
}

LPCWSTR CCplEffectValues::ScaleName(int nIndex)
{
    return nIndex >= 0 && nIndex < SCALE_COUNT ? kScales[nIndex] : L"";
}

int CCplEffectValues::KeyIndex(float fValue)
{
    // Adding a half rounds to the nearest key: 7 / 11 gives 7.5, cut to 7, which is G.
    return int(fValue * (KEY_COUNT - 1) + 0.5f);
}

int CCplEffectValues::ScaleIndex(float fValue)
{
    // Truncated, but a stored n / 28 read back as a float must give n again, not n - 1.
    return int(fValue * (SCALE_COUNT - 1) + 1e-4f);
}

LPCWSTR CCplEffectValues::MicTypeName(int nType)
{
    switch (nType) {
    case 1:
        return L"动圈麦";
    case 2:
        return L"电容麦";
    case 3:
        return L"免电源电容麦";
    default:
        return L"";
    }
}
