// Growable array of elements held by value.
//
// Growth: with the grow-by left at 0 (the default; SetSize's nGrowBy -1 keeps the current
// setting) the capacity grows by an eighth of the current size, at least 4 and at most 1024
// elements, or straight to the requested size when that is larger. New elements start as
// zeroed memory on which the element's default constructor runs.
//
// GetAt, ElementAt, operator[], SetAt, RemoveAt and InsertAt with a negative index throw
// CInvalidArgException* (AfxThrowInvalidArgException). InsertAt at or beyond the end grows the
// array with new elements up to the index first.
//
// Elements move by move construction, so element types may own resources.
#pragma once
#include "CObject.h"
#include "CInvalidArgException.h"
#include "CMemoryException.h"
#include "AfxTemplHelpers.h"
#include <utility>
#include <string.h>
#include <stdlib.h>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    CArray(const CArray& src) : CObject(), m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(src.m_nGrowBy) { Copy(src); }
    CArray& operator=(const CArray& src) { Copy(src); return *this; }
    ~CArray() override { FreeAll(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0, -1); }

    const TYPE& GetAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
    TYPE& GetAt(INT_PTR nIndex) { CheckIndex(nIndex); return m_pData[nIndex]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { CheckIndex(nIndex); m_pData[nIndex] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
    TYPE& ElementAt(INT_PTR nIndex) { CheckIndex(nIndex); return m_pData[nIndex]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement);
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

    void Serialize(CArchive& ar) override;

protected:
    TYPE* m_pData;
    INT_PTR m_nSize;
    INT_PTR m_nMaxSize;
    INT_PTR m_nGrowBy;

private:
    void CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            AfxThrowInvalidArgException();
    }
    static void ConstructNew(TYPE* p, INT_PTR n)
    {
        memset((void*)p, 0, (size_t)n * sizeof(TYPE));
        for (INT_PTR i = 0; i < n; i++)
            ::new ((void*)(p + i)) TYPE;
    }
    static void Destroy(TYPE* p, INT_PTR n)
    {
        for (INT_PTR i = 0; i < n; i++)
            (p + i)->~TYPE();
    }
    void Reallocate(INT_PTR nNewMax);
    void FreeAll()
    {
        Destroy(m_pData, m_nSize);
        free(m_pData);
        m_pData = NULL;
        m_nSize = m_nMaxSize = 0;
    }
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
    if (nNewMax < 0 || (size_t)nNewMax > ((size_t)-1) / sizeof(TYPE))
        AfxThrowInvalidArgException();
    TYPE* pNew = (TYPE*)malloc((size_t)(nNewMax ? nNewMax : 1) * sizeof(TYPE));
    if (pNew == NULL)
        AfxThrowMemoryException();
    for (INT_PTR i = 0; i < m_nSize; i++)
    {
        ::new ((void*)(pNew + i)) TYPE(std::move(m_pData[i]));
        (m_pData + i)->~TYPE();
    }
    free(m_pData);
    m_pData = pNew;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    if (nNewSize < 0)
        AfxThrowInvalidArgException();
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    if (nNewSize == 0)
    {
        FreeAll();
        return;
    }
    if (m_pData == NULL)
    {
        Reallocate(nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy);
        ConstructNew(m_pData, nNewSize);
        m_nSize = nNewSize;
        return;
    }
    if (nNewSize > m_nMaxSize)
    {
        INT_PTR nGrow = m_nGrowBy;
        if (nGrow == 0)
        {
            nGrow = m_nSize / 8;
            nGrow = (nGrow < 4) ? 4 : ((nGrow > 1024) ? 1024 : nGrow);
        }
        INT_PTR nNewMax = m_nMaxSize + nGrow;
        Reallocate(nNewSize > nNewMax ? nNewSize : nNewMax);
    }
    if (nNewSize > m_nSize)
        ConstructNew(m_pData + m_nSize, nNewSize - m_nSize);
    else
        Destroy(m_pData + nNewSize, m_nSize - nNewSize);
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    if (m_nSize == 0)
    {
        FreeAll();
        return;
    }
    Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0)
        AfxThrowInvalidArgException();
    if (nIndex >= m_nSize)
    {
        TYPE temp(newElement);   // newElement may live inside this array
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(temp);
        return;
    }
    m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    INT_PTR nOldSize = m_nSize;
    if (this == &src)
    {
        CArray copy(src);
        return Append(copy);
    }
    SetSize(m_nSize + src.m_nSize, -1);
    CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, src.m_nSize);
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize, -1);
    CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    if (nIndex < 0 || nCount <= 0)
        AfxThrowInvalidArgException();
    TYPE temp(newElement);   // newElement may live inside this array
    if (nIndex >= m_nSize)
    {
        SetSize(nIndex + nCount, -1);
    }
    else
    {
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        for (INT_PTR i = nOldSize - 1; i >= nIndex; i--)
            m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (INT_PTR i = 0; i < nCount; i++)
        m_pData[nIndex + i] = temp;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    if (pNewArray == NULL || nStartIndex < 0)
        AfxThrowInvalidArgException();
    if (pNewArray->GetSize() == 0)
        return;
    CArray copy(*pNewArray);
    InsertAt(nStartIndex, copy.GetAt(0), copy.GetSize());
    for (INT_PTR i = 1; i < copy.GetSize(); i++)
        SetAt(nStartIndex + i, copy.GetAt(i));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex)
        AfxThrowInvalidArgException();
    for (INT_PTR i = nIndex; i + nCount < m_nSize; i++)
        m_pData[i] = std::move(m_pData[i + nCount]);
    Destroy(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nSize);
    }
    else
    {
        // A damaged count must not allocate: every element takes at least its smallest stored
        // size, so a count the rest of the archive cannot hold ends here, before any allocation.
        // The elements are read into an array of their own, so a load that fails on the way
        // leaves this array as it was.
        DWORD_PTR nCount = ar.ReadCount();
        if (nCount > (DWORD_PTR)(((size_t)-1 >> 1) / sizeof(TYPE)))
            AfxThrowArchiveException(CArchiveException::badIndex);
        if ((ULONGLONG)nCount > ar.GetBytesLeft() / AfxSerializedSizeAtLeast<TYPE>())
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        CArray loaded;
        loaded.SetSize((INT_PTR)nCount, -1);
        SerializeElements<TYPE>(ar, loaded.m_pData, loaded.m_nSize);
        std::swap(m_pData, loaded.m_pData);
        std::swap(m_nSize, loaded.m_nSize);
        std::swap(m_nMaxSize, loaded.m_nMaxSize);
        return;
    }
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
}
