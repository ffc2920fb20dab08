#pragma once
// What each item of the channel-mark lists stands for: item 0 "无" (no source), items 1 to 18 the
// card's sources of one direction in three groups of six (input: music playback 0, microphone 1,
// line in 4; output: headphones 2, recording 3, line out 5), numbered 0 to 5 within the group.
#include <ASIOChannMark.h>

class CAsioMarkTable
{
public:
    enum { ITEMS = 19, GROUP = 6 };

    // The item showing a stored label (kinds 0 and 2 the first group, 1 and 3 the second, 4 and 5
    // the third); -1 for no label, an unknown kind or a number off the group.
    static int ItemOfEntry(const ASIOChannMapEntry& entry);
    // The label an item stores for the channel row; items outside 1 to 18 store FF FF FF.
    static ASIOChannMapEntry EntryOfItem(bool bInput, int nRow, int nItem);
    // The item's text.
    static const wchar_t* ItemName(bool bInput, int nItem);
};
