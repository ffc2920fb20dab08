/*
 * Exports the configuration to an ini file and imports it back, telling the user about failures in
 * message boxes. Export empties the target, saves the settings and adds a marker entry last;
 * Import accepts a file only with that marker, then refreshes the frame and tries the background
 * image the file names. Both return FALSE after an error box, while invalid single values or a
 * missing image only bring a warning and the import still counts as done.
 */
#include "CEnvSettingsFile.h"
#include "ISettingsFrame.h"
#include "SettingConfig.h"

namespace
{
const wchar_t kMarkerSection[] = L"Veltaphon";
const wchar_t kMarker[] = L"Orv-KX";
const DWORD kMaxValueChars = 260;

const wchar_t kErrorCaption[] = L"错误";
const wchar_t kNoPath[] = L"您未选择保存配置文件的路径!";
const wchar_t kCannotSave[] = L"保存文件失败,请确认路径是否正确";
const wchar_t kCannotOpen[] = L"打开文件失败,请确认文件路径是否正确";
const wchar_t kWrongFile[] = L"错误的配置文件!";
const wchar_t kWarningCaption[] = L"警告";
const wchar_t kNoImageBefore[] = L"未找到图片路径: ";
const wchar_t kNoImageAfter[] = L"    更换背景皮肤失败!";
const wchar_t kBadKeysLead[] = L"以下设置的值无效,已改用默认值:";

CString ReadValue(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszPath)
{
    wchar_t szValue[kMaxValueChars + 1] = {};
    // The size passed includes the terminator, so a value is cut after 259 characters; a missing
    // file, section or key gives an empty string.
    GetPrivateProfileStringW(pszSection, pszKey, L"", szValue, kMaxValueChars, pszPath);
    return szValue;
}
}

void CEnvSettingsFile::ShowError(HWND hOwner, LPCWSTR pszText)
{
    CModalLoop::ShowMessageBox(hOwner, pszText, kErrorCaption, MB_OK | MB_ICONERROR);
}

bool CEnvSettingsFile::CreateEmpty(LPCWSTR pszPath)
{
    // CREATE_ALWAYS empties an existing file, so no keys of an earlier export survive among the
    // new ones. The handle shares nothing and has to be closed before the settings are written by
    // path.
    HANDLE hFile = CreateFileW(pszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

bool CEnvSettingsFile::CanOpen(LPCWSTR pszPath)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

bool CEnvSettingsFile::HasMarker(LPCWSTR pszPath)
{
    // The marker key carries its own name as its value, and the comparison is case-sensitive.
    return ReadValue(kMarkerSection, kMarker, pszPath) == kMarker;
}

BOOL CEnvSettingsFile::Export(HWND hOwner, LPCWSTR pszPath)
{
    if (pszPath == NULL || pszPath[0] == 0)
    {
        ShowError(hOwner, kNoPath);
        return FALSE;
    }
    if (!CreateEmpty(pszPath))
    {
        ShowError(hOwner, kCannotSave);
        return FALSE;
    }
    CSettingConfig::GetConfigData()->SaveConfingInfo(pszPath);
    // The writes themselves can fail too (a full disk, a file taken away): an export that holds
    // no marker would be refused by every import, so it is not reported as saved.
    if (!WritePrivateProfileStringW(kMarkerSection, kMarker, kMarker, pszPath) || !HasMarker(pszPath))
    {
        ShowError(hOwner, kCannotSave);
        return FALSE;
    }
    return TRUE;
}

BOOL CEnvSettingsFile::Import(HWND hOwner, LPCWSTR pszPath)
{
    // A file that cannot be read simply yields no marker here. The result is used only after
    // CanOpen, so such a file is reported as not opened and not as a wrong one.
    const bool bMarked = pszPath != NULL && HasMarker(pszPath);
    if (pszPath == NULL || !CanOpen(pszPath))
    {
        ShowError(hOwner, kCannotOpen);
        return FALSE;
    }
    // A marked file is taken key by key; one that cannot be read as settings at all changes
    // nothing and is as wrong as an unmarked one.
    CStringArray badKeys;
    if (!bMarked || !CSettingConfig::GetConfigData()->LoadConfigInfo(pszPath, &badKeys))
    {
        ShowError(hOwner, kWrongFile);
        return FALSE;
    }
    if (badKeys.GetSize() > 0)
        ShowBadKeys(hOwner, badKeys);
    if (ISettingsFrame* pFrame = ISettingsFrame::GetCurrent())
    {
        pFrame->RepaintCurrentView();
        pFrame->ApplyToolbarSetting();
    }
    TakeBackground(hOwner, pszPath);
    return TRUE;
}

void CEnvSettingsFile::TakeBackground(HWND hOwner, LPCWSTR pszPath)
{
    const CString strImage = ReadValue(L"SystemSetting", L"BkImagePath", pszPath);
    WIN32_FIND_DATAW found;
    // An empty path skips the search and ends in the same warning as an image that does not exist.
    HANDLE hFind = strImage.IsEmpty() ? INVALID_HANDLE_VALUE : FindFirstFileW(strImage, &found);
    if (hFind == INVALID_HANDLE_VALUE)
    {
        CModalLoop::ShowMessageBox(hOwner, kNoImageBefore + strImage + kNoImageAfter, kWarningCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    FindClose(hFind);
    if (ISettingsFrame* pFrame = ISettingsFrame::GetCurrent())
        pFrame->ApplySkinImage(strImage);
}

void CEnvSettingsFile::ShowBadKeys(HWND hOwner, const CStringArray& badKeys)
{
    CString strText = kBadKeysLead;
    for (INT_PTR i = 0; i < badKeys.GetSize(); ++i)
        strText += L"\n" + badKeys[i];
    CModalLoop::ShowMessageBox(hOwner, strText, kWarningCaption, MB_OK | MB_ICONWARNING);
}
