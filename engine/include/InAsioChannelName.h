#pragma once
// Name of one input channel of the ASIO driver, as the ASIO input node shows it.
#include "AsioChannelName.h"

struct InAsioChannelName : SAsioChannelName
{
    using SAsioChannelName::SAsioChannelName;
};
