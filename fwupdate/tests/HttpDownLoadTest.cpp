// The HTTP download against the local update server: what each kind of answer gives, the
// buffer's bounds, pause and cancel. Built once per kit variant.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "HttpDownLoad.h"
#include "testhttp/TestHttpServer.h"
#include "testsupport/WaitFor.h"

namespace {

// Drives CHttpDownLoad from a fixture that shares one test server across the suite and gives each
// test a new client, buffer and pause and cancel flags. The plain cases go through Download, which
// refills the buffer and resets both counters before it calls HttpRequest, so what a test reads
// afterwards comes from that call. Where a flag changes during a transfer, the request runs on a
// second thread while the test thread watches its progress. The file target has tests of its own,
// compiled only under QX47_COMPACT.
const wchar_t kBadUrl[] = L"解析URL失败，无效的URL";
const wchar_t kBadStatus[] = L"访问服务器失败";

// 251 is prime, so the run of values does not line up with power-of-two chunks: a shift of 4096
// bytes moves each value by 28672 % 251 = 58, and a lost or repeated chunk shows in the
// comparison.
std::vector<BYTE> Pattern(size_t n)
{
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<BYTE>((i * 7) % 251);
    return bytes;
}

class HttpDownLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new CTestHttpServer();
        ASSERT_TRUE(s_server->Start());
        ASSERT_TRUE(s_server->PutFile(L"body.bin", Pattern(10000)));
        ASSERT_TRUE(s_server->PutFile(L"empty.bin", {}));
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // A download into a buffer of the capacity, with a canary run behind it.
    int Download(const CString& strUrl, int nCapacity)
    {
        // HttpRequest is told of nCapacity alone, while the vector is 4096 bytes longer: with 2000
        // it holds 6096, so a short overrun lands in memory the test owns and can check.
        m_buffer.assign(static_cast<size_t>(nCapacity) + kCanary, 0xEE);
        m_nReceived = 0;
        m_nLength = -1;
        return m_http.HttpRequest(strUrl, m_buffer.data(), nCapacity, &m_nReceived, &m_nLength, &m_pause, &m_cancel);
    }
    bool CanaryIntact(int nCapacity) const
    {
        for (size_t i = static_cast<size_t>(nCapacity); i < m_buffer.size(); ++i)
            if (m_buffer[i] != 0xEE)
                return false;
        return true;
    }

    static const int kCanary = 4096;
    static CTestHttpServer* s_server;
    CHttpDownLoad m_http;
    std::vector<BYTE> m_buffer;
    int m_nReceived = 0;
    int m_nLength = 0;
    std::atomic<LONG> m_pause{0};
    std::atomic<LONG> m_cancel{0};
};

CTestHttpServer* HttpDownLoadTest::s_server = nullptr;

