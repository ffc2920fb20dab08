// The KX plug-in window: creation and placement, the routing list, the mouse and its hit zones,
// mute and bypass, the menu's commands and painting.
#include "PlugInDlg.h"
#include <GdiSelection.h>
#include <CompatibleDC.h>
#include <commctrl.h>
#include <DeviceManager.h>
#include <ResourceManager.h>
#include "Brennet.h"
#include "GraphHelpers.h"
#include "PluginCommand.h"
#include "PluginWindowKit.h"

namespace
{
// An image's index in m_Bitmaps is its ID less FIRST_BITMAP, so 14004 is index 4. Where a button
// has a highlighted form it is one ID higher: close is drawn as 14000, and as 14001 under the
// mouse.
enum
{
    FIRST_BITMAP = 14000,
    BMP_CLOSE = 14000,
    BMP_MINIMIZE = 14002,
    BMP_MUTE = 14004,
    BMP_RESET = 14008,
    BMP_BYPASS = 14010,
    BMP_TOP_OFF = 14017,
    BMP_TOP_ON = 14018,
    BMP_RACK = 14019,
    MIC_UID = 8012,
    MIC_ROUTING_UID = 275,
    ROLE_THROUGH = 1,
    ROLE_SINK = 2,
    TEXT_NO_SELECTION = 312,
    TEXT_ROUTING_LABEL = 527,
};
const COLORREF kLightGrey = 15790320;
const COLORREF kBlue = 10706483;
const COLORREF kNameHot = 15787622;
const COLORREF kLabel = 657930;
// Tool-tip texts per zone (0 none); mute, bypass and keep-on-top have one per state.
const int kTips[CPlugInDlg::ZONE_COUNT] = {90, 93, 419, 0, 151, 80, 78, 0};

CConfigData& Config()
{
    return CSettingConfig::m_ConfigData;
}

CDeviceManager* Device()
{
    return g_DspManager.m_pDeviceManager;
}
} // namespace

