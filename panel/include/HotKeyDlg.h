#pragma once
// The hot-key box: an edit per shortcut and global hot key, restore defaults, OK, Cancel, Apply
// and the switch for global hot keys. It works on its own copy of the main dialog's records; OK
// and Apply hand the records in use back, rebuild the shortcuts' accelerators and store both
// sections. A combination that another row already has is refused.
//
// Ownership: the main dialog is borrowed for the box's life; the controls, brush and background
// are the box's. Modal, UI thread only.
#include <memory>

#include "HotKeySettings.h"
#include "PanelIds.h"
#include "PressKeyEdit.h"
#include "SkinDialogBase.h"

class CDriverPanelDlg;

class CHotKeyDlg : public CSkinDialogBase
{
public:
    enum { IDD = IDD_HOTKEY, ROW_COUNT = 6, IDC_ENABLE_HOTKEY = 1099 };
    enum { IDC_HK_CLOSE = 1120, IDC_HK_DEFAULTS = 1121, IDC_HK_OK = 1122, IDC_HK_CANCEL = 1123, IDC_HK_APPLY = 1124 };

    struct SRow
    {
        UINT nEditID;
        UINT nCmd;
        bool bGlobal;
        LPCTSTR pszLabel;
        POINT ptLabel;
        RECT rcEdit;
    };
    static const SRow kRows[ROW_COUNT];

    explicit CHotKeyDlg(CDriverPanelDlg* pMain);

    // The box's working copy of the records.
    const CHotKeySettings& Working() const { return m_keys; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnKeyEdited(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateButtons();
    void CreateEdits();
    void FillEdits();
    void Apply();
    void RestoreDefaults();
    void DrawTexts(CDC* pDC);
    const SRow* RowOfEdit(UINT nEditID) const;
    CString TextOfCommand(const SRow& row);

    CDriverPanelDlg* m_pMain;  // borrowed
    CHotKeySettings m_keys;
    CBrush m_brush;
    CFont m_buttonFont;
    CSkinButton m_btnClose;
    CSkinButton m_btnDefaults;
    CSkinButton m_btnOK;
    CSkinButton m_btnCancel;
    CSkinButton m_btnApply;
    CSkinButton m_chkEnable;
    CPressKeyEdit m_edits[ROW_COUNT];
};
