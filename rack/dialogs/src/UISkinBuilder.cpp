/*
 * Shows a modeless chooser of background images beside the cursor and applies the picked one to
 * the application's windows. The constructor works out the file names, InitUI builds the controls
 * from them, and Notify routes window events and clicks. A thumbnail click or a browsed file goes
 * to BeginApply, which disables the window and starts a timer; OnApplyTimer then runs ApplyBkImage
 * and enables the window again. The pending path and index carry the choice across that gap, and
 * an index of -1 marks the user's own file.
 */
#include "UISkinBuilder.h"

#include <Sonafer.h>

#include <wctype.h>

#include "SkinDlgKit.h"

using namespace SkinDlgKit;

namespace {
const int kSkinsWidth = 320;
const int kSkinsHeight = 300;
const int kThumbWidth = 100;
const int kThumbHeight = 70;
// COLORREF holds blue, green, red from the high byte down, so the hot border 0x3232FA is red 250,
// green 50, blue 50.
const COLORREF kThumbBorder = 0x323232;
const COLORREF kThumbHotBorder = 0x3232FA;
const UINT WM_SKIN_CHANGED = WM_USER + 1;
const wchar_t kFilter[] = L" Images |*.png;*.bmp;*.dib;*.gif;*.jpeg;*.jpg;*.jpe;*.jfif| PNG (*.png)|*.png| "
                          L"Bitmap (*.bmp;*.dib)|*.bmp;*.dib| GIF (*.gif)|*.gif| "
                          L"JPEG (*.jpeg;*.jpg;*.jpe;*.jfif)|*.jpeg;*.jpg;*.jpe;*.jfif||";

// Null gives an empty string. The end is trimmed first, so text made only of blanks shrinks to
// nothing and the second loop has no work.
CString Trimmed(const wchar_t* pszPath)
{
    const wchar_t* pBegin = pszPath ? pszPath : L"";
    const wchar_t* pEnd = pBegin + wcslen(pBegin);
    while (pEnd > pBegin && iswspace(pEnd[-1]))
        --pEnd;
    while (pBegin < pEnd && iswspace(*pBegin))
        ++pBegin;
    return CString(pBegin, int(pEnd - pBegin));
}
} // namespace

CUISkinBuilder::CUISkinBuilder()
    : CUICommonBuilder(0, 0, 0, 0, 0, 1), m_pWindow(NULL), m_bFileDialogOpen(FALSE), m_pTitle(NULL), m_nPendingIndex(0)
{
    wchar_t szDir[MAX_PATH] = L"";
    CResourceManager::GetCurrentDir(szDir, MAX_PATH);
    m_strDir = szDir;
    // Without a directory the names and thumbnail paths stay empty; OnClick tests m_strDir again
    // and ignores thumbnail clicks in that case.
    if (m_strDir.IsEmpty())
        return;
    // The names are bare file names, while the thumbnails get a full path: index 3 becomes
    // image\bgsnap\snapbg3.png under the directory.
    for (int i = 0; i < IMAGES; ++i) {
        m_strNames[i].Format(L"bg0%d20151107.png", i);
        m_strThumbs[i].Format(L"%s\\image\\bgsnap\\snapbg%d.png", LPCWSTR(m_strDir), i);
    }
}

CUISkinBuilder::~CUISkinBuilder() = default;

// ---------------------------------------------------------------------------------------------
// Applying

void CUISkinBuilder::ApplyBkImage(const wchar_t* pszPath, BOOL bCustom)
{
    // The resource manager and the stored setting both get this same trimmed, lower-case form.
    CString strPath = Trimmed(pszPath);
    strPath.MakeLower();
    CResourceManager* pResources = CResourceManager::GetInstance();
    if (pResources)
        pResources->SetSkinImage(strPath, bCustom);
    // lstrcpynW copies at most one character less than the limit and terminates the result, so a
    // longer path is cut, not overrun.
    lstrcpynW(CSettingConfig::m_ConfigData.m_BkImagePath, strPath, CConfigData::BKIMAGE_PATH_CHARS);
    CWindowMap& windows = CResourceManager::WindowMap();
    // A manager can still be in the map when its window is gone, so each handle is tested before
    // use. NeedRepaint comes before InvalidateRect, which only queues the painting.
    for (CUIManager* pManager = windows.First(); pManager; pManager = windows.Next()) {
        if (!::IsWindow(pManager->GetHwnd()))
            continue;
        pManager->NeedRepaint(TRUE);
        ::InvalidateRect(pManager->GetHwnd(), NULL, FALSE);
    }
    // The main window is told with SendMessage, so it has handled the change before this method
    // goes on.
    const HWND hMain = CResourceManager::GetMainHWND();
    if (hMain && ::IsWindow(hMain)) {
        ::SendMessageW(hMain, WM_SKIN_CHANGED, 0, 0);
        ::InvalidateRect(hMain, NULL, FALSE);
    }
}

