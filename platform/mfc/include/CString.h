// The framework's string: CStringT over wchar_t (CString, CStringW) and char (CStringA).
//
// A string holds one pointer to its characters; the length and capacity live in a header just
// before them, so an empty string costs no allocation. Strings are not shared: copies own
// their characters. Conversions between the two widths use the thread's ANSI code page
// (CP_THREAD_ACP); CW2A/CA2W convert with an explicit code page.
//
// Passing a string to Format or another variadic function needs an explicit (LPCTSTR) cast or
// GetString(): the compiler cannot pass a class object through "...".
#pragma once
#include "QxMfcBase.h"

template <typename T> struct CStringTraits;
template <> struct CStringTraits<wchar_t> { typedef char OtherChar; };
template <> struct CStringTraits<char> { typedef wchar_t OtherChar; };

template <typename BaseType>
class CStringT
{
public:
    typedef BaseType XCHAR;
    typedef BaseType* PXSTR;
    typedef const BaseType* PCXSTR;
    typedef typename CStringTraits<BaseType>::OtherChar YCHAR;
    typedef YCHAR* PYSTR;
    typedef const YCHAR* PCYSTR;

    CStringT();
    CStringT(const CStringT& strSrc);
    CStringT(CStringT&& strSrc) noexcept;
    CStringT(PCXSTR pszSrc);
    CStringT(PCXSTR pch, int nLength);
    // Converts from the other width with the thread's ANSI code page.
    CStringT(PCYSTR pszSrc);
    CStringT(PCYSTR pch, int nLength);
    CStringT(const CStringT<YCHAR>& strSrc);
    explicit CStringT(XCHAR ch, int nRepeat = 1);
    ~CStringT();

    CStringT& operator=(const CStringT& strSrc);
    CStringT& operator=(CStringT&& strSrc) noexcept;
    CStringT& operator=(PCXSTR pszSrc);
    CStringT& operator=(PCYSTR pszSrc);
    CStringT& operator=(const CStringT<YCHAR>& strSrc);
    CStringT& operator=(XCHAR ch);

    CStringT& operator+=(const CStringT& str);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(PCYSTR psz);
    CStringT& operator+=(XCHAR ch);

    // Length and content
    int GetLength() const;
    BOOL IsEmpty() const;
    void Empty();
    PCXSTR GetString() const;
    operator PCXSTR() const;
    XCHAR GetAt(int iChar) const;              // throws CInvalidArgException out of range
    void SetAt(int iChar, XCHAR ch);           // throws CInvalidArgException out of range
    XCHAR operator[](int iChar) const;         // as GetAt
    void SetString(PCXSTR pszSrc);
    void SetString(PCXSTR pszSrc, int nLength);
    void Append(const CStringT& strSrc);
    void Append(PCXSTR pszSrc);
    void Append(PCXSTR pszSrc, int nLength);
    void AppendChar(XCHAR ch);
    void Truncate(int nNewLength);

    // Direct buffer access: the buffer holds at least the asked length plus a terminator;
    // ReleaseBuffer(-1) takes the length up to the first zero.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    PXSTR LockBuffer();
    void UnlockBuffer();
    void Preallocate(int nLength);
    void FreeExtra();
    int GetAllocLength() const;

    // Formatting with the C runtime's printf rules: in a wide string %s takes a wide string
    // and %S a narrow one; in a narrow string the other way round.
    void AFX_CDECL Format(PCXSTR pszFormat, ...);
    void AFX_CDECL AppendFormat(PCXSTR pszFormat, ...);
    void FormatV(PCXSTR pszFormat, va_list args);
    void AppendFormatV(PCXSTR pszFormat, va_list args);

    // Searching; positions are zero-based, -1 when not found.
    int Find(XCHAR ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;

    // Extraction; counts beyond the string are clamped as the framework does.
    CStringT Left(int nCount) const;
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Right(int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // Editing
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(XCHAR chRemove);
    int Insert(int iIndex, XCHAR ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);
    // The string resource nID of the current module state's resource handle (or of hInstance);
    // FALSE, leaving the string empty, when there is none.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    CStringT& MakeLower();
    CStringT& MakeUpper();
    CStringT& MakeReverse();

    // Comparison: <0, 0, >0 by character code (Compare) or case-insensitively (CompareNoCase);
    // Collate variants use the user's locale.
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT s(a); s.Append(b); return s; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT s(a); s.Append(b); return s; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT s(a); s.Append(b); return s; }
    friend CStringT operator+(const CStringT& a, XCHAR b) { CStringT s(a); s.AppendChar(b); return s; }
    friend CStringT operator+(XCHAR a, const CStringT& b) { CStringT s(a, 1); s.Append(b); return s; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) == 0; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) != 0; }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

private:
    struct Header { int nDataLength; int nAllocLength; };
    Header* GetHeader() const;
    void Reserve(int nLength);          // capacity for nLength characters, content kept
    void SetLengthInternal(int nLength);
    void Free();
    PXSTR m_pszData;
};

extern template class QXMFC_API CStringT<wchar_t>;
extern template class QXMFC_API CStringT<char>;

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
typedef CStringW CString;

static_assert(sizeof(CString) == sizeof(void*), "a string is one pointer, as code that lays out records expects");
