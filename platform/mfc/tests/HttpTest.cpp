/*
 * Runs HTTP transfers through the WinINet wrapper classes against a test server in the same
 * program, and checks session options and URL splitting without it. Fetch does one GET and hands
 * back a Fetched that holds what arrived or the exception that ended it, and the HttpTest cases
 * judge that result. They share one server through s_pServer, started before the first of them and
 * deleted after the last.
 */
#include <gtest/gtest.h>
#include "QxMfc.h"
#include "testhttp/TestHttpServer.h"
#include <memory>
#include <string>

namespace
{
std::string Utf8(LPCWSTR psz)
{
    // The converter's buffer lives until the end of this statement; the std::string has copied the
    // text by then. A null pointer must not come in here, as the string is built from a pointer.
    return (LPSTR)CW2A(psz, CP_UTF8);
}

// What one GET brought back, or the exception that ended it (owned here, deleted with it).
struct Fetched
{
    DWORD dwStatus = 0;
    DWORD dwContentLength = 0;
    BOOL bHasLength = FALSE;
    CString strContentType;
    std::string body;
    CInternetException* pError = nullptr;
    DWORD dwElapsedMs = 0;

    Fetched() = default;
    // The member initializers above run before the body, so pError is already null when the
    // assignment swaps it into other.
    Fetched(Fetched&& other) noexcept { *this = std::move(other); }
    Fetched& operator=(Fetched&& other) noexcept
    {
        dwStatus = other.dwStatus;
        dwContentLength = other.dwContentLength;
        bHasLength = other.bHasLength;
        strContentType = other.strContentType;
        body = std::move(other.body);
        // Swapped, not copied: a plain copy would leave two owners and delete the exception twice.
        // Whatever this object held before goes to other and is deleted with it.
        std::swap(pError, other.pError);
        dwElapsedMs = other.dwElapsedMs;
        return *this;
    }
    ~Fetched()
    {
        if (pError != nullptr)
            pError->Delete();
    }

    CString ErrorText() const
    {
        wchar_t szText[512] = L"";
        // No exception and an exception without a message both give an empty string, so this can
        // be called on a success too.
        if (pError == nullptr || !pError->GetErrorMessage(szText, 512))
            return CString();
        return szText;
    }
};

const DWORD kReadTimeoutMs = 1500;
const DWORD kServerStallMs = 30000;   // the server's silence before it closes

// The client side as the suite's downloads use it: session time-outs, a GET that bypasses the
// cache, our headers, the status and length, then the body in 4096-byte chunks.
Fetched Fetch(const CString& strUrl)
{
    Fetched result;
    const ULONGLONG start = GetTickCount64();
    CInternetSession session(NULL, 1, PRE_CONFIG_INTERNET_ACCESS);
    EXPECT_TRUE(session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 5000));
    EXPECT_TRUE(session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, kReadTimeoutMs));
    EXPECT_TRUE(session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, kReadTimeoutMs));
    DWORD dwService;
    CString strServer, strObject;
    INTERNET_PORT nPort;
    EXPECT_TRUE(AfxParseURL(strUrl, dwService, strServer, strObject, nPort));
    // Declared after the session and in this order because destruction runs backwards: the file
    // closes first, then the connection, then the session they were opened from.
    std::unique_ptr<CHttpConnection> pConnection;
    std::unique_ptr<CHttpFile> pFile;
    try
    {
        pConnection.reset(session.GetHttpConnection(strServer, nPort));
        pFile.reset(pConnection->OpenRequest(CHttpConnection::HTTP_VERB_GET, strObject, NULL, 1, NULL, NULL,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE));
        EXPECT_TRUE(pFile->AddRequestHeaders(L"Accept: */*\r\nUser-Agent: QxMfc Test Client\r\n",
                                             HTTP_ADDREQ_FLAG_ADD_IF_NEW, -1));
        EXPECT_TRUE(pFile->SendRequest());
        EXPECT_TRUE(pFile->QueryInfoStatusCode(result.dwStatus));
        // An answer without a length is not a failure here, so the outcome is kept for the caller
        // instead of being expected.
        result.bHasLength = pFile->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, result.dwContentLength);
        pFile->QueryInfo(HTTP_QUERY_CONTENT_TYPE, result.strContentType);
        char chunk[4096];
        UINT nRead;
        // A read of 0 bytes ends the body even when fewer bytes came than were announced, so the
        // loop itself does not notice a short body; callers compare the two sizes. If a read
        // throws, the chunks already appended stay in the result.
        while ((nRead = pFile->Read(chunk, sizeof(chunk))) > 0)
            result.body.append(chunk, nRead);
    }
    catch (CInternetException* pException)
    {
        // Kept beyond the catch block so that the test can read its code and message; Fetched
        // deletes it.
        result.pError = pException;
    }
    result.dwElapsedMs = (DWORD)(GetTickCount64() - start);
    return result;
}

