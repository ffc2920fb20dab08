#pragma once
// The box that deletes saved configurations: a list of the stored names and a delete button; it
// stays open for further deletions.
//
// Ownership: its controls are members; the store is the application's, borrowed. Modal, UI
// thread only.
#include "MixerCfgDlgBase.h"

class CMixerCfgStore;

class CDeleteMixerCfgDlg : public CMixerCfgDlgBase
{
public:
    enum { IDC_CFG_LIST = 1503 };

    CDeleteMixerCfgDlg(CMixerCfgStore* pStore, CWnd* pOwner);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LPCTSTR Title() const override { return L"删除配置"; }
    LPCTSTR Label() const override { return L"选择配置"; }
    CRect LabelRect() const override { return CRect(5, 52, 65, 68); }

private:
    void FillList();

    CMixerCfgStore* m_pStore;  // borrowed
    CComboBox m_list;
    CSkinButton m_btnDelete;
};
