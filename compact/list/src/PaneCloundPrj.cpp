/*
 * Shows a list of effects fetched in the background and downloads the chosen one. OnCreate starts
 * a job that reports back through WM_CLOUD_LIST, and BuildTree turns its groups into tree items,
 * leaving out effects already marked in the ini file. OnOpenItem fetches an effect, checks the
 * plugins it names, hands it to the list dialog, and only then marks it and removes its item. The
 * job is reference counted: the pane holds one reference and the posted message carries another,
 * which its receiver must release.
 */
#include "PaneCloundPrj.h"
#include <EffPrjTreeData.h>
#include <LibraryTree.h>
#include <PrjImage.h>
#include <SPrjEntry.h>
#include <SkinMenu.h>
#include "CloudList.h"
#include "EffectListDlg.h"
#include "ICplListHost.h"

namespace
{
struct SFolders
{
    const wchar_t* server;
    const wchar_t* local;
    const wchar_t* extension;
};
// Indexed by the group's type, 0 to 3. The order matters: OnOpenItem treats types 2 and 3 as
// project kind 1, and they share the .hpj extension.
const SFolders kFolders[] = {
    {L"/VSTSing/", L"\\VSTSing\\", L".spj"},
    {L"/VSTDiy/", L"\\VSTDiy\\", L".spj"},
    {L"/KXSing/", L"\\KXSing\\", L".hpj"},
    {L"/KXDiy/", L"\\KXDiy\\", L".hpj"},
};

bool IsInside(const CString& strPath, const CString& strFolder)
{
    // strFolder must end with a backslash; otherwise a folder "KXPlugin" would also match
    // "KXPlugin2\\a.dll". The length test excludes the folder itself.
    return strPath.GetLength() > strFolder.GetLength() && strPath.Left(strFolder.GetLength()).CompareNoCase(strFolder) == 0;
}

CString FullPath(const CString& strPath)
{
    wchar_t szFull[MAX_PATH] = {};
    const DWORD n = ::GetFullPathNameW(strPath, MAX_PATH, szFull, nullptr);
    // When the buffer is too small the API returns the required size, so a result of MAX_PATH or
    // more counts as failure and gives an empty string.
    return n > 0 && n < MAX_PATH ? CString(szFull) : CString();
}
} // namespace

BEGIN_MESSAGE_MAP(PaneCloundPrj, CPaneAudioTree2)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CLOUD_LIST, &PaneCloundPrj::OnCloudList)
END_MESSAGE_MAP()

PaneCloundPrj::PaneCloundPrj(ICplListHost* pHost, CEffectListDlg* pList)
    : CPaneAudioTree2(KIND_KX, pHost), m_pList(pList)
{
    if (pHost != nullptr)
        m_strUrlFile = pHost->GetProgramFolder() + L"\\Upgrade.dat";
}

PaneCloundPrj::~PaneCloundPrj()
{
    // Covers a pane whose OnDestroy did not run; after OnDestroy the pointer is null and nothing
    // is released twice.
    if (m_pJob != nullptr)
    {
        m_pJob->Detach();
        m_pJob->Release();
    }
}

int PaneCloundPrj::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPaneAudioTree2::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pHost != nullptr)
        m_strListFile = m_pHost->GetDataFolder() + L"\\PlgEffList.xml";
    m_Tree.DeleteAllItems();
    m_pRoot->DeleteAllChildren();
    // The job needs the window handle as its target, so it can be made only once the window
    // exists.
    m_pJob = new CCloudListJob(m_hWnd, WM_CLOUD_LIST, m_strUrlFile, m_pHost != nullptr ? m_pHost->GetDataFolder() : CString());
    m_pJob->Start();
    return 0;
}

// The job lets go of the window; a result already posted is dropped with its reference.
void PaneCloundPrj::OnDestroy()
{
    if (m_pJob != nullptr)
    {
        m_pJob->Detach();
        m_pJob->Release();
        m_pJob = nullptr;
    }
    MSG msg;
    // Runs while m_hWnd is still this window. Each removed message owns a job reference that no
    // handler would release any more.
    while (::PeekMessageW(&msg, m_hWnd, WM_CLOUD_LIST, WM_CLOUD_LIST, PM_REMOVE))
        ((CCloudListJob*)msg.lParam)->Release();
    CWnd::OnDestroy();
}

