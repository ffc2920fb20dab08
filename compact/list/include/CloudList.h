#pragma once
// The cloud effect list as the list thread fetches it: the server index from the addresses of
// "Upgrade.dat", its advertisement page address (kept only when the page answers with a length)
// and the effect index "neweffect.xml" downloaded into the data folder and read into groups.
//
// Threads: a CCloudListJob is shared by the pane (UI thread) and the list thread, counted; the
// thread writes the result and hands the job to the pane's window by a posted message, and only
// while the pane has not let go of it (Detach). The pane builds its tree from the result on the
// UI thread. The thread never touches a window object, the tree or the pane.
#include <QxMfc.h>
#include <atomic>
#include <string>
#include <vector>

struct SCloudEffect
{
    CString strName;
    CString strTarget;
    CString strMd5;
};

struct SCloudGroup
{
    int nType = -1;
    CString strName;
    std::vector<SCloudEffect> effects;
};

class CCloudListJob
{
public:
    // An index, an effect list or a project larger than MAX_DOWNLOAD_BYTES is refused before
    // anything is allocated or written for it: no honest one comes near it.
    enum { MAX_URLS = 5, MAX_DOWNLOAD_BYTES = 4 << 20 };
    static const wchar_t kAllocFailed[];

    // hTarget receives nMessage with the job in lParam (one reference travels with it).
    CCloudListJob(HWND hTarget, UINT nMessage, const CString& strUrlFile, const CString& strDataFolder);

    // Starts the list thread; false when it could not be started.
    bool Start();
    // The pane lets go: the thread posts nothing any more and stops between chunks.
    void Detach();
    void AddRef();
    void Release();

    // The work of the thread, callable on any thread (tests run it directly).
    void Fetch();

    // Results.
    CString m_strError;
    CString m_strAdUrl;    // empty: none to show
    CString m_strHost;
    std::vector<SCloudGroup> m_Groups;

private:
    ~CCloudListJob();
    static DWORD WINAPI ThreadProc(LPVOID pParam);
    bool FetchIndex(std::string& index);
    // Sizes the buffer for a body of nSize bytes and two zeros; false for a body past the bound or
    // when memory runs out.
    static bool Allocate(std::vector<BYTE>& buffer, int nSize);
    bool ReadIndex(const std::string& index, CString& strEffectList);
    bool ReadEffectList(const CString& strPath);
    void Deliver();

    CRITICAL_SECTION m_Lock;
    HWND m_hTarget;
    UINT m_nMessage;
    std::atomic<LONG> m_nRefs;
    std::atomic<LONG> m_bCancel;
    CString m_strUrlFile;
    CString m_strDataFolder;
};
