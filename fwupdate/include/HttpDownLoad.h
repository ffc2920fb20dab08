#pragma once
// One blocking HTTP GET into a caller's buffer (and, in the compact program's build, into a
// file), over the platform's internet session classes. It runs on the caller's thread and never
// touches a window. The cache is bypassed both ways, so an index or a package is always fresh.
//
// A download counts only when the body is exactly as long as the server announced: a body that
// ends early, one that runs past its Content-Length, a dropped connection and a cancel all fail,
// and nothing is ever written past the caller's capacity.
//
// Threads: the request runs on its caller's thread; other threads may only set the pause and
// cancel flags, which are read between chunks. The error text belongs to the object: two
// requests at once on one object share it.
#include "QxMfc.h"

#include <atomic>

class CHttpDownLoad {
public:
    enum { ERROR_CHARS = 512, CHUNK = 4096 };

    CHttpDownLoad();
    virtual ~CHttpDownLoad();

    // buffer null, capacity 0: a size query, answering the announced length (0 on failure).
    // buffer null, other capacity: the request alone, answering 0.
    // buffer given: -1 when capacity is below the announced length (nothing read); else the
    // received count after the whole body was read, 0 on any failure.
    // received is added to, never reset; contentLength receives the announced length.
    int HttpRequest(LPCTSTR pszUrl, BYTE* pBuffer, int nCapacity, int* pReceived, int* pContentLength,
                    const std::atomic<LONG>* pPause, const std::atomic<LONG>* pCancel);
#ifdef QX47_COMPACT
    // 1 when the whole body was stored in the file at pszPath (created or replaced), else 0; a
    // partial file stays behind. A body announced longer than nMaxLength is refused before the
    // file is touched (contentLength still receives the announced length).
    int HttpRequestToFile(LPCTSTR pszUrl, LPCTSTR pszPath, int* pReceived, int* pContentLength, const std::atomic<LONG>* pPause,
                          const std::atomic<LONG>* pCancel, DWORD nMaxLength = 0x7FFFFFFF);
#endif

    // Bounds each later request's whole time (0: no bound, the default): a server that keeps
    // sending slowly fails the request once the bound has passed. The body is read as it arrives,
    // so the bound is checked before every wait for more; a wait ends with the server's next
    // bytes or the receive time-out.
    void SetTotalBound(DWORD ms) { m_dwTotalBoundMs = ms; }
    // Whether the last request ended at that bound.
    bool RanOutOfTime() const { return m_bOutOfTime; }

    // The last request's failure, empty when it produced no message.
    wchar_t m_szError[ERROR_CHARS];

protected:
    // Time-outs and connect retries for the session; FALSE at the first option refused.
    BOOL OnInitSession(CInternetSession* pSession);

private:
    class CBodySink;
    class CMemorySink;
    class CFileSink;

    // Opens the request, checks the status and the length, then hands the open request to the
    // body step; closes everything whatever happens. Answers the body step's result, or 0.
    int Perform(LPCTSTR pszUrl, int* pContentLength, CBodySink& sink, int* pReceived, const std::atomic<LONG>* pPause,
                const std::atomic<LONG>* pCancel);
    // Reads the body into the sink; true when exactly the announced length came.
    bool ReadBody(CHttpFile& file, DWORD dwLength, CBodySink& sink, int* pReceived, const std::atomic<LONG>* pPause,
                  const std::atomic<LONG>* pCancel);
    void SetError(LPCTSTR pszText);
    // Whether the request's bound has passed (then failed with its text).
    bool OutOfTime();

    DWORD m_dwTotalBoundMs;
    DWORD m_dwStart;   // GetTickCount at the request's start
    bool m_bOutOfTime;

    CHttpDownLoad(const CHttpDownLoad&) = delete;
    CHttpDownLoad& operator=(const CHttpDownLoad&) = delete;
};
