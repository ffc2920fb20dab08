#pragma once
// The input or output pins of one plug-in entry of a foreign rack file, as the import keeps them:
// up to 16 pins, each with the 7-character tag the file gives and a number whose meaning the tag
// sets. A pin's number is its index.
#include <windows.h>

enum RackPinRole
{
    RACK_PIN_UNUSED = 0,   // a tag of no connection, or one that belongs to the other map
    RACK_PIN_LINK = 1,     // its value is a link key shared with the pin at the link's other end
    RACK_PIN_ASIO = 2,     // its value is an ASIO channel, counted from 0
};

struct RackPinMap
{
    enum { MAX_PINS = 16, TAG_CHARS = 7 };

    BYTE byCount;                              // pins in use; the slots behind them stay zero
    char szTags[MAX_PINS][TAG_CHARS + 1];      // always terminated
    INT32 nValues[MAX_PINS];

    // Empties the map: no pin, every tag and value zero.
    void Clear();

    // Appends a pin with the file's 7 tag characters (a zero among them ends the tag early);
    // false, changing nothing, when the map is full.
    bool AddPin(const char* pTag, int nValue);

    // What pin nIndex takes part in when this map holds a plug-in's inputs (bInputs) or outputs.
    // Tags are compared exactly, case included; a pin beyond byCount takes part in nothing.
    RackPinRole GetPinRole(int nIndex, bool bInputs) const;

    // Whether the file gives a pin of this tag two numbers that form a link key (in either map).
    static bool IsLinkTag(const char* pszTag);

    // The link key of the two numbers a link pin gives. Different pairs may meet in one key
    // ((12, 3) and (1, 23)) and every second number from 100 up gives 0: files written so link
    // on these keys, so the import reads them as they are.
    static int MakeLinkKey(int nFirst, int nSecond);
};
