/*
 * Fetches one HTTP body through WinINet and passes it, chunk by chunk, to a sink that keeps it in
 * the caller's buffer or, under QX47_COMPACT, in a file. A request method builds its sink on the
 * stack and calls Perform, which opens session, connection and request, checks the status and lets
 * the sink's Begin decide whether to read on. ReadBody then feeds Put, and Finish turns the
 * outcome into the return value. The error text, the start tick and the time-out flag are members
 * that Perform resets, so one object serves one request at a time.
 */
#include "HttpDownLoad.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "UpgradeClock.h"

namespace {

const wchar_t kInitFailed[] = L"OnInitSession执行错误";
const wchar_t kBadUrl[] = L"解析URL失败，无效的URL";
const wchar_t kNoConnection[] = L"无法与服务器建立连接";
const wchar_t kNoRequest[] = L"发送服务器请求失败";
const wchar_t kSendFailed[] = L"网络错误－无法发送请求报头";
const wchar_t kNoStatus[] = L"网络错误－无法查询反馈代码";
const wchar_t kBadStatus[] = L"访问服务器失败";
// The body did not have the announced length (ended early or ran past it).
const wchar_t kBadLength[] = L"网络错误－接收的数据长度不正确";
// The whole transfer took longer than its caller allows.
const wchar_t kTooSlow[] = L"网络错误－下载超时";
const wchar_t kHeaders[] = L"Accept: */*\r\nUser-Agent: Pellacor Http Client\r\n";
const DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
// Nominal length: CUpgradeClock::Sleep divides it by the current divisor.
const DWORD kPauseMs = 300;

// A null flag counts as not set, so a caller without pause or cancel passes null.
bool IsSet(const std::atomic<LONG>* pFlag) { return pFlag && pFlag->load() != 0; }

// Closes and deletes what the request opened, request before connection.
struct CloseAndDelete {
    template <class T>
    void operator()(T* p) const
    {
        p->Close();
        delete p;
    }
};

}  // namespace

// Where a body goes. Begin decides, from the announced length, whether the body is read at all
// (false: *pResult is the request's answer); Put stores one chunk at the caller's offset;
// Finish gives the answer once the body ended.
class CHttpDownLoad::CBodySink {
public:
    virtual ~CBodySink() = default;
    virtual bool Begin(DWORD dwLength, int* pResult) = 0;
    virtual bool Put(const BYTE* pChunk, UINT nBytes, int nAt) = 0;
    virtual int Finish(bool bComplete, int nReceived) = 0;
};

class CHttpDownLoad::CMemorySink : public CBodySink {
public:
    CMemorySink(BYTE* pBuffer, int nCapacity) : m_pBuffer(pBuffer), m_nCapacity(nCapacity) {}

    bool Begin(DWORD dwLength, int* pResult) override
    {
        // A null buffer with capacity 0 is a size query: for an announced 5000 bytes the request
        // answers 5000 and reads no body. The cast cannot go negative because Perform turns away
        // lengths above 0x7FFFFFFF first.
        if (!m_pBuffer) {
            *pResult = m_nCapacity == 0 ? static_cast<int>(dwLength) : 0;
            return false;
        }
        // The negative test must come first, since the cast would turn -1 into a huge capacity. An
        // exact fit is accepted; -1 tells "buffer too small" apart from the 0 of other failures.
        if (m_nCapacity < 0 || static_cast<unsigned long long>(m_nCapacity) < dwLength) {
            *pResult = -1;
            return false;
        }
        return true;
    }
    bool Put(const BYTE* pChunk, UINT nBytes, int nAt) override
    {
        // The sum is taken in 64 bits, so an offset near the top of int cannot wrap past the
        // capacity check.
        if (nAt < 0 || static_cast<long long>(nAt) + nBytes > m_nCapacity)
            return false;
        memcpy(m_pBuffer + nAt, pChunk, nBytes);
        return true;
    }
    int Finish(bool bComplete, int nReceived) override { return bComplete ? nReceived : 0; }

private:
    BYTE* m_pBuffer;
    int m_nCapacity;
};

#ifdef QX47_COMPACT
class CHttpDownLoad::CFileSink : public CBodySink {
public:
    CFileSink(LPCTSTR pszPath, DWORD nMaxLength) : m_pszPath(pszPath), m_nMaxLength(nMaxLength), m_pFile(nullptr) {}
    // Closes the file when an exception leaves ReadBody and Finish is never reached.
    ~CFileSink() override { Close(); }

