// The dialog class of the newer framework; it behaves as CDialog.
#pragma once
#include "CDialog.h"

class QXMFC_API CDialogEx : public CDialog
{
    DECLARE_DYNAMIC(CDialogEx)
public:
    CDialogEx();
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParent = NULL);
    explicit CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CDialogEx() override;

protected:
    DECLARE_MESSAGE_MAP()
};
