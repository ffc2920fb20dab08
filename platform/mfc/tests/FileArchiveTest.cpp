/*
 * Exercises the file, find, archive and text-file classes on real files in a scratch folder that
 * each test creates and removes. The three fixture names are aliases of one class, so they differ
 * only in the test names they give. Most tests write a file in an inner block, so that the archive
 * and then the file are closed at its end, and read it back afterwards, as raw bytes to pin the
 * layout or through the class under test to compare values. The later archive tests feed damaged
 * input and check that a failing array load throws and changes nothing.
 */
#include <gtest/gtest.h>
#include "QxMfc.h"
#include <fuzz/MutationCampaign.h>
#include <vector>

namespace
{
// A scratch folder under the temporary folder, removed with its files afterwards.
class ScratchDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GetTempPathW ends its result with a backslash, so the format below adds no separator of
        // its own.
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_dir.Format(L"%sqxmfc_%lu_%lu", szTemp, GetCurrentProcessId(), GetTickCount());
        // A fatal failure here makes the framework skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(CreateDirectoryW(m_dir, NULL));
    }
    void TearDown() override
    {
        CFileFind finder;
        BOOL bMore = finder.FindFile(m_dir + L"\\*");
        // FindNextFile makes an entry current and returns whether another follows. The body must
        // therefore still handle the entry for which it returned FALSE, or the last file would
        // stay behind.
        while (bMore)
        {
            bMore = finder.FindNextFile();
            if (finder.IsDots())
                continue;
            // RemoveDirectoryW removes only empty folders, so a test may create subfolders but
            // must leave nothing inside them.
            if (finder.IsDirectory())
                RemoveDirectoryW(finder.GetFilePath());
            else
                DeleteFileW(finder.GetFilePath());
        }
        // The search holds a handle on the folder; it has to be closed before the folder itself
        // can be removed.
        finder.Close();
        RemoveDirectoryW(m_dir);
    }
    CString Path(LPCTSTR name) const { return m_dir + L"\\" + name; }

    void WriteBytes(LPCTSTR name, const std::vector<BYTE>& bytes)
    {
        // modeCreate truncates an existing file, so a test can reuse one name for inputs of
        // varying length without keeping the tail of a longer one. The constructor throws when the
        // file cannot be opened.
        CFile f(Path(name), CFile::modeCreate | CFile::modeWrite);
        f.Write(bytes.data(), (UINT)bytes.size());
    }
    std::vector<BYTE> ReadBytes(LPCTSTR name)
    {
        CFile f(Path(name), CFile::modeRead);
        std::vector<BYTE> bytes((size_t)f.GetLength());
        EXPECT_EQ(bytes.size(), f.Read(bytes.data(), (UINT)bytes.size()));
        return bytes;
    }
    CString m_dir;
};

// The bytes of a string literal without its terminator.
template <size_t N> std::vector<BYTE> Bytes(const char (&s)[N])
{
    // The length comes from the array type, not from a terminator, so embedded zeros survive:
    // "\xFF\xFF\x00\x00\x00\x40" gives 6 bytes.
    return std::vector<BYTE>((const BYTE*)s, (const BYTE*)s + N - 1);
}

const wchar_t kChineseW[] = L"\x4E2D\x6587";
// Simplified Chinese has the ANSI code page 936 (GBK), which the text-mode test needs for its
// two-byte characters.
const LCID kChinaLocale = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
} // namespace

using CFileTest = ScratchDir;
using CArchiveTest = ScratchDir;
using CStdioFileTest = ScratchDir;

