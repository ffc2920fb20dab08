/*
 * Ties an application object to its module and runs its start-up, settings and shutdown. The
 * constructor registers the object in the module state, where AfxWinMain for a program or
 * AfxDllMain for a DLL finds it, calls AfxInitModule and then InitInstance. Settings go to an ini
 * file until SetRegistryKey supplies a key, and from then on to the current user's registry.
 * AfxInitModule must come before the settings calls, because it fills in missing names they rely
 * on.
 */
#include "CWinApp.h"
#include "ThreadSlots.h"
#include <LateBound.h>
#include <shlwapi.h>
#include <wchar.h>
#include <stdlib.h>
#include <vector>

namespace
{
// Finds the module whose image contains p, which for a static object is the DLL or program that
// defines it. The reference count is left alone, so there is nothing to release. An address
// outside the loaded modules, such as one on the heap, yields the program's module.
HINSTANCE ModuleOfAddress(const void* p)
{
    HMODULE hModule = NULL;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCWSTR)p, &hModule))
        return GetModuleHandleW(NULL);
    return hModule;
}

// The module's file name without folder and extension ("Sonafer" for ...\Sonafer.dll).
LPWSTR ModuleBaseName(HINSTANCE hModule)
{
    wchar_t szPath[MAX_PATH];
    DWORD n = GetModuleFileNameW(hModule, szPath, MAX_PATH);
    // A result of MAX_PATH means the path was cut, and a name taken from it could be wrong. The
    // caller owns the returned copy on either path.
    if (n == 0 || n >= MAX_PATH)
        return _wcsdup(L"");
    wchar_t* pName = wcsrchr(szPath, L'\\');
    pName = pName != NULL ? pName + 1 : szPath;
    wchar_t* pDot = wcsrchr(pName, L'.');
    if (pDot != NULL)
        *pDot = 0;
    return _wcsdup(pName);
}

void FreeName(LPCTSTR& psz)
{
    free((void*)psz);
    // Resetting the pointer lets SetRegistryKey and the destructor free the same field one after
    // the other.
    psz = NULL;
}
} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_hInstance(ModuleOfAddress(this)), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(lpszAppName != NULL ? _wcsdup(lpszAppName) : NULL), m_pszExeName(NULL), m_pszHelpFilePath(NULL),
      m_pszProfileName(NULL), m_pszRegistryKey(NULL), m_pModuleState(NULL), m_bOwnAppName(lpszAppName != NULL)
{
    m_bAutoDelete = FALSE;   // the application object is a static object
    m_pModuleState = AfxGetModuleStateOf(m_hInstance);
    // A later application object in the same module takes this place over.
    m_pModuleState->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    // The entry may already be cleared by AfxDllMain or belong to another object, which must stay
    // registered. The name goes with it, since the state only borrows m_pszAppName, freed below.
    if (m_pModuleState->m_pCurrentWinApp == this)
    {
        m_pModuleState->m_pCurrentWinApp = NULL;
        m_pModuleState->m_lpszCurrentAppName = NULL;
    }
    m_hThread = NULL;   // the thread handle belongs to the process start-up, not to this object
    FreeName(m_pszAppName);
    FreeName(m_pszExeName);
    FreeName(m_pszProfileName);
    FreeName(m_pszRegistryKey);
}

void CWinApp::AfxInitModule(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    m_hInstance = hInstance;
    m_lpCmdLine = lpCmdLine;
    m_nCmdShow = nCmdShow;
    m_nThreadID = GetCurrentThreadId();
    // Names already set are kept, so a name passed to the constructor wins over the file name.
    if (m_pszExeName == NULL)
        m_pszExeName = ModuleBaseName(hInstance);
    if (m_pszAppName == NULL)
        m_pszAppName = _wcsdup(m_pszExeName);
    if (m_pszProfileName == NULL)
    {
        // Four characters for ".ini" and one for the terminator: "Sonafer" needs 7 + 5 = 12.
        size_t n = wcslen(m_pszExeName) + 5;
        LPWSTR psz = (LPWSTR)malloc(n * sizeof(wchar_t));
        if (psz != NULL)
        {
            wcscpy(psz, m_pszExeName);
            wcscat(psz, L".ini");
        }
        // The name has no folder, so the profile functions look for the file in the Windows
        // directory.
        m_pszProfileName = psz;
    }
    m_pModuleState->m_hCurrentInstanceHandle = hInstance;
    m_pModuleState->m_lpszCurrentAppName = m_pszAppName;
}

BOOL CWinApp::InitApplication() { return TRUE; }
void CWinApp::AddToRecentFileList(LPCTSTR) {}
BOOL CWinApp::InitInstance() { return TRUE; }
// If the last message was WM_QUIT, wParam is the code given to PostQuitMessage.
int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }
int CWinApp::Run() { return CWinThread::Run(); }

// Switches where settings are kept; NULL goes back to the ini file. Values already stored in the
// other place are not moved.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    FreeName(m_pszRegistryKey);
    m_pszRegistryKey = lpszRegistryKey != NULL ? _wcsdup(lpszRegistryKey) : NULL;
}