TEST_F(HttpDownLoadTest, FailedAnswersGiveZeroAndTheirText)
{
    // The result is 0 in each row, so only the text tells the failures apart. An empty text is a
    // demand of its own: the chunked answer must leave m_szError empty, while null accepts
    // whatever reason was given.
    struct Case {
        const char* name;
        CString url;
        const wchar_t* text;  // null: any non-empty text
    } cases[] = {
        {"https", L"https://127.0.0.1/files/body.bin", kBadUrl},
        {"ftp", L"ftp://127.0.0.1/body.bin", kBadUrl},
        {"not a url", L"body.bin", kBadUrl},
        {"404", s_server->Url(L"/status/404"), kBadStatus},
        {"500", s_server->Url(L"/status/500"), kBadStatus},
        {"chunked, no length", s_server->Url(L"/chunked"), L""},
        {"body shorter than its length", s_server->Url(L"/short"), nullptr},
        {"body longer than its length", s_server->Url(L"/long"), nullptr},
        {"dropped connection", s_server->Url(L"/reset"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Planted so that the empty text of the chunked row proves the request cleared the old
        // one.
        wcscpy(m_http.m_szError, L"left over");
        EXPECT_EQ(0, Download(c.url, 2000));
        if (c.text)
            EXPECT_STREQ(c.text, m_http.m_szError);
        else
            EXPECT_STRNE(L"", m_http.m_szError);
        EXPECT_TRUE(CanaryIntact(2000)) << "nothing goes past the buffer";
    }
}

TEST_F(HttpDownLoadTest, TheLongBodyNeverPassesACapacityThatFitsItsLength)
{
    // Too small a capacity gives -1, as 9999 against 10000 does below. The 0 here shows that the
    // download failed for another reason than a length over 100.
    EXPECT_EQ(0, Download(s_server->Url(L"/long"), 100));
    EXPECT_TRUE(CanaryIntact(100));
    EXPECT_LE(m_nReceived, 100);
}

TEST_F(HttpDownLoadTest, SizeQueryAnswersTheLengthWithoutReadingTheBody)
{
    int nReceived = 0, nLength = 0;
    EXPECT_EQ(10000, m_http.HttpRequest(s_server->FileUrl(L"body.bin"), nullptr, 0, &nReceived, &nLength, &m_pause, &m_cancel));
    EXPECT_EQ(10000, nLength);
    EXPECT_EQ(0, nReceived);
    EXPECT_EQ(0, m_http.HttpRequest(s_server->FileUrl(L"body.bin"), nullptr, 5, &nReceived, &nLength, &m_pause, &m_cancel))
        << "no buffer with a capacity: the request alone";
}

TEST_F(HttpDownLoadTest, CapacityEqualToTheLengthReadsItAllAndOneLessReadsNothing)
{
    EXPECT_EQ(10000, Download(s_server->FileUrl(L"body.bin"), 10000));
    EXPECT_EQ(10000, m_nReceived);
    EXPECT_TRUE(std::equal(m_buffer.begin(), m_buffer.begin() + 10000, Pattern(10000).begin()));
    EXPECT_TRUE(CanaryIntact(10000));

    // The -1 sets a body that does not fit apart from a failure, which gives 0. The length is
    // still reported, so a caller can make room for 10000 bytes and ask again.
    EXPECT_EQ(-1, Download(s_server->FileUrl(L"body.bin"), 9999));
    EXPECT_EQ(0, m_nReceived);
    EXPECT_EQ(10000, m_nLength);
}

TEST_F(HttpDownLoadTest, EachRequestClearsTheTextOfTheLastOne)
{
    EXPECT_EQ(0, Download(s_server->Url(L"/status/404"), 100));
    EXPECT_STREQ(kBadStatus, m_http.m_szError);
    int nReceived = 0, nLength = 0;
    EXPECT_EQ(10000, m_http.HttpRequest(s_server->FileUrl(L"body.bin"), nullptr, 0, &nReceived, &nLength, &m_pause, &m_cancel));
    EXPECT_STREQ(L"", m_http.m_szError);
    EXPECT_EQ(0, Download(L"https://127.0.0.1/x", 100));
    EXPECT_STREQ(kBadUrl, m_http.m_szError);
}

TEST_F(HttpDownLoadTest, ACancelEarlyOrLateFailsTheDownload)
{
    m_cancel = 1;
    EXPECT_EQ(0, Download(s_server->FileUrl(L"body.bin"), 10000));
    EXPECT_EQ(0, m_nReceived);

    // Cancelled once the body is flowing.
    m_cancel = 0;
    std::atomic<int> result{-2};
    // As large as the body, so lack of room cannot be what makes the request fail.
    std::vector<BYTE> buffer(200000);
    int nReceived = 0, nLength = 0;
    std::thread worker([&] {
        result = m_http.HttpRequest(s_server->Url(L"/slow/200000"), buffer.data(), 200000, &nReceived, &nLength, &m_pause, &m_cancel);
    });
    // The cancel must land after the first bytes, or this would repeat the early case. A timeout
    // is only an EXPECT: the test goes on to the join, since destroying a joinable std::thread
    // terminates the program.
    EXPECT_TRUE(WaitFor([&] { return *(volatile int*)&nReceived > 0; }, 30000));
    m_cancel = 1;
    worker.join();
    EXPECT_EQ(0, result.load());
}

// A body that keeps coming slowly (about 8 s at its pace): with a bound on the whole request the
// download fails once the bound has passed, part of the body read, and says why.
TEST_F(HttpDownLoadTest, ABoundOnTheWholeTimeEndsASlowBody)
{
    std::vector<BYTE> buffer(200000);
    int nReceived = 0, nLength = 0;
    m_http.SetTotalBound(3000);   // room for a busy machine's connect and first piece
    EXPECT_EQ(0, m_http.HttpRequest(s_server->Url(L"/slow/200000"), buffer.data(), 200000, &nReceived, &nLength, &m_pause,
                                    &m_cancel));
    EXPECT_GT(nReceived, 0);
    EXPECT_LT(nReceived, 200000) << "ended before the body";
    EXPECT_STREQ(L"\u7F51\u7EDC\u9519\u8BEF\uFF0D\u4E0B\u8F7D\u8D85\u65F6", m_http.m_szError);
    m_http.SetTotalBound(0);
}

TEST_F(HttpDownLoadTest, APausedDownloadHoldsItsChunkUntilResumed)
{
    m_pause = 1;
    // No outcome in these tests uses -2, so finding it later means the request has not returned.
    std::atomic<int> result{-2};
    std::vector<BYTE> buffer(8192);
    int nReceived = 0, nLength = 0;
    std::thread paused([&] {
        result = m_http.HttpRequest(s_server->Url(L"/slow/8192"), buffer.data(), 8192, &nReceived, &nLength, &m_pause, &m_cancel);
    });
    // The same answer fetched alongside, unpaused: once it is whole, the paused one has had its
    // first chunk on offer for as long.
    CHttpDownLoad other;
    std::vector<BYTE> otherBuffer(8192);
    int nOther = 0, nOtherLength = 0;
    // The second client needs flags of its own, as m_pause would hold it too.
    std::atomic<LONG> noPause{0}, noCancel{0};
    EXPECT_EQ(8192, other.HttpRequest(s_server->Url(L"/slow/8192"), otherBuffer.data(), 8192, &nOther, &nOtherLength, &noPause, &noCancel));
    // Both requests must have reached the server. Otherwise the 0 bytes below could just mean that
    // the paused one had not started.
    EXPECT_TRUE(WaitFor([&] { return s_server->CountRequests("/slow/8192") >= 2; }, 10000));
    EXPECT_EQ(0, *(volatile int*)&nReceived);
    EXPECT_EQ(-2, result.load());
    m_pause = 0;
    paused.join();
    EXPECT_EQ(8192, result.load());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), Pattern(8192).begin()));
}

