// The system's colour chooser. Colours are Windows colour values (0x00BBGGRR). The sixteen
// custom colours are shared by every colour dialog of the process (GetSavedCustomColors), as the
// user expects them to stay from one dialog to the next; UI thread only.
#pragma once
#include "CCommonDialog.h"
#include <commdlg.h>

class QXMFC_API CColorDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    // clrInit is selected when the dialog opens; dwFlags adds CC_FULLOPEN, CC_ANYCOLOR ...
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);

    INT_PTR DoModal() override;   // IDOK with the chosen colour, else IDCANCEL
    COLORREF GetColor() const { return m_cc.rgbResult; }
    static COLORREF* PASCAL GetSavedCustomColors();

    CHOOSECOLORW m_cc;
};
