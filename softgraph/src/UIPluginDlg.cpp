// The skinned VST plug-in window: building the controls around the editor, the button states,
// clicks, the menu's commands, timers and the saved place of the "MIX6" window.
#include "UIPluginDlg.h"
#include <UIButton.h>
#include <UIDialog.h>
#include <UIDialogBase.h>
#include <UILabel.h>
#include <UIPanel.h>
#include "GraphHelpers.h"
#include "PluginCommand.h"
#include "PluginWindowKit.h"

namespace
{
// Window property under which InitUI stores the dialog's this pointer. FromHandle reads it and
// OnDestroyUI removes it, so all three must use the same string.
const wchar_t kObjectProperty[] = L"QX47.UIPluginDlg";
// 15132390 is 0xE6E6E6, a light grey with 230 in each channel, so the byte order of red and blue
// makes no difference.
const COLORREF kTitleColor = 15132390;
const DWORD kPanelTop = 0x96FFFFFF;
const DWORD kPanelBottom = 0x64FFFFFF;
// The name box's gradients: normal, hovered, pressed.
const DWORD kNameFrom[3] = {0xC8FFFFFF, 0xE6FFFFFF, 0xFFFFFFFF};
const DWORD kNameTo[3] = {0x1E00A9C4, 0x5A00A9C4, 0x9600A9C4};
const int kButtonSize = 21;
const int kButtonBottom = 4;
const int kTopMostWidth = 28;
const int kTopMostHeight = 20;
// Distance from the button's right edge to the client's right edge. In a client 400 wide the
// button spans 400 - 67 - 28 = 305 to 333.
const int kTopMostRight = 67;
const int kNameLeft = 85;
const int kNameRightGap = 10;
const int kNameTop = 4;
const int kNameHeight = 21;
// Language text numbers indexed by button state. AddStateButton reads one entry per state, so an
// array must be at least as long as the state count passed with it.
const int kTopMostTips[2] = {512, 513};
const int kResetTips[1] = {151};
const int kMuteTips[2] = {80, 81};
const int kBypassTips[2] = {78, 79};
const int kRackTips[1] = {548};

// Returns a reference to the shared settings, so an assignment through it changes them for the
// whole program.
CConfigData& Config()
{
    return CSettingConfig::m_ConfigData;
}

// A strip of normal, hovered and pressed cells per button state becomes the button's looks.
void SetStripLooks(CUIButton* pButton, int nStates, const CString& strImage, int cx, int cy)
{
    for (int nState = 0; nState < nStates; ++nState)
    {
        ControlState& looks = pButton->m_buttonStates[nState];
        looks.SetAllBkImage(strImage);
        // Three cells per state, side by side. With cx 21, state 1 starts at 63: normal 63 to 84,
        // hovered 84 to 105, pressed 105 to 126.
        const int x = nState * 3 * cx;
        looks.normal.SetBkImageRect(CRect(x, 0, x + cx, cy));
        looks.hover.SetBkImageRect(CRect(x + cx, 0, x + 2 * cx, cy));
        looks.pressed.SetBkImageRect(CRect(x + 2 * cx, 0, x + 3 * cx, cy));
        // The strip has no fourth cell; a disabled button shows the normal one.
        looks.disabled.SetBkImageRect(CRect(x, 0, x + cx, cy));
    }
}
} // namespace

// ---- opening