// Stores the choice and leaves the work to the timer, which lets the message loop paint the new
// title first. The window is disabled meanwhile, so a second click cannot replace the pending
// choice.
void CUISkinBuilder::BeginApply(const wchar_t* pszPath, int nIndex)
{
    SetTitle(525);
    const HWND hWnd = m_pManager ? m_pManager->GetHwnd() : NULL;
    ::EnableWindow(hWnd, FALSE);
    m_strPendingPath = pszPath;
    m_nPendingIndex = nIndex;
    ::SetTimer(hWnd, APPLY_TIMER, APPLY_DELAY_MS, NULL);
}

// SetTimer repeats until it is killed, so the timer goes first; otherwise the same background
// would be applied again and again.
void CUISkinBuilder::OnApplyTimer()
{
    const HWND hWnd = m_pManager ? m_pManager->GetHwnd() : NULL;
    ::KillTimer(hWnd, APPLY_TIMER);
    // Thumbnail indexes start at 0 and give bCustom 0; only the -1 passed by OnBrowse gives 1.
    ApplyBkImage(m_strPendingPath, m_nPendingIndex == -1 ? 1 : 0);
    SetTitle(94);
    ::EnableWindow(hWnd, TRUE);
}

void CUISkinBuilder::SetTitle(int nText)
{
    SetLabelText(m_pTitle, Text(nText));
}

// ---------------------------------------------------------------------------------------------
// Building

CPoint CUISkinBuilder::PlaceBesideCursor(CPoint ptCursor, int nScreenHeight)
{
    // The window goes left of the cursor when there is room, else right. At x 500 it starts at 175
    // and ends at 495, 5 short of the cursor; at x 300 it starts at 305.
    const int x = ptCursor.x > kSkinsWidth + 100 ? ptCursor.x - kSkinsWidth - 5 : ptCursor.x + 5;
    // With a height of 1080, a cursor at y 700 leaves 375, so the window opens below at 705. At y
    // 900 only 175 is left, so it opens above, from 595 to 895.
    const int y = nScreenHeight - ptCursor.y - 5 > kSkinsHeight ? ptCursor.y + 5 : ptCursor.y - kSkinsHeight - 5;
    return CPoint(x, y);
}

