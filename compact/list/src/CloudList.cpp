/*
 * Fetches the cloud effect list on a thread of its own and hands it to a window once, under a
 * reference count. Start runs Fetch and then Deliver: the server index yields the advertisement
 * address and the effect list's address, and the downloaded list fills the groups. The result
 * fields are written without the lock, so a reader has to wait for the posted message. A failed
 * step ends the fetch, but the job is still delivered with the fields filled so far.
 */
#include "CloudList.h"
#include <CriticalSectionLock.h>
#include <HttpDownLoad.h>
#include <Markup.h>
#include <UpgradeUrl.h>
#include <new>
#include <string>

namespace
{
const int kUrlChars = 260;
} // namespace

const wchar_t CCloudListJob::kAllocFailed[] = L"\x5206\x914D\x5185\x5B58\x5931\x8D25";  // 分配内存失败

CCloudListJob::CCloudListJob(HWND hTarget, UINT nMessage, const CString& strUrlFile, const CString& strDataFolder)
    : m_hTarget(hTarget), m_nMessage(nMessage), m_nRefs(1), m_bCancel(0), m_strUrlFile(strUrlFile),
      m_strDataFolder(strDataFolder)
{
    ::InitializeCriticalSection(&m_Lock);
}

CCloudListJob::~CCloudListJob()
{
    ::DeleteCriticalSection(&m_Lock);
}

void CCloudListJob::AddRef()
{
    m_nRefs.fetch_add(1);
}

void CCloudListJob::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_nRefs.fetch_sub(1) == 1)
        delete this;
}

bool CCloudListJob::Start()
{
    // Counted before the thread exists, because the thread may finish and release the job before
    // CreateThread returns.
    AddRef();  // the thread's; the thread runs detached and ends by itself
    const HANDLE hThread = ::CreateThread(nullptr, 0, &ThreadProc, this, 0, nullptr);
    if (hThread != nullptr)
    {
        ::CloseHandle(hThread);
        return true;
    }
    Release();
    return false;
}

void CCloudListJob::Detach()
{
    // Deliver posts under the same lock, so once this returns no new message can follow; one
    // already posted still carries a reference that its receiver has to release.
    CCriticalSectionLock lock(m_Lock);
    m_hTarget = nullptr;
    m_bCancel.store(1);
}

DWORD WINAPI CCloudListJob::ThreadProc(LPVOID pParam)
{
    CCloudListJob* pJob = (CCloudListJob*)pParam;
    pJob->Fetch();
    pJob->Deliver();
    pJob->Release();
    return 0;
}

// The result goes to the pane's window with a reference of its own; a window gone or a post
// refused drops it.
void CCloudListJob::Deliver()
{
    // Held across the test and the post, so that Detach cannot clear the window between them.
    CCriticalSectionLock lock(m_Lock);
    if (m_hTarget != nullptr)
    {
        // Taken before the post, since the UI thread may handle the message before PostMessageW
        // returns.
        AddRef();
        if (!::PostMessageW(m_hTarget, m_nMessage, 0, (LPARAM)this))
            m_nRefs.fetch_sub(1);  // the thread still holds one: never the last
    }
}

void CCloudListJob::Fetch()
{
    std::string index;
    if (!FetchIndex(index))
        return;
    // An address that failed before another one succeeded may have left its error text here.
    m_strError.Empty();
    CString strEffectList;
    if (!ReadIndex(index, strEffectList) || strEffectList.IsEmpty())
        return;
    const CString strPath = m_strDataFolder + L"\\neweffect.xml";
    CHttpDownLoad download;
    int nReceived = 0;
    int nLength = 0;
    if (!download.HttpRequestToFile(strEffectList, strPath, &nReceived, &nLength, nullptr, &m_bCancel,
                                    MAX_DOWNLOAD_BYTES))
    {
        if (nLength > MAX_DOWNLOAD_BYTES)
            m_strError = kAllocFailed;
        return;  // an older index is not used
    }
    ReadEffectList(strPath);
}

