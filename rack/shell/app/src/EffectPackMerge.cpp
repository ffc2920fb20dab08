/*
 * Looks up the installed effect pack in the registry, derives its folder from the uninstall
 * command, and passes its plug-in list to the caller's merge function when its version is newer
 * than the kept number. The kept number becomes 0 when the registry key cannot be opened and the
 * pack's own number once the list has loaded; every other result leaves it alone, so the next run
 * tries again.
 */
#include "EffectPackMerge.h"

#include <Markup.h>

#include "PackVersion.h"

const wchar_t CEffectPackMerge::kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VSTPluginEffect";
const wchar_t CEffectPackMerge::kListFile[] = L"\\PluginEffectList.xml";

namespace {

const DWORD kValueBytes = 520;

bool ReadText(HKEY hKey, LPCWSTR pszName, CString& strValue)
{
    wchar_t szValue[kValueBytes / sizeof(wchar_t) + 1] = {};
    DWORD dwBytes = kValueBytes;
    if (::RegQueryValueExW(hKey, pszName, NULL, NULL, reinterpret_cast<BYTE*>(szValue), &dwBytes) != ERROR_SUCCESS)
        return false;
    strValue = szValue;   // of any type: the extra unit keeps a value that fills the buffer terminated
    return true;
}

} // namespace

CString CEffectPackMerge::FolderOf(const CString& strUninstallString)
{
    CString strProgram = strUninstallString;
    strProgram.Trim();
    if (strProgram.Left(1) == L"\"") {
        // A quoted command ends at its closing quote, so arguments drop out: "C:\Pack\remove.exe"
        // /S gives C:\Pack.
        const int nClose = strProgram.Find(L'"', 1);
        strProgram = nClose < 0 ? strProgram.Mid(1) : strProgram.Mid(1, nClose - 1);
    }
    const int nSlash = strProgram.ReverseFind(L'\\');
    return nSlash < 0 ? CString() : strProgram.Left(nSlash);
}

CEffectPackMerge::Result CEffectPackMerge::Run(int& nKeptVersion, const MergeFunction& merge)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        // A removed pack is merged again when it comes back.
        nKeptVersion = 0;
        return NO_PACK;
    }
    CString strVersion, strUninstall;
    const bool bVersion = ReadText(hKey, L"DisplayVersion", strVersion);
    const bool bUninstall = bVersion && ReadText(hKey, L"UninstallString", strUninstall);
    ::RegCloseKey(hKey);
    if (!bVersion)
        return NO_VERSION;
    m_strFolder = bUninstall ? FolderOf(strUninstall) : CString();
    if (m_strFolder.IsEmpty())
        return NO_FOLDER;
    const CPackVersion version(strVersion);
    if (!version.IsNewerThan(nKeptVersion))
        return UP_TO_DATE;
    CMarkup list;
    if (!list.Load(m_strFolder + kListFile))
        return LIST_NOT_LOADED;
    if (merge)
        merge(list, m_strFolder);
    // Reached only after the list has loaded; "1.2.10" is kept as 1001002010.
    nKeptVersion = version.StoredNumber();
    return MERGED;
}
