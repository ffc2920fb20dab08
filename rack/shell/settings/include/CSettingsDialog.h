#pragma once
// The rack's settings dialog: the pages as a tree on the left, the selected page on the right
// under a caption bar. It owns the pages' life: each page object is made from its run-time class
// when its record is added, its window on its first showing; OK, Apply and Cancel are passed to
// every page that has a window, in page order, and the settings file is written after each.
//
// Ownership: the records and the page objects are the dialog's (deleted when it closes, or when
// it is destroyed for pages never shown). Threads: the UI thread only.
#include <QxMfc.h>
#include "CPrefsStatic.h"


class ISettingsFrame;

// One page record.
struct _PageInfo
{
    int nOwned;                 // 0: a dialog page, which the settings dialog deletes
    UINT nTemplateId;
    CDialog* pPage;
    CWnd* pParentPage;          // always NULL here
    CString strCaption;         // the tree text and caption
    CString strParentCaption;   // caption of the item the page hangs under; empty at the top
};

class CSettingsDialog : public CDialog
{
    DECLARE_DYNAMIC(CSettingsDialog)
public:
    enum { IDD = 346 };

    explicit CSettingsDialog(CWnd* pParent = NULL);
    ~CSettingsDialog() override;

    // A top-level page, and a page under the item captioned pszParentCaption. Both make the page
    // object at once; both do nothing (NULL) once the dialog's window exists, or for a class that
    // is not a dialog that can be made by name.
    _PageInfo* AddPage(CRuntimeClass* pClass, LPCWSTR pszCaption, UINT nTemplateId);
    _PageInfo* AddPage(LPCWSTR pszCaption, CRuntimeClass* pClass, UINT nTemplateId, LPCWSTR pszParentCaption);

    // The program's pages in their order (the device page only by ShouldShowDevicePage).
    void AddSettingsPages(ISettingsFrame* pFrame);
    void SetTitle(LPCWSTR pszTitle) { m_strTitle = pszTitle; }
    void SetConstantText(LPCWSTR pszText) { m_strConstantText = pszText; }
    int GetPageCount() const { return (int)m_Pages.GetSize(); }
    const _PageInfo* GetPageInfo(int nIndex) const { return m_Pages[nIndex]; }

    // The open-settings routine of the main frame's settings command: builds the dialog with its
    // pages, runs it and answers whether it ended with OK.
    static BOOL OpenSettings(CWnd* pParent);
    // Whether the dialog gets the device information page: a card is connected, its firmware
    // version can be read and is above 0x10, or its product model can be read and is not 0x0016.
    static bool ShouldShowDevicePage(ISettingsFrame* pFrame);
    // The classes of the shortcut and about pages, which other parts of the program provide;
    // a page whose class is not set is left out.
    static void SetShortcutPageClass(CRuntimeClass* pClass) { s_pShortcutPageClass = pClass; }
    static void SetAboutPageClass(CRuntimeClass* pClass) { s_pAboutPageClass = pClass; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnApply();
    afx_msg void OnTreeSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void SetButtonTexts();
    void SetUpCaptionBar();
    void BuildTree();
    HTREEITEM FindItem(HTREEITEM hFrom, const CString& strCaption) const;
    void ExpandAll(HTREEITEM hItem);
    _PageInfo* InfoOf(HTREEITEM hItem) const;
    BOOL CreatePageWindow(_PageInfo* pInfo);
    void ShowPage(HTREEITEM hItem);
    BOOL ExchangeAllPages();
    void SendToPages(UINT nCommand);
    void SaveSettings();
    void ClosePages(int nResult);
    void DeletePages();

    CTypedPtrArray<CPtrArray, _PageInfo*> m_Pages;
    CString m_strTitle;
    CString m_strConstantText;
    CRect m_rcPage;
    CStatic m_Frame;
    CTreeCtrl m_Tree;
    CPrefsStatic m_Caption;
    CMap<CWnd*, CWnd*, HTREEITEM, HTREEITEM> m_PageItems;

    static CRuntimeClass* s_pShortcutPageClass;
    static CRuntimeClass* s_pAboutPageClass;
};
