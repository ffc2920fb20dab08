/*
 * Places and finishes the frame of a web page dialog for a caller that owns the manager, the
 * caption and the root. The functions keep no state between calls, so the same width and height
 * have to be passed to each of them.
 */
#include "WebDlgLayout.h"
#include "ResourceManager.h"
#include "UIDialog.h"
#include "UILabel.h"
#include "UIManager.h"
#include "UIPanel.h"

namespace {
const CRect kTitleRect(10, 5, 105, 25);
}

void CWebDlgLayout::BeginFrame(CUIManager* pManager, CUIPanel* pCaption, int nWidth, int nHeight)
{
    // The caption is optional here and in FinishFrame.
    if (pCaption)
        pCaption->SetLayout(7, 0, 0, 0, float(kCaptionHeight));
    HWND hWnd = pManager->GetHwnd();
    CResourceManager* pResources = CResourceManager::GetInstance();
    HICON hIcon = pResources ? pResources->GetMainWndSmallIcon() : NULL;
    if (hWnd && hIcon)
        ::SendMessageW(hWnd, WM_SETICON, ICON_SMALL, LPARAM(hIcon));
    // On a primary screen of 1920 x 1080, a window of 1000 x 700 goes to (460, 190).
    if (hWnd)
        ::MoveWindow(hWnd, (::GetSystemMetrics(SM_CXSCREEN) - nWidth) / 2,
                     (::GetSystemMetrics(SM_CYSCREEN) - nHeight) / 2, nWidth, nHeight, FALSE);
}

CRect CWebDlgLayout::BrowserArea(int nWidth, int nHeight)
{
    // A window of 600 x 400 leaves the page the area from (1, 30) to (599, 399).
    return CRect(1, kCaptionHeight, nWidth - 1, nHeight - 1);
}

CUILabel* CWebDlgLayout::FinishFrame(CUIManager* pManager, CUIPanel* pCaption, CUIDialog* pRoot, int nWidth,
                                     int nHeight, const wchar_t* pszTitle)
{
    pManager->SetClientRect(CRect(0, 0, nWidth, nHeight));
    if (pManager->GetHwnd())
        ::SetWindowTextW(pManager->GetHwnd(), pszTitle);
    CUILabel* pLabel = CUILabel::CreateObj();
    pLabel->SetRect(kTitleRect);
    pLabel->GetAttribute().SetTextColor(kTitleColor);
    pLabel->SetText(pszTitle);
    // Without a caption the label hangs directly on the root, so pRoot must not be null then.
    if (pCaption)
        pCaption->Add(pLabel);
    else
        pRoot->Add(pLabel);
    pManager->SetRootDlg(pRoot);
    return pLabel;
}