LRESULT PaneCloundPrj::OnCloudList(WPARAM, LPARAM lParam)
{
    CCloudListJob* pJob = (CCloudListJob*)lParam;
    if (pJob == nullptr)
        return 0;
    m_strError = pJob->m_strError;
    if (!pJob->m_strAdUrl.IsEmpty() && m_pHost != nullptr)
    {
        m_pHost->SetAdUrl(pJob->m_strAdUrl);
        ::PostMessageW(m_pHost->GetDialogHwnd(), WM_SIMPLE_REFRESH, ICplListHost::REFRESH_AD_URL, 0);
    }
    BuildTree(*pJob);
    m_bListed = true;
    // Releases the message's reference, not m_pJob's, and comes last because BuildTree still reads
    // the job's groups.
    pJob->Release();
    return 0;
}

CString PaneCloundPrj::DownloadIni() const
{
    return (m_pHost != nullptr ? m_pHost->GetDataFolder() : CString()) + L"\\Download.ini";
}

// One group item per index group, with its effects that "Download.ini" does not mark.
void PaneCloundPrj::BuildTree(const CCloudListJob& job)
{
    m_strHost = job.m_strHost;
    // Without a host no download address can be formed, so no items are offered.
    if (m_strHost.IsEmpty())
        return;
    const CString strIni = DownloadIni();
    for (const SCloudGroup& group : job.m_Groups)
    {
        CTreeData* pNode = CreateTreeData();
        const HTREEITEM hItem = InsertGroup(group.strName, TVI_LAST, pNode);
        if (hItem == nullptr)
            return;  // InsertGroup deleted the node
        for (const SCloudEffect& effect : group.effects)
        {
            // A missing key reads as -1 and the effect stays listed; only the value 1, which
            // OnOpenItem writes, hides it.
            if (::GetPrivateProfileIntW(L"Download", effect.strMd5, -1, strIni) == 1)
                continue;
            SPrjEntry record;
            record.strName = effect.strName;
            // The path here is the part of the server address after the type's folder, not a local
            // file. The spare fields carry the checksum and the type that OnOpenItem needs later.
            record.strPath = effect.strTarget;
            record.strSpare = effect.strMd5;
            record.nSpare = group.nType;
            pNode->AddChildData(&record);
        }
        CollectItemNames(m_Tree, hItem, pNode);
        m_Tree.Expand(hItem, TVE_EXPAND);
    }
}