BEGIN_MESSAGE_MAP(CPlugInDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
    ON_WM_MOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

// ---- opening

int CPlugInDlg::Open(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo)
{
    // The window keeps both pointers for its whole life and uses the effect without testing it
    // again; ApplyRouting dereferences the undo list the same way.
    if (pEffect == nullptr || pUnRedo == nullptr)
        return 0;
    const bool bTopMost = Config().m_PluginUITopMost != 0;
    // A second window for the same effect is avoided through m_hEditorWnd, which OnInitDialog sets
    // and OnDestroy clears. Opening again brings the first window back, also from its minimized
    // state, and counts as success; IsWindow rejects a handle whose window is gone.
    if (pEffect->m_hEditorWnd != nullptr && ::IsWindow(pEffect->m_hEditorWnd))
    {
        ::ShowWindow(pEffect->m_hEditorWnd, SW_SHOWNORMAL);
        CPluginWindowKit::BringOnTop(pEffect->m_hEditorWnd, bTopMost);
        ::InvalidateRect(pEffect->m_hEditorWnd, nullptr, FALSE);
        return 1;
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Made with new because PostNcDestroy deletes the object.
    CPlugInDlg* pDlg = new CPlugInDlg(pEffect, hOwner, pUnRedo);
    // The last program set again relinks; the window may go under the compiler's box.
    CLifeGuard guard(pDlg->m_Menu.DeathFlag());
    const BOOL bCreated = pDlg->Create(IDD, CWnd::GetDesktopWindow());
    // This test has to come before m_hWnd or IsMixer is read: a relink inside Create may have
    // destroyed the window and freed pDlg.
    if (!guard.IsAlive())
        return 0;
    if (!bCreated)
    {
        // A window that came into being deletes itself on its destruction.
        if (pDlg->m_hWnd == nullptr)
            delete pDlg;
        return 0;
    }
    if (pDlg->IsMixer())
        Config().m_LastShowDO8 = 1;
    CPluginWindowKit::BringOnTop(pDlg->m_hWnd, bTopMost || (pDlg->IsMixer() && Config().m_DO8TopMost));
    return 1;
}

CPlugInDlg::CPlugInDlg(CSmpEffect* pEffect, HWND hOwner, CUnRedo* pUnRedo)
    : m_pEffect(pEffect), m_pPlugin(pEffect->m_pEffect), m_hOwner(hOwner), m_pUnRedo(pUnRedo), m_Menu(L"kz"),
      m_nMuteState(STATE_OFF), m_nBypassState(STATE_OFF), m_Hot(ZONE_NONE), m_Pressed(ZONE_NONE), m_bTracking(false),
      m_hToolTip(nullptr), m_hFont(nullptr), m_Bitmaps()
{
}

CPlugInDlg::~CPlugInDlg()
{
    for (HBITMAP hBitmap : m_Bitmaps)
        if (hBitmap != nullptr)
            ::DeleteObject(hBitmap);
    if (m_hFont != nullptr)
        ::DeleteObject(m_hFont);
}

bool CPlugInDlg::IsRouting() const
{
    return m_pEffect->m_nUniqueID == UID_INPUT_ROUTING || m_pEffect->m_nUniqueID == UID_OUTPUT_ROUTING;
}

bool CPlugInDlg::IsMixer() const
{
    return m_pEffect->m_nUniqueID == UID_MIXER || m_pEffect->m_nUniqueID == UID_MIXER_2;
}

// Sets the window up in an order the steps depend on: the editor must be open before the routing
// list exists, and the menu must be initialized before RestoreSelection uses it. RestoreSelection
// can destroy the window, so what follows it runs only if it returns true.
BOOL CPlugInDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pEffect->m_hEditorWnd = m_hWnd;
    ModifyStyle(0, WS_MINIMIZEBOX);
    if (const CResourceManager* pResources = CResourceManager::GetInstance())
        if (const HICON hIcon = pResources->GetMainWndSmallIcon())
            SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
    LoadBitmaps();
    m_hFont = ::CreateFontW(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    SetTimer(TIMER_IDLE, IDLE_MS, nullptr);
    m_Menu.Init(m_pEffect, m_hWnd);
    SetTitle();
    // SizeAndPlace takes the window's first child for the editor, so the routing list, a child as
    // well, is created after it.
    SizeAndPlace();
    if (IsRouting())
        CreateRoutingList();
    m_nMuteState = m_pEffect->m_bMute ? STATE_ON : STATE_OFF;
    m_nBypassState = m_pEffect->m_bBypass ? STATE_ON : STATE_OFF;
    CreateToolTip();
    // If the window died, OnDestroy has already taken the effect off the meters; adding it now
    // would register it with no window left to remove it.
    if (!RestoreSelection())
        return FALSE;
    if (Device() != nullptr)
        Device()->VuMeterAddPlugin(m_pEffect);
    return TRUE;
}

// Setting the program again relinks, and the compiler may show a box.
bool CPlugInDlg::RestoreSelection()
{
    CPluginCommand command(m_hWnd, m_Menu);
    m_Menu.SendRestore();
    return command.WindowLives();
}

// The bitmaps are this library's; the module state of Open makes them found here.
void CPlugInDlg::LoadBitmaps()
{
    const HINSTANCE hResources = AfxGetResourceHandle();
    // An image that cannot be loaded leaves a null entry, which PaintBitmap and the destructor
    // skip.
    for (int i = 0; i < (int)(sizeof(m_Bitmaps) / sizeof(m_Bitmaps[0])); ++i)
        m_Bitmaps[i] = ::LoadBitmapW(hResources, MAKEINTRESOURCEW(FIRST_BITMAP + i));
}

void CPlugInDlg::SetTitle()
{
    m_strTitle = GraphKit::FromAnsi(m_pEffect->m_szName, sizeof(m_pEffect->m_szName));
    if (m_strTitle.IsEmpty())
        m_strTitle = CPresetMenu::PluginBaseName(*m_pEffect);
    SetWindowText(m_strTitle);
}

// The editor opens inside the window; the window takes its size around it and goes to the mixer's
// saved place or beside the mouse.
void CPlugInDlg::SizeAndPlace()
{
    // The editor is opened first and asked for its size afterwards; if it gives no rectangle, the
    // size counts as 0 by 0 and the window holds just its own parts.
    m_pEffect->EffEditOpen(m_hWnd);
    ERect* pRect = nullptr;
    m_pEffect->EffEditGetRect(&pRect);
    const int cxEditor = pRect != nullptr ? pRect->right - pRect->left : 0;
    const int cyEditor = pRect != nullptr ? pRect->bottom - pRect->top : 0;
    // A 300 by 200 editor starts as the rectangle 0, 0, 300, 200. AdjustWindowRectEx may move its
    // corner to negative coordinates, so just its width and height go into the window size, to
    // which the caption and the button bar drawn by this class are added.
    CRect rc(0, 0, cxEditor, cyEditor + (IsRouting() ? ROUTING_EXTRA : 0));
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    const CSize size(rc.Width(), CAPTION_HEIGHT + BAR_HEIGHT + rc.Height() + BORDER_EXTRA);
    if (const HWND hEditor = ::GetWindow(m_hWnd, GW_CHILD))
        ::SetWindowPos(hEditor, nullptr, 0, IsRouting() ? ROUTING_EDITOR_TOP : CAPTION_HEIGHT, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CPoint pt;
    if (IsMixer())
        pt = CPoint(Config().m_DO8PosX, Config().m_DO8PosY);
    else
    {
        POINT cursor = {0, 0};
        ::GetCursorPos(&cursor);
        pt = CPluginWindowKit::BesideCursor(cursor, CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)),
                                            size);
    }
    SetWindowPos(nullptr, pt.x, pt.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the routing list (273 and 274)

void CPlugInDlg::CreateRoutingList()
{
    // The height of a drop-down list counts the opened part, here 220 pixels. There is no
    // CBS_SORT: ApplyRouting uses the selected row as an index into m_RoutingNames, so the rows
    // must stay in table order.
    m_RoutingList.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(90, 35, 255, 255),
                         this, IDC_ROUTING_LIST);
    if (CFont* pFont = GetFont())
        m_RoutingList.SetFont(pFont);
    FillRoutingList();
}

void CPlugInDlg::FillRoutingList()
{
    if (m_RoutingList.m_hWnd == nullptr)
        return;
    m_RoutingList.ResetContent();
    int p[4];
    // The route fields are compared as signed bytes, so the parameters are cut to the same form:
    // 255 becomes -1.
    for (int i = 0; i < 4; ++i)
        p[i] = (int8_t)(int)m_pEffect->EffGetParameter(i + 1);
    bool bSelected = false;
    const int nCount = std::min<int>(m_pEffect->m_nRoutingNameCount, CSmpEffect::ROUTING_NAMES);
    for (int i = 0; i < nCount; ++i)
    {
        const SRoutingName& route = m_pEffect->m_RoutingNames[i];
        wchar_t szName[65] = {};
        wcsncpy(szName, route.name, 64);
        m_RoutingList.AddString(szName);
        // With two equal routes the first is selected; without a match the list shows none and the
        // title stays as it was.
        if (!bSelected && route.kind1 == p[0] && route.channel1 == p[1] && route.kind2 == p[2] && route.channel2 == p[3])
        {
            m_RoutingList.SetCurSel(i);
            SetWindowText(szName);
            bSelected = true;
        }
    }
}

// The parameters take the route; the host callback patches the code, names the box and relinks
// as a change from the editor would; the change is one undo step.
void CPlugInDlg::ApplyRouting(const CPluginCommand& command)
{
    const int nIndex = m_RoutingList.GetCurSel();
    // GetCurSel gives -1 when no row is selected; the upper limits keep the index inside the table
    // even if it shrank since the list was filled.
    if (nIndex < 0 || nIndex >= MAX_ROUTINGS || nIndex >= m_pEffect->m_nRoutingNameCount)
        return;
    const SRoutingName route = m_pEffect->m_RoutingNames[nIndex];
    SPluginUpdate update;
    update.m_nPlugInID = m_pEffect->m_nPlugInID;
    memcpy(update.m_szOldName, m_pEffect->m_szName, sizeof(update.m_szOldName));
    // Old values have to be read before the parameters change. Parameters 0 to 4 are recorded,
    // although the route sets just 1 to 4.
    for (int i = 0; i <= 4; ++i)
        update.m_OldValues.Add(m_pEffect->EffGetParameter(i));
    const int8_t keys[4] = {route.kind1, route.channel1, route.kind2, route.channel2};
    for (int i = 0; i < 4; ++i)
        m_pEffect->EffSetParameter(i + 1, (float)keys[i]);
    // One call after the four values is enough: for a routing effect any index from 1 up makes the
    // callback read parameters 1 to 4. Calling it after each value would patch the code from a
    // route half old, half new.
    CBrennet::OnSetParamNotify(m_pEffect, 1, 0.0f);
    if (!command.WindowLives())
        return;
    wchar_t szName[65] = {};
    wcsncpy(szName, route.name, 64);
    SetWindowText(szName);
    m_strTitle = szName;
    for (int i = 0; i <= 4; ++i)
        update.m_NewValues.Add(m_pEffect->EffGetParameter(i));
    memcpy(update.m_szNewName, m_pEffect->m_szName, sizeof(update.m_szNewName));
    update.m_bNameChanged = strcmp(update.m_szOldName, update.m_szNewName) != 0;
    GraphKit::AddUpdateStep(*m_pUnRedo, update, OP_UPDATE);
    Invalidate(FALSE);
    ::SendMessageW(m_hOwner, WM_COMMAND, CPluginWindowKit::ID_OWNER_CHANGED, 0);
}

// ---- commands

// The window may be gone after a box or a relink of the command: then nothing of it is touched.
BOOL CPlugInDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CPluginCommand command(m_hWnd, m_Menu);
    const UINT nID = LOWORD(wParam);
    // Without the handle test, a menu command, whose lParam is 0, would match the null handle of a
    // list that was not created. Other notifications of the list end here too.
    if (m_RoutingList.m_hWnd != nullptr && (HWND)lParam == m_RoutingList.m_hWnd)
    {
        if (HIWORD(wParam) == CBN_SELCHANGE)
            ApplyRouting(command);
        return TRUE;
    }
    if (nID == CPresetMenu::ID_REFRESH)
    {
        FillRoutingList();
        Invalidate(FALSE);
        return TRUE;
    }
    const CPresetMenu::EResult result = m_Menu.OnCommand(nID, lParam);
    if (!command.WindowLives())
        return TRUE;
    if (result == CPresetMenu::NOT_MINE)
        return AfterOtherCommand(command, wParam, lParam);
    AfterMenuCommand(command, nID, result);
    return TRUE;
}

void CPlugInDlg::AfterMenuCommand(const CPluginCommand& command, UINT nID, CPresetMenu::EResult result)
{
    // A selected program is relinked here with an update that is not full; a snapshot does not
    // relink at this point.
    if (result == CPresetMenu::PROGRAM_SELECTED)
    {
        g_DspManager.UpdateEx(false, true);
        if (!command.WindowLives())
            return;
    }
    const bool bSelection = result == CPresetMenu::PROGRAM_SELECTED || result == CPresetMenu::SNAPSHOT_SELECTED ||
                            nID == CPresetMenu::ID_OUTSIDE_CHANGE;
    if (bSelection)
        UpdateMicName();
    if (result != CPresetMenu::DONE)
        Invalidate(FALSE);
}

// A command of none of the window's entries (one the plug-in's editor sends, say) may have
// changed the microphone's parameters as well. OK and Cancel close the window.
BOOL CPlugInDlg::AfterOtherCommand(const CPluginCommand& command, WPARAM wParam, LPARAM lParam)
{
    // The result is held in a local because the dialog's own handling may run OnOK or OnCancel and
    // delete this object.
    const BOOL bResult = CDialog::OnCommand(wParam, lParam);
    if (command.WindowLives())
        UpdateMicName();
    return bResult;
}

void CPlugInDlg::UpdateMicName()
{
    const int nUid = m_pEffect->m_nUniqueID;
    if ((nUid == MIC_UID || nUid == MIC_ROUTING_UID) && m_pPlugin != nullptr && m_pPlugin->numParams >= 2 &&
        Device() != nullptr)
        Device()->UpdateMicPluginShowName(m_pEffect, (int)m_pEffect->EffGetParameter(1));
}

// This window is modeless, so closing means DestroyWindow; the base class would call EndDialog,
// which just hides a modeless dialog.
void CPlugInDlg::OnOK()
{
    DestroyWindow();
}

void CPlugInDlg::OnCancel()
{
    DestroyWindow();
}

void CPlugInDlg::OnClose()
{
    DestroyWindow();
}

// Child windows still exist during WM_DESTROY, so the editor can close itself here before Windows
// destroys its window. m_hEditorWnd is cleared last; after that Open makes a new window. The
// effect must outlive this call, which is why CDrawHardPlugIn closes the window before it removes
// the effect.
void CPlugInDlg::OnDestroy()
{
    if (Device() != nullptr)
        Device()->VuMeterRemovePlugin(m_pEffect);
    if (IsMixer())
        Config().m_LastShowDO8 = 0;
    ShowWindow(SW_HIDE);
    m_pEffect->EffEditClose();
    CDialog::OnDestroy();
    KillTimer(TIMER_IDLE);
    KillTimer(TIMER_POSITION);
    if (m_hToolTip != nullptr)
        ::DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    m_pEffect->m_hEditorWnd = nullptr;
}

// The last call the window gets; nothing may use the object afterwards. Methods that could lead
// here in the middle of their work ask a CPluginCommand first.
void CPlugInDlg::PostNcDestroy()
{
    delete this;
}

// ---- timers and position

void CPlugInDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_IDLE)
        m_pEffect->EffEditIdle();
    else if (nIDEvent == TIMER_POSITION)
    {
        // Windows timers repeat, so this one is stopped to save once per move.
        KillTimer(TIMER_POSITION);
        SavePosition();
    }
}

void CPlugInDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    // Setting the timer again under the same ID restarts it: during a drag the place is stored
    // after the window has rested for POSITION_MS, not at each step.
    if (IsMixer())
        SetTimer(TIMER_POSITION, POSITION_MS, nullptr);
}

void CPlugInDlg::SavePosition()
{
    // A minimized window reports a parked position off the screen, and a maximized one the
    // screen's corner; storing these would misplace the mixer when it is opened next.
    if (IsIconic() || IsZoomed() || !IsWindowVisible())
        return;
    CRect rc;
    GetWindowRect(&rc);
    Config().m_DO8PosX = rc.left;
    Config().m_DO8PosY = rc.top;
}

// ---- the mouse

CRect CPlugInDlg::ZoneRect(EZone zone) const
{
    // The upper buttons hang on the right edge and the lower ones on the bottom edge. In a client
    // area 400 wide, close covers x 373 to 397, minimize 348 to 372 and keep-on-top 323 to 347;
    // PtInRect leaves out the right edge, so neighbours do not overlap.
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    const int r = rcClient.right, b = rcClient.bottom;
    switch (zone)
    {
    case ZONE_CLOSE: return CRect(r - 27, 5, r - 2, 16);
    case ZONE_MINIMIZE: return CRect(r - 52, 5, r - 27, 16);
    case ZONE_TOPMOST: return CRect(r - 77, 5, r - 52, 16);
    case ZONE_CAPTION: return CRect(0, 0, r, CAPTION_HEIGHT);
    case ZONE_RESET: return CRect(10, b - 22, 30, b - 2);
    case ZONE_MUTE: return CRect(32, b - 22, 52, b - 2);
    case ZONE_BYPASS: return CRect(54, b - 22, 74, b - 2);
    case ZONE_NAME: return CRect(80, b - 21, r - 9, b - 3);
    default: return CRect();
    }
}

