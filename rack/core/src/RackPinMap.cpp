/*
 * Keeps a plug-in's pins as tag and value pairs in fixed arrays and tells from a pin's tag whether
 * it is a link, an ASIO pin or unused.
 */
#include "RackPinMap.h"
#include <string.h>

namespace
{
const char TAG_INPUT_LINK[] = "INPCHAI";
const char TAG_OUTPUT_LINK[] = "OUTCHAI";
const char TAG_INPUT_ASIO[] = "INPASIO";
const char TAG_OUTPUT_ASIO[] = "OUTASIO";
} // namespace

void RackPinMap::Clear()
{
    memset(this, 0, sizeof(*this));
}

bool RackPinMap::AddPin(const char* pTag, int nValue)
{
    if (byCount >= MAX_PINS)
        return false;
    char* pszTag = szTags[byCount];
    // The row is zeroed first, so the copied tag ends in a zero even when it fills all TAG_CHARS;
    // a longer tag is cut.
    memset(pszTag, 0, TAG_CHARS + 1);
    memcpy(pszTag, pTag, strnlen(pTag, TAG_CHARS));
    nValues[byCount] = nValue;
    ++byCount;
    return true;
}

RackPinRole RackPinMap::GetPinRole(int nIndex, bool bInputs) const
{
    if (nIndex < 0 || nIndex >= byCount)
        return RACK_PIN_UNUSED;
    const char* pszTag = szTags[nIndex];
    // A tag of the opposite direction counts as unused.
    if (strcmp(pszTag, bInputs ? TAG_INPUT_LINK : TAG_OUTPUT_LINK) == 0)
        return RACK_PIN_LINK;
    if (strcmp(pszTag, bInputs ? TAG_INPUT_ASIO : TAG_OUTPUT_ASIO) == 0)
        return RACK_PIN_ASIO;
    return RACK_PIN_UNUSED;
}

bool RackPinMap::IsLinkTag(const char* pszTag)
{
    return strcmp(pszTag, TAG_INPUT_LINK) == 0 || strcmp(pszTag, TAG_OUTPUT_LINK) == 0;
}

int RackPinMap::MakeLinkKey(int nFirst, int nSecond)
{
    // Appends the second number's decimal digits to the first: 3 and 7 give 37, 3 and 12 give 312.
    // A second number of 100 or more gives 0.
    if (nSecond < 10)
        return nFirst * 10 + nSecond;
    if (nSecond < 100)
        return nFirst * 100 + nSecond;
    return 0;
}
