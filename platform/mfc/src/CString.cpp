/*
 * Implements one string template for wide and narrow characters, instantiated for both at the end.
 * m_pszData points at the characters, with a header holding length and capacity directly before
 * them; a string without a buffer points at the shared g_nil instead, which must never be written
 * or freed. Growing text follows a fixed order: Reserve makes room, the caller fills it, and
 * SetLengthInternal records the length and writes the terminator. Many edits build a second string
 * and move it in, so the old text stays readable until the result is complete.
 */
#include "CString.h"
#include "CInvalidArgException.h"
#include "CMemoryException.h"
#include "AfxModuleState.h"
#include <stdio.h>
#include <stdarg.h>
#include <string.h>
#include <wchar.h>
#include <ctype.h>
#include <wctype.h>
#include <stdlib.h>
#include <algorithm>

namespace
{
// The character operations the string needs, per width. Formatting goes to the C runtime's
// own printf family (not mingw's replacement), which gives %s the width of the format string.
template <typename T> struct Chars;

template <> struct Chars<wchar_t>
{
    static int Len(const wchar_t* p) { return (int)wcslen(p); }
    // Answers the length needed without the terminator, which AppendFormatV uses to size its
    // buffer.
    static int FormatCount(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
    static int Format(wchar_t* b, size_t n, const wchar_t* f, va_list a) { return _vsnwprintf(b, n, f, a); }
    static int Cmp(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
    static int ICmp(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static int Coll(const wchar_t* a, const wchar_t* b, DWORD flags)
    {
        // CompareStringW answers 1, 2 or 3 for less, equal and greater, so subtracting CSTR_EQUAL
        // gives -1, 0 or 1.
        return CompareStringW(LOCALE_USER_DEFAULT, flags, a, -1, b, -1) - CSTR_EQUAL;
    }
    static bool IsSpace(wchar_t c) { return iswspace(c) != 0; }
    static void Lower(wchar_t* p, int n) { if (n > 0) CharLowerBuffW(p, (DWORD)n); }
    static void Upper(wchar_t* p, int n) { if (n > 0) CharUpperBuffW(p, (DWORD)n); }
    static int Convert(const char* src, int n, wchar_t* dst, int cap)
    {
        // A zero length is an error to the Windows call, so it is answered here. With cap 0 the
        // call only counts the characters needed.
        return n == 0 ? 0 : MultiByteToWideChar(CP_THREAD_ACP, 0, src, n, dst, cap);
    }
};

template <> struct Chars<char>
{
    static int Len(const char* p) { return (int)strlen(p); }
    static int FormatCount(const char* f, va_list a) { return _vscprintf(f, a); }
    static int Format(char* b, size_t n, const char* f, va_list a) { return _vsnprintf(b, n, f, a); }
    static int Cmp(const char* a, const char* b) { return strcmp(a, b); }
    static int ICmp(const char* a, const char* b) { return _stricmp(a, b); }
    static int Coll(const char* a, const char* b, DWORD flags)
    {
        return CompareStringA(LOCALE_USER_DEFAULT, flags, a, -1, b, -1) - CSTR_EQUAL;
    }
    // isspace accepts only unsigned char values and EOF; a byte such as 0xE9 would be negative in
    // a signed char.
    static bool IsSpace(char c) { return isspace((unsigned char)c) != 0; }
    static void Lower(char* p, int n) { if (n > 0) CharLowerBuffA(p, (DWORD)n); }
    static void Upper(char* p, int n) { if (n > 0) CharUpperBuffA(p, (DWORD)n); }
    static int Convert(const wchar_t* src, int n, char* dst, int cap)
    {
        return n == 0 ? 0 : WideCharToMultiByte(CP_THREAD_ACP, 0, src, n, dst, cap, NULL, NULL);
    }
};

// The set ends at its terminator, so an empty set matches nothing and a zero character is never
// found.
template <typename T> bool InSet(T c, const T* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

// The shared representation of every empty string that owns no buffer.
struct NilData
{
    // The two counts stand in the same place as in an allocated header, so GetHeader works on an
    // empty string without a special case.
    int nDataLength;
    int nAllocLength;
    // A wide zero ends the text for both widths, since a narrow reader sees a zero in its first
    // byte.
    wchar_t chars[1];
};
// Its address marks a string that owns no buffer; Free, Reserve and SetLengthInternal compare
// against it.
NilData g_nil = {0, 0, {0}};
} // namespace

template <typename T>
typename CStringT<T>::Header* CStringT<T>::GetHeader() const
{
    return ((Header*)m_pszData) - 1;
}

template <typename T>
CStringT<T>::CStringT() : m_pszData((PXSTR)g_nil.chars)
{
}

template <typename T>
CStringT<T>::CStringT(const CStringT& strSrc) : CStringT()
{
    // Copies the characters into a buffer of its own; strings do not share allocated buffers.
    SetString(strSrc.m_pszData, strSrc.GetLength());
}

template <typename T>
CStringT<T>::CStringT(CStringT&& strSrc) noexcept : m_pszData(strSrc.m_pszData)
{
    // Leaves the source a valid empty string whose destructor frees nothing.
    strSrc.m_pszData = (PXSTR)g_nil.chars;
}

template <typename T>
CStringT<T>::CStringT(PCXSTR pszSrc) : CStringT()
{
    SetString(pszSrc);
}

template <typename T>
CStringT<T>::CStringT(PCXSTR pch, int nLength) : CStringT()
{
    SetString(pch, nLength);
}

template <typename T>
CStringT<T>::CStringT(PCYSTR pszSrc) : CStringT()
{
    *this = pszSrc;
}

template <typename T>
CStringT<T>::CStringT(PCYSTR pch, int nLength) : CStringT()
{
    if (pch == NULL || nLength <= 0)
        return;
    // The first call measures and the second fills, because the character count can differ between
    // the two encodings.
    int n = Chars<T>::Convert(pch, nLength, NULL, 0);
    Reserve(n);
    SetLengthInternal(Chars<T>::Convert(pch, nLength, m_pszData, n));
}

template <typename T>
CStringT<T>::CStringT(const CStringT<YCHAR>& strSrc) : CStringT(strSrc.GetString(), strSrc.GetLength())
{
}

template <typename T>
CStringT<T>::CStringT(XCHAR ch, int nRepeat) : CStringT()
{
    if (nRepeat <= 0)
        return;
    Reserve(nRepeat);
    std::fill(m_pszData, m_pszData + nRepeat, ch);
    SetLengthInternal(nRepeat);
}

template <typename T>
CStringT<T>::~CStringT()
{
    Free();
}

// Also resets the pointer, so calling it again does nothing.
template <typename T>
void CStringT<T>::Free()
{
    if (m_pszData != (PXSTR)g_nil.chars)
        free(GetHeader());
    m_pszData = (PXSTR)g_nil.chars;
}

// Makes room for nLength characters plus a terminator, keeping the text and its recorded length.
// It never shrinks, and it may move the buffer, so pointers taken earlier must not be used
// afterwards.
template <typename T>
void CStringT<T>::Reserve(int nLength)
{
    if (nLength < 0)
        AfxThrowInvalidArgException();
    Header* pOld = GetHeader();
    bool bNil = m_pszData == (PXSTR)g_nil.chars;
    if (!bNil && nLength <= pOld->nAllocLength)
        return;
    int nAlloc = nLength;
    // With capacity 100, a request for 101 allocates 150 and a request for 400 allocates 400. A
    // first allocation is exact, which FreeExtra relies on.
    if (!bNil && nAlloc < pOld->nAllocLength + pOld->nAllocLength / 2)
        nAlloc = pOld->nAllocLength + pOld->nAllocLength / 2;   // geometric growth for appends
    size_t cb = sizeof(Header) + ((size_t)nAlloc + 1) * sizeof(T);
    Header* pNew = (Header*)(bNil ? malloc(cb) : realloc(pOld, cb));
    // A failed realloc leaves the old block intact, and m_pszData still points to it, so the
    // string survives the exception.
    if (pNew == NULL)
        AfxThrowMemoryException();
    if (bNil)
    {
        // Fresh memory holds no length or terminator, whereas realloc carries both over from the
        // old block.
        pNew->nDataLength = 0;
        ((T*)(pNew + 1))[0] = 0;
    }
    pNew->nAllocLength = nAlloc;
    m_pszData = (PXSTR)(pNew + 1);
}

template <typename T>
void CStringT<T>::SetLengthInternal(int nLength)
{
    // The shared empty representation can only have length zero; any other length would need a
    // write into it.
    if (m_pszData == (PXSTR)g_nil.chars)
    {
        if (nLength != 0)
            AfxThrowInvalidArgException();
        return;
    }
    if (nLength < 0 || nLength > GetHeader()->nAllocLength)
        AfxThrowInvalidArgException();
    GetHeader()->nDataLength = nLength;
    m_pszData[nLength] = 0;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const CStringT& strSrc)
{
    if (this != &strSrc)
        SetString(strSrc.m_pszData, strSrc.GetLength());
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(CStringT&& strSrc) noexcept
{
    if (this != &strSrc)
    {
        // The own buffer goes first, since the next line overwrites the only pointer to it.
        Free();
        m_pszData = strSrc.m_pszData;
        strSrc.m_pszData = (PXSTR)g_nil.chars;
    }
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(PCXSTR pszSrc)
{
    SetString(pszSrc);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(PCYSTR pszSrc)
{
    int n = 0;
    // Counted by hand because Chars<T> measures only this string's own width, and this source has
    // the other one. A null pointer counts as length zero.
    if (pszSrc != NULL)
        while (pszSrc[n])
            n++;
    CStringT converted(pszSrc, n);
    *this = std::move(converted);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(const CStringT<YCHAR>& strSrc)
{
    // Passing the length instead of searching for a terminator keeps embedded zeros.
    CStringT converted(strSrc.GetString(), strSrc.GetLength());
    *this = std::move(converted);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator=(XCHAR ch)
{
    SetString(&ch, 1);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(const CStringT& str)
{
    Append(str);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(PCXSTR psz)
{
    Append(psz);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(PCYSTR psz)
{
    // Converts into a temporary first, so the append itself deals with a single width.
    Append(CStringT(psz));
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::operator+=(XCHAR ch)
{
    AppendChar(ch);
    return *this;
}

template <typename T> int CStringT<T>::GetLength() const { return GetHeader()->nDataLength; }
template <typename T> BOOL CStringT<T>::IsEmpty() const { return GetLength() == 0; }

template <typename T> BOOL CStringT<T>::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

template <typename T> BOOL CStringT<T>::LoadString(HINSTANCE hInstance, UINT nID)
{
    // With no buffer, LoadStringW answers the resource's own characters, whatever their length.
    const wchar_t* pText = NULL;
    // pText then points into the loaded resource, where strings are not null-terminated, so the
    // returned length must be used to copy them. A narrow string converts the text on assignment.
    int nLength = ::LoadStringW(hInstance, nID, (LPWSTR)&pText, 0);
    if (nLength <= 0 || pText == NULL)
    {
        Empty();
        return FALSE;
    }
    *this = CStringT<wchar_t>(pText, nLength);
    return TRUE;
}
// Gives up the capacity along with the text, so a string emptied in a loop allocates again.
template <typename T> void CStringT<T>::Empty() { Free(); }
template <typename T> typename CStringT<T>::PCXSTR CStringT<T>::GetString() const { return m_pszData; }
template <typename T> CStringT<T>::operator PCXSTR() const { return m_pszData; }
template <typename T> int CStringT<T>::GetAllocLength() const { return GetHeader()->nAllocLength; }

template <typename T>
typename CStringT<T>::XCHAR CStringT<T>::GetAt(int iChar) const
{
    // The terminator may be read, as the framework allows.
    if (iChar < 0 || iChar > GetLength())
        AfxThrowInvalidArgException();
    return m_pszData[iChar];
}

template <typename T>
typename CStringT<T>::XCHAR CStringT<T>::operator[](int iChar) const
{
    return GetAt(iChar);
}

template <typename T>
void CStringT<T>::SetAt(int iChar, XCHAR ch)
{
    // Excludes the terminator's position, which GetAt allows for reading. Writing a zero inside
    // the text does not shorten the recorded length.
    if (iChar < 0 || iChar >= GetLength())
        AfxThrowInvalidArgException();
    m_pszData[iChar] = ch;
}

template <typename T>
void CStringT<T>::SetString(PCXSTR pszSrc)
{
    SetString(pszSrc, pszSrc == NULL ? 0 : Chars<T>::Len(pszSrc));
}

template <typename T>
void CStringT<T>::SetString(PCXSTR pszSrc, int nLength)
{
    if (pszSrc == NULL || nLength <= 0)
    {
        // Null with a positive length is a caller error, while null with length zero simply
        // empties the string.
        if (nLength > 0)
            AfxThrowInvalidArgException();
        Empty();
        return;
    }
    // The source may lie inside this string's own buffer.
    if (m_pszData != (PXSTR)g_nil.chars && pszSrc >= m_pszData && pszSrc <= m_pszData + GetLength())
    {
        // Copying first matters because Reserve may move the buffer and memcpy must not overlap.
        // Setting \"abcdef\" from its own position 2 with length 3 gives \"cde\".
        CStringT copy(pszSrc, nLength);
        *this = std::move(copy);
        return;
    }
    Reserve(nLength);
    memcpy(m_pszData, pszSrc, (size_t)nLength * sizeof(T));
    SetLengthInternal(nLength);
}

template <typename T>
void CStringT<T>::Append(const CStringT& strSrc)
{
    Append(strSrc.m_pszData, strSrc.GetLength());
}

template <typename T>
void CStringT<T>::Append(PCXSTR pszSrc)
{
    if (pszSrc != NULL)
        Append(pszSrc, Chars<T>::Len(pszSrc));
}

template <typename T>
void CStringT<T>::Append(PCXSTR pszSrc, int nLength)
{
    if (pszSrc == NULL || nLength <= 0)
        return;
    int nOld = GetLength();
    if (m_pszData != (PXSTR)g_nil.chars && pszSrc >= m_pszData && pszSrc <= m_pszData + nOld)
    {
        // Appending a string to itself could otherwise read from a block that Reserve has just
        // moved. The copy has its own buffer, so the nested call does not come back here.
        CStringT copy(pszSrc, nLength);
        Append(copy);
        return;
    }
    Reserve(nOld + nLength);
    memcpy(m_pszData + nOld, pszSrc, (size_t)nLength * sizeof(T));
    SetLengthInternal(nOld + nLength);
}

template <typename T>
void CStringT<T>::AppendChar(XCHAR ch)
{
    Append(&ch, 1);
}

template <typename T>
void CStringT<T>::Truncate(int nNewLength)
{
    if (nNewLength < 0 || nNewLength > GetLength())
        AfxThrowInvalidArgException();
    // Length zero releases the buffer, while any other length keeps it and its capacity.
    if (nNewLength == 0)
        Empty();
    else
        SetLengthInternal(nNewLength);
}

template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBuffer()
{
    return GetBuffer(GetLength());
}

// Returns writable memory even for an empty string, since Reserve allocates when it finds the
// shared representation. If the caller changes the text length, ReleaseBuffer must follow before
// the string is used again.
template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBuffer(int nMinBufferLength)
{
    if (nMinBufferLength < 0)
        AfxThrowInvalidArgException();
    // Never asks for less than the current text: with length 10 and a request for 4, it reserves
    // 10.
    Reserve(nMinBufferLength > GetLength() ? nMinBufferLength : GetLength());
    return m_pszData;
}

template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBufferSetLength(int nLength)
{
    GetBuffer(nLength);
    // The length holds at once, so no release call is needed, but characters beyond the old text
    // are undefined until the caller writes them.
    SetLengthInternal(nLength);
    return m_pszData;
}

template <typename T>
void CStringT<T>::ReleaseBuffer(int nNewLength)
{
    if (m_pszData == (PXSTR)g_nil.chars)
        return;
    if (nNewLength == -1)
    {
        // For -1 the length is found by looking for the terminator, stopping at the capacity. A
        // buffer of 260 holding \"abc\" and a zero gives 3.
        int nMax = GetHeader()->nAllocLength;
        nNewLength = 0;
        while (nNewLength < nMax && m_pszData[nNewLength] != 0)
            nNewLength++;
    }
    SetLengthInternal(nNewLength);
}

template <typename T>
void CStringT<T>::ReleaseBufferSetLength(int nNewLength)
{
    // Refuses negative values, because -1 would make ReleaseBuffer search for the terminator.
    if (nNewLength < 0)
        AfxThrowInvalidArgException();
    ReleaseBuffer(nNewLength);
}

template <typename T> typename CStringT<T>::PXSTR CStringT<T>::LockBuffer() { return GetBuffer(); }
template <typename T> void CStringT<T>::UnlockBuffer() {}

template <typename T>
void CStringT<T>::Preallocate(int nLength)
{
    Reserve(nLength);
}

template <typename T>
void CStringT<T>::FreeExtra()
{
    if (m_pszData == (PXSTR)g_nil.chars || GetLength() == GetAllocLength())
        return;
    // The copy's first allocation is exactly as long as the text. If the text is empty, the copy
    // owns no buffer, and the move frees the old one.
    CStringT copy(m_pszData, GetLength());
    *this = std::move(copy);
}

template <typename T>
void CStringT<T>::FormatV(PCXSTR pszFormat, va_list args)
{
    // Formatting into a separate string lets the arguments refer to this string's current text,
    // and leaves that text unchanged if the format is refused.
    CStringT result;
    result.AppendFormatV(pszFormat, args);
    *this = std::move(result);
}

template <typename T>
void CStringT<T>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    // The text is appended in place, so the arguments must not point into this string: Reserve may
    // move the buffer before they are read.
    if (pszFormat == NULL)
        AfxThrowInvalidArgException();
    va_list argsCount;
    // Counting uses up a va_list, and the arguments are needed again for the real formatting.
    va_copy(argsCount, args);
    int nLength = Chars<T>::FormatCount(pszFormat, argsCount);
    va_end(argsCount);
    if (nLength < 0)
        AfxThrowInvalidArgException();
    int nOld = GetLength();
    Reserve(nOld + nLength);
    // The extra place is for the terminator, which Reserve has already allowed for.
    Chars<T>::Format(m_pszData + nOld, (size_t)nLength + 1, pszFormat, args);
    SetLengthInternal(nOld + nLength);
}

template <typename T>
void AFX_CDECL CStringT<T>::Format(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

template <typename T>
void AFX_CDECL CStringT<T>::AppendFormat(PCXSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

template <typename T>
int CStringT<T>::Find(XCHAR ch, int iStart) const
{
    int nLength = GetLength();
    // Starting at the end finds nothing here, whereas the substring form accepts that position.
    if (iStart < 0 || iStart >= nLength)
        return -1;
    for (int i = iStart; i < nLength; i++)
        if (m_pszData[i] == ch)
            return i;
    return -1;
}

template <typename T>
int CStringT<T>::Find(PCXSTR pszSub, int iStart) const
{
    int nLength = GetLength();
    if (pszSub == NULL || iStart < 0 || iStart > nLength)
        return -1;
    int nSub = Chars<T>::Len(pszSub);
    const T* pBegin = m_pszData;
    const T* pEnd = pBegin + nLength;
    const T* pFound = std::search(pBegin + iStart, pEnd, pszSub, pszSub + nSub);
    // An empty substring is found at iStart, even at the end of the text, where the search result
    // equals pEnd without meaning failure.
    if (pFound == pEnd && nSub != 0)
        return -1;
    return (int)(pFound - pBegin);
}

template <typename T>
int CStringT<T>::ReverseFind(XCHAR ch) const
{
    for (int i = GetLength() - 1; i >= 0; i--)
        if (m_pszData[i] == ch)
            return i;
    return -1;
}

template <typename T>
int CStringT<T>::FindOneOf(PCXSTR pszCharSet) const
{
    if (pszCharSet == NULL)
        return -1;
    for (int i = 0; i < GetLength(); i++)
        if (InSet(m_pszData[i], pszCharSet))
            return i;
    return -1;
}

template <typename T>
CStringT<T> CStringT<T>::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    return CStringT(m_pszData, nCount);
}

template <typename T>
CStringT<T> CStringT<T>::Mid(int iFirst) const
{
    // A start beyond the end makes the count negative, which the two-argument form turns into an
    // empty result.
    return Mid(iFirst, GetLength() - (iFirst < 0 ? 0 : iFirst));
}

template <typename T>
CStringT<T> CStringT<T>::Mid(int iFirst, int nCount) const
{
    int nLength = GetLength();
    if (iFirst < 0)
        iFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (iFirst > nLength)
        return CStringT();
    // Comparing with the remainder avoids adding iFirst and nCount, which could overflow. For
    // \"abcdef\", start 4 and count 10 are cut to 2 and give \"ef\".
    if (nCount > nLength - iFirst)
        nCount = nLength - iFirst;
    if (iFirst == 0 && nCount == nLength)
        return *this;
    return CStringT(m_pszData + iFirst, nCount);
}

template <typename T>
CStringT<T> CStringT<T>::Right(int nCount) const
{
    int nLength = GetLength();
    if (nCount < 0)
        nCount = 0;
    if (nCount >= nLength)
        return *this;
    return CStringT(m_pszData + nLength - nCount, nCount);
}

template <typename T>
CStringT<T> CStringT<T>::SpanIncluding(PCXSTR pszCharSet) const
{
    int n = 0;
    // A null set stops the loop at once and gives an empty string; SpanExcluding with a null set
    // gives the whole text.
    while (n < GetLength() && pszCharSet != NULL && InSet(m_pszData[n], pszCharSet))
        n++;
    return Left(n);
}

template <typename T>
CStringT<T> CStringT<T>::SpanExcluding(PCXSTR pszCharSet) const
{
    int n = 0;
    while (n < GetLength() && !(pszCharSet != NULL && InSet(m_pszData[n], pszCharSet)))
        n++;
    return Left(n);
}

// Returns one token per call and moves iStart past its delimiter. For \"a,,b\" split at commas,
// the calls give \"a\" with iStart 2, then \"b\" with iStart 5, then an empty string with iStart
// -1. Callers stop at -1, since passing it back throws.
template <typename T>
CStringT<T> CStringT<T>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    if (iStart < 0)
        AfxThrowInvalidArgException();
    int nLength = GetLength();
    if (pszTokens == NULL || *pszTokens == 0)
    {
        if (iStart < nLength)
            return Mid(iStart);
        iStart = -1;
        return CStringT();
    }
    int iFrom = iStart;
    // Skips a whole run of delimiters, so empty tokens are never returned.
    while (iFrom < nLength && InSet(m_pszData[iFrom], pszTokens))
        iFrom++;
    if (iFrom >= nLength)
    {
        iStart = -1;
        return CStringT();
    }
    int iUntil = iFrom;
    while (iUntil < nLength && !InSet(m_pszData[iUntil], pszTokens))
        iUntil++;
    iStart = iUntil + 1;
    return Mid(iFrom, iUntil - iFrom);
}

// Trimming: the leading/trailing run of characters that a predicate accepts is removed.
namespace
{
template <typename T, typename Pred>
void TrimEnds(CStringT<T>& s, bool bLeft, bool bRight, Pred pred)
{
    int nLength = s.GetLength();
    const T* p = s.GetString();
    int iFirst = 0;
    int iEnd = nLength;
    if (bLeft)
        while (iFirst < nLength && pred(p[iFirst]))
            iFirst++;
    // Stopping at iFirst keeps the ends from crossing when every character is accepted. For two
    // blanks, \"ab\" and one blank, iFirst is 2 and iEnd is 4.
    if (bRight)
        while (iEnd > iFirst && pred(p[iEnd - 1]))
            iEnd--;
    // Text that needs no trimming is not copied, and its buffer stays in place.
    if (iFirst != 0 || iEnd != nLength)
        s = s.Mid(iFirst, iEnd - iFirst);
}
} // namespace

template <typename T> CStringT<T>& CStringT<T>::Trim() { TrimEnds(*this, true, true, Chars<T>::IsSpace); return *this; }
template <typename T> CStringT<T>& CStringT<T>::TrimLeft() { TrimEnds(*this, true, false, Chars<T>::IsSpace); return *this; }
template <typename T> CStringT<T>& CStringT<T>::TrimRight() { TrimEnds(*this, false, true, Chars<T>::IsSpace); return *this; }

template <typename T>
CStringT<T>& CStringT<T>::Trim(XCHAR chTarget)
{
    TrimEnds(*this, true, true, [chTarget](T c) { return c == chTarget; });
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(XCHAR chTarget)
{
    TrimEnds(*this, true, false, [chTarget](T c) { return c == chTarget; });
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight(XCHAR chTarget)
{
    TrimEnds(*this, false, true, [chTarget](T c) { return c == chTarget; });
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::Trim(PCXSTR pszTargets)
{
    // A null set leaves the string unchanged.
    if (pszTargets != NULL)
        TrimEnds(*this, true, true, [pszTargets](T c) { return InSet(c, pszTargets); });
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(PCXSTR pszTargets)
{
    if (pszTargets != NULL)
        TrimEnds(*this, true, false, [pszTargets](T c) { return InSet(c, pszTargets); });
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight(PCXSTR pszTargets)
{
    if (pszTargets != NULL)
        TrimEnds(*this, false, true, [pszTargets](T c) { return InSet(c, pszTargets); });
    return *this;
}

template <typename T>
int CStringT<T>::Replace(XCHAR chOld, XCHAR chNew)
{
    int nCount = 0;
    for (int i = 0; i < GetLength(); i++)
    {
        if (m_pszData[i] == chOld)
        {
            m_pszData[i] = chNew;
            nCount++;
        }
    }
    return nCount;
}

template <typename T>
int CStringT<T>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    int nOld = pszOld == NULL ? 0 : Chars<T>::Len(pszOld);
    if (nOld == 0)
        return 0;
    int nNew = pszNew == NULL ? 0 : Chars<T>::Len(pszNew);
    CStringT result;
    int nCount = 0;
    int iPos = 0;
    // The search resumes after each match in the old text, so inserted text is never searched.
    // Replacing \"aa\" with \"b\" in \"aaa\" matches once at 0, goes on from 2 and gives \"ba\".
    for (int iFound; (iFound = Find(pszOld, iPos)) >= 0; iPos = iFound + nOld, nCount++)
    {
        result.Append(m_pszData + iPos, iFound - iPos);
        // A null or empty replacement has length zero, so Append adds nothing and the match is
        // deleted.
        result.Append(pszNew, nNew);
    }
    if (nCount == 0)
        return 0;
    result.Append(m_pszData + iPos, GetLength() - iPos);
    *this = std::move(result);
    return nCount;
}

template <typename T>
int CStringT<T>::Remove(XCHAR chRemove)
{
    int nLength = GetLength();
    // Moves the kept characters forward and returns their new end: removing 'a' from \"banana\"
    // leaves \"bnn\" and counts 3.
    T* pEnd = std::remove(m_pszData, m_pszData + nLength, chRemove);
    int nRemoved = (int)(m_pszData + nLength - pEnd);
    if (nRemoved != 0)
        SetLengthInternal(nLength - nRemoved);
    return nRemoved;
}

template <typename T>
int CStringT<T>::Insert(int iIndex, XCHAR ch)
{
    return Insert(iIndex, CStringT(ch, 1).GetString());
}

template <typename T>
int CStringT<T>::Insert(int iIndex, PCXSTR psz)
{
    int nLength = GetLength();
    if (iIndex < 0)
        iIndex = 0;
    if (iIndex > nLength)
        iIndex = nLength;
    // Building the result apart allows psz to point into this string. Inserting \"X\" at 2 in
    // \"abcd\" gives \"abXcd\", and positions outside the text are moved to its nearer end.
    CStringT result(m_pszData, iIndex);
    result.Append(psz);
    result.Append(m_pszData + iIndex, nLength - iIndex);
    *this = std::move(result);
    return GetLength();
}

template <typename T>
int CStringT<T>::Delete(int iIndex, int nCount)
{
    int nLength = GetLength();
    if (iIndex < 0)
        iIndex = 0;
    // An index beyond the end makes the count negative here, so nothing is deleted.
    if (nCount > nLength - iIndex)
        nCount = nLength - iIndex;
    if (nCount > 0)
    {
        // The ranges can overlap, hence memmove. Deleting 2 characters at 1 from \"abcdef\" moves
        // 3 characters down and leaves \"adef\".
        memmove(m_pszData + iIndex, m_pszData + iIndex + nCount, (size_t)(nLength - iIndex - nCount) * sizeof(T));
        SetLengthInternal(nLength - nCount);
    }
    return GetLength();
}

template <typename T> CStringT<T>& CStringT<T>::MakeLower() { Chars<T>::Lower(m_pszData, GetLength()); return *this; }
template <typename T> CStringT<T>& CStringT<T>::MakeUpper() { Chars<T>::Upper(m_pszData, GetLength()); return *this; }
template <typename T> CStringT<T>& CStringT<T>::MakeReverse() { std::reverse(m_pszData, m_pszData + GetLength()); return *this; }

template <typename T>
int CStringT<T>::Compare(PCXSTR psz) const
{
    // Null compares as an empty string. The pointer taken from the temporary stays valid because
    // it refers to the static g_nil, not to an allocated buffer.
    return Chars<T>::Cmp(m_pszData, psz == NULL ? CStringT().m_pszData : psz);
}

template <typename T>
int CStringT<T>::CompareNoCase(PCXSTR psz) const
{
    return Chars<T>::ICmp(m_pszData, psz == NULL ? CStringT().m_pszData : psz);
}

template <typename T>
int CStringT<T>::Collate(PCXSTR psz) const
{
    // Orders by the user's locale rules, whereas Compare orders by character value, so the two can
    // sort the same strings differently.
    return Chars<T>::Coll(m_pszData, psz == NULL ? CStringT().m_pszData : psz, 0);
}

template <typename T>
int CStringT<T>::CollateNoCase(PCXSTR psz) const
{
    return Chars<T>::Coll(m_pszData, psz == NULL ? CStringT().m_pszData : psz, NORM_IGNORECASE);
}

// The header's extern declarations carry the export attribute; these are the definitions.
template class CStringT<wchar_t>;
// The member bodies are defined in this source file, so both widths are instantiated here for
// other sources to link against. Another character type would need its own Chars specialization as
// well.
template class CStringT<char>;