CPlugInDlg::EZone CPlugInDlg::HitZone(CPoint ptClient) const
{
    // The lowest matching number wins. The caption spans the full width and lies behind the three
    // upper buttons, so their zones must be numbered before ZONE_CAPTION.
    for (int i = 0; i < ZONE_COUNT; ++i)
        if (ZoneRect((EZone)i).PtInRect(ptClient))
            return (EZone)i;
    return ZONE_NONE;
}

void CPlugInDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const EZone zone = HitZone(point);
    // The caption is client area drawn by this class. Passing the press on as one on a real
    // caption lets Windows run its own move loop; no press is recorded, as that loop takes the
    // button's release.
    if (zone == ZONE_CAPTION)
    {
        ::ReleaseCapture();
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
    if (zone == ZONE_NONE)
        return;
    // Capture brings the release here even if the mouse has left the window by then.
    m_Pressed = zone;
    SetCapture();
}

void CPlugInDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    const EZone pressed = m_Pressed;
    m_Pressed = ZONE_NONE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const EZone zone = HitZone(point);
    // Mute, keep-on-top and the name box act on any release inside them; the others only on the
    // release of their own press.
    const bool bAnyRelease = zone == ZONE_MUTE || zone == ZONE_TOPMOST || zone == ZONE_NAME;
    // Pressing reset and letting go over bypass does nothing; pressing reset and letting go over
    // mute toggles mute.
    if (zone != ZONE_NONE && zone != ZONE_CAPTION && (bAnyRelease || zone == pressed))
        ActOnRelease(zone);
}

