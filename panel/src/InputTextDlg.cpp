/*
 * Asks for a name in a small skinned box, and hands the trimmed text back in m_strText.
 */
#include "InputTextDlg.h"

CInputTextDlg::CInputTextDlg(CWnd* pOwner) : CMixerCfgDlgBase(pOwner), m_strPrompt(L"请输入配置名称"), m_nMaxChars(MAX_CHARS) {}

BOOL CInputTextDlg::OnInitDialog()
{
    // Must come first: it sets m_size, which places the OK button, and paints the background the
    // button uses.
    CMixerCfgDlgBase::OnInitDialog();
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(50, 50, 287, 68), this, IDC_NAME_EDIT);
    m_edit.SetFont(TextFont());
    m_btnOK.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                   CRect(m_size.cx - 80, m_size.cy - 38, m_size.cx - 80, m_size.cy - 38), this, IDOK);
    m_btnOK.m_pParentBkDC = &m_bkDC;
    m_btnOK.m_bUseParentBk = TRUE;
    m_btnOK.SetImages(m_hSkin, L"Sure_N", L"Sure_H", L"Sure_D", NULL);
    // Limits typing and pasting only; the text set next may be longer.
    m_edit.SendMessage(EM_LIMITTEXT, m_nMaxChars);
    m_edit.SetWindowText(m_strText);
    m_edit.SetFocus();
    m_edit.SetSel(m_strText.GetLength(), m_strText.GetLength());
    // FALSE keeps the focus set above.
    return FALSE;
}

void CInputTextDlg::TakeText()
{
    m_edit.GetWindowText(m_strText);
    m_strText.Trim();
}

void CInputTextDlg::OnOK()
{
    TakeText();
    if (m_strText.IsEmpty()) {
        ShowBalloon(L"输入不能为空！", 70, 60, 2000);
        return;
    }
    EndDialog(IDOK);
}

void CInputTextDlg::OnCancel()
{
    // The text is taken on cancel too, even if empty.
    TakeText();
    EndDialog(IDCANCEL);
}
