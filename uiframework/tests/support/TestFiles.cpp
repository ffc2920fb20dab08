/*
 * Builds paths beside the running executable for output that stays, and gives each scratch object
 * a temporary folder that its destructor clears. Folder creation results are ignored, so an
 * existing testout is simply reused.
 */
#include "TestFiles.h"

#include <windows.h>
#include <stdio.h>

std::wstring ProgramFolder()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    std::wstring folder(exe);
    return folder.substr(0, folder.rfind(L'\\'));
}

std::wstring TestOutPath(const wchar_t* name)
{
    std::wstring folder = ProgramFolder() + L"\\testout";
    CreateDirectoryW(folder.c_str(), NULL);
    return folder + L"\\" + name;
}

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t unique[64];
    swprintf(unique, 64, L"lumarel-%lu-%llu", GetCurrentProcessId(), GetTickCount64());
    m_path = std::wstring(temp) + unique;
    CreateDirectoryW(m_path.c_str(), NULL);
}

ScratchFolder::~ScratchFolder()
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Path(L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // The search also yields "." and "..", on which the delete just fails.
            DeleteFileW(Path(found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(m_path.c_str());
}

bool ScratchFolder::Write(const wchar_t* name, const std::string& bytes) const
{
    FILE* file = _wfopen(Path(name).c_str(), L"wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may be written only then.
    return fclose(file) == 0 && ok;
}