void CPlugInDlg::ActOnRelease(EZone zone)
{
    switch (zone)
    {
    // Posted, so that the window is destroyed after this mouse message has ended and not within
    // it.
    case ZONE_CLOSE: PostMessage(WM_CLOSE); break;
    case ZONE_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
    case ZONE_TOPMOST: ToggleTopMost(); break;
    case ZONE_RESET: SendMessage(WM_COMMAND, CPresetMenu::ID_PROGRAM_FIRST, 0); break;
    case ZONE_MUTE: ToggleMute(); break;
    case ZONE_BYPASS:
        if (IsMixer())
            CPluginWindowKit::ToggleRackWindow();
        else
            ToggleBypass();
        break;
    case ZONE_NAME:
    {
        POINT pt;
        ::GetCursorPos(&pt);
        m_Menu.Popup(pt);
        break;
    }
    default: break;
    }
}

void CPlugInDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
    if (!m_bTracking)
    {
        // Windows reports a leave once per request, so OnMouseLeave clears the flag and the next
        // move asks again. A failed request leaves the flag false and is repeated on the next
        // move.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&track) != FALSE;
    }
    const EZone zone = HitZone(point);
    if (zone == ZONE_MUTE)
        m_Pressed = ZONE_MUTE;
    ShowTip(zone, point);
    if (zone != m_Hot)
    {
        m_Hot = zone;
        Invalidate(FALSE);
    }
}

