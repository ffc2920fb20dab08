#pragma once
// The driver's output channel names, in channel order.
#include "AsioRecordList.h"
#include "OutAsioChannelName.h"

class COutAsioChaNameList : public CAsioRecordList<OutAsioChannelName>
{
};
