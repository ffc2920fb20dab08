/*
 * Keeps device records in a fixed array, the used ones packed from index 0 to m_nCount - 1.
 * Inserting and removing shift the later records to hold that, and searches scan only the used
 * part. A lookup that finds nothing returns m_Spare, one record shared by such misses, so data
 * written through that reference shows up in the next miss.
 */
#include "DeviceList.h"

#include <cstring>

CDeviceList::CDeviceList() : m_nCount(0)
{
    for (DevDesc& rec : m_Records)
        rec.ClearData();
}

CDeviceList::CDeviceList(const CDeviceList& other) { *this = other; }

CDeviceList& CDeviceList::operator=(const CDeviceList& other)
{
    if (this == &other)
        return *this;
    // Slots past m_nCount are copied too, with whatever bytes they still hold.
    for (int i = 0; i < MAX_DEVICES; ++i)
        m_Records[i] = other.m_Records[i];
    m_Spare = other.m_Spare;
    m_nCount = other.m_nCount;
    return *this;
}

CDeviceList::~CDeviceList()
{
    RemoveAll();
    m_Spare.ClearData();
}

// Returns the new record's index, or -1 when the list is full.
int CDeviceList::Add(const DevDesc& rec)
{
    if (m_nCount + 1 > MAX_DEVICES)
        return -1;
    m_Records[m_nCount] = rec;
    return m_nCount++;
}

void CDeviceList::InsertAt(int index, const DevDesc& rec)
{
    if (m_nCount >= MAX_DEVICES || index < 0)
        return;
    // An index past the end appends, so no gap can arise.
    if (index > m_nCount)
        index = m_nCount;
    // Runs from the end down so that no record is overwritten before it has moved: with three
    // records and index 1, slot 2 goes to 3, then 1 to 2.
    for (int i = m_nCount; i > index; --i)
        m_Records[i] = m_Records[i - 1];
    m_Records[index] = rec;
    ++m_nCount;
}

void CDeviceList::RemoveAt(int index)
{
    if (!InRange(index))
        return;
    for (int i = index; i < m_nCount - 1; ++i)
        m_Records[i] = m_Records[i + 1];
    --m_nCount;  // the freed slot at the end keeps its old bytes
}

void CDeviceList::RemoveAll()
{
    m_nCount = 0;
    for (DevDesc& rec : m_Records)
        rec.ClearData();
}

void CDeviceList::SetAt(int index, const DevDesc& rec)
{
    if (InRange(index))
        m_Records[index] = rec;
}

DevDesc& CDeviceList::GetAt(int index) { return InRange(index) ? m_Records[index] : m_Spare; }

const DevDesc& CDeviceList::GetAt(int index) const
{
    return InRange(index) ? m_Records[index] : m_Spare;
}

// The first match wins; records that share VID and PID but differ in DSP type need GetByVidPidDsp.
DevDesc& CDeviceList::GetByVIDPID(uint16_t vid, uint16_t pid)
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Records[i].wVID == vid && m_Records[i].wPID == pid)
            return m_Records[i];
    return m_Spare;
}

DevDesc& CDeviceList::GetByVidPidDsp(uint16_t vid, uint16_t pid, uint16_t dspType)
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_Records[i].wVID == vid && m_Records[i].wPID == pid && m_Records[i].wDspType == dspType)
            return m_Records[i];
    return m_Spare;
}
