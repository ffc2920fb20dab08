#pragma once
// Plug-in records (pasted plug-ins of an edit record).
#include "RecordList.h"
#include "SPlugin.h"

class CSPluginList : public CRecordList<SPlugin>
{
public:
    int Add(const SPlugin& element) { return (int)AddElement(element); }
};
