#pragma once
// The channel labels of every known ASIO driver; each class id stands in the list at most once.
#include "RecordList.h"
#include "ASIOChannMark.h"

class CASIOChnnMarkList : public CRecordList<ASIOChannMark>
{
public:
    // -1 for null, for the all-zero class id and when no record has it.
    int GetIndexByCLSID(const GUID* pClsid) const
    {
        if (pClsid == nullptr || IsZero(*pClsid))
            return -1;
        for (INT_PTR i = 0; i < GetCount(); ++i)
            if (IsEqualGUID(GetAt(i).m_clsid, *pClsid))
                return (int)i;
        return -1;
    }
    // The new record's index; -1 when its class id is taken.
    int Add(const ASIOChannMark& record)
    {
        if (GetIndexByCLSID(&record.m_clsid) >= 0)
            return -1;
        return (int)AddElement(record);
    }
    void InsertAt(INT_PTR nIndex, const ASIOChannMark& record)
    {
        if (GetIndexByCLSID(&record.m_clsid) < 0)
            CRecordList<ASIOChannMark>::InsertAt(nIndex, record);
    }
    // Replaces the record at the index only with one of the same class id.
    void SetAt(INT_PTR nIndex, const ASIOChannMark& record)
    {
        if (IsEqualGUID(GetAt(nIndex).m_clsid, record.m_clsid))
            CRecordList<ASIOChannMark>::SetAt(nIndex, record);
    }
    int SetByCLSID(const GUID* pClsid, const ASIOChannMark& record)
    {
        const int nIndex = GetIndexByCLSID(pClsid);
        if (nIndex < 0 || IsZero(record.m_clsid))
            return 0;
        // A record that takes another driver's class id would leave that id in the list twice.
        const int nOther = GetIndexByCLSID(&record.m_clsid);
        if (nOther >= 0 && nOther != nIndex)
            return 0;
        CRecordList<ASIOChannMark>::SetAt(nIndex, record);
        return 1;
    }

    static bool IsZero(const GUID& clsid)
    {
        static const GUID zero = {};
        return IsEqualGUID(clsid, zero) != 0;
    }
};