// Byte i is i * 7 mod 251, so byte 36 is 252 mod 251 = 1. The sequence repeats every 251 bytes,
// which does not divide the 4096-byte chunk: a lost or repeated chunk shifts what follows by 80
// places (4096 - 16 * 251) and the comparison fails.
std::string Pattern(size_t n)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; i++)
        s[i] = (char)((i * 7) % 251);
    return s;
}

class HttpTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pServer = new CTestHttpServer;
        ASSERT_TRUE(s_pServer->Start()) << "the test server did not start";
    }
    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = nullptr;
    }
    static CTestHttpServer* s_pServer;
};

CTestHttpServer* HttpTest::s_pServer = nullptr;
} // namespace

TEST_F(HttpTest, AnswersAreReadWholeAndShortBodiesStayShort)
{
    struct Case
    {
        const wchar_t* path;
        DWORD status;
        // The Content-Length header, against the body bytes that really come; they differ only for
        // /short, 1000 to 400.
        DWORD announced;
        size_t delivered;
    };
    const Case cases[] = {
        {L"/big", 200, 1u << 20, 1u << 20},   // read whole, in 256 chunks
        {L"/missing", 404, 21, 21},
        {L"/short", 200, 1000, 400},           // ends early: must not pass for complete
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Utf8(c.path));
        Fetched fetched = Fetch(s_pServer->Url(c.path));
        ASSERT_EQ(nullptr, fetched.pError) << Utf8(fetched.ErrorText());
        EXPECT_EQ(c.status, fetched.dwStatus);
        ASSERT_TRUE(fetched.bHasLength);
        EXPECT_EQ(c.announced, fetched.dwContentLength);
        EXPECT_EQ(c.delivered, fetched.body.size());
        // The 404 page has text of its own instead of the pattern, so only its size is checked.
        if (c.status == 200)
        {
            EXPECT_EQ(Pattern(c.delivered), fetched.body) << "bytes in order, none lost or repeated";
        }
    }
}

TEST_F(HttpTest, RequestHeadersReachTheServerAndResponseHeadersAreRead)
{
    Fetched fetched = Fetch(s_pServer->Url(L"/echo-agent"));
    ASSERT_EQ(nullptr, fetched.pError) << Utf8(fetched.ErrorText());
    EXPECT_EQ(200u, fetched.dwStatus);
    EXPECT_EQ("QxMfc Test Client|*/*", fetched.body);
    EXPECT_EQ(CString(L"text/plain"), fetched.strContentType);
}

