/*
 * Chooses the rack side from a project path's extension, ignoring case, and has the frame open the
 * file there. An unknown extension is refused before the frame is touched.
 */
#include "ProjectByExtension.h"

#include <wchar.h>

#include <ICplRackFrame.h>

namespace
{
bool EndsWithNoCase(LPCWSTR pszPath, size_t nLength, LPCWSTR pszTail)
{
    const size_t nTail = wcslen(pszTail);
    // The length test comes first, so the pointer cannot fall before the path's start.
    return nLength >= nTail && _wcsicmp(pszPath + nLength - nTail, pszTail) == 0;
}
} // namespace

int CProjectByExtension::SideOf(LPCWSTR pszPath)
{
    if (pszPath == nullptr)
        return -1;
    const size_t n = wcslen(pszPath);
    if (EndsWithNoCase(pszPath, n, L".spj") || EndsWithNoCase(pszPath, n, L".rack"))
        return ICplRackFrame::SIDE_VST;
    if (EndsWithNoCase(pszPath, n, L".hpj"))
        return ICplRackFrame::SIDE_KX;
    return -1;
}

int CProjectByExtension::Open(ICplRackFrame* pFrame, LPCWSTR pszPath)
{
    if (pFrame == nullptr || pszPath == nullptr || *pszPath == 0)
        return 0;
    const int nSide = SideOf(pszPath);
    if (nSide < 0)
        return 0;
    // The side stays switched even if opening then fails.
    pFrame->SwitchSide(nSide, 1);
    return pFrame->OpenPrjFile(pszPath) == 1 ? 1 : 0;
}
