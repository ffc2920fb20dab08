// Base of the system's common dialogs (file, colour, font). DoModal runs the system dialog
// owned by the parent's top-level window (the main window when no parent is given); the system
// disables the owner while it runs. The dialog's window is not attached to the object.
#pragma once
#include "CDialog.h"

class QXMFC_API CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

protected:
    // The owner window for the system dialog.
    HWND PreModal();
};
