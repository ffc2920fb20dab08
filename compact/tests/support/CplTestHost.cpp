/*
 * Cuts the running program's path at its last backslash to give the test host its default folder.
 */
#include "CplTestHost.h"

CCplTestHost::CCplTestHost() : strFolder(CplTestProgramFolder()) {}

std::wstring CplTestProgramFolder()
{
    wchar_t sz[MAX_PATH] = {0};
    GetModuleFileNameW(NULL, sz, MAX_PATH);
    std::wstring path(sz);
    return path.substr(0, path.find_last_of(L'\\'));
}
