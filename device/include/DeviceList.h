#pragma once
// A fixed list of at most 50 device records with one spare empty record that every miss returns.
#include "DevDesc.h"

class DORVANE_API CDeviceList {
public:
    enum { MAX_DEVICES = 50 };

    CDeviceList();
    CDeviceList(const CDeviceList& other);
    CDeviceList& operator=(const CDeviceList& other);
    ~CDeviceList();

    int Add(const DevDesc& rec);  // index, or -1 when full
    void InsertAt(int index, const DevDesc& rec);
    void RemoveAt(int index);
    void RemoveAll();
    void SetAt(int index, const DevDesc& rec);

    DevDesc& GetAt(int index);
    const DevDesc& GetAt(int index) const;
    DevDesc& operator[](int index) { return GetAt(index); }
    const DevDesc& operator[](int index) const { return GetAt(index); }

    int GetCount() const { return m_nCount; }
    int IsEmpty() const { return m_nCount == 0; }

    DevDesc& GetByVIDPID(uint16_t vid, uint16_t pid);
    DevDesc& GetByVidPidDsp(uint16_t vid, uint16_t pid, uint16_t dspType);

private:
    bool InRange(int index) const { return index >= 0 && index < m_nCount; }

    DevDesc m_Records[MAX_DEVICES];
    DevDesc m_Spare;
    int32_t m_nCount;
};