    bool Begin(DWORD dwLength, int* pResult) override
    {
        *pResult = 0;
        // Checked before the open, because "wb" would empty an existing file even for a body that
        // is then refused.
        if (dwLength > m_nMaxLength)
            return false;
        m_pFile = m_pszPath ? _wfopen(m_pszPath, L"wb") : nullptr;
        return m_pFile != nullptr;
    }
    bool Put(const BYTE* pChunk, UINT nBytes, int) override { return fwrite(pChunk, 1, nBytes, m_pFile) == nBytes; }
    int Finish(bool bComplete, int) override
    {
        Close();
        return bComplete ? 1 : 0;
    }

private:
    void Close()
    {
        // Resetting the pointer lets Finish and the destructor both call Close without closing the
        // stream twice.
        if (m_pFile)
            fclose(m_pFile);
        m_pFile = nullptr;
    }

    LPCTSTR m_pszPath;
    DWORD m_nMaxLength;
    FILE* m_pFile;
};
#endif

CHttpDownLoad::CHttpDownLoad() : m_dwTotalBoundMs(0), m_dwStart(0), m_bOutOfTime(false) { m_szError[0] = 0; }

CHttpDownLoad::~CHttpDownLoad() = default;

void CHttpDownLoad::SetError(LPCTSTR pszText) { lstrcpynW(m_szError, pszText, ERROR_CHARS); }

BOOL CHttpDownLoad::OnInitSession(CInternetSession* pSession)
{
    // Milliseconds, except for the last entry, which is a number of attempts. They are set on the
    // session before it opens anything, so the connection and request handles inherit them.
    static const DWORD kOptions[][2] = {
        {INTERNET_OPTION_CONNECT_TIMEOUT, 5000},      {INTERNET_OPTION_SEND_TIMEOUT, 3000},
        {INTERNET_OPTION_RECEIVE_TIMEOUT, 3000},      {INTERNET_OPTION_DATA_SEND_TIMEOUT, 3000},
        {INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, 3000}, {INTERNET_OPTION_CONNECT_RETRIES, 2},
    };
    try {
        for (const auto& option : kOptions)
            if (!pSession->SetOption(option[0], option[1]))
                return FALSE;
    } catch (CInternetException* e) {
        // MFC throws this exception by pointer, and Delete is how its handler frees it.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

int CHttpDownLoad::HttpRequest(LPCTSTR pszUrl, BYTE* pBuffer, int nCapacity, int* pReceived, int* pContentLength,
                               const std::atomic<LONG>* pPause, const std::atomic<LONG>* pCancel)
{
    CMemorySink sink(pBuffer, nCapacity);
    return Perform(pszUrl, pContentLength, sink, pReceived, pPause, pCancel);
}

#ifdef QX47_COMPACT
int CHttpDownLoad::HttpRequestToFile(LPCTSTR pszUrl, LPCTSTR pszPath, int* pReceived, int* pContentLength,
                                     const std::atomic<LONG>* pPause, const std::atomic<LONG>* pCancel, DWORD nMaxLength)
{
    CFileSink sink(pszPath, nMaxLength);
    return Perform(pszUrl, pContentLength, sink, pReceived, pPause, pCancel);
}
#endif

int CHttpDownLoad::Perform(LPCTSTR pszUrl, int* pContentLength, CBodySink& sink, int* pReceived, const std::atomic<LONG>* pPause,
                           const std::atomic<LONG>* pCancel)
{
    m_szError[0] = 0;
    // Taken before the session opens, so connecting and sending count against the total bound too.
    m_dwStart = GetTickCount();
    m_bOutOfTime = false;
    try {
        CInternetSession session(NULL, 1, PRE_CONFIG_INTERNET_ACCESS, NULL, NULL, 0);
        if (!OnInitSession(&session)) {
            SetError(kInitFailed);
            return 0;
        }
        DWORD dwService = 0;
        CString strServer, strObject;
        INTERNET_PORT nPort = 0;
        // The null test guards AfxParseURL. An https address parses but has another service type,
        // so it ends here as a bad URL.
        if (!pszUrl || !AfxParseURL(pszUrl, dwService, strServer, strObject, nPort) || dwService != AFX_INET_SERVICE_HTTP) {
            SetError(kBadUrl);
            return 0;
        }
        // Declared after the session and before the file: destruction runs in reverse, closing the
        // request, then the connection, then the session.
        std::unique_ptr<CHttpConnection, CloseAndDelete> connection(session.GetHttpConnection(strServer, nPort, NULL, NULL));
        if (!connection) {
            SetError(kNoConnection);
            return 0;
        }
        std::unique_ptr<CHttpFile, CloseAndDelete> file(
            connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, strObject, NULL, 1, NULL, NULL, kRequestFlags));
        if (!file) {
            SetError(kNoRequest);
            return 0;
        }
        if (!file->AddRequestHeaders(kHeaders, HTTP_ADDREQ_FLAG_ADD_IF_NEW, -1) || !file->SendRequest()) {
            SetError(kSendFailed);
            return 0;
        }
        DWORD dwStatus = 0;
        if (!file->QueryInfoStatusCode(dwStatus)) {
            SetError(kNoStatus);
            return 0;
        }
        if (dwStatus < 200 || dwStatus > 299) {
            SetError(kBadStatus);
            return 0;
        }
        DWORD dwLength = 0;
        // HTTP_QUERY_FLAG_NUMBER makes QueryInfo write a DWORD instead of text, and this tells it
        // how much room there is.
        DWORD dwSize = sizeof(dwLength);
        if (!file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &dwLength, &dwSize))
            return 0;  // no announced length (a chunked answer): nothing to size a buffer by
        if (pContentLength)
            *pContentLength = static_cast<int>(dwLength);
        int nResult = 0;
        // Counts and results are int, so a length such as 3000000000 answers 0 without the sink
        // being asked. Otherwise a false from Begin makes nResult the answer.
        if (dwLength > 0x7FFFFFFF || !sink.Begin(dwLength, &nResult))
            return nResult;
        const bool bComplete = ReadBody(*file, dwLength, sink, pReceived, pPause, pCancel);
        return sink.Finish(bComplete, pReceived ? *pReceived : 0);
    } catch (CInternetException* e) {
        wchar_t szText[ERROR_CHARS] = L"";
        // The text has to be taken before Delete frees the exception.
        e->GetErrorMessage(szText, ERROR_CHARS);
        e->Delete();
        SetError(szText);
        return 0;
    }
}