// Without an undo history the window still opens; its clicks then record nothing.
int CUIPluginDlg::Open(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo)
{
    if (pEffect == nullptr)
        return 0;
    const bool bTopMost = Config().m_PluginUITopMost != 0;
    // An effect has one window at most. If its stored handle is still a window, that window is
    // brought forward instead of building a second.
    if (pEffect->m_hEditorWnd != nullptr && ::IsWindow(pEffect->m_hEditorWnd))
    {
        // Sent, not posted, so the window is already restored when BringOnTop acts on it.
        if (::IsIconic(pEffect->m_hEditorWnd))
            ::SendMessageW(pEffect->m_hEditorWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        CPluginWindowKit::BringOnTop(pEffect->m_hEditorWnd, bTopMost);
        if (CUIPluginDlg* pOpen = FromHandle(pEffect->m_hEditorWnd))
            pOpen->RefreshButtons();
        return 1;
    }
    CUIPluginDlg* pDlg = new CUIPluginDlg(pEffect, hOwner, pUnRedo);
    // The builder and the notify target are set before the window is created, because creating it
    // calls back into this object to build the controls.
    pDlg->m_Manager.SetUIBuilder(pDlg);
    pDlg->m_Manager.SetNotify(pDlg);
    if (!ShowModelessDlg(&pDlg->m_Manager, &pDlg->m_pHostDlg, CWnd::GetDesktopWindow(), SW_SHOWNORMAL))
    {
        delete pDlg;
        return 0;
    }
    pEffect->m_hEditorWnd = pDlg->GetSafeHwnd();
    ::ShowWindow(pEffect->m_hEditorWnd, SW_SHOWNORMAL);
    // The general setting puts every plug-in window on top; the MIX6 window also goes there on its
    // own saved flag, which ToggleTopMost writes.
    CPluginWindowKit::BringOnTop(pEffect->m_hEditorWnd, bTopMost || (pDlg->IsMix6() && Config().m_DO8TopMost));
    // Must follow BringOnTop, since the top-most button takes its state from the window's current
    // style.
    pDlg->RefreshButtons();
    if (pDlg->IsMix6())
        Config().m_LastShowVSTMX6 = 1;
    return 1;
}

// Gives null for a null handle, and for a window that does not carry the property, such as one
// whose OnDestroyUI has already run.
CUIPluginDlg* CUIPluginDlg::FromHandle(HWND hWnd)
{
    return hWnd != nullptr ? static_cast<CUIPluginDlg*>(::GetPropW(hWnd, kObjectProperty)) : nullptr;
}

// pEffect must not be null, as the initialiser list reads through it; Open checks this first. The
// control pointers start as null, which RefreshButtons takes as "not built yet".
CUIPluginDlg::CUIPluginDlg(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo)
    : CUICommonBuilder(0, 0, 1, 0, 0, 1), m_pEffect(pEffect), m_pPlugin(pEffect->m_pEffect), m_hOwner(hOwner),
      m_pUnRedo(pUnRedo), m_pHostDlg(nullptr), m_Menu(L"vstkz"), m_hEditor(nullptr), m_pTopMost(nullptr),
      m_pReset(nullptr), m_pMute(nullptr), m_pBypass(nullptr), m_pName(nullptr), m_nPlaceTicks(0)
{
}

CUIPluginDlg::~CUIPluginDlg() = default;

// Null until ShowModelessDlg has filled in the host dialog, and again once PostNcDestroyUI has
// cleared it.
HWND CUIPluginDlg::GetSafeHwnd() const
{
    return m_pHostDlg != nullptr ? m_pHostDlg->GetSafeHwnd() : nullptr;
}

CUIButton* CUIPluginDlg::Button(int nID) const
{
    switch (nID)
    {
    case ID_RESET: return m_pReset;
    case ID_MUTE: return m_pMute;
    case ID_BYPASS: return m_pBypass;
    case ID_NAME: return m_pName;
    case ID_TOPMOST: return m_pTopMost;
    default: return dynamic_cast<CUIButton*>(m_Manager.FindControlById(nID));   // the caption's own
    }
}

const CString& CUIPluginDlg::NameBoxText() const
{
    return m_Menu.ShownName();
}

// Also false after OnDestroyUI has cleared m_pEffect, so code that needs the answer while closing
// must ask before that.
bool CUIPluginDlg::IsMix6() const
{
    return m_pEffect != nullptr && m_pEffect->m_nUniqueID == UID_MIX6;
}

// ---- building

void CUIPluginDlg::InitUI(CUIManager* pManager)
{
    CUICommonBuilder::InitUI(pManager);
    const HWND hWnd = pManager->GetHwnd();
    ::SetPropW(hWnd, kObjectProperty, this);
    // The editor is opened before any layout because the window's size comes from it. An editor of
    // 400 by 300 gives a client 404 wide and 300 plus the caption and panel heights tall.
    m_Editor = OpenEditor(hWnd);
    const CSize client(m_Editor.cx + 4, m_Editor.cy + CAPTION_HEIGHT + PANEL_HEIGHT);
    const CRect rcClient(0, 0, client.cx, client.cy);
    pManager->SetClientRect(rcClient);
    m_pRootDlg->SetRect(rcClient);
    m_pRootDlg->SetCaptionRect(CRect(0, 0, client.cx, CAPTION_HEIGHT));
    m_pCaptionPanel->SetLayout(7, 0, 0, 0, float(CAPTION_HEIGHT));
    AddTopMostButton(client.cx);
    AddTitle();
    PlaceEditor();
    AddBottomPanel(client);
    pManager->SetRootDlg(m_pRootDlg);
    // Grows the client rectangle by the frame of the window's current styles. Its origin may turn
    // negative, so just the size is passed on.
    CRect rcWindow = rcClient;
    ::AdjustWindowRectEx(&rcWindow, (DWORD)::GetWindowLongPtrW(hWnd, GWL_STYLE), FALSE,
                         (DWORD)::GetWindowLongPtrW(hWnd, GWL_EXSTYLE));
    Place(hWnd, rcWindow.Size());
}

// Returns the editor's size, or 0 by 0 when the plug-in supplies no rectangle. The editor is taken
// to be the host window's first child; it may still be null here, and PlaceEditor looks again.
CSize CUIPluginDlg::OpenEditor(HWND hWnd)
{
    m_pEffect->EffEditOpen(hWnd);
    ERect* pRect = nullptr;
    m_pEffect->EffEditGetRect(&pRect);
    m_hEditor = ::GetWindow(hWnd, GW_CHILD);
    return pRect != nullptr ? CSize(pRect->right - pRect->left, pRect->bottom - pRect->top) : CSize(0, 0);
}

// Placed at once: the caption's layout only runs when the window is resized.
void CUIPluginDlg::AddTopMostButton(int cxClient)
{
    m_pTopMost = AddStateButton(m_pCaptionPanel, ID_TOPMOST, cxClient - kTopMostRight - kTopMostWidth, 0, 2,
                                L"topmost.png", kTopMostWidth, kTopMostHeight, kTopMostTips);
    m_pTopMost->SetLayout(2, float(kTopMostRight), 0, 0, 0);
}

void CUIPluginDlg::AddTitle()
{
    CString strTitle = GraphKit::FromAnsi(m_pEffect->m_szName, sizeof(m_pEffect->m_szName));
    // An effect without a display name is titled with the base name of its plug-in.
    if (strTitle.IsEmpty())
        strTitle = CPresetMenu::PluginBaseName(*m_pEffect);
    ::SetWindowTextW(m_Manager.GetHwnd(), strTitle);
    CUILabel* pTitle = CUILabel::CreateObj();
    pTitle->SetRect(CRect(10, 5, 150, 25));
    pTitle->SetText(strTitle);
    pTitle->GetState().SetAllTextColor(kTitleColor);
    pTitle->GetAttribute().SetTextColor(kTitleColor);
    m_pRootDlg->Add(pTitle);
}

void CUIPluginDlg::AddBottomPanel(const CSize& client)
{
    CUIPanel* pPanel = CUIPanel::CreateObj();
    const int nTop = client.cy - PANEL_HEIGHT;
    pPanel->SetRect(CRect(0, nTop, client.cx, client.cy));
    pPanel->GetAttribute().SetGradient(kPanelTop, kPanelBottom, Gdiplus::LinearGradientModeVertical);
    pPanel->GetAttribute().EnableBkGradient(true);
    // Rectangles inside the panel are in client coordinates, not relative to the panel. In a
    // client 400 high the buttons run from 375 to 396.
    const int y = client.cy - kButtonBottom - kButtonSize;
    // The three buttons stand 25 apart, 21 wide with a gap of 4, and the name box follows at 85.
    // Changing kButtonSize or one position means moving the others.
    m_pReset = AddStateButton(pPanel, ID_RESET, 10, y, 1, L"reset.png", kButtonSize, kButtonSize, kResetTips);
    m_pMute = AddStateButton(pPanel, ID_MUTE, 35, y, 2, L"mute.png", kButtonSize, kButtonSize, kMuteTips);
    // For MIX6 the same ID opens the rack window instead of bypassing. The button has a single
    // state, so RefreshButtons must leave it alone.
    if (IsMix6())
        m_pBypass = AddStateButton(pPanel, ID_BYPASS, 60, y, 1, L"openrack.png", kButtonSize, kButtonSize, kRackTips);
    else
        m_pBypass = AddStateButton(pPanel, ID_BYPASS, 60, y, 2, L"sidepass.png", kButtonSize, kButtonSize, kBypassTips);
    AddNameBox(pPanel, client);
    m_pRootDlg->Add(pPanel);
}

CUIButton* CUIPluginDlg::AddStateButton(CUIPanel* pPanel, int nID, int x, int y, int nStates, const wchar_t* pszImage,
                                        int nWidth, int nHeight, const int* pTips)
{
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetID(nID);
    pButton->SetRect(CRect(x, y, x + nWidth, y + nHeight));
    pButton->SetButtonStateCount(nStates);
    SetStripLooks(pButton, nStates, CommonImagePath(pszImage), nWidth, nHeight);
    // Tooltips are kept per state: the save index selects the state that the next SetToolTip
    // writes to.
    for (int nState = 0; nState < nStates; ++nState)
    {
        pButton->SwitchSaveIndex(nState);
        pButton->SetToolTip(LanguageText(pTips[nState]));
    }
    // Back to state 0, so that later setters and the first painting use the first state.
    pButton->SwitchSaveIndex(0);
    pButton->SwitchButtonState(0);
    pPanel->Add(pButton);
    return pButton;
}

void CUIPluginDlg::AddNameBox(CUIPanel* pPanel, const CSize& client)
{
    m_pName = CUIButton::CreateObj();
    m_pName->SetID(ID_NAME);
    const int nTop = client.cy - PANEL_HEIGHT + kNameTop;
    m_pName->SetRect(CRect(kNameLeft, nTop, client.cx - kNameRightGap, nTop + kNameHeight));
    ControlState& looks = m_pName->m_buttonStates[0];
    // The order must match kNameFrom and kNameTo: normal, hovered, pressed.
    ControlAttribute* const states[3] = {&looks.normal, &looks.hover, &looks.pressed};
    for (int i = 0; i < 3; ++i)
    {
        states[i]->SetGradient(kNameFrom[i], kNameTo[i], Gdiplus::LinearGradientModeVertical);
        states[i]->EnableBkGradient(true);
    }
    looks.SetAllTextColor(RGB(0, 0, 0));
    m_pName->SetTextAlign(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    m_pName->SetTextPadding(CRect(3, 0, 3, 0));
    m_pName->SwitchButtonState(0);
    // A placeholder; OnInitDialogUI replaces it once the menu has a name to show.
    m_pName->SetText(LanguageText(312));
    pPanel->Add(m_pName);
}

// Moves the window without resizing it; the size given just helps to choose a spot beside the
// cursor. MIX6 returns to the place SavePosition stored.
void CUIPluginDlg::Place(HWND hWnd, const CSize& window)
{
    CPoint pt;
    if (IsMix6())
        pt = CPoint(Config().m_VstDO6PosX, Config().m_VstDO6PosY);
    else
    {
        POINT cursor = {0, 0};
        ::GetCursorPos(&cursor);
        // These metrics describe the primary monitor, not the whole desktop.
        pt = CPluginWindowKit::BesideCursor(cursor, CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)),
                                            window);
    }
    ::SetWindowPos(hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Some editors make their window late or move it: it is looked up and placed again.
void CUIPluginDlg::PlaceEditor()
{
    const HWND hWnd = m_Manager.GetHwnd();
    // Looked up afresh on every call, since the child found earlier may have been null or
    // replaced. The editor is moved but keeps its own size.
    m_hEditor = ::GetWindow(hWnd, GW_CHILD);
    if (m_hEditor != nullptr)
        ::SetWindowPos(m_hEditor, nullptr, EDITOR_X, EDITOR_Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CUIPluginDlg::OnInitDialogUI()
{
    const HWND hWnd = m_Manager.GetHwnd();
    ::SetWindowLongPtrW(hWnd, GWL_STYLE, ::GetWindowLongPtrW(hWnd, GWL_STYLE) | WS_MINIMIZEBOX);
    // Stored here already, so that the effect knows its window while the menu starts up; Open
    // stores the same handle again afterwards.
    m_pEffect->m_hEditorWnd = hWnd;
    m_Menu.Init(m_pEffect, hWnd);
    m_pName->SetText(m_Menu.ShownName());
    RefreshButtons();
    m_Menu.SendRestore();
    ::SetTimer(hWnd, TIMER_IDLE, IDLE_MS, nullptr);
    ::SetTimer(hWnd, TIMER_PLACE, PLACE_MS, nullptr);
    return 1;
}

// ---- button states

void CUIPluginDlg::RefreshButtons()
{
    // A null effect means the window is closing, and a null mute button means the bottom panel is
    // not built yet.
    if (m_pEffect == nullptr || m_pMute == nullptr)
        return;
    const bool bDisconnected = m_pEffect->m_bDisconnected != 0;
    m_pMute->SetEnable(!bDisconnected);
    m_pMute->SwitchButtonState(m_pEffect->m_bMute ? 1 : 0);
    if (!IsMix6())
    {
        // The same condition as the guard in ToggleBypass: a muted or disconnected effect cannot
        // be bypassed. Keep the two in step.
        m_pBypass->SetEnable(!bDisconnected && !m_pEffect->m_bMute);
        m_pBypass->SwitchButtonState(m_pEffect->m_bBypass ? 1 : 0);
    }
    // Read from the window rather than from a kept flag, so the button is right whoever changed
    // the style.
    const bool bTop = (::GetWindowLongPtrW(m_Manager.GetHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    m_pTopMost->SwitchButtonState(bTop ? 1 : 0);
    m_Manager.Invalidate();
}

// ---- events

int CUIPluginDlg::Notify(tagUIEvent& event)
{
    if (event.Type == UIEVENT_MOVE)
    {
        // Every move is recorded, so the place is already stored when the window closes.
        SavePosition();
        return 1;
    }
    return CUICommonNotify::Notify(event);
}

int CUIPluginDlg::OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    switch (nType)
    {
    case UIEVENT_CLICK:
        if (pSender == nullptr)
            return 0;
        // The close is posted, not done here: it ends in "delete this", which must not happen
        // while the clicked button's handler is still running.
        if (pSender->GetID() == UIID_CLOSE)
        {
            ::PostMessageW(m_Manager.GetHwnd(), WM_CLOSE, 0, 0);
            return 1;
        }
        if (pSender->GetID() == UIID_MINIMIZE)
            return CUICommonNotify::OnCommandUI(pSender, nType, wParam, lParam);
        OnClick(pSender->GetID());
        return 1;
    case UIEVENT_COMMAND:
        return OnWindowCommand(LOWORD(wParam), (LPARAM)lParam);
    // Destroying the window runs OnDestroyUI and PostNcDestroyUI, which deletes this object. No
    // member may be used after the call.
    case UIEVENT_CLOSE:
        ::DestroyWindow(m_Manager.GetHwnd());
        return 1;
    default:
        return 0;
    }
}

void CUIPluginDlg::OnClick(int nID)
{
    switch (nID)
    {
    // Reset takes the same path as picking the first program in the menu, through OnWindowCommand,
    // so the name box is updated as well.
    case ID_RESET: ::SendMessageW(m_Manager.GetHwnd(), WM_COMMAND, CPresetMenu::ID_PROGRAM_FIRST, 0); break;
    case ID_MUTE: ToggleMute(); break;
    case ID_BYPASS:
        if (IsMix6())
            CPluginWindowKit::ToggleRackWindow();
        else
            ToggleBypass();
        break;
    case ID_NAME:
    {
        POINT pt;
        ::GetCursorPos(&pt);
        m_Menu.Popup(pt);
        break;
    }
    case ID_TOPMOST: ToggleTopMost(); break;
    default: break;
    }
}

// The window may be gone after a box of the command: then nothing of it is touched.
int CUIPluginDlg::OnWindowCommand(UINT nID, LPARAM lParam)
{
    // A refresh request concerns the buttons alone and does not go to the menu.
    if (nID == CPresetMenu::ID_REFRESH)
    {
        RefreshButtons();
        return 1;
    }
    // Created before the command runs, while the window surely exists. Being a local, it can still
    // answer WindowLives when this object has been deleted.
    CPluginCommand command(m_Manager.GetHwnd(), m_Menu);
    const CPresetMenu::EResult result = m_Menu.OnCommand(nID, lParam);
    if (!command.WindowLives())
        return 1;
    if (result == CPresetMenu::NOT_MINE)
        return 0;
    // The command may have changed the program or its name, so the box is filled again.
    m_pName->SetText(m_Menu.ShownName());
    m_Manager.Invalidate();
    return 1;
}

void CUIPluginDlg::ToggleMute()
{
    // The click is refused, and the refresh puts the button back to the effect's real state.
    if (m_pEffect->m_bDisconnected)
    {
        RefreshButtons();
        return;
    }
    // Taken before the flags change, because the undo record needs the old state beside the new
    // one.
    const SPluginUpdate before = GraphKit::StateUpdate(*m_pEffect);
    m_pEffect->m_bMute = m_pEffect->m_bMute ? 0 : 1;
    // Muting drops the bypass, and unmuting does not bring it back: a bypassed effect muted and
    // unmuted ends with both flags 0. MIX6 has no bypass button, so its flag is left as it is.
    if (m_pEffect->m_bMute && !IsMix6())
        m_pEffect->m_bBypass = 0;
    AfterStateChange(before);
}

void CUIPluginDlg::ToggleBypass()
{
    if (m_pEffect->m_bDisconnected || m_pEffect->m_bMute)
    {
        RefreshButtons();
        return;
    }
    const SPluginUpdate before = GraphKit::StateUpdate(*m_pEffect);
    m_pEffect->m_bBypass = m_pEffect->m_bBypass ? 0 : 1;
    AfterStateChange(before);
}

// The shared end of both toggles: the change is recorded for undo, the buttons follow, and the
// owner is told last, when the effect and this window already agree.
void CUIPluginDlg::AfterStateChange(const SPluginUpdate& before)
{
    CPluginWindowKit::RecordState(m_pUnRedo, before, *m_pEffect);
    RefreshButtons();
    ::SendMessageW(m_hOwner, WM_COMMAND, CPluginWindowKit::ID_OWNER_CHANGED, 0);
}

void CUIPluginDlg::ToggleTopMost()
{
    const HWND hWnd = m_Manager.GetHwnd();
    // The wanted new state: true when the window is not top-most now.
    const bool bTop = (::GetWindowLongPtrW(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0;
    ::SetWindowPos(hWnd, bTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Just the MIX6 window keeps its choice, which Open reads the next time.
    if (IsMix6())
        Config().m_DO8TopMost = bTop ? 1 : 0;
    RefreshButtons();
}

int CUIPluginDlg::OnTimerUI(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_IDLE && m_pEffect != nullptr)
        m_pEffect->EffEditIdle();
    else if (nIDEvent == TIMER_PLACE)
    {
        // The last tick still places the editor: with a limit of 3, the third tick stops the timer
        // and then runs the two lines below.
        if (++m_nPlaceTicks >= PLACE_TICKS)
            ::KillTimer(m_Manager.GetHwnd(), TIMER_PLACE);
        PlaceEditor();
        RefreshButtons();
    }
    else
        return 0;
    return 1;
}

void CUIPluginDlg::SavePosition()
{
    const HWND hWnd = m_Manager.GetHwnd();
    // Hidden, minimised and maximised windows are skipped, because their rectangle is not the
    // place the user gave the window; a minimised one reports a spot off the screen.
    if (!IsMix6() || hWnd == nullptr || !::IsWindowVisible(hWnd) || ::IsIconic(hWnd) || ::IsZoomed(hWnd))
        return;
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    Config().m_VstDO6PosX = rc.left;
    Config().m_VstDO6PosY = rc.top;
}

// ---- the end

void CUIPluginDlg::OnDestroyUI()
{
    const HWND hWnd = m_Manager.GetHwnd();
    ::KillTimer(hWnd, TIMER_IDLE);
    ::KillTimer(hWnd, TIMER_PLACE);
    ::RemovePropW(hWnd, kObjectProperty);
    // A second call finds the effect cleared and stops here, so the editor is not closed twice.
    if (m_pEffect == nullptr)
        return;
    // Asked before m_pEffect is cleared, since IsMix6 answers false without it.
    if (IsMix6())
        Config().m_LastShowVSTMX6 = 0;
    m_pEffect->EffEditClose();
    m_pPlugin = nullptr;
    // With the handle cleared, the next Open builds a new window instead of looking for this one.
    m_pEffect->m_hEditorWnd = nullptr;
    // From here on late timer ticks, refreshes and moves find no effect and do nothing with it.
    m_pEffect = nullptr;
}

// The manager's window is gone: the host dialog and this object go too.
void CUIPluginDlg::PostNcDestroyUI(void* pHost)
{
    m_pHostDlg = nullptr;
    ReleaseModelessDlg(static_cast<CWnd*>(pHost));
    // Must stay last, and it requires an object made with new, as Open does.
    delete this;
}
