/*
 * Checks CString and its narrow form against fixed expected results: conversion between UTF-16 and
 * code page 936, formatting, searching, editing, buffer access and comparison. The tests do not
 * depend on each other; the Chinese sample in its two encodings is the data they share. One
 * conversion test relies on the thread's ANSI code page and switches the thread locale through a
 * scoped guard, so that later tests run under the old one.
 */
#include <gtest/gtest.h>
#include "QxMfc.h"

namespace
{
// "中文测试" in UTF-16 and in code page 936 (GBK).
const wchar_t kChineseW[] = L"\x4E2D\x6587\x6D4B\x8BD5";
const char kChineseGbk[] = "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4";

// Switches the calling thread's ANSI code page by switching its locale, for the duration.
class ThreadLocale
{
public:
    explicit ThreadLocale(LCID lcid) : m_old(GetThreadLocale()) { SetThreadLocale(lcid); }
    ~ThreadLocale() { SetThreadLocale(m_old); }
private:
    LCID m_old;
};

const LCID kChinaLocale = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
} // namespace

TEST(CStringConversion, ExplicitCodePage936BothWays)
{
    CStringA gbk(CW2A(kChineseW, 936));
    EXPECT_STREQ(kChineseGbk, gbk);
    CString back(CA2W(kChineseGbk, 936));
    EXPECT_STREQ(kChineseW, back);
    EXPECT_EQ(4, back.GetLength());
}

TEST(CStringConversion, ThreadAnsiCodePageIsUsedByConstructors)
{
    // Must come before the conversions: they take no code page argument and follow the thread's
    // locale.
    ThreadLocale chinese(kChinaLocale);
    CString wide(kChineseGbk);              // narrow literal -> wide through the thread code page
    EXPECT_STREQ(kChineseW, wide);
    CStringA narrow(wide);                  // and back
    EXPECT_STREQ(kChineseGbk, narrow);
    CStringA assigned;
    assigned = kChineseW;
    // Four characters of two bytes each in code page 936; GetLength counts bytes in a narrow
    // string.
    EXPECT_EQ(8, assigned.GetLength());
    EXPECT_STREQ(kChineseW, CString(CA2W(assigned)));
}

TEST(CStringFormat, PrintfCasesFollowTheRuntime)
{
    struct Case { const wchar_t* expected; CString actual; };
    CString s1, s2, s3, s4, s5, s6, s7;
    s1.Format(L"%s-%s", L"abc", kChineseW);
    s2.Format(L"%d|%5d|%-4d|", -42, 7, 3);
    s3.Format(L"%x %X %08X", 255, 0xBEEFu, 0x1Au);
    s4.Format(L"%.2f %.0f", 3.14159, 2.6);
    s5.Format(L"%S", "narrow");
    s6.Format(L"%c%%%u", L'Z', 4000000000u);
    s7 = L"a";
    s7.AppendFormat(L"%d", 12);
    s7.AppendFormat(L"[%s]", L"");
    const Case cases[] = {
        {L"abc-\x4E2D\x6587\x6D4B\x8BD5", s1}, {L"-42|    7|3   |", s2}, {L"ff BEEF 0000001A", s3},
        {L"3.14 3", s4}, {L"narrow", s5}, {L"Z%4000000000", s6}, {L"a12[]", s7},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, c.actual);

    CStringA narrow;
    narrow.Format("%s=%d", "n", 5);
    EXPECT_STREQ("n=5", narrow);
    CString longText;
    longText.Format(L"%s%s", CString(L'x', 3000).GetString(), L"!");
    EXPECT_EQ(3001, longText.GetLength());
}

TEST(CStringSearch, FindAndExtractEdgeCases)
{
    CString s(L"hello world");
    // The letter o stands at 4 and 7, so a search from 5 finds 7. A negative start gives -1. An
    // empty text is found at its start position, up to the length: 11 is found, 12 is not.
    struct { int expected; int actual; } finds[] = {
        {4, s.Find(L'o')}, {7, s.Find(L'o', 5)}, {-1, s.Find(L'o', 11)}, {-1, s.Find(L'o', -1)},
        {6, s.Find(L"world")}, {-1, s.Find(L"world", 7)}, {3, s.Find(L"", 3)}, {-1, s.Find(L"x")},
        {9, s.ReverseFind(L'l')}, {-1, s.ReverseFind(L'z')}, {2, s.FindOneOf(L"lw")}, {-1, s.FindOneOf(L"")},
        {11, s.Find(L"", 11)}, {-1, s.Find(L"", 12)},
    };
    for (auto& f : finds)
        EXPECT_EQ(f.expected, f.actual);

    // Out-of-range arguments are clamped, not refused: a negative start counts as 0, a negative
    // count as none, and a count past the end takes what is left.
    struct { const wchar_t* expected; CString actual; } parts[] = {
        {L"hello", s.Left(5)}, {L"", s.Left(-3)}, {L"hello world", s.Left(100)},
        {L"world", s.Mid(6)}, {L"wo", s.Mid(6, 2)}, {L"", s.Mid(20)}, {L"hello world", s.Mid(-5)},
        {L"world", s.Mid(6, 100)}, {L"", s.Mid(3, -1)}, {L"rld", s.Right(3)}, {L"hello world", s.Right(99)},
        {L"", s.Right(-1)}, {L"hell", s.SpanIncluding(L"leh")}, {L"hello", s.SpanExcluding(L" ")},
    };
    for (auto& p : parts)
        EXPECT_STREQ(p.expected, p.actual);
}

