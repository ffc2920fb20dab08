#include "AccelText.h"

namespace
{
const int KEY_NAME_CHARS = 20;

// Keys whose names the system gives only with the extended-key bit: without it the same scan
// code names the numeric keypad's key. Enter is not among them: its extended form is the
// keypad's Enter, so a plain Enter shortcut must go without the bit.
bool IsExtendedKey(WORD vk)
{
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE ||
           vk == VK_NUMLOCK;
}
} // namespace

CString GetAccelText(const ACCEL& accel, PFN_KEYNAMETEXT pfnKeyName)
{
    CString strText;
    if (accel.fVirt & FCONTROL)
        strText += L"Ctrl+";
    if (accel.fVirt & FSHIFT)
        strText += L"Shift+";
    if (accel.fVirt & FALT)
        strText += L"Alt+";

    LONG lParam = (LONG)(MapVirtualKeyW(accel.key, MAPVK_VK_TO_VSC) << 16);
    if (IsExtendedKey(accel.key))
        lParam |= 1L << 24;
    wchar_t szName[KEY_NAME_CHARS] = L"";
    if (pfnKeyName(lParam, szName, KEY_NAME_CHARS) > 0)
        strText += szName;
    return strText;
}
