#pragma once
// Pins named by plug-in ID, in insertion order.
#include "RecordList.h"
#include "PluginIDPin.h"

class CIDPinList : public CRecordList<PluginIDPin>
{
public:
    int Add(const PluginIDPin& element) { return (int)AddElement(element); }
    // Index of the first element with that plug-in ID, -1 when none.
    int GetFirstIndexByID(int id) const
    {
        for (INT_PTR i = 0; i < GetCount(); ++i)
            if (m_Array.GetData()[i].nID == id)
                return (int)i;
        return -1;
    }
    // Removes the first element equal in both members; nothing when none.
    void RemoveObj(const PluginIDPin& pin)
    {
        for (INT_PTR i = 0; i < GetCount(); ++i)
            if (m_Array.GetData()[i] == pin)
            {
                m_Array.RemoveAt(i);
                return;
            }
    }
};
