#pragma once
// The shortcut page: the 40 commands of the shortcut table with up to two keys each, typed into
// the cells with the key editor; restore the defaults, undo the changes, and the switch that
// turns shortcuts off as a whole. Nothing reaches the settings before OK or Apply, which store
// the records and have the main frame rebuild its accelerators and tooltips at once.
//
// The page works on the process-wide shortcut table's slots (filled again at every opening) and
// on a working copy of the records. UI thread only; the settings dialog owns the page.
#include "CExListCtrl.h"
#include "CSettingsPage.h"
#include "ShortcutCmdTable.h"

class CDlgShortcutSetting : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgShortcutSetting)
public:
    enum
    {
        IDC_SHORTCUT_LIST = 12030,
        ROW_HEIGHT = 24,
    };

    // The page's base size for the client width of the defaults button, which grows with the
    // dialog font.
    static CSize GetBaseSize(int nButtonWidth);

    CDlgShortcutSetting();

    CExListCtrl& GetList() { return m_List; }

protected:
    BOOL OnInitDialog() override;
    void OnSettingsOK() override;
    void OnSettingsApply() override;
    afx_msg void OnRestoreDefaults();
    afx_msg void OnUndoChanges();
    afx_msg LRESULT OnHotkeyEditChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnListPress(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void LayOut();
    void SetUpList();
    void LoadWorkingRecords();
    void InsertRows();
    void ShowRowKeys(int nRow);
    void Commit();
    void CloseInputMethod();
    ACCEL& SlotOf(int nRow, int nCol);
    // The row and column (1 or 2) of the slot holding the record's flags and key; false if none.
    bool FindSlot(const ACCEL& accel, int& nRow, int& nCol);
    void RefuseTaken(const CString& strText, int nRow, int nCol);

    CExListCtrl m_List;
    CImageList m_RowHeight;
    ACCEL m_Working[SHORTCUT_RECORD_MAX]{};
    int m_nWorking = 0;
    int m_nLastRow = -1;
    int m_nLastCol = -1;
};
