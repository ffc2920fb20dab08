#pragma once
// A named, time-stamped copy of all parameter values of one plug-in.
#include <QxMfc.h>
#include "SonaferExport.h"

class SONAFER_API CSnapshot
{
public:
    enum { NAME_SIZE = 256, TIME_SIZE = 128 };

    CSnapshot();
    CSnapshot(const CSnapshot& src);
    CSnapshot& operator=(const CSnapshot& src);
    ~CSnapshot();

    // Null leaves the field unchanged; a text that does not fit with its terminator is refused (false).
    bool SetSnapshotName(const wchar_t* pszName);
    bool SetCreatTime(const wchar_t* pszTime);
    const wchar_t* GetSnapshotName() const { return m_szName; }
    const wchar_t* GetCreatTime() const { return m_szTime; }
    int Add(float fValue) { return (int)m_Values.Add(fValue); }
    float GetAt(int nIndex) const { return m_Values.GetAt(nIndex); }
    void SetAt(int nIndex, float fValue) { m_Values.SetAt(nIndex, fValue); }
    void RemoveAt(int nIndex) { m_Values.RemoveAt(nIndex); }
    void RemoveAll() { m_Values.RemoveAll(); }
    int GetCount() const { return (int)m_Values.GetSize(); }

    wchar_t m_szName[NAME_SIZE];
    wchar_t m_szTime[TIME_SIZE];
    CArray<float, float> m_Values;
};
