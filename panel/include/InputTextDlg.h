#pragma once
// The box that asks for a configuration's name: a prompt, an edit of at most 31 characters and
// OK. OK with an empty (or blank) text says so in the balloon and stays; every way out takes the
// trimmed text.
//
// Ownership: its controls are members. Modal, UI thread only.
#include "MixerCfgDlgBase.h"
#include "MyEdit.h"

class CInputTextDlg : public CMixerCfgDlgBase
{
public:
    enum { IDC_NAME_EDIT = 1502, MAX_CHARS = 31 };

    explicit CInputTextDlg(CWnd* pOwner);

    CString m_strPrompt;
    CString m_strText;
    int m_nMaxChars;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LPCTSTR Title() const override { return m_strPrompt; }
    LPCTSTR Label() const override { return L"名称"; }
    CRect LabelRect() const override { return CRect(12, 50, 45, 68); }
    void OnLeaving() override { TakeText(); }

private:
    void TakeText();

    CMyEdit m_edit;
    CSkinButton m_btnOK;
};