TEST(CStringEdit, TrimReplaceInsertDeleteTokenize)
{
    CString t(L"  \tpad me \r\n");
    EXPECT_STREQ(L"pad me", CString(t).Trim());
    EXPECT_STREQ(L"pad me \r\n", CString(t).TrimLeft());
    EXPECT_STREQ(L"  \tpad me", CString(t).TrimRight());
    EXPECT_STREQ(L"abc", CString(L"xxabcxx").Trim(L'x'));
    EXPECT_STREQ(L"abc", CString(L"-+abc+-").Trim(L"+-"));

    CString r(L"a.b.c");
    // Replace and Remove return how many they changed, Insert and Delete the new length. An empty
    // search text matches nothing.
    EXPECT_EQ(2, r.Replace(L".", L"::"));
    EXPECT_STREQ(L"a::b::c", r);
    EXPECT_EQ(0, r.Replace(L"", L"x"));
    EXPECT_EQ(2, r.Replace(L"::", L""));
    EXPECT_STREQ(L"abc", r);
    EXPECT_EQ(1, r.Replace(L'b', L'B'));
    EXPECT_EQ(1, r.Remove(L'B'));
    EXPECT_STREQ(L"ac", r);
    EXPECT_EQ(3, r.Insert(1, L'b'));
    EXPECT_EQ(6, r.Insert(99, L"def"));
    EXPECT_STREQ(L"abcdef", r);
    // "abcdef" loses "bc" and leaves 4, then everything from index 2, which leaves "ad"; index 5
    // is past the end and changes nothing.
    EXPECT_EQ(4, r.Delete(1, 2));
    EXPECT_EQ(2, r.Delete(2, 100));
    EXPECT_EQ(2, r.Delete(5));
    EXPECT_STREQ(L"ad", r);

    CString u(L"MiXeD");
    EXPECT_STREQ(L"mixed", CString(u).MakeLower());
    EXPECT_STREQ(L"MIXED", CString(u).MakeUpper());
    EXPECT_STREQ(L"DeXiM", CString(u).MakeReverse());

    // Leading, doubled and trailing separators yield no empty tokens. The end shows as an empty
    // result with pos at -1, which a loop can test.
    CString list(L",a,,bc,");
    int pos = 0;
    EXPECT_STREQ(L"a", list.Tokenize(L",", pos));
    EXPECT_STREQ(L"bc", list.Tokenize(L",", pos));
    EXPECT_STREQ(L"", list.Tokenize(L",", pos));
    EXPECT_EQ(-1, pos);
}

TEST(CStringCore, BufferAccessComparisonAndBounds)
{
    CString s;
    EXPECT_TRUE(s.IsEmpty());
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"abc");
    // Without an argument ReleaseBuffer finds the length by the terminator that wcscpy wrote; the
    // call with 5 below states the length, as the two characters written there bring no
    // terminator.
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    p = s.GetBufferSetLength(5);
    p[3] = L'd';
    p[4] = L'e';
    s.ReleaseBuffer(5);
    EXPECT_STREQ(L"abcde", s);

    EXPECT_EQ(L'c', s[2]);
    EXPECT_EQ(L'\0', s.GetAt(5));   // the terminator may be read
    s.SetAt(0, L'A');
    EXPECT_STREQ(L"Abcde", s);
    // The length is 5, so the indexes 0 to 5 may be read, and -1 and 6 are the nearest ones
    // outside.
    for (int bad : {-1, 6})
    {
        try
        {
            s.GetAt(bad);
            ADD_FAILURE() << "no exception for index " << bad;
        }
        catch (CException* e)
        {
            EXPECT_NE(nullptr, dynamic_cast<CInvalidArgException*>(e));
            // The framework throws exceptions by pointer, and the catcher frees them through
            // Delete, not with the delete operator.
            e->Delete();
        }
    }

    EXPECT_TRUE(s == L"Abcde");
    EXPECT_TRUE(L"Abcde" == s);
    EXPECT_TRUE(s != CString(L"abcde"));
    EXPECT_LT(0, s.CompareNoCase(L"ABCDD"));
    EXPECT_EQ(0, s.CompareNoCase(L"aBCDE"));
    EXPECT_TRUE(CString(L"a") < L"b");
    EXPECT_STREQ(L"xAbcde!", L"x" + s + L'!');
    s += L"f";
    s += 'g';
    s += "h";
    EXPECT_STREQ(L"Abcdefgh", s);
    s.Empty();
    EXPECT_EQ(0, s.GetLength());
    EXPECT_STREQ(L"", (LPCTSTR)s);
}
