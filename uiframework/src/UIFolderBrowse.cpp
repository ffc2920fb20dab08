#include "UIFolderBrowse.h"
#include "ResourceManager.h"

#include <shlobj.h>
#include <string.h>

namespace {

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
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&info);
    if (!pidl)
        return UIFOLDER_CANCELLED;
    wchar_t path[MAX_PATH] = L"";
    const BOOL bHasPath = ::SHGetPathFromIDListW(pidl, path);
    ::CoTaskMemFree(pidl);
    return StoreFolderPath(bHasPath ? path : NULL, buffer, bufferBytes);
}