// The server index from the first address that gives it.
bool CCloudListJob::FetchIndex(std::string& index)
{
    std::vector<std::wstring> urls;
    std::wstring error;
    if (!LoadUpgradeUrls(m_strUrlFile, MAX_URLS, kUrlChars - 1, urls, &error))
    {
        m_strError = L"Upgrade.dat\x6587\x4EF6\x4E22\x5931!";  // Upgrade.dat文件丢失!
        return false;
    }
    CHttpDownLoad download;
    for (const std::wstring& url : urls)
    {
        int nReceived = 0;
        int nLength = 0;
        // Without a buffer the call only asks for the size, which is checked and allocated before
        // the body is fetched; an address that gives no size is passed over.
        const int nSize = download.HttpRequest(url.c_str(), nullptr, 0, &nReceived, &nLength, nullptr, &m_bCancel);
        if (nSize <= 0)
            continue;
        std::vector<BYTE> buffer;
        if (!Allocate(buffer, nSize))
        {
            m_strError = kAllocFailed;
            return false;
        }
        nReceived = 0;
        if (download.HttpRequest(url.c_str(), buffer.data(), nSize, &nReceived, &nLength, nullptr, &m_bCancel) <= 0)
        {
            m_strError = download.m_szError;
            continue;
        }
        index.assign((const char*)buffer.data(), (size_t)nReceived);
        return true;
    }
    return false;
}

bool CCloudListJob::Allocate(std::vector<BYTE>& buffer, int nSize)
{
    if (nSize > MAX_DOWNLOAD_BYTES)
        return false;
    try
    {
        buffer.assign((size_t)nSize + 2, 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// The advertisement address (kept when its page announces a length) and the effect index's.
bool CCloudListJob::ReadIndex(const std::string& index, CString& strEffectList)
{
    CMarkup xml;
    xml.SetDoc(CString(CA2W(index.c_str(), CP_ACP)));
    if (!xml.FindElem(L"Upgrade"))
    {
        m_strError = L"\x89E3\x6790Ugprade.xml\x5931\x8D25\xFF1A\x672A\x627E\x5230<Upgrade>\x8282\x70B9";
        return false;
    }
    xml.IntoElem();
    if (xml.FindElem(L"AdUrl"))
    {
        const CString strAd = xml.GetData();
        CHttpDownLoad download;
        int nReceived = 0;
        int nLength = 0;
        if (!strAd.IsEmpty() && download.HttpRequest(strAd, nullptr, 0, &nReceived, &nLength, nullptr, &m_bCancel) > 0)
            m_strAdUrl = strAd;
    }
    // FindElem searches on from the current element, so <EffectList> has to follow <AdUrl>;
    // without an <AdUrl> the position has not moved and the search covers all children.
    if (!xml.FindElem(L"EffectList"))
    {
        m_strError = L"\x89E3\x6790Ugprade.xml\x5931\x8D25\xFF1A\x672A\x627E\x5230<EffectList>\x8282\x70B9";
        return false;
    }
    strEffectList = xml.GetData();
    strEffectList.Trim();
    return true;
}

bool CCloudListJob::ReadEffectList(const CString& strPath)
{
    CMarkup xml;
    if (!xml.Load(strPath) || !xml.FindElem(L"EffectList"))
    {
        m_strError = L"\x89E3\x6790neweffect.xml\x5931\x8D25\xFF1A\x672A\x627E\x5230<EffectList>\x8282\x70B9";
        return false;
    }
    xml.IntoElem();
    if (!xml.FindElem(L"Host"))
    {
        m_strError = L"\x89E3\x6790neweffect.xml\x5931\x8D25\xFF1A\x672A\x627E\x5230<Host>\x8282\x70B9";
        return false;
    }
    m_strHost = xml.GetData();
    m_strHost.Trim();
    if (m_strHost.IsEmpty())
        return false;
    // Each call moves on to the next <Items> after <Host>. FindChildElem walks the effects inside
    // without moving that position, so the outer loop continues where it stood.
    while (xml.FindElem(L"Items"))
    {
        SCloudGroup group;
        // _wtoi gives 0 for text that does not start with a number.
        group.nType = _wtoi(xml.GetAttrib(L"type"));
        group.strName = xml.GetAttrib(L"name");
        while (xml.FindChildElem(L"effect"))
            group.effects.push_back({xml.GetChildAttrib(L"name"), xml.GetChildAttrib(L"target"), xml.GetChildAttrib(L"md5")});
        m_Groups.push_back(group);
    }
    return true;
}