void CPlugInDlg::OnMouseLeave()
{
    m_bTracking = false;
    m_Hot = ZONE_NONE;
    if (m_hToolTip != nullptr)
    {
        TOOLINFOW tool = {sizeof(tool), 0, m_hWnd, 0};
        ::SendMessageW(m_hToolTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&tool);
    }
    Invalidate(FALSE);
}

void CPlugInDlg::CreateToolTip()
{
    m_hToolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                                   0, 0, m_hWnd, nullptr, nullptr, nullptr);
    if (m_hToolTip == nullptr)
        return;
    TOOLINFOW tool = {sizeof(tool)};
    // The tip is shown and placed by ShowTip and hidden by OnMouseLeave instead of by the
    // control's own hover timing, hence TTF_TRACK.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_hWnd;
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::GetClientRect(m_hWnd, &tool.rect);
    ::SendMessageW(m_hToolTip, TTM_ADDTOOLW, 0, (LPARAM)&tool);
}

void CPlugInDlg::ShowTip(EZone zone, CPoint point)
{
    if (m_hToolTip == nullptr)
        return;
    // ZONE_NONE has no entry in the table. The entries for mute, bypass and keep-on-top are
    // replaced below according to the state.
    int nText = zone >= 0 ? kTips[zone] : 0;
    // A zone whose button is not drawn (mute hides bypass) has nothing to tell.
    if ((zone == ZONE_MUTE && !HasMute()) || (zone == ZONE_BYPASS && !IsMixer() && !HasBypass()))
        nText = 0;
    else if (zone == ZONE_MUTE)
        nText = m_nMuteState >= STATE_ON ? 81 : 80;
    else if (zone == ZONE_BYPASS)
        nText = IsMixer() ? 548 : (m_nBypassState >= STATE_ON ? 79 : 78);
    else if (zone == ZONE_TOPMOST)
        nText = (GetExStyle() & WS_EX_TOPMOST) ? 420 : 419;
    // Zones without a tip send an empty text, which replaces the one left from the last zone. The
    // string has to live until the message has been handled, as the tool structure just points
    // into it.
    const CString strText = nText != 0 ? CString(Text(nText)) : CString();
    TOOLINFOW tool = {sizeof(tool), 0, m_hWnd, 0};
    tool.lpszText = const_cast<wchar_t*>((const wchar_t*)strText);
    ::SendMessageW(m_hToolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&tool);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    ::SendMessageW(m_hToolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(ptScreen.x + 5, ptScreen.y + 10));
    ::SendMessageW(m_hToolTip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&tool);
}

