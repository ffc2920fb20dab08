#pragma once
// The channel names of engine 0's ASIO input node (plug-in ID 20000) or output node (20001), one
// row per channel for the first sixteen. The VST view runs it modally for its message 1033.
//
// Ownership: the opening view keeps the dialog on its stack; the dialog owns its manager, the
// tree owns the labels; the engine is borrowed and may be null. UI thread only.
#include <Lumarel.h>

class SonaferDealEntry;

class CUIASIOInOutDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    enum { ROWS = 16, INPUT_NODE = 20000, OUTPUT_NODE = 20001 };

    CUIASIOInOutDlg(SonaferDealEntry* pEngine, int nNodeID);
    ~CUIASIOInOutDlg() override;

    int ShowModal(CWnd* pParent);
    // What the row's name label shows.
    CString GetRowText(int nRow) const;

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;

private:
    CUIASIOInOutDlg(const CUIASIOInOutDlg&) = delete;
    CUIASIOInOutDlg& operator=(const CUIASIOInOutDlg&) = delete;

    void FillNames();
    void ShowName(int nRow, const char* pszName);

    CUIManager m_manager;
    SonaferDealEntry* m_pEngine;
    int m_nNodeID;
    CUILabel* m_pNames[ROWS];   // owned by the tree
};
