// Dialog data exchange: UpdateData(FALSE) moves member values into the controls, and
// UpdateData(TRUE) reads them back and validates them, through the DDX_/DDV_ calls a dialog
// lists in its DoDataExchange. A refused value tells the user, puts the focus on the control and
// ends the exchange (UpdateData answers FALSE).
#pragma once
#include "QxMfcBase.h"
#include "CString.h"

class CWnd;

class QXMFC_API CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control's handle; throws CNotSupportedException when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Ends the exchange after the user was told why (throws CUserException).
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;
};

QXMFC_API void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
QXMFC_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
QXMFC_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
QXMFC_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
QXMFC_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
QXMFC_API void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// value: index of the checked button in the group that starts at nIDC, -1 for none.
QXMFC_API void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
QXMFC_API void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
QXMFC_API void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
QXMFC_API void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
QXMFC_API void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
QXMFC_API void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
QXMFC_API void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