// A read asks only for what has arrived, so it returns as soon as the server sent anything: the
// whole request's bound is then checked at least once per receive time-out, however slowly the
// server feeds the body (a read of a whole chunk waits until the chunk is full).
bool CHttpDownLoad::ReadBody(CHttpFile& file, DWORD dwLength, CBodySink& sink, int* pReceived, const std::atomic<LONG>* pPause,
                             const std::atomic<LONG>* pCancel)
{
    int nLocal = 0;
    // The count doubles as the write offset and is not reset here, so its value on entry is where
    // the first chunk lands. dwGot counts this body alone.
    int* pCount = pReceived ? pReceived : &nLocal;
    DWORD dwGot = 0;
    BYTE chunk[CHUNK];
    for (;;) {
        if (OutOfTime())
            return false;
        DWORD dwAvailable = 0;
        // Waits until something has arrived; success with 0 bytes means the body has ended. A
        // failure is thrown so that Perform's handler stores the system's text.
        if (!::InternetQueryDataAvailable(file, &dwAvailable, 0, 0))
            AfxThrowInternetException(1);
        memset(chunk, 0, sizeof(chunk));
        const UINT nRead = dwAvailable == 0 ? 0 : file.Read(chunk, dwAvailable < sizeof(chunk) ? dwAvailable : sizeof(chunk));
        if (nRead == 0)
            break;
        // A cancel returns without setting an error text, unlike a time-out or a wrong length.
        if (IsSet(pCancel))
            return false;
        if (OutOfTime())
            return false;
        // The chunk just read is held while paused. Cancel is tested inside the loop so a paused
        // transfer can still be given up, and the paused time goes on counting against the bound.
        while (IsSet(pPause)) {
            if (IsSet(pCancel))
                return false;
            CUpgradeClock::Sleep(kPauseMs);
        }
        // Added in 64 bits and tested before Put, so bytes beyond the announced length never reach
        // the sink.
        if (static_cast<unsigned long long>(dwGot) + nRead > dwLength || !sink.Put(chunk, nRead, *pCount)) {
            SetError(kBadLength);
            return false;
        }
        dwGot += nRead;
        *pCount += static_cast<int>(nRead);
    }
    // A cancel that comes once the body has ended finds nothing left to give up: what was
    // received stands.
    if (dwGot != dwLength) {
        SetError(kBadLength);
        return false;
    }
    return true;
}

bool CHttpDownLoad::OutOfTime()
{
    // A bound of 0 means no limit. Unsigned subtraction survives the tick counter's wrap: start
    // 0xFFFFFF00 and now 0x100 give 0x200, or 512 ms.
    if (m_dwTotalBoundMs == 0 || GetTickCount() - m_dwStart < m_dwTotalBoundMs)
        return false;
    SetError(kTooSlow);
    m_bOutOfTime = true;
    return true;
}
