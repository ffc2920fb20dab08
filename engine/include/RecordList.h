#pragma once
// Base of the engine's small by-value list classes: one framework array with the list
// operations every list of the engine offers. Element access outside the list raises the
// framework's invalid-argument exception, whatever the array itself would do.
#include <QxMfc.h>

template <class TYPE>
class CRecordList
{
public:
    CRecordList() {}
    CRecordList(const CRecordList& src) { m_Array.Copy(src.m_Array); }
    CRecordList& operator=(const CRecordList& src)
    {
        Copy(src);
        return *this;
    }
    virtual ~CRecordList() { m_Array.RemoveAll(); }

    INT_PTR GetCount() const { return m_Array.GetSize(); }
    BOOL IsEmpty() const { return m_Array.GetSize() == 0; }

    TYPE& GetAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        return m_Array.ElementAt(nIndex);
    }
    const TYPE& GetAt(INT_PTR nIndex) const
    {
        CheckIndex(nIndex);
        return m_Array.GetData()[nIndex];
    }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }

    void SetAt(INT_PTR nIndex, const TYPE& element)
    {
        CheckIndex(nIndex);
        m_Array.ElementAt(nIndex) = element;
    }
    // An index at or beyond the end grows the list with default elements first.
    void InsertAt(INT_PTR nIndex, const TYPE& element)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        if (nIndex >= m_Array.GetSize())
        {
            m_Array.SetSize(nIndex + 1);
            m_Array.ElementAt(nIndex) = element;
        }
        else
            m_Array.InsertAt(nIndex, element);
    }
    void RemoveAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        m_Array.RemoveAt(nIndex);
    }
    void RemoveAll() { m_Array.RemoveAll(); }
    void SetSize(INT_PTR nNewSize)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        m_Array.SetSize(nNewSize);
    }
    void Copy(const CRecordList& src)
    {
        if (this != &src)
            m_Array.Copy(src.m_Array);
    }

protected:
    INT_PTR AddElement(const TYPE& element) { return m_Array.Add(element); }
    void CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_Array.GetSize())
            AfxThrowInvalidArgException();
    }

    CArray<TYPE, const TYPE&> m_Array;
};
