#pragma once
// The standard skinned window: a 1000 x 700 root with a 70-pixel caption strip and, from the
// right edge leftwards, the caption buttons that its switches ask for (close, maximise/restore,
// minimise, skin, option). Derived builders call InitUI first and then add their own panels.
//
// The root and caption panel members point into the tree the manager owns once InitUI installed
// it; they dangle after the manager rebuilds or goes, and the next InitUI overwrites them.
#include <QxMfc.h>
#include "IUIBuilder.h"
#include "LumarelExport.h"

class CUIDialog;
class CUIPanel;
class CUIButton;

// Ids of the caption buttons.
enum UICaptionButtonId
{
    UIID_CLOSE = 10007,
    UIID_MAXRESTORE = 10012,
    UIID_MINIMIZE = 10013,
    UIID_SKIN = 20001,
    UIID_OPTION = 20002,
};

class LUMAREL_API CUICommonBuilder : public IUIBuilder
{
public:
    CUICommonBuilder();   // a fixed-size window with only a close button
    CUICommonBuilder(int nResize, int nMaximize, int nMinimize, int nSkin, int nOption, int nClose);
    CUICommonBuilder(const CUICommonBuilder& other) = default;
    CUICommonBuilder& operator=(const CUICommonBuilder& other) = default;
    ~CUICommonBuilder() override;

    void InitUI(CUIManager* pManager) override;

    CUIDialog* GetRootDlg() const { return m_pRootDlg; }
    CUIPanel* GetCaptionPanel() const { return m_pCaptionPanel; }

protected:
    // A picture of the program folder's "\image\common\" (resolved through the skin library).
    static CString CommonImagePath(const wchar_t* pszFile);
    // The program's text with the number; null without a language supporter.
    static const wchar_t* LanguageText(int nID);

    int m_nResize;
    int m_nMaximize;
    int m_nMinimize;
    int m_nSkin;
    int m_nOption;
    int m_nClose;
    CUIDialog* m_pRootDlg;
    CUIPanel* m_pCaptionPanel;

private:
    struct CaptionButton;
    // Adds the button at the right distance and answers its width.
    int AddCaptionButton(const CaptionButton& spec, int nRightDistance);
};