// Covers both ways of reporting failure, then takes one small file through writing, seeking,
// truncation, reopening, renaming and removal. The steps depend on each other: the length of 5 set
// halfway is what the reopened file must still have.
TEST_F(CFileTest, OpenFailuresReadWriteSeekAndNames)
{
    CFile f;
    CFileException error;
    // Open reports failure through its return value and the error object; the constructor used
    // further down throws instead.
    EXPECT_FALSE(f.Open(Path(L"missing.bin"), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error.m_lOsError);
    EXPECT_EQ(Path(L"missing.bin"), error.m_strFileName);
    try
    {
        CFile thrown(Path(L"missing.bin"), CFile::modeRead);
        ADD_FAILURE() << "no exception";
    }
    catch (CException* e)
    {
        // Caught as the base class, so the cast also checks the dynamic type of what was thrown.
        CFileException* pFile = dynamic_cast<CFileException*>(e);
        ASSERT_NE(nullptr, pFile);
        EXPECT_EQ(CFileException::fileNotFound, pFile->m_cause);
        wchar_t szMessage[256];
        EXPECT_TRUE(e->GetErrorMessage(szMessage, 256));
        EXPECT_NE(nullptr, wcsstr(szMessage, L"missing.bin"));
        // Framework exceptions are thrown as pointers, and the handler that ends their journey
        // must call Delete.
        e->Delete();
    }

    // The same object is opened again, which also shows that the failed Open left it usable.
    ASSERT_TRUE(f.Open(Path(L"data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_STREQ(L"data.bin", f.GetFileName());
    EXPECT_STREQ(L"data", f.GetFileTitle());
    EXPECT_EQ(Path(L"data.bin"), f.GetFilePath());
    f.Write("0123456789", 10);
    EXPECT_EQ(10u, f.GetLength());
    EXPECT_EQ(4u, f.Seek(4, CFile::begin));
    // Zeroed so that the three bytes read below are followed by a terminator and can be compared
    // as a string.
    char buf[8] = {};
    EXPECT_EQ(3u, f.Read(buf, 3));
    EXPECT_STREQ("456", buf);
    // One byte before the end of 10 is position 9, so the next read asks for 8 bytes and gets the
    // single one left.
    EXPECT_EQ(9u, f.Seek(-1, CFile::end));
    EXPECT_EQ(1u, f.Read(buf, 8));
    EXPECT_EQ(0u, f.Read(buf, 8));      // end of file: 0, no exception
    f.SetLength(5);
    EXPECT_EQ(5u, f.GetLength());
    f.SeekToBegin();
    EXPECT_EQ(0u, f.GetPosition());
    f.Close();

    // modeNoTruncate keeps the content.
    CFile again(Path(L"data.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(5u, again.GetLength());
    // Closed before the rename, because Windows refuses to rename a file that is open without
    // delete sharing.
    again.Close();

    CFile::Rename(Path(L"data.bin"), Path(L"moved.bin"));
    CFile::Remove(Path(L"moved.bin"));
    try
    {
        // The file is already gone, so the second removal must fail with the cause for a missing
        // file.
        CFile::Remove(Path(L"moved.bin"));
        ADD_FAILURE() << "no exception";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(CFileException::fileNotFound, e->m_cause);
        e->Delete();
    }
}

TEST_F(CFileTest, FileFindListsMatchesAfterFindNextFile)
{
    WriteBytes(L"a.txt", Bytes("abc"));
    WriteBytes(L"b.dat", Bytes("12345"));
    CreateDirectoryW(Path(L"sub"), NULL);

    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(Path(L"*.none")));
    // FindFile only starts the search; the entry's name and attributes are read after the first
    // FindNextFile.
    BOOL bMore = finder.FindFile(m_dir + L"\\*");
    ASSERT_TRUE(bMore);
    CStringArray files;
    int nDirs = 0, nDots = 0;
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDots())
        {
            // The pattern also matches "." and "..", which gives the expected count of two.
            nDots++;
            continue;
        }
        EXPECT_EQ(Path(finder.GetFileName()), finder.GetFilePath());
        if (finder.IsDirectory())
        {
            nDirs++;
            continue;
        }
        // The title drops the extension, so "a.txt" with its 3 bytes becomes "a:3".
        files.Add(finder.GetFileTitle() + L":" + CString(std::to_wstring(finder.GetLength()).c_str()));
    }
    EXPECT_EQ(1, nDirs);
    EXPECT_EQ(2, nDots);
    ASSERT_EQ(2, files.GetSize());
    // The order of entries depends on the file system, so both orders are accepted.
    EXPECT_TRUE((files[0] == L"a:3" && files[1] == L"b:5") || (files[0] == L"b:5" && files[1] == L"a:3"));
}

// Checks the exact bytes as well as the values. A round trip alone would also pass if the writer
// and the reader shared the same wrong layout.
TEST_F(CArchiveTest, StringsAndCountsRoundTripInTheFrameworkLayout)
{
    // 300 characters do not fit the one-byte length, so this string takes the longer form: 0xFF,
    // then the WORD 0x012C, stored as 2C 01.
    const CString longText(L'x', 300);
    {
        CFile f(Path(L"a.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        ar << CString() << CString(L"ab") << CString(kChineseW) << longText;
        // 0xFFFE is the largest count stored as a plain WORD. 0xFFFF is itself the escape value,
        // so it has to be written as the escape followed by a DWORD.
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar << (BYTE)1 << (WORD)2 << (DWORD)3 << (LONG)-4 << 5 << 1.5f << 2.25 << true;
        // Closing flushes the archive's buffer into the file, so it must happen while f is still
        // open.
        ar.Close();
    }
    std::vector<BYTE> bytes = ReadBytes(L"a.bin");
    // Empty wide string: marker then length 0; "ab": marker, length, UTF-16 characters.
    const BYTE expectedHead[] = {0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b', 0,
                                 0xFF, 0xFE, 0xFF, 0x02, 0x2D, 0x4E, 0x87, 0x65,
                                 0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
    ASSERT_GE(bytes.size(), sizeof(expectedHead));
    EXPECT_EQ(std::vector<BYTE>(expectedHead, expectedHead + sizeof(expectedHead)),
              std::vector<BYTE>(bytes.begin(), bytes.begin() + sizeof(expectedHead)));
    // The head is 26 bytes and the long string's 300 characters take 2 bytes each, so the counts
    // start at offset 626.
    size_t nCounts = sizeof(expectedHead) + 600;
    const BYTE expectedCounts[] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    EXPECT_EQ(std::vector<BYTE>(expectedCounts, expectedCounts + 8),
              std::vector<BYTE>(bytes.begin() + nCounts, bytes.begin() + nCounts + 8));

    CFile f(Path(L"a.bin"), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // The old text shows that loading an empty string clears the target instead of leaving it
    // alone.
    CString s1(L"junk"), s2, s3, s4;
    ar >> s1 >> s2 >> s3 >> s4;
    EXPECT_TRUE(s1.IsEmpty());
    EXPECT_STREQ(L"ab", s2);
    EXPECT_STREQ(kChineseW, s3);
    EXPECT_EQ(longText, s4);
    EXPECT_EQ(0xFFFEu, ar.ReadCount());
    EXPECT_EQ(0xFFFFu, ar.ReadCount());
    BYTE by; WORD w; DWORD dw; LONG l; int i; float fl; double d; bool b;
    // Values carry no type tags in the file, so they must be read in the order and with the types
    // used for storing.
    ar >> by >> w >> dw >> l >> i >> fl >> d >> b;
    EXPECT_EQ(1, by); EXPECT_EQ(2, w); EXPECT_EQ(3u, dw); EXPECT_EQ(-4, l); EXPECT_EQ(5, i);
    EXPECT_EQ(1.5f, fl); EXPECT_EQ(2.25, d); EXPECT_TRUE(b);
    try
    {
        // The bool was the last value stored, so reading one more int runs past the end.
        ar >> i;
        ADD_FAILURE() << "no exception";
    }
    catch (CArchiveException* e)
    {
        EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
        e->Delete();
    }
    try
    {
        // The archive was opened for loading, so storing into it must be refused.
        ar << i;
        ADD_FAILURE() << "no exception";
    }
    catch (CArchiveException* e)
    {
        EXPECT_EQ(CArchiveException::readOnly, e->m_cause);
        e->Delete();
    }
}

TEST_F(CArchiveTest, AnsiStringsAndLargeCountsReadBack)
{
    // A narrow string has no marker; reading it into a wide string converts it.
    {
        CFile f(Path(L"b.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << CStringA("abc");
#ifdef _WIN64
        // Needs more than 32 bits, so it can only be passed where DWORD_PTR is 64 bits wide. The
        // matching read below has the same condition; otherwise the two sequences would drift
        // apart.
        ar.WriteCount((DWORD_PTR)0x100000000ull);
#endif
        // Too large for a WORD but within a DWORD. No explicit Close follows: ar is destroyed
        // before f, and its destructor closes it.
        ar.WriteCount(0x12345678);
    }
    std::vector<BYTE> bytes = ReadBytes(L"b.bin");
    // The literal is split because a, b and c are hexadecimal digits and would otherwise be taken
    // into the \x03 escape.
    EXPECT_EQ(Bytes("\x03" "abc"), std::vector<BYTE>(bytes.begin(), bytes.begin() + 4));
    CFile f(Path(L"b.bin"), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_STREQ(L"abc", s);
#ifdef _WIN64
    EXPECT_EQ((DWORD_PTR)0x100000000ull, ar.ReadCount());
#endif
    EXPECT_EQ(0x12345678u, ar.ReadCount());
}

// Two arrays share one file, so the second loads correctly only if the first consumed exactly its
// own bytes.
TEST_F(CArchiveTest, ArraysSerializeCountThenElements)
{
    CByteArray big;
    // More than 65535 elements, which forces the long form of the count.
    big.SetSize(70000);
    for (INT_PTR i = 0; i < big.GetSize(); i++)
        big[i] = (BYTE)i;
    CStringArray names;
    names.Add(L"");
    names.Add(kChineseW);
    {
        CFile f(Path(L"c.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        big.Serialize(ar);
        names.Serialize(ar);
    }
    std::vector<BYTE> bytes = ReadBytes(L"c.bin");
    // 0xFFFF escape, then the DWORD count 70000 (0x00011170), then the raw bytes.
    EXPECT_EQ(Bytes("\xFF\xFF\x70\x11\x01\x00"), std::vector<BYTE>(bytes.begin(), bytes.begin() + 6));
    // Count 6, raw bytes 70000, WORD count of the strings 2, empty string 4 (marker and length),
    // and the Chinese string 8 (4 plus two UTF-16 characters).
    EXPECT_EQ(6u + 70000u + 2u + 4u + 8u, bytes.size());

    CByteArray bigBack;
    CStringArray namesBack;
    // Loading must replace the contents; if it appended, the size check below would find 3.
    namesBack.Add(L"stale");
    CFile f(Path(L"c.bin"), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    bigBack.Serialize(ar);
    namesBack.Serialize(ar);
    ASSERT_EQ(70000, bigBack.GetSize());
    EXPECT_EQ(0, memcmp(big.GetData(), bigBack.GetData(), 70000));
    ASSERT_EQ(2, namesBack.GetSize());
    EXPECT_STREQ(L"", namesBack[0]);
    EXPECT_STREQ(kChineseW, namesBack[1]);
}

namespace
{
// Loads one array from the named file; the archive exception's cause, or -1 when it loaded.
template <class ARRAY>
int LoadArray(const CString& path, ARRAY& array)
{
    // The file is opened outside the try block, so a missing file surfaces as its own exception
    // and is not mistaken for a damaged archive.
    CFile f(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    try
    {
        array.Serialize(ar);
        return -1;
    }
    catch (CArchiveException* e)
    {
        // The cause is copied out first because Delete may free the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
}

// An array's elements as bytes, to compare contents before and after.
template <class ARRAY>
std::vector<BYTE> Stored(const ARRAY& array)
{
    // Copies the raw element memory, which is meaningful only for plain values such as BYTE and
    // DWORD.
    const BYTE* p = (const BYTE*)array.GetData();
    return std::vector<BYTE>(p, p + array.GetSize() * sizeof(array.GetData()[0]));
}

// Overload resolution prefers this non-template version for string arrays. The template would
// compare the CString objects' own memory instead of their text.
std::vector<BYTE> Stored(const CStringArray& array)
{
    std::vector<BYTE> bytes;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
    {
        const BYTE* p = (const BYTE*)(LPCWSTR)array[i];
        bytes.insert(bytes.end(), p, p + sizeof(wchar_t) * array[i].GetLength());
        // Without it, "a" followed by "b" would give the same bytes as the single string "ab".
        bytes.push_back(0xA5); // element boundary
    }
    return bytes;
}
// Three arrays of each element kind, holding one element each before a load.
struct SHeldArrays
{
    // The arrays start non-empty so that a failed load that clears, resizes or overwrites them
    // shows up.
    SHeldArrays()
    {
        dwords.Add(7);
        bytes.Add(8);
        strings.Add(L"kept");
    }
    bool Unchanged() const
    {
        return dwords.GetSize() == 1 && dwords[0] == 7 && bytes.GetSize() == 1 && bytes[0] == 8 &&
               strings.GetSize() == 1 && strings[0] == L"kept";
    }
    CDWordArray dwords;
    CByteArray bytes;
    CStringArray strings;
};
} // namespace

// A damaged count never reaches an allocation: a count that the rest of the file cannot hold
// is refused at once (the "FF FF 00 00 00 40" asked for 4 GB), and a load that fails
// leaves the array as it was.
TEST_F(CArchiveTest, DamagedCountsAreRefusedBeforeAnyAllocation)
{
    CAllocationWatch watch({"QxMfc.dll"});
    // Each input promises more than it holds. In the second, a count of 2 DWORDs needs 8 bytes and
    // 4 follow. In the fourth, 3 strings are announced and the data ends after "a" and "b". In the
    // last, the count of 1 is honest, but the string's length is 0x1000 characters with one byte
    // left.
    const struct
    {
        const char* what;
        int kind; // 0 DWORD, 1 BYTE, 2 string elements
        std::vector<BYTE> bytes;
    } cases[] = {
        {"DWORD count 0x40000000 in a 6-byte file", 0, Bytes("\xFF\xFF\x00\x00\x00\x40")},
        {"DWORD count one beyond the data", 0, Bytes("\x02\x00\x01\x00\x00\x00")},
        {"byte count 0xFFFFFFFE", 1, Bytes("\xFF\xFF\xFE\xFF\xFF\xFF" "abc")},
        {"string count beyond the strings", 2, Bytes("\x03\x00\x01" "a" "\x01" "b")},
        {"string count 0x7FFFFFFF", 2, Bytes("\xFF\xFF\xFF\xFF\xFF\x7F\x00")},
        {"string length beyond the file", 2, Bytes("\x01\x00\xFF\xFE\xFF\xFF\xFF\x00\x10" "a")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(L"d.bin", c.bytes);
        SHeldArrays held;
        // Reset after the input is written and the arrays are seeded, so that the limit below
        // applies to the load alone.
        watch.Reset();
        // Only the array chosen by kind is loaded; the check below still covers all three.
        const int cause = c.kind == 0 ? LoadArray(Path(L"d.bin"), held.dwords)
                          : c.kind == 1 ? LoadArray(Path(L"d.bin"), held.bytes)
                                        : LoadArray(Path(L"d.bin"), held.strings);
        EXPECT_EQ(CArchiveException::endOfFile, cause);
        EXPECT_LT(watch.LargestRequest(), 64u * 1024u) << "an allocation for a count the file cannot hold";
        EXPECT_TRUE(held.Unchanged());
    }
    // The watch sees the allocations of a sound load.
    std::vector<BYTE> sound = Bytes("\xFF\xFF\x70\x11\x01\x00");
    // The content is padded to exactly the 70000 bytes that the count announces.
    sound.resize(6 + 70000, 7);
    WriteBytes(L"d.bin", sound);
    CByteArray big;
    watch.Reset();
    EXPECT_EQ(-1, LoadArray(Path(L"d.bin"), big));
    EXPECT_EQ(70000, big.GetSize());
    // Guards the test itself: if the watch recorded nothing, the upper limits in the loop would
    // pass without proving anything.
    EXPECT_GE(watch.LargestRequest(), 70000u);
}

// Fixed-seed damage to an archive of three arrays: each array either loads, and then stores and
// loads back the same, or the load throws and leaves the array as it was.
TEST_F(CArchiveTest, MutatedArraysLoadWholeOrNotAtAll)
{
    {
        CDWordArray dwords;
        CByteArray bytes;
        CStringArray strings;
        // Sets the highest and the lowest byte alike, for example 0x03000003 for i = 3, so both
        // ends of an element carry data.
        for (DWORD i = 0; i < 5; ++i)
            dwords.Add(0x01000000u * i + i);
        for (BYTE i = 0; i < 40; ++i)
            bytes.Add(i);
        strings.Add(L"");
        strings.Add(kChineseW);
        strings.Add(CString(L'x', 300));
        CFile f(Path(L"valid.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        dwords.Serialize(ar);
        bytes.Serialize(ar);
        strings.Serialize(ar);
    }
    const std::vector<BYTE> valid = ReadBytes(L"valid.bin");
    // The seed is fixed, so a failing input can be reproduced by running the test again.
    CMutationCampaign campaign(2005, {"QxMfc.dll"});
    const int nAccepted = campaign.Run(std::string(valid.begin(), valid.end()), 3000, false, [&](const std::string& input) {
        WriteBytes(L"in.bin", std::vector<BYTE>(input.begin(), input.end()));
        SHeldArrays held;
        CDWordArray& dwords = held.dwords;
        CByteArray& bytes = held.bytes;
        CStringArray& strings = held.strings;
        // Taken before the archive is opened; these are the contents an array must still have if
        // its load fails.
        const std::vector<BYTE> before[3] = {Stored(dwords), Stored(bytes), Stored(strings)};
        CFile f(Path(L"in.bin"), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        // Counts the arrays loaded and so also gives the index of the one that failed: if the byte
        // array throws, nLoaded is 1 and before[1] is compared.
        int nLoaded = 0;
        try
        {
            dwords.Serialize(ar);
            ++nLoaded;
            bytes.Serialize(ar);
            ++nLoaded;
            strings.Serialize(ar);
            ++nLoaded;
        }
        catch (CArchiveException* e)
        {
            e->Delete();
        }
        const std::vector<BYTE> after[3] = {Stored(dwords), Stored(bytes), Stored(strings)};
        if (nLoaded < 3) {
            EXPECT_EQ(before[nLoaded], after[nLoaded]) << "a failed load changed array " << nLoaded;
        }
        // What loaded stores and loads back the same.
        {
            // All three arrays are stored, including one whose load failed and that should still
            // hold its old element. The block closes the file before it is opened for reading
            // below.
            CFile out(Path(L"again.bin"), CFile::modeCreate | CFile::modeWrite);
            CArchive store(&out, CArchive::store);
            dwords.Serialize(store);
            bytes.Serialize(store);
            strings.Serialize(store);
        }
        CDWordArray dwords2;
        CByteArray bytes2;
        CStringArray strings2;
        CFile back(Path(L"again.bin"), CFile::modeRead);
        CArchive load(&back, CArchive::load);
        dwords2.Serialize(load);
        bytes2.Serialize(load);
        strings2.Serialize(load);
        EXPECT_EQ(after[0], Stored(dwords2));
        EXPECT_EQ(after[1], Stored(bytes2));
        EXPECT_EQ(after[2], Stored(strings2));
        // Tells the campaign whether the whole input was accepted.
        return nLoaded == 3;
    });
    // If every input were refused, the checks on fully loaded archives would never have run.
    EXPECT_GT(nAccepted, 0);
}

TEST_F(CStdioFileTest, ReadStringHandlesLineEndsInTextMode)
{
    // "one\r\n", "two\n", GBK Chinese + "\r\n", "last" without a line end.
    WriteBytes(L"t.txt", Bytes("one\r\ntwo\n\xD6\xD0\xCE\xC4\r\nlast"));
    LCID old = GetThreadLocale();
    // In text mode the conversion between file bytes and wide characters follows the thread's
    // locale, so the result does not depend on the machine's settings.
    SetThreadLocale(kChinaLocale);
    {
        CStdioFile f(Path(L"t.txt"), CFile::modeRead | CFile::typeText);
        CString line;
        std::vector<CString> lines;
        // A last line without a line end still counts as a line; FALSE comes only when nothing was
        // left to read.
        while (f.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ((std::vector<CString>{L"one", L"two", kChineseW, L"last"}), lines);
        EXPECT_TRUE(line.IsEmpty());

        f.SeekToBegin();
        wchar_t buf[16];
        EXPECT_STREQ(L"one\n", f.ReadString(buf, 16));   // the line end is kept, as "\n"
        // "one\r\n" occupies 5 bytes in the file, although only 4 characters were returned.
        EXPECT_EQ(5u, f.GetPosition());                  // read-ahead is not counted
        // With a limit of 3, two characters and the terminator fit; the rest of the line, "o\n",
        // is left for the next call.
        EXPECT_STREQ(L"tw", f.ReadString(buf, 3));       // at most nMax - 1 characters
        EXPECT_STREQ(L"o\n", f.ReadString(buf, 16));
        f.Seek(-4, CFile::end);
        EXPECT_STREQ(L"last", f.ReadString(buf, 16));
        EXPECT_EQ(nullptr, f.ReadString(buf, 16));
    }
    {
        CStdioFile f(Path(L"w.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString(L"a\nb");
        f.WriteString(kChineseW);
    }
    // The locale belongs to the thread and would carry over into later tests, so no early return
    // should be added above this line.
    SetThreadLocale(old);
    // Text mode turned "\n" into "\r\n" and each Chinese character into two GBK bytes.
    EXPECT_EQ(Bytes("a\r\nb\xD6\xD0\xCE\xC4"), ReadBytes(L"w.txt"));
}

TEST_F(CStdioFileTest, BinaryModeKeepsUtf16Untranslated)
{
    {
        CStdioFile f(Path(L"u.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        f.WriteString(L"a\r\nb\n");
        f.WriteString(kChineseW);
    }
    // Seven characters of two bytes each: five from "a\r\nb\n" and two Chinese ones, with no
    // byte-order mark and no added "\r".
    EXPECT_EQ(14u, ReadBytes(L"u.txt").size());
    CStdioFile f(Path(L"u.txt"), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    // Only "\n" ends a line and is dropped; the "\r" before it stays, because binary mode
    // translates nothing.
    EXPECT_STREQ(L"a\r", line);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"b", line);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(kChineseW, line);
    EXPECT_FALSE(f.ReadString(line));
}
