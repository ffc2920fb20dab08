// The gallery dialog of the control tests: every control wrapper bound to its template control
// (DDX_Control), and a message map that records the notifications the controls send.
#pragma once
#include "QxMfc.h"
#include "res/ControlTestRes.h"
#include <vector>

class CGalleryDlg : public CDialog
{
public:
    CGalleryDlg() : CDialog(IDD_GALLERY) {}

    CButton m_button, m_check, m_radio1, m_radio2;
    CStatic m_static;
    CEdit m_edit;
    CComboBox m_combo;
    CMFCColorButton m_colour;
    CListBox m_list;
    CSliderCtrl m_slider;
    CProgressCtrl m_progress;
    CScrollBar m_scroll;
    CListCtrl m_listCtrl;
    CTreeCtrl m_tree;
    CToolTipCtrl m_tip;

    // What reached the message map.
    int m_nClicks = 0;
    int m_nColourChanges = 0;
    int m_nEditChanges = 0;
    int m_nComboChanges = 0;
    int m_nListChanges = 0;
    std::vector<CScrollBar*> m_scrollSenders;   // the bar argument of each WM_HSCROLL
    std::vector<int> m_sliderPositions;         // the slider's position at each of its moves
    std::vector<NMLISTVIEW> m_listItemChanges;
    std::vector<NMTREEVIEW> m_treeSelections;
    std::vector<NMTREEVIEW> m_treeExpansions;
    int m_nDispInfoAsks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCancel() override { DestroyWindow(); }

    afx_msg void OnButtonClicked() { m_nClicks++; }
    afx_msg void OnColourChanged() { m_nColourChanges++; }
    afx_msg void OnEditChange() { m_nEditChanges++; }
    afx_msg void OnComboSelChange() { m_nComboChanges++; }
    afx_msg void OnListSelChange() { m_nListChanges++; }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeExpanded(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()
};
