#include "HardMessageBox.h"
#include "HardGraphHelpers.h"

namespace
{
int SkinnedBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT nFlags)
{
    return ::MessageBoxW(hOwner, pszText, pszCaption, nFlags);
}
} // namespace

CHardMessageBox::PFN_SHOW CHardMessageBox::s_pfnShow = &SkinnedBox;

int CHardMessageBox::Show(HWND hOwner, const wchar_t* pszText, UINT nFlags)
{
    const CString strCaption = HardGraph::Text(1);
    return s_pfnShow(hOwner, pszText, strCaption, nFlags);
}

CHardMessageBox::PFN_SHOW CHardMessageBox::SetShow(PFN_SHOW pfnShow)
{
    PFN_SHOW pfnOld = s_pfnShow;
    s_pfnShow = pfnShow != nullptr ? pfnShow : &SkinnedBox;
    return pfnOld;
}