#ifdef QX47_COMPACT
TEST_F(HttpDownLoadTest, TheFileVariantStoresWholeBodiesAndLeavesAPartialFile)
{
    CreateDirectoryW(L"testout", NULL);
    struct Case {
        const char* name;
        CString url;
        int result;
        size_t fileBytes;
    } cases[] = {
        {"whole", s_server->FileUrl(L"body.bin"), 1, 10000},
        {"cut short", s_server->Url(L"/short"), 0, 400},
        {"404", s_server->Url(L"/status/404"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString strPath = L"testout\\download-file.bin";
        // Without this the 404 row would find the 400 bytes left by the row before it.
        DeleteFileW(strPath);
        int nReceived = 0, nLength = 0;
        EXPECT_EQ(c.result, m_http.HttpRequestToFile(c.url, strPath, &nReceived, &nLength, &m_pause, &m_cancel));
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        const BOOL bExists = GetFileAttributesExW(strPath, GetFileExInfoStandard, &data);
        // A missing file and an empty one both count as 0, so the 404 row accepts either.
        EXPECT_EQ(c.fileBytes, bExists ? static_cast<size_t>(data.nFileSizeLow) : 0u);
    }
}

// A cancel that comes once nothing of the body is left to read gives the transfer up no more: an
// empty body is whole in the file even with the cancel set before the request.
TEST_F(HttpDownLoadTest, TheFileVariantKeepsAWholeBodyThatACancelFoundEnded)
{
    CreateDirectoryW(L"testout", NULL);
    const CString strPath = L"testout\\download-file-cancelled.bin";
    DeleteFileW(strPath);
    m_cancel = 1;
    int nReceived = 0, nLength = -1;
    EXPECT_EQ(1, m_http.HttpRequestToFile(s_server->FileUrl(L"empty.bin"), strPath, &nReceived, &nLength, &m_pause, &m_cancel));
    EXPECT_EQ(0, nLength);
    EXPECT_EQ(0, nReceived);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // The attribute record starts zeroed, so a missing file would pass the size check below; the
    // assert stops the test first.
    ASSERT_TRUE(GetFileAttributesExW(strPath, GetFileExInfoStandard, &data)) << "the file is there";
    EXPECT_EQ(0u, data.nFileSizeLow);
    DeleteFileW(strPath);
}
#endif

}  // namespace
