#pragma once
// Plug-in changes of an edit record.
#include "RecordList.h"
#include "SPluginUpdate.h"

class CPluginUpdateList : public CRecordList<SPluginUpdate>
{
public:
    int Add(const SPluginUpdate& element) { return (int)AddElement(element); }
};
