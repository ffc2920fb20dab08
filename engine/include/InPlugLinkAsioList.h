#pragma once
// Link-to-channel list of the ASIO input node (ID 20000); the first entry of a link index names its channel.
#include "AsioRecordList.h"
#include "SLinkASIOChannel.h"

class CInPlugLinkAsioList : public CAsioRecordList<SLinkASIOChannel>
{
};
