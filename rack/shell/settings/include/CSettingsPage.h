#pragma once
// The common ground of the settings dialog's pages: the dialog's OK (WM_COMMAND 1), Apply
// (WM_COMMAND 1030) and Cancel (WM_COMMAND 2) reach the page's three handlers, Escape and Enter
// pressed on the page do nothing of their own, and the texts come from the language table.
// A page is a child dialog (DS_CONTROL) that the settings dialog creates on its first showing
// and destroys when it closes; the page object is the settings dialog's (Parts of CSettingsDialog).
#include <QxMfc.h>
#include "ConfigData.h"
#include "Language.h"

class ISettingsFrame;

class CSettingsPage : public CDialogEx
{
    DECLARE_DYNAMIC(CSettingsPage)
public:
    explicit CSettingsPage(UINT nIDTemplate);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    struct ItemText
    {
        UINT nID;
        int nTextId;
    };

    // What the page does on the settings dialog's OK, Apply and Cancel.
    virtual void OnSettingsOK() {}
    virtual void OnSettingsApply() {}
    virtual void OnSettingsCancel() {}

    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnApplyCommand();

    // Sets each control's text to its number's text in the language table.
    void SetItemTexts(const ItemText* pTexts, size_t nCount);
    static CConfigData& Config();
    static ISettingsFrame* Frame();
    // Repaints the main frame's current effect view, when there is a frame.
    static void RepaintCurrentView();

    DECLARE_MESSAGE_MAP()
};
