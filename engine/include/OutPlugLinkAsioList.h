#pragma once
// Link-to-channel list of the ASIO output node (ID 20001); the first entry of a link index names its channel.
#include "AsioRecordList.h"
#include "SLinkASIOChannel.h"

class COutPlugLinkAsioList : public CAsioRecordList<SLinkASIOChannel>
{
};