void CPlugInDlg::ToggleTopMost()
{
    const bool bTop = (GetExStyle() & WS_EX_TOPMOST) == 0;
    ::SetWindowPos(m_hWnd, bTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (IsMixer())
        Config().m_DO8TopMost = bTop ? 1 : 0;
    Invalidate(FALSE);
}

// ---- mute and bypass

void CPlugInDlg::ToggleMute()
{
    // The hit zone works even where PaintButtons draws no button, so the conditions of HasMute are
    // tested again.
    if (m_pEffect->m_bDisconnected || m_pEffect->m_nPortKind == ROLE_SINK)
        return;
    ChangeState(true);
}

void CPlugInDlg::ToggleBypass()
{
    if (m_pEffect->m_bDisconnected || m_pEffect->m_bMute || m_pEffect->m_nPortKind != ROLE_THROUGH)
        return;
    ChangeState(false);
}

// The link operation and the relink run the compiler, which may show a box.
void CPlugInDlg::ChangeState(bool bMute)
{
    CPluginCommand command(m_hWnd, m_Menu);
    // The reference points into this object and must not be used once WindowLives has returned
    // false.
    int& nState = bMute ? m_nMuteState : m_nBypassState;
    nState = nState >= STATE_ON ? STATE_OFF : STATE_ON;
    const int bOn = nState >= STATE_ON ? 1 : 0;
    // Taken before the flag changes: it is the undo step's old state and also what the failure
    // branch puts back.
    const SPluginUpdate before = GraphKit::StateUpdate(*m_pEffect);
    (bMute ? m_pEffect->m_bMute : m_pEffect->m_bBypass) = bOn;
    // The flag is already set when the compiler runs. Zero means the operation failed, and also
    // comes back when there is no compiler.
    const int nDone = bMute ? g_DspManager.Mute(m_pEffect, bOn) : g_DspManager.SidePass(m_pEffect, bOn);
    if (!command.WindowLives())
        return;
    if (nDone != 0)
    {
        CPluginWindowKit::RecordState(m_pUnRedo, before, *m_pEffect);
        g_DspManager.UpdateEx(false, false);
        if (!command.WindowLives())
            return;
    }
    else
    {
        // Say mute was off: m_nMuteState went on and m_bMute to 1. A zero result sets m_bMute back
        // to 0, and FollowFlags then turns the button off again. The other flags are put back too,
        // in case the operation touched them.
        m_pEffect->m_bMute = before.m_nOldMute;
        m_pEffect->m_bBypass = before.m_nOldBypass;
        m_pEffect->m_bDisconnected = before.m_nOldDisconnect;
        FollowFlags();
    }
    Invalidate(FALSE);
    ::SendMessageW(m_hOwner, WM_COMMAND, CPluginWindowKit::ID_OWNER_CHANGED, 0);
}

// The button images follow the effect's flags, which other commands also change.
void CPlugInDlg::FollowFlags()
{
    // Paint calls this first, so a change made elsewhere shows with the next repaint. A state
    // already on the right side of STATE_ON is left alone.
    if (m_pEffect->m_bMute && m_nMuteState < STATE_ON)
        m_nMuteState = STATE_ON;
    else if (!m_pEffect->m_bMute && m_nMuteState >= STATE_ON)
        m_nMuteState = STATE_OFF;
    if (m_pEffect->m_bBypass && m_nBypassState < STATE_ON)
        m_nBypassState = STATE_ON;
    else if (!m_pEffect->m_bBypass && m_nBypassState >= STATE_ON)
        m_nBypassState = STATE_OFF;
}

bool CPlugInDlg::HasMute() const
{
    return m_pEffect->m_nPortKind != ROLE_SINK && !m_pEffect->m_bDisconnected;
}

bool CPlugInDlg::HasBypass() const
{
    return !m_pEffect->m_bMute && m_pEffect->m_nPortKind == ROLE_THROUGH && !m_pEffect->m_bDisconnected;
}

// ---- painting

BOOL CPlugInDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased; Paint covers the whole client area, and erasing first
    // would flicker.
    return TRUE;
}

void CPlugInDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    Paint(mem);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it is destroyed, as GDI does not delete a
    // selected bitmap.
    mem.SelectObject(pOld);
}

void CPlugInDlg::Paint(CDC& dc)
{
    CRect rc;
    GetClientRect(&rc);
    FollowFlags();
    dc.FillSolidRect(&rc, kLightGrey);
    const CRect rcCaption(0, 0, rc.right, CAPTION_HEIGHT);
    dc.FillSolidRect(&rcCaption, RGB(255, 255, 255));
    CRect rcInner = rcCaption;
    rcInner.DeflateRect(1, 1);
    dc.FillSolidRect(&rcInner, kBlue);
    const HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, m_hFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kLightGrey);
    CRect rcTitle(8, 4, rc.right - 55, 18);
    CString strTitle;
    GetWindowText(strTitle);
    dc.DrawText(strTitle, &rcTitle, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    PaintBitmap(dc, BMP_CLOSE + (m_Hot == ZONE_CLOSE ? 1 : 0), ZoneRect(ZONE_CLOSE).TopLeft());
    PaintBitmap(dc, BMP_MINIMIZE + (m_Hot == ZONE_MINIMIZE ? 1 : 0), ZoneRect(ZONE_MINIMIZE).TopLeft());
    PaintBitmap(dc, (GetExStyle() & WS_EX_TOPMOST) ? BMP_TOP_ON : BMP_TOP_OFF, ZoneRect(ZONE_TOPMOST).TopLeft());
    if (IsRouting())
    {
        dc.SetTextColor(kLabel);
        CRect rcLabel(10, 37, 90, 55);
        dc.DrawText(Text(TEXT_ROUTING_LABEL), &rcLabel, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    PaintButtons(dc);
    ::SelectObject(dc.m_hDC, hOldFont);
}

// The rack button always stands where its hit zone is, also when the mute button is absent.
void CPlugInDlg::PaintButtons(CDC& dc)
{
    PaintBitmap(dc, BMP_RESET + (m_Hot == ZONE_RESET ? 1 : 0), ZoneRect(ZONE_RESET).TopLeft());
    // State and highlight are both added to the first ID, so the mute images must stay in the
    // order of the state values, each followed by its highlighted form.
    if (HasMute())
        PaintBitmap(dc, BMP_MUTE + m_nMuteState + (m_Hot == ZONE_MUTE ? 1 : 0), ZoneRect(ZONE_MUTE).TopLeft());
    if (IsMixer())
        PaintBitmap(dc, BMP_RACK + (m_Hot == ZONE_BYPASS ? 1 : 0), ZoneRect(ZONE_BYPASS).TopLeft());
    else if (HasBypass())
        PaintBitmap(dc, BMP_BYPASS + m_nBypassState + (m_Hot == ZONE_BYPASS ? 1 : 0), ZoneRect(ZONE_BYPASS).TopLeft());
    const bool bHot = m_Hot == ZONE_NAME;
    CRect rcName = ZoneRect(ZONE_NAME);
    dc.FillSolidRect(&rcName, bHot ? kNameHot : kBlue);
    dc.SetTextColor(bHot ? RGB(0, 0, 0) : kLightGrey);
    rcName.DeflateRect(2, 2);
    dc.DrawText(m_Menu.ShownName(), &rcName, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CPlugInDlg::PaintBitmap(CDC& dc, int nBitmap, CPoint at)
{
    const int nIndex = nBitmap - FIRST_BITMAP;
    if (nIndex < 0 || nIndex >= (int)(sizeof(m_Bitmaps) / sizeof(m_Bitmaps[0])) || m_Bitmaps[nIndex] == nullptr)
        return;
    BITMAP info = {};
    ::GetObjectW(m_Bitmaps[nIndex], sizeof(info), &info);
    // The selection is declared after hMem and so is destroyed first, while the DC still exists.
    CCompatibleDC hMem(dc.m_hDC);
    CGdiSelection bitmap(hMem, m_Bitmaps[nIndex]);
    ::BitBlt(dc.m_hDC, at.x, at.y, info.bmWidth, info.bmHeight, hMem, 0, 0, SRCCOPY);
}
