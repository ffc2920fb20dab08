#pragma once
// One entry of an ASIO node's link-to-channel list: which driver channel a pin of the node uses.
#include <string.h>

struct SLinkASIOChannel
{
    int nLinkIndex;    // the node's pin, -1 by default
    int nAsioChannel;  // driver channel, -1 = none
    char szName[32];   // channel name, always terminated

    SLinkASIOChannel() : nLinkIndex(-1), nAsioChannel(-1) { memset(szName, 0, sizeof(szName)); }
    SLinkASIOChannel(int link, int channel, const char* name) : nLinkIndex(link), nAsioChannel(channel)
    {
        SetName(name);
    }
    // Driver names come from outside: copy at most 31 bytes so the name stays terminated.
    void SetName(const char* name)
    {
        memset(szName, 0, sizeof(szName));
        if (name != nullptr)
            memcpy(szName, name, strnlen(name, sizeof(szName) - 1));
    }
};
