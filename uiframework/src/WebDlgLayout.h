#pragma once
// The frame both builds' web page dialogs share: a 30-pixel caption strip, the window centred on
// the screen at its given size, the browser area below the strip inside a one-pixel margin, and
// the title label on the strip.
#include <QxMfc.h>

class CUIDialog;
class CUIManager;
class CUIPanel;
class CUILabel;

class CWebDlgLayout
{
public:
    static const int kCaptionHeight = 30;
    static const COLORREF kTitleColor = 0xE6E6E6;

    // Before the browser: the caption strip's layout, the small icon, the centred window.
    static void BeginFrame(CUIManager* pManager, CUIPanel* pCaption, int nWidth, int nHeight);
    static CRect BrowserArea(int nWidth, int nHeight);
    // After the browser: the client size, the window text and the title label; then the root is
    // installed. Answers the label (owned by the tree).
    static CUILabel* FinishFrame(CUIManager* pManager, CUIPanel* pCaption, CUIDialog* pRoot, int nWidth, int nHeight,
                                 const wchar_t* pszTitle);
};