void CUISkinBuilder::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    CUICommonBuilder::InitUI(pManager);
    m_pManager = pManager;
    pManager->SetClientRect(CRect(0, 0, kSkinsWidth, kSkinsHeight));
    m_pTitle = AddCaptionTitle(*this, pManager->GetHwnd(), Text(94));
    CUIPanel* pThumbs = MakePanel(CRect(0, 30, kSkinsWidth, 260), kBodyArgb, kBodyArgb);
    for (int i = 0; i < IMAGES; ++i)
        pThumbs->Add(MakeThumbnail(i));
    CUIPanel* pBottom = MakePanel(CRect(0, 260, kSkinsWidth, kSkinsHeight), 0x78FFFFFF, 0x64FFFFFF);
    CUIButton* pBrowse = MakeBigButton(BROWSE_ID, Text(263));
    pBrowse->SetToolTip(Text(264));
    pBrowse->SetLayout(3, 15, 5, 0, 0);
    pBottom->Add(pBrowse);
    m_pRootDlg->Add(pThumbs);
    m_pRootDlg->Add(pBottom);
    pManager->SetRootDlg(m_pRootDlg);
    POINT ptCursor = {};
    ::GetCursorPos(&ptCursor);
    const CPoint pt = PlaceBesideCursor(ptCursor, ::GetSystemMetrics(SM_CYSCREEN));
    ::SetWindowPos(pManager->GetHwnd(), NULL, pt.x, pt.y, kSkinsWidth, kSkinsHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

CUIButton* CUISkinBuilder::MakeThumbnail(int i)
{
    CUIButton* pButton = CUIButton::CreateObj();
    // The tag is the image index, which OnClick reads back to find the name.
    pButton->SetTag(UINT(i));
    // Three columns and as many rows as needed: index 5 is column 2, row 1, so it lands at x 215,
    // y 110. The third column ends at 315, which leaves a margin of 5 in the window's 320.
    const int x = 5 + 105 * (i % 3), y = 35 + 75 * (i / 3);
    pButton->SetRect(CRect(x, y, x + kThumbWidth, y + kThumbHeight));
    ControlState& looks = pButton->m_buttonStates[0];
    looks.SetAllBkImage(m_strThumbs[i]);
    Gdiplus::Image* pImage = looks.normal.GetBkImage();
    // The source is the whole picture, which is then stretched to the button. If the picture did
    // not load, the button's own size stands in for it.
    const CRect rcSource = pImage ? CRect(0, 0, int(pImage->GetWidth()), int(pImage->GetHeight()))
                                  : CRect(0, 0, kThumbWidth, kThumbHeight);
    looks.SetAllBkImageRect(rcSource);
    looks.SetAllStretchBkImage(true);
    looks.EnableAllDrawBorder(true);
    // The hot colour goes to all states first and the normal state is then set back; in the other
    // order the normal border would be red too.
    looks.SetAllBorderColor(kThumbHotBorder);
    looks.normal.SetBorderColor(kThumbBorder);
    pButton->SwitchButtonState(0);
    return pButton;
}

// ---------------------------------------------------------------------------------------------
// Events

int CUISkinBuilder::Notify(tagUIEvent& event)
{
    // This test must precede the sender test, or such an event without a sender would reach
    // OnWindowEvent.
    if (event.Type == UIEVENT_PRETRANSLATE)
        return 0;
    if (!event.pSender)
        return OnWindowEvent(event);
    return event.Type == UIEVENT_CLICK ? OnClick(event.pSender) : 1;
}

int CUISkinBuilder::OnWindowEvent(tagUIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_INITDIALOG:
        m_pManager = reinterpret_cast<CUIManager*>(event.wParam);
        return 1;
    case UIEVENT_POSTNCDESTROY:
        m_pWindow = NULL;
        m_pTitle = NULL;
        ReleaseModelessDlg(reinterpret_cast<CWnd*>(event.wParam));
        return 1;
    case UIEVENT_ACTIVATE:
        // The chooser closes when it loses activation, except while its own file dialog has taken
        // it. The close is posted, so it runs after the activation message has been dealt with.
        if (!m_bFileDialogOpen && LOWORD(event.wParam) == WA_INACTIVE && m_pManager)
            ::PostMessageW(m_pManager->GetHwnd(), WM_CLOSE, 0, 0);
        return 1;
    case UIEVENT_CLOSE:
        // A dialog's own close only hides a modeless window; the chooser is built anew each time.
        if (m_pManager)
            ::DestroyWindow(m_pManager->GetHwnd());
        return 1;
    case UIEVENT_TIMER:
        if (UINT_PTR(event.lParam) != APPLY_TIMER)
            return 0;
        OnApplyTimer();
        return 1;
    default:
        return 0;
    }
}

int CUISkinBuilder::OnClick(CUIControl* pSender)
{
    switch (pSender->GetID()) {
    case BROWSE_ID:
        OnBrowse();
        return 1;
    case UIID_CLOSE:
        ::PostMessageW(m_pManager->GetHwnd(), WM_CLOSE, 0, 0);
        return 1;
    case UIID_MAXRESTORE:
        m_pManager->OnMaximize();
        return 1;
    case UIID_MINIMIZE:
        m_pManager->OnMinimize();
        return 1;
    default:
        break;
    }
    // Only the nine thumbnails apply a built-in background.
    const UINT nTag = pSender->GetTag();
    // The tag is unsigned, so this one comparison keeps the array index in range.
    if (m_strDir.IsEmpty() || nTag >= UINT(IMAGES))
        return 0;
    BeginApply(m_strNames[nTag], int(nTag));
    return 1;
}

void CUISkinBuilder::OnBrowse()
{
    // The flag must be up before the file dialog opens, because that dialog deactivates the
    // chooser and OnWindowEvent would close it. An empty path means the user cancelled.
    m_bFileDialogOpen = TRUE;
    const CString strPath = AskImageFile();
    if (!strPath.IsEmpty())
        BeginApply(strPath, -1);
    m_bFileDialogOpen = FALSE;
}

CString CUISkinBuilder::AskImageFile()
{
    CFileDialog dialog(TRUE, L"png", NULL, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter, NULL, 0, TRUE);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}
