#pragma once
// The driver's input channel names, in channel order.
#include "AsioRecordList.h"
#include "InAsioChannelName.h"

class CInAsioChaNameList : public CAsioRecordList<InAsioChannelName>
{
};
