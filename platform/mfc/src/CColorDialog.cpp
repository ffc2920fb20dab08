/*
 * Shows the system colour picker. The constructor fills the block that DoModal passes to
 * ChooseColorW, which leaves the chosen colour in the same block.
 */
#include "CColorDialog.h"
#include "ModalLoop.h"

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_cc()
{
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    // Without CC_RGBINIT the picker ignores rgbResult and the caller's initial colour.
    m_cc.Flags = dwFlags | CC_RGBINIT;
    m_cc.rgbResult = clrInit;
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors()
{
    // Static, so custom colours defined in one dialog appear in the next, until the process ends.
    static COLORREF s_custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return s_custom;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = PreModal();
    CModalLoop loop(CModalLoop::BOX, m_cc.hwndOwner);
    return ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}
