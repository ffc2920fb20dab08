#include "UIFolderBrowse.h"
#include "ResourceManager.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const DWORD kLongestPath = 32768;   // the longest path Windows knows, in characters

// The new dialog style hosts COM objects: the thread's apartment is entered for the call when
// the program has not done so.
class CComApartment
{
public:
    CComApartment() : m_hr(::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)) {}
    ~CComApartment()
    {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

private:
    HRESULT m_hr;
};

// The folder's file-system path as the shell gives it; empty for an item without one. Windows
// before Vista has only the MAX_PATH form, and its shell makes no longer paths.
std::wstring SystemPathOf(PCIDLIST_ABSOLUTE pidl)
{
    typedef BOOL(WINAPI * LongPathFn)(PCIDLIST_ABSOLUTE, PWSTR, DWORD, int);
    static const LongPathFn pfnLongPath = reinterpret_cast<LongPathFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), "SHGetPathFromIDListEx")));
    if (pfnLongPath) {
        std::vector<wchar_t> path(kLongestPath, L'\0');
        return pfnLongPath(pidl, path.data(), kLongestPath, 0) ? std::wstring(path.data()) : std::wstring();
    }
    wchar_t path[MAX_PATH] = L"";
    return ::SHGetPathFromIDListW(pidl, path) ? std::wstring(path) : std::wstring();
}

// The item's own name in its folder, the last part of its path; empty when the shell gives none.
std::wstring OwnNameOf(PCIDLIST_ABSOLUTE pidl)
{
    IShellFolder* pParent = NULL;
    PCUITEMID_CHILD pLast = NULL;
    if (FAILED(::SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&pParent), &pLast)))
        return std::wstring();
    std::wstring name;
    STRRET ret = {};
    wchar_t* pszName = NULL;
    if (SUCCEEDED(pParent->GetDisplayNameOf(pLast, SHGDN_INFOLDER | SHGDN_FORPARSING, &ret)) &&
        SUCCEEDED(::StrRetToStrW(&ret, pLast, &pszName))) {
        name = pszName;
        ::CoTaskMemFree(pszName);
    }
    pParent->Release();
    return name;
}

// A path as long as the old MAX_PATH form allows may have been cut there: Wine's shell cuts a
// longer one at 259 or 260 characters and still answers TRUE. Such a path is whole only when it
// ends with the item's own name.
bool CutAtTheOldLimit(const std::wstring& path, PCIDLIST_ABSOLUTE pidl)
{
    if (path.size() < MAX_PATH - 1)
        return false;
    const std::wstring tail = L"\\" + OwnNameOf(pidl);
    return tail.size() < 2 || path.size() <= tail.size() ||
           path.compare(path.size() - tail.size(), tail.size(), tail) != 0;
}

} // namespace

int StoreFolderPath(const wchar_t* path, wchar_t* buffer, UINT bufferBytes)
{
    if (!buffer)
        return UIFOLDER_NULL_BUFFER;
    if (!path || !*path)
        return UIFOLDER_NO_PATH;
    const size_t nBytes = (wcslen(path) + 1) * sizeof(wchar_t);
    if (bufferBytes < nBytes)
        return UIFOLDER_BUFFER_TOO_SMALL;
    memcpy(buffer, path, nBytes);
    return UIFOLDER_CHOSEN;
}

int GetFolderFromDlg(HWND owner, wchar_t* buffer, UINT bufferBytes)
{
    if (!buffer)
        return UIFOLDER_NULL_BUFFER;
    CComApartment apartment;
    CResourceManager* pResources = CResourceManager::GetInstance();
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.lpszTitle = pResources ? pResources->GetLanguageString(266) : NULL;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pidl = NULL;
    {
        CModalLoop loop(CModalLoop::BOX, owner);
        pidl = ::SHBrowseForFolderW(&info);
    }
    if (!pidl)
        return UIFOLDER_CANCELLED;
    const int nResult = StoreFolderOfItem(pidl, buffer, bufferBytes);
    ::CoTaskMemFree(pidl);
    return nResult;
}

int StoreFolderOfItem(PCIDLIST_ABSOLUTE pidl, wchar_t* buffer, UINT bufferBytes)
{
    if (!buffer)
        return UIFOLDER_NULL_BUFFER;
    if (!pidl)
        return UIFOLDER_NO_PATH;
    const std::wstring path = SystemPathOf(pidl);
    if (!path.empty() && CutAtTheOldLimit(path, pidl)) {
        // Never stored as if whole. The whole path has MAX_PATH characters or more: too long for
        // a buffer smaller than that with its terminator; otherwise the shell gave no usable path.
        return bufferBytes < (MAX_PATH + 1) * sizeof(wchar_t) ? UIFOLDER_BUFFER_TOO_SMALL : UIFOLDER_NO_PATH;
    }
    return StoreFolderPath(path.c_str(), buffer, bufferBytes);
}
