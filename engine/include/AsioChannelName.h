#pragma once
// A driver channel name as the ASIO nodes keep it: at most 31 bytes, always terminated (the
// names come from the driver).
#include <string.h>

struct SAsioChannelName
{
    char szName[32];

    SAsioChannelName() { memset(szName, 0, sizeof(szName)); }
    explicit SAsioChannelName(const char* name) { SetName(name); }
    void SetName(const char* name)
    {
        memset(szName, 0, sizeof(szName));
        if (name != nullptr)
            memcpy(szName, name, strnlen(name, sizeof(szName) - 1));
    }
};