bool PaneCloundPrj::IsSafeEffectName(const CString& strName)
{
    CString strTrimmed = strName;
    strTrimmed.Trim();
    // The name becomes a file name, so separators, wildcards and names made only of one or two
    // dots are refused.
    if (strTrimmed.IsEmpty() || strTrimmed == L"." || strTrimmed == L".." || strName.FindOneOf(L"\\/:*?\"<>|") >= 0)
        return false;
    for (int i = 0; i < strName.GetLength(); ++i)
    {
        if (strName[i] < 32)
            return false;
    }
    CString strBase = strTrimmed;
    const int nDot = strBase.Find(L'.');
    // Windows reserves device names even with an extension, so only the part before the first dot
    // is compared: "con.mix" becomes "CON" and is refused.
    if (nDot >= 0)
        strBase = strBase.Left(nDot);
    strBase.Trim();
    strBase.MakeUpper();
    for (const wchar_t* pszDevice : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    {
        if (strBase == pszDevice)
            return false;
    }
    // Refuses COM0 to COM9 and LPT0 to LPT9; "COM10" has five characters and passes.
    return !((strBase.GetLength() == 4) && (strBase.Left(3) == L"COM" || strBase.Left(3) == L"LPT") &&
             strBase[3] >= L'0' && strBase[3] <= L'9');
}

// True only if the file opens, is within the size bound, parses, and each plugin path it gives
// lies below one of the two plugin folders. Plugins with an empty path are skipped.
bool PaneCloundPrj::UsesOnlyLibraryPlugins(const CString& strPath, int nKind, const CString& strLibraryRoot)
{
    std::string bytes;
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return false;
    if (file.GetLength() > (ULONGLONG)CCloudListJob::MAX_DOWNLOAD_BYTES)
        return false;  // no project comes near it: not read into memory
    bytes.resize((size_t)file.GetLength());
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    file.Close();
    CPrjImage image;
    if (image.Parse(bytes, nKind) != CPrjImage::PARSE_OK)
        return false;
    const CString strKx = FullPath(strLibraryRoot + L"\\KXPlugin") + L"\\";
    const CString strVst = FullPath(strLibraryRoot + L"\\VSTPlugin") + L"\\";
    for (const SPrjPlugin& plugin : image.m_Plugins)
    {
        if (plugin.path.empty())
            continue;
        // Resolving the path first matters for "..": a plugin given as KXPlugin\\..\\x.dll ends up
        // in the library root and no longer matches the folder prefix.
        const CString strPlugin = FullPath(CString(CA2W(plugin.path.c_str(), CP_ACP)));
        if (strPlugin.IsEmpty() || (!IsInside(strPlugin, strKx) && !IsInside(strPlugin, strVst)))
            return false;
    }
    return true;
}

// Blocks the UI thread for the transfer; a failure shows nothing and the item stays.
void PaneCloundPrj::OnOpenItem()
{
    const HTREEITEM hItem = m_Tree.GetSelectedItem();
    if (!IsEntry(hItem) || m_Tree.ItemHasChildren(hItem) || m_Tree.GetParentItem(hItem) == nullptr || m_pHost == nullptr)
        return;
    CTreeData* pNode = NodeOf(hItem);
    const SPrjEntry* pRecord = (const SPrjEntry*)pNode->m_pData;
    const int nType = pRecord->nSpare;
    // The type is checked before it indexes kFolders, and the name before it becomes part of a
    // path.
    if (nType < 0 || nType > 3 || !IsSafeEffectName(pRecord->strName))
        return;
    const SFolders& folders = kFolders[nType];
    const CString strUrl = m_strHost + folders.server + pRecord->strPath;
    const CString strFolder = m_pHost->GetDataFolder() + folders.local;
    ::CreateDirectoryW(strFolder, nullptr);
    const CString strFile = strFolder + pRecord->strName + folders.extension;
    int nReceived = 0;
    int nLength = 0;
    // The window waits for the transfer: a server that trickles under the size bound must not
    // hold it for longer than this.
    m_download.SetTotalBound(OPEN_BOUND_MS);
    if (!m_download.HttpRequestToFile(strUrl, strFile, &nReceived, &nLength, nullptr, nullptr,
                                      CCloudListJob::MAX_DOWNLOAD_BYTES))
        return;
    // The check reads the project from disk, so it follows the download; a refused file is deleted
    // again and the item remains.
    if (!UsesOnlyLibraryPlugins(strFile, nType >= 2 ? 1 : 0, m_pHost->GetLibraryRoot()))
    {
        ::DeleteFileW(strFile);
        return;
    }
    // The mark is written only after the list has accepted the effect, so a failed hand-over
    // leaves the item available for another try.
    if (m_pList == nullptr || !m_pList->AddDownloadedEffect(nType, strFile, pRecord->strName))
        return;
    ::WritePrivateProfileStringW(L"Download", pRecord->strSpare, L"1", DownloadIni());
    // Comes last because pRecord points into this item's node.
    DeleteItem(hItem, false);
}

void PaneCloundPrj::ShowContextMenu(CPoint ptScreen, HTREEITEM hItem)
{
    CSkinMenu menu;
    if (!menu.CreatePopup())
        return;
    PrepareMenu(menu);
    // Offered only for a childless item below a group, matching the conditions OnOpenItem tests
    // again.
    if (hItem != nullptr && m_Tree.GetParentItem(hItem) != nullptr && !m_Tree.ItemHasChildren(hItem))
        menu.AppendString(ID_OPEN_ITEM, L"\x4E0B\x8F7D\x97F3\x6548");  // 下载音效
    menu.AppendString(ID_COLLAPSE_ALL, L"\x5168\x90E8\x6536\x8D77");   // 全部收起
    menu.AppendString(ID_EXPAND_ALL, L"\x5168\x90E8\x5C55\x5F00");     // 全部展开
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
    menu.DestroyItems();
}
