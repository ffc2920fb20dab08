#include "DeleteMixerCfgDlg.h"

#include "MixerCfgStore.h"

namespace {
const int kVisibleItems = 20;
const RECT kListRect = {70, 48, 287, 62};   // its edit line
const int kListFrame = 8;                    // the list's frame and the gap under the edit line
}

CDeleteMixerCfgDlg::CDeleteMixerCfgDlg(CMixerCfgStore* pStore, CWnd* pOwner) : CMixerCfgDlgBase(pOwner), m_pStore(pStore) {}

BOOL CDeleteMixerCfgDlg::OnInitDialog()
{
    CMixerCfgDlgBase::OnInitDialog();
    CreateAnswerButton(m_btnDelete, IDOK, L"删除", m_size.cx - 80, m_size.cy - 38, true, NULL, false);
    // A drop-down list's height is its edit line plus the visible items of its list.
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST, CRect(kListRect), this,
                  IDC_CFG_LIST);
    m_list.SetFont(TextFont());
    m_list.SendMessage(CB_SETMINVISIBLE, kVisibleItems);
    // Where the system's drop-down list takes its height from the window's (the minimum of
    // visible items is the common controls' own), a window only as tall as its edit line would
    // drop no list at all: it is made tall enough for the visible items.
    const int nEdit = (int)m_list.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    const int nItem = (int)m_list.SendMessage(CB_GETITEMHEIGHT, 0, 0);
    if (nEdit > 0 && nItem > 0)
        m_list.SetWindowPos(NULL, 0, 0, kListRect.right - kListRect.left, nEdit + kListFrame + kVisibleItems * nItem,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FillList();
    return TRUE;
}

void CDeleteMixerCfgDlg::FillList()
{
    m_list.ResetContent();
    for (int i = 0; m_pStore && i < m_pStore->GetCount(); ++i)
        m_list.AddString(CMixerCfgStore::ShownName(m_pStore->GetConfig(i).szName));
}

void CDeleteMixerCfgDlg::OnOK()
{
    const int nIndex = m_list.GetCurSel();
    if (nIndex < 0) {
        ShowBalloon(L"请选择需要删除的配置！", 70, 60, 2000);
        return;
    }
    CString strName;
    m_list.GetLBText(nIndex, strName);
    if (!m_pStore || !m_pStore->Delete(strName, nIndex))
        return;
    FillList();
    ShowBalloon(L"删除成功！", 280, 120, 2000);
}

void CDeleteMixerCfgDlg::OnCancel() { EndDialog(IDCANCEL); }