namespace
{
// HKCU\Software\<key>\<app>\<section>, created when bCreate.
HKEY OpenSectionKey(LPCTSTR pszKey, LPCTSTR pszApp, LPCTSTR pszSection, bool bCreate)
{
    CString strPath;
    strPath.Format(L"Software\\%s\\%s\\%s", pszKey, pszApp != NULL ? pszApp : L"", pszSection);
    HKEY hKey = NULL;
    LONG lResult = bCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, strPath, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &hKey, NULL)
                           : RegOpenKeyExW(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey);
    // The caller must close the key. NULL covers a missing section as well as a refused one.
    return lResult == ERROR_SUCCESS ? hKey : NULL;
}

// Deletes the first of what enumerate names until none is left.
template <class Enumerate, class Delete>
LONG DeleteEachFirst(Enumerate enumerate, Delete erase)
{
    // Names of keys have at most 255 characters, names of values 16383.
    std::vector<wchar_t> name(16384);
    for (;;)
    {
        // Reset on each pass, because the enumeration overwrites it with the length of the name
        // found.
        DWORD cch = (DWORD)name.size();
        LONG lResult = enumerate(name.data(), &cch);
        if (lResult == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (lResult == ERROR_SUCCESS)
            lResult = erase(name.data());
        // The callers enumerate index 0 each time, as a deletion moves the next name there. A
        // failed deletion must therefore end the loop, or the same name would come up for ever.
        if (lResult != ERROR_SUCCESS)
            return lResult;
    }
}

// Removes every subkey and value of hKey, which itself stays: RegDeleteTreeW where the system has
// it (Vista and later), otherwise each subkey's tree through the shell's SHDeleteKeyW and each
// value one by one (Windows XP).
LONG DeleteKeyContents(HKEY hKey)
{
    typedef LONG(WINAPI * DeleteTreeCall)(HKEY, LPCWSTR);
    // Looked up once and kept for later calls, even when the answer is NULL.
    static const DeleteTreeCall pDeleteTree =
        reinterpret_cast<DeleteTreeCall>(reinterpret_cast<void*>(CLateBound::Find(L"advapi32.dll", "RegDeleteTreeW")));
    if (pDeleteTree != NULL)
        return pDeleteTree(hKey, NULL);
    const LONG lResult = DeleteEachFirst(
        [hKey](LPWSTR pszName, DWORD* pcch) { return RegEnumKeyExW(hKey, 0, pszName, pcch, NULL, NULL, NULL, NULL); },
        [hKey](LPCWSTR pszName) { return (LONG)SHDeleteKeyW(hKey, pszName); });
    if (lResult != ERROR_SUCCESS)
        return lResult;
    return DeleteEachFirst(
        [hKey](LPWSTR pszName, DWORD* pcch) { return RegEnumValueW(hKey, 0, pszName, pcch, NULL, NULL, NULL, NULL); },
        [hKey](LPCWSTR pszName) { return RegDeleteValueW(hKey, pszName); });
}
} // namespace

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == NULL)
        return GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hKey = OpenSectionKey(m_pszRegistryKey, m_pszAppName, lpszSection, false);
    if (hKey == NULL)
        return (UINT)nDefault;
    DWORD dwValue = 0, dwType = 0, cb = sizeof(dwValue);
    LONG lResult = RegQueryValueExW(hKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &cb);
    RegCloseKey(hKey);
    // A value of another type, such as the text "5", counts as missing. A stored -1 comes back as
    // 4294967295 and is -1 again once cast to int.
    return (lResult == ERROR_SUCCESS && dwType == REG_DWORD) ? dwValue : (UINT)nDefault;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (lpszDefault == NULL)
        lpszDefault = L"";
    if (m_pszRegistryKey == NULL)
    {
        CString strValue;
        for (DWORD nSize = 256;; nSize *= 2)
        {
            DWORD n = GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault, strValue.GetBuffer((int)nSize),
                                               nSize, m_pszProfileName);
            strValue.ReleaseBuffer((int)n);
            // A result of nSize - 1 may be cut text: with 256, a length of 254 is returned, while
            // 255 leads to another read with 512.
            if (n < nSize - 1)
                return strValue;
        }
    }
    HKEY hKey = OpenSectionKey(m_pszRegistryKey, m_pszAppName, lpszSection, false);
    if (hKey == NULL)
        return lpszDefault;
    // The default stands unless both queries below succeed and the value is REG_SZ.
    CString strValue = lpszDefault;
    DWORD dwType = 0, cb = 0;
    // Without a buffer the query only reports type and size; cb then serves as the capacity for
    // the second query.
    if (RegQueryValueExW(hKey, lpszEntry, NULL, &dwType, NULL, &cb) == ERROR_SUCCESS && dwType == REG_SZ)
    {
        CString strRead;
        // Registry text may be stored without a terminator, so there is room for one more. "abc"
        // with its terminator has cb = 8: the buffer gets 5 characters, p[4] is zeroed, and
        // ReleaseBuffer measures the length as 3.
        LPWSTR p = strRead.GetBuffer((int)(cb / sizeof(wchar_t)) + 1);
        if (RegQueryValueExW(hKey, lpszEntry, NULL, &dwType, (LPBYTE)p, &cb) == ERROR_SUCCESS)
        {
            p[cb / sizeof(wchar_t)] = 0;
            strRead.ReleaseBuffer();
            strValue = strRead;
        }
    }
    RegCloseKey(hKey);
    return strValue;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == NULL)
    {
        wchar_t szValue[16];
        // The longest int, -2147483648, takes 11 characters and so fits.
        _snwprintf(szValue, 15, L"%d", nValue);
        szValue[15] = 0;
        return WritePrivateProfileStringW(lpszSection, lpszEntry, szValue, m_pszProfileName);
    }
    HKEY hKey = OpenSectionKey(m_pszRegistryKey, m_pszAppName, lpszSection, true);
    if (hKey == NULL)
        return FALSE;
    DWORD dwValue = (DWORD)nValue;
    LONG lResult = RegSetValueExW(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey == NULL)
        return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    HKEY hKey = OpenSectionKey(m_pszRegistryKey, m_pszAppName, lpszSection, true);
    if (hKey == NULL)
        return FALSE;
    LONG lResult;
    // A NULL entry empties the section and a NULL value removes one entry, matching what the ini
    // function does with NULL. Here the emptied section key itself remains. Removing an entry that
    // does not exist returns FALSE. Text is stored with its terminator, sized in bytes: "abc"
    // gives (3 + 1) * 2 = 8.
    if (lpszEntry == NULL)
        lResult = DeleteKeyContents(hKey);
    else if (lpszValue == NULL)
        lResult = RegDeleteValueW(hKey, lpszEntry);
    else
        lResult = RegSetValueExW(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                                 (DWORD)((wcslen(lpszValue) + 1) * sizeof(wchar_t)));
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const { return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName); }
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEW(nIDResource)); }
// Standard icons belong to the system, hence the NULL instance instead of a module.
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconW(NULL, lpszIconName); }
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const { return ::LoadCursorW(AfxGetResourceHandle(), lpszResourceName); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEW(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorW(NULL, lpszCursorName); }

CWinApp* AFXAPI AfxGetApp()
{
    // A DLL without an application object of its own gets the program's. The result is NULL if
    // neither has one.
    CWinApp* pApp = AfxGetModuleState()->m_pCurrentWinApp;
    return pApp != NULL ? pApp : AfxGetAppModuleState()->m_pCurrentWinApp;
}

BOOL WINAPI AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    AFX_MODULE_STATE* pState = AfxGetModuleStateOf(hInstance);
    CWinApp* pApp = pState->m_pCurrentWinApp;
    // Thread notifications, and modules without a registered application object, need no work
    // here.
    if (pApp == NULL || (dwReason != DLL_PROCESS_ATTACH && dwReason != DLL_PROCESS_DETACH))
        return TRUE;
    // Makes this module's state current until the function returns, so AfxGetApp called from
    // InitInstance finds this DLL's object rather than the program's.
    AFX_MANAGE_STATE(pState);
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        pApp->AfxInitModule(hInstance, NULL, SW_SHOWNORMAL);
        if (pApp->InitInstance())
            return TRUE;
        // The loader still sends a detach after a refused attach; ExitInstance runs once.
        pApp->ExitInstance();
        // With the entry cleared, the later detach takes the early return above.
        pState->m_pCurrentWinApp = NULL;
        return FALSE;
    }
    pApp->ExitInstance();
    return TRUE;
}

// The result points into the process's own command line and must not be freed. For "C:\My
// App\a.exe" /x, with the path quoted, it points at /x; without arguments it points at the
// terminator.
LPTSTR AFXAPI AfxGetCommandLineTail()
{
    LPWSTR p = GetCommandLineW();
    // While this is set, blanks belong to the program's name, as in a folder name with a space.
    bool bQuoted = false;
    // Skip the program's own name, which may be quoted, then the blanks after it.
    for (; *p != 0 && (bQuoted || (*p != L' ' && *p != L'\t')); p++)
        if (*p == L'"')
            bQuoted = !bQuoted;
    while (*p == L' ' || *p == L'\t')
        p++;
    return p;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetAppModuleState()->m_pCurrentWinApp;
    if (pApp == NULL)
        return -1;
    pApp->AfxInitModule(hInstance, lpCmdLine, nCmdShow);
    pApp->m_hThread = GetCurrentThread();   // pseudo handle: nothing to close
    ThreadSlotSetWinThread(pApp);
    // InitInstance is skipped if InitApplication fails. Either failure bypasses Run, so
    // ExitInstance is called here and supplies the exit code.
    if (!pApp->InitApplication() || !pApp->InitInstance())
        return pApp->ExitInstance();
    return pApp->Run();
}