TEST_F(HttpTest, StalledDroppedAndRefusedTransfersRaiseExceptionsWithMessages)
{
    struct Case
    {
        const wchar_t* path;
        DWORD error;      // 0: any error
        DWORD orError;    // the other code some WinINet versions give
        bool serverUp;
    };
    const Case cases[] = {
        {L"/stall-body", ERROR_INTERNET_TIMEOUT, ERROR_INTERNET_TIMEOUT, true},
        {L"/stall-head", 0, 0, true},
        {L"/reset", ERROR_INTERNET_CONNECTION_RESET, WSAECONNRESET, true},
        {L"/refused", ERROR_INTERNET_CANNOT_CONNECT, ERROR_INTERNET_CANNOT_CONNECT, false},
    };
    CString strOtherMessage;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << Utf8(c.path));
        // Nothing is expected to listen on port 1 of the loopback address, so this row needs no
        // help from the server.
        CString strUrl = c.serverUp ? s_pServer->Url(c.path) : CString(L"http://127.0.0.1:1/refused");
        Fetched fetched = Fetch(strUrl);
        ASSERT_NE(nullptr, fetched.pError) << "the transfer passed for a success";
        const DWORD dwError = fetched.pError->m_dwError;
        if (c.error != 0)
        {
            EXPECT_TRUE(dwError == c.error || dwError == c.orError) << dwError;
        }
        // The limit is 30000 - 5000 = 25000 ms: ample room above the 1500 ms time-out for a slow
        // machine, yet below the moment when the server would close by itself.
        EXPECT_LT(fetched.dwElapsedMs, kServerStallMs - 5000) << "the time-out, not the server, ended it";
        CString strMessage = fetched.ErrorText();
        EXPECT_FALSE(strMessage.IsEmpty());
        // Compared with the row before; the first row meets the empty initial string.
        EXPECT_NE(strOtherMessage, strMessage) << "each failure says what it was";
        strOtherMessage = strMessage;
        testing::Test::RecordProperty(Utf8(c.path), Utf8(strMessage));
    }
}

TEST(InternetSessionTest, ConnectionsTakeTheSessionsTimeOuts)
{
    CInternetSession session;
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 1234));
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, 2));
    // For HTTP, WinINet opens the socket only when a request is sent, so no server has to listen
    // on port 80.
    std::unique_ptr<CHttpConnection> pConnection(session.GetHttpConnection(L"127.0.0.1", (INTERNET_PORT)80));
    DWORD dwValue = 0;
    ASSERT_TRUE(pConnection->QueryOption(INTERNET_OPTION_RECEIVE_TIMEOUT, dwValue));
    EXPECT_EQ(1234u, dwValue);
}

TEST(AfxParseURLTest, SplitsUrlsIntoServiceServerObjectAndPort)
{
    struct Case
    {
        const wchar_t* url;
        BOOL ok;
        DWORD service;
        const wchar_t* server;
        const wchar_t* object;
        INTERNET_PORT port;
    };
    // A URL without a port gets its scheme's default (80, 443 or 21), one without a path gets the
    // object "/", and a query stays part of the object.
    const Case cases[] = {
        {L"http://update.example.com:8080/fw/index.txt?v=2", TRUE, AFX_INET_SERVICE_HTTP, L"update.example.com",
         L"/fw/index.txt?v=2", 8080},
        {L"http://example.com", TRUE, AFX_INET_SERVICE_HTTP, L"example.com", L"/", 80},
        {L"https://example.com/a", TRUE, AFX_INET_SERVICE_HTTPS, L"example.com", L"/a", 443},
        {L"ftp://example.com/f.zip", TRUE, AFX_INET_SERVICE_FTP, L"example.com", L"/f.zip", 21},
        {L"not a url", FALSE, AFX_INET_SERVICE_UNK, L"", L"", INTERNET_INVALID_PORT_NUMBER},
        {NULL, FALSE, AFX_INET_SERVICE_UNK, L"", L"", INTERNET_INVALID_PORT_NUMBER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url != NULL ? Utf8(c.url) : "NULL");
        // No row expects these starting values, so the two failing rows also prove that a failed
        // parse overwrites all four outputs.
        DWORD dwService = 12345;
        CString strServer(L"stale"), strObject(L"stale");
        INTERNET_PORT nPort = 1;
        EXPECT_EQ(c.ok, AfxParseURL(c.url, dwService, strServer, strObject, nPort));
        EXPECT_EQ(c.service, dwService);
        EXPECT_EQ(CString(c.server), strServer);
        EXPECT_EQ(CString(c.object), strObject);
        EXPECT_EQ(c.port, nPort);
    }
}
