#include <gtest/gtest.h>
#include "QxMfc.h"
#include <vector>

namespace
{
// A scratch folder under the temporary folder, removed with its files afterwards.
class ScratchDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_dir.Format(L"%sqxmfc_%lu_%lu", szTemp, GetCurrentProcessId(), GetTickCount());
        ASSERT_TRUE(CreateDirectoryW(m_dir, NULL));
    }
    void TearDown() override
    {
        CFileFind finder;
        BOOL bMore = finder.FindFile(m_dir + L"\\*");
        while (bMore)
        {
            bMore = finder.FindNextFile();
            if (finder.IsDots())
                continue;
            if (finder.IsDirectory())
                RemoveDirectoryW(finder.GetFilePath());
            else
                DeleteFileW(finder.GetFilePath());
        }
        finder.Close();
        RemoveDirectoryW(m_dir);
    }
    CString Path(LPCTSTR name) const { return m_dir + L"\\" + name; }

    void WriteBytes(LPCTSTR name, const std::vector<BYTE>& bytes)
    {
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
    return std::vector<BYTE>((const BYTE*)s, (const BYTE*)s + N - 1);
}

const wchar_t kChineseW[] = L"\x4E2D\x6587";
const LCID kChinaLocale = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
} // namespace

using CFileTest = ScratchDir;
using CArchiveTest = ScratchDir;
using CStdioFileTest = ScratchDir;

TEST_F(CFileTest, OpenFailuresReadWriteSeekAndNames)
{
    CFile f;
    CFileException error;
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
        CFileException* pFile = dynamic_cast<CFileException*>(e);
        ASSERT_NE(nullptr, pFile);
        EXPECT_EQ(CFileException::fileNotFound, pFile->m_cause);
        wchar_t szMessage[256];
        EXPECT_TRUE(e->GetErrorMessage(szMessage, 256));
        EXPECT_NE(nullptr, wcsstr(szMessage, L"missing.bin"));
        e->Delete();
    }

    ASSERT_TRUE(f.Open(Path(L"data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    EXPECT_STREQ(L"data.bin", f.GetFileName());
    EXPECT_STREQ(L"data", f.GetFileTitle());
    EXPECT_EQ(Path(L"data.bin"), f.GetFilePath());
    f.Write("0123456789", 10);
    EXPECT_EQ(10u, f.GetLength());
    EXPECT_EQ(4u, f.Seek(4, CFile::begin));
    char buf[8] = {};
    EXPECT_EQ(3u, f.Read(buf, 3));
    EXPECT_STREQ("456", buf);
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
    again.Close();

    CFile::Rename(Path(L"data.bin"), Path(L"moved.bin"));
    CFile::Remove(Path(L"moved.bin"));
    try
    {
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
    BOOL bMore = finder.FindFile(m_dir + L"\\*");
    ASSERT_TRUE(bMore);
    CStringArray files;
    int nDirs = 0, nDots = 0;
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDots())
        {
            nDots++;
            continue;
        }
        EXPECT_EQ(Path(finder.GetFileName()), finder.GetFilePath());
        if (finder.IsDirectory())
        {
            nDirs++;
            continue;
        }
        files.Add(finder.GetFileTitle() + L":" + CString(std::to_wstring(finder.GetLength()).c_str()));
    }
    EXPECT_EQ(1, nDirs);
    EXPECT_EQ(2, nDots);
    ASSERT_EQ(2, files.GetSize());
    EXPECT_TRUE((files[0] == L"a:3" && files[1] == L"b:5") || (files[0] == L"b:5" && files[1] == L"a:3"));
}

TEST_F(CArchiveTest, StringsAndCountsRoundTripInTheFrameworkLayout)
{
    const CString longText(L'x', 300);
    {
        CFile f(Path(L"a.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        ar << CString() << CString(L"ab") << CString(kChineseW) << longText;
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar << (BYTE)1 << (WORD)2 << (DWORD)3 << (LONG)-4 << 5 << 1.5f << 2.25 << true;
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
    size_t nCounts = sizeof(expectedHead) + 600;
    const BYTE expectedCounts[] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    EXPECT_EQ(std::vector<BYTE>(expectedCounts, expectedCounts + 8),
              std::vector<BYTE>(bytes.begin() + nCounts, bytes.begin() + nCounts + 8));

    CFile f(Path(L"a.bin"), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString s1(L"junk"), s2, s3, s4;
    ar >> s1 >> s2 >> s3 >> s4;
    EXPECT_TRUE(s1.IsEmpty());
    EXPECT_STREQ(L"ab", s2);
    EXPECT_STREQ(kChineseW, s3);
    EXPECT_EQ(longText, s4);
    EXPECT_EQ(0xFFFEu, ar.ReadCount());
    EXPECT_EQ(0xFFFFu, ar.ReadCount());
    BYTE by; WORD w; DWORD dw; LONG l; int i; float fl; double d; bool b;
    ar >> by >> w >> dw >> l >> i >> fl >> d >> b;
    EXPECT_EQ(1, by); EXPECT_EQ(2, w); EXPECT_EQ(3u, dw); EXPECT_EQ(-4, l); EXPECT_EQ(5, i);
    EXPECT_EQ(1.5f, fl); EXPECT_EQ(2.25, d); EXPECT_TRUE(b);
    try
    {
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
        ar.WriteCount((DWORD_PTR)0x100000000ull);
#endif
        ar.WriteCount(0x12345678);
    }
    std::vector<BYTE> bytes = ReadBytes(L"b.bin");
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

TEST_F(CArchiveTest, ArraysSerializeCountThenElements)
{
    CByteArray big;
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
    EXPECT_EQ(6u + 70000u + 2u + 4u + 8u, bytes.size());

    CByteArray bigBack;
    CStringArray namesBack;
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

TEST_F(CStdioFileTest, ReadStringHandlesLineEndsInTextMode)
{
    // "one\r\n", "two\n", GBK Chinese + "\r\n", "last" without a line end.
    WriteBytes(L"t.txt", Bytes("one\r\ntwo\n\xD6\xD0\xCE\xC4\r\nlast"));
    LCID old = GetThreadLocale();
    SetThreadLocale(kChinaLocale);
    {
        CStdioFile f(Path(L"t.txt"), CFile::modeRead | CFile::typeText);
        CString line;
        std::vector<CString> lines;
        while (f.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ((std::vector<CString>{L"one", L"two", kChineseW, L"last"}), lines);
        EXPECT_TRUE(line.IsEmpty());

        f.SeekToBegin();
        wchar_t buf[16];
        EXPECT_STREQ(L"one\n", f.ReadString(buf, 16));   // the line end is kept, as "\n"
        EXPECT_EQ(5u, f.GetPosition());                  // read-ahead is not counted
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
    SetThreadLocale(old);
    EXPECT_EQ(Bytes("a\r\nb\xD6\xD0\xCE\xC4"), ReadBytes(L"w.txt"));
}

TEST_F(CStdioFileTest, BinaryModeKeepsUtf16Untranslated)
{
    {
        CStdioFile f(Path(L"u.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        f.WriteString(L"a\r\nb\n");
        f.WriteString(kChineseW);
    }
    EXPECT_EQ(14u, ReadBytes(L"u.txt").size());
    CStdioFile f(Path(L"u.txt"), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"a\r", line);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"b", line);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(kChineseW, line);
    EXPECT_FALSE(f.ReadString(line));
}
