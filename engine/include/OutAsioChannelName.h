#pragma once
// Name of one output channel of the ASIO driver, as the ASIO output node shows it.
#include "AsioChannelName.h"

struct OutAsioChannelName : SAsioChannelName
{
    using SAsioChannelName::SAsioChannelName;
};
