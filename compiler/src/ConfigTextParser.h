#pragma once
// The text rules of the DSP address-space file: tokens, numbers and bracketed ranges.
#include <stdint.h>

struct SAddressRange
{
    uint16_t low;
    uint16_t high;
};

class CConfigTextParser
{
public:
    enum
    {
        TOKEN_MAX = 125,   // characters a token may hold
        NUMBER_MAX = 127,  // characters of a token that a number conversion reads
        BRACKET_MAX = 124, // characters of one bracket's content that are read
        MAX_RANGES = 3,
    };

    // The token at the start of pszText (see the file format); its length is returned, 0 when
    // there is none. pszToken must hold TOKEN_MAX + 1 characters.
    static int CutToken(const wchar_t* pszText, wchar_t* pszToken);
    // Hexadecimal ("0x..."), a fraction (with "."), or a signed decimal integer.
    static int32_t ToNumber(const wchar_t* pszToken);
    // One range "low , high"; false when it does not parse or a value is 0 in its low 16 bits.
    static bool ParseRange(const wchar_t* pszText, SAddressRange& range);
    // Up to nMax bracketed ranges in order; brackets that do not parse are skipped.
    static int ParseRanges(const wchar_t* pszText, SAddressRange* pRanges, int nMax);
};
