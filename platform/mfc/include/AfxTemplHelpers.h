// Element helpers of the collection templates: how elements are serialized, compared and
// hashed. Specialize them for an element type that needs something else.
#pragma once
#include "QxMfcBase.h"
#include "CString.h"
#include "CArchive.h"
#include "CArchiveException.h"

// Default: the elements' raw bytes, as the framework stores plain records.
template <class TYPE>
void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    const UINT nChunk = 0x7FFFFFFF / sizeof(TYPE);
    while (nCount > 0)
    {
        UINT n = (UINT)(nCount < (INT_PTR)nChunk ? nCount : (INT_PTR)nChunk);
        if (ar.IsStoring())
            ar.Write(pElements, n * (UINT)sizeof(TYPE));
        else if (ar.Read(pElements, n * (UINT)sizeof(TYPE)) != n * (UINT)sizeof(TYPE))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        pElements += n;
        nCount -= n;
    }
}

// The fewest bytes one stored element takes: what a loading collection may assume of a count
// before it allocates. Specialize it together with SerializeElements.
template <class TYPE>
constexpr ULONGLONG AfxSerializedSizeAtLeast()
{
    return sizeof(TYPE);
}

// A string takes at least its one length byte.
template <>
constexpr ULONGLONG AfxSerializedSizeAtLeast<CStringW>()
{
    return 1;
}

template <>
constexpr ULONGLONG AfxSerializedSizeAtLeast<CStringA>()
{
    return 1;
}

template <>
inline void AFXAPI SerializeElements<CStringW>(CArchive& ar, CStringW* pElements, INT_PTR nCount)
{
    for (; nCount > 0; --nCount, ++pElements)
    {
        if (ar.IsStoring())
            ar << *pElements;
        else
            ar >> *pElements;
    }
}

template <>
inline void AFXAPI SerializeElements<CStringA>(CArchive& ar, CStringA* pElements, INT_PTR nCount)
{
    for (; nCount > 0; --nCount, ++pElements)
    {
        if (ar.IsStoring())
            ar << *pElements;
        else
            ar >> *pElements;
    }
}

template <class TYPE, class ARG_TYPE>
BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

template <class TYPE>
void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount)
{
    while (nCount-- > 0)
        *pDest++ = *pSrc++;
}

// Hash of a key for CMap: integers and pointers drop their low bits as the framework does;
// strings mix every character.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key)
{
    return (UINT)(((ULONG_PTR)key) >> 4);
}

inline UINT AFXAPI HashString(LPCWSTR key)
{
    UINT nHash = 0;
    if (key != NULL)
        while (*key)
            nHash = (nHash << 5) + nHash + (UINT)*key++;
    return nHash;
}

inline UINT AFXAPI HashString(LPCSTR key)
{
    UINT nHash = 0;
    if (key != NULL)
        while (*key)
            nHash = (nHash << 5) + nHash + (UINT)(BYTE)*key++;
    return nHash;
}

template <> inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) { return HashString(key); }
template <> inline UINT AFXAPI HashKey<LPWSTR>(LPWSTR key) { return HashString(key); }
template <> inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) { return HashString(key); }
template <> inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) { return HashString(key); }
template <> inline UINT AFXAPI HashKey<const CStringW&>(const CStringW& key) { return HashString(key.GetString()); }
template <> inline UINT AFXAPI HashKey<CStringW>(CStringW key) { return HashString(key.GetString()); }
template <> inline UINT AFXAPI HashKey<CStringW&>(CStringW& key) { return HashString(key.GetString()); }
template <> inline UINT AFXAPI HashKey<const CStringA&>(const CStringA& key) { return HashString(key.GetString()); }
template <> inline UINT AFXAPI HashKey<CStringA>(CStringA key) { return HashString(key.GetString()); }
template <> inline UINT AFXAPI HashKey<CStringA&>(CStringA& key) { return HashString(key.GetString()); }
template <> inline UINT AFXAPI HashKey<__int64>(__int64 key) { return HashKey<DWORD>((DWORD)(key ^ (key >> 32))); }
template <> inline UINT AFXAPI HashKey<unsigned __int64>(unsigned __int64 key) { return HashKey<DWORD>((DWORD)(key ^ (key >> 32))); }
