/*
 * Turns the text of a configuration line into address ranges. ParseRanges finds each bracket pair
 * and hands a bounded copy of its content to ParseRange, which cuts number, comma and number with
 * CutToken and converts the numbers with ToNumber. Nothing is kept between calls, and malformed
 * input yields a shorter count rather than an error.
 */
#include "ConfigTextParser.h"
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace
{
bool IsTokenChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'&' ||
           c == L'(' || c == L')' || c == L'.' || c == L'_';
}

const wchar_t* SkipBlanks(const wchar_t* p)
{
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

int32_t HexNumber(const wchar_t* p)
{
    // Every character is read from the first: a non-digit (the "x" included) restarts the value.
    uint32_t value = 0;
    // Expects lower-case digits. For "0x1f" the value goes 0, 0 (reset at x), 1, 31; eight digits
    // with the top bit set come out negative.
    for (; *p != 0; ++p)
    {
        if (*p >= L'0' && *p <= L'9')
            value = value * 16 + (uint32_t)(*p - L'0');
        else if (*p >= L'a' && *p <= L'f')
            value = value * 16 + (uint32_t)(*p - L'a' + 10);
        else
            value = 0;
    }
    return (int32_t)value;
}

int32_t FractionNumber(const wchar_t* p)
{
    const double v = wcstod(p, nullptr);
    // Scales a fraction to the full 32-bit range: 0.5 gives 1073741823.5, which rounds to
    // 1073741824, and -0.5 gives -1073741824. From 1.0 upwards the value is an integer instead, so
    // "1.0" is 1.
    if (v > -1.0 && v < 1.0)
        return (int32_t)nearbyint(v * 2147483647.5 - 0.25); // default rounding: ties to even
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}
} // namespace

int CConfigTextParser::CutToken(const wchar_t* pszText, wchar_t* pszToken)
{
    int n = 0;
    if (*pszText == L',' || *pszText == L'=')
        pszToken[n++] = *pszText;
    else
    {
        // The minus counts towards n, so the loop goes on behind it and the returned length covers
        // it.
        if (*pszText == L'-')
            pszToken[n++] = L'-';
        while (n < TOKEN_MAX && IsTokenChar(pszText[n]))
        {
            pszToken[n] = pszText[n];
            ++n;
        }
    }
    pszToken[n] = 0;
    return n;
}

int32_t CConfigTextParser::ToNumber(const wchar_t* pszToken)
{
    wchar_t lower[NUMBER_MAX + 1];
    int n = 0;
    // Lower-casing lets "0X1F" take the hexadecimal path, whose digit test knows only a to f.
    for (; n < NUMBER_MAX && pszToken[n] != 0; ++n)
        lower[n] = (pszToken[n] >= L'A' && pszToken[n] <= L'Z') ? (wchar_t)(pszToken[n] + 32) : pszToken[n];
    lower[n] = 0;
    if (lower[0] == L'0' && lower[1] == L'x')
        return HexNumber(lower);
    if (wcschr(lower, L'.') != nullptr)
        return FractionNumber(lower);
    const long value = wcstol(lower, nullptr, 10);
    return (int32_t)value;
}

bool CConfigTextParser::ParseRange(const wchar_t* pszText, SAddressRange& range)
{
    wchar_t token[TOKEN_MAX + 1];
    const wchar_t* p = SkipBlanks(pszText);
    int n = CutToken(p, token);
    if (n == 0)
        return false;
    const int32_t low = ToNumber(token);
    // Only the low 16 bits are stored, so the zero test looks at those: 0x10000 is refused
    // although it is not zero.
    if ((low & 0xFFFF) == 0)
        return false;
    p = SkipBlanks(p + n);
    n = CutToken(p, token);
    if (n != 1 || token[0] != L',')
        return false;
    p = SkipBlanks(p + n);
    n = CutToken(p, token);
    if (n == 0)
        return false;
    const int32_t high = ToNumber(token);
    if ((high & 0xFFFF) == 0)
        return false;
    // Written only once both numbers have passed, so a failed parse leaves the caller's range
    // untouched.
    range.low = (uint16_t)low;
    range.high = (uint16_t)high;
    return true;
}

int CConfigTextParser::ParseRanges(const wchar_t* pszText, SAddressRange* pRanges, int nMax)
{
    int nCount = 0;
    const wchar_t* p = pszText;
    while (nCount < nMax)
    {
        const wchar_t* pOpen = wcschr(p, L'[');
        if (pOpen == nullptr)
            break;
        const wchar_t* pClose = wcschr(pOpen + 1, L']');
        if (pClose == nullptr)
            break;
        // A hand-edited file may hold longer text than the reader keeps: it is cut, not overrun.
        wchar_t inner[BRACKET_MAX + 1];
        size_t nLen = (size_t)(pClose - pOpen - 1);
        if (nLen > BRACKET_MAX)
            nLen = BRACKET_MAX;
        wmemcpy(inner, pOpen + 1, nLen);
        inner[nLen] = 0;
        // A bracket that fails does not advance nCount, so the next good one takes its slot and
        // the results stay contiguous.
        if (ParseRange(inner, pRanges[nCount]))
            ++nCount;
        p = pClose + 1;
    }
    return nCount;
}
