#pragma once
// The ASIO channel marks of engine 0: per marked driver, which source of the card each of its
// sixteen input and sixteen output channels carries. Every add, save and delete is written to the
// engine's mark file at once. A plain dialog from template 323, run modally by the main window.
//
// The marked drivers' list sorts its names, so each row carries the index of its mark in the
// engine's list as item data, and marks are found by that, never by row or by name prefix.
//
// Ownership: the engine and its mark manager are borrowed (either may be null: the lists stay
// empty). UI thread only.
#include <QxMfc.h>

class SonaferDealEntry;
class CASIOChnnManager;
struct ASIOChannMark;

class CASIOChnnManagerDlg : public CDialog
{
public:
    explicit CASIOChnnManagerDlg(SonaferDealEntry* pEngine, CWnd* pParent = NULL);
    ~CASIOChnnManagerDlg() override;

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnAdd();
    afx_msg void OnSave();
    afx_msg void OnDelete();
    afx_msg void OnMarkChange();
    afx_msg void OnCancelButton();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    CASIOChnnManagerDlg(const CASIOChnnManagerDlg&) = delete;
    CASIOChnnManagerDlg& operator=(const CASIOChnnManagerDlg&) = delete;

    void FillDrivers();
    void FillChannelLists();
    void FillMarks();
    // The mark shown at the list row; null for no row.
    ASIOChannMark* MarkAtRow(int nRow);
    int RowOfMark(int nMark);
    void ShowSelected();
    void ShowMark(const ASIOChannMark* pMark);
    void StoreLists(ASIOChannMark& mark);
    void SaveFile();
    HWND List(bool bInput, int nRow) const;
    int SelectedRow() const;

    SonaferDealEntry* m_pEngine;
    CASIOChnnManager* m_pMarks;
    int m_nShownRow;    // the list row shown; -1 none
    int m_nShownMark;   // its mark's index in the engine's list; -1 none
    BOOL m_bChanged;
};
