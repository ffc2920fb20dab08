/*
 * Ties the dialog's messages to handlers spread over several files and carries the window from
 * creation to teardown. CreateMainWindow leads to OnInitDialog, which sets the icons and leaves
 * the skin, the controls and the effector set to BuildUI. Closing only hides the window;
 * destroying it runs OnDestroy, which gives back the tray icon, background and skin and ends with
 * Quit. The effector set outlives the window and is freed by the destructor.
 */
#include "QX47CplDlg.h"

#include "KitShared.h"

#include "RecordCommands.h"
#include <EffectListDlg.h>

#include "CplDlgIds.h"
#include "ICplDialogHost.h"
#include "KitVariant.h"
#include "SEffectorSet.h"
#include <TaskbarCreated.h>
#include "WaveShared.h"

BEGIN_MESSAGE_MAP(CQX47CplDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_HELPINFO()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_MOVE()
    ON_MESSAGE(WM_BITMAPSLIDER_NOTIFY, &CQX47CplDlg::OnSliderNotify)
    ON_MESSAGE(WM_WAVE_NOTIFY, &CQX47CplDlg::OnWaveNotify)
    ON_MESSAGE(WM_SIMPLE_REFRESH, &CQX47CplDlg::OnSimpleRefresh)
    ON_MESSAGE(WM_CPL_TRAY_NOTIFY, &CQX47CplDlg::OnTrayNotify)
    ON_MESSAGE(TaskbarCreatedMessage(), &CQX47CplDlg::OnTaskbarCreated)
    ON_MESSAGE(WM_USE_EFFECT, &CQX47CplDlg::OnUseEffect)
    ON_COMMAND_RANGE(CplDlgId::CHANNEL_MUTE, CplDlgId::CHANNEL_MUTE + 3, &CQX47CplDlg::OnChannelMute)
    ON_COMMAND_RANGE(CplDlgId::SIDE_VST, CplDlgId::SIDE_KX, &CQX47CplDlg::OnSide)
    ON_COMMAND_RANGE(CplDlgId::VST_MUSIC, CplDlgId::KX_CHAT, &CQX47CplDlg::OnMode)
    ON_COMMAND_RANGE(CplDlgId::VST_MC, CplDlgId::VST_MC, &CQX47CplDlg::OnMode)
    ON_COMMAND(CplDlgId::DUCKING, &CQX47CplDlg::OnDucking)
    ON_COMMAND_RANGE(CplDlgId::BYPASS, CplDlgId::BYPASS, &CQX47CplDlg::OnSwitch)
    ON_COMMAND_RANGE(CplDlgId::STEREO_MIX, CplDlgId::STEREO_MIX, &CQX47CplDlg::OnSwitch)
    ON_COMMAND_RANGE(CplDlgId::VOCAL_CUT, CplDlgId::VOCAL_CUT, &CQX47CplDlg::OnSwitch)
    ON_COMMAND_RANGE(CplDlgId::HEAR_MYSELF, CplDlgId::HEAR_MYSELF, &CQX47CplDlg::OnSwitch)
    ON_COMMAND_RANGE(CplDlgId::MALE, CplDlgId::FEMALE, &CQX47CplDlg::OnVoice)
    ON_COMMAND(CplDlgId::KEY, &CQX47CplDlg::OnKeyMenu)
    ON_COMMAND(CplDlgId::SCALE, &CQX47CplDlg::OnScaleMenu)
    ON_COMMAND(CplDlgId::RESTORE, &CQX47CplDlg::OnRestore)
    ON_COMMAND(CplDlgId::MIC_TYPE, &CQX47CplDlg::OnMicMenu)
    ON_COMMAND_RANGE(CplDlgId::RECORD, CplDlgId::RECORD_SETTINGS, &CQX47CplDlg::OnRecordButton)
END_MESSAGE_MAP()

CQX47CplDlg::CQX47CplDlg(ICplDialogHost* pHost, CWnd* pParent)
    : CDialogEx(IDD, pParent), m_pHost(pHost), m_pSet(NULL), m_hSkin(NULL), m_hIcon(NULL), m_pOldBk(NULL),
      m_bDevicePresent(FALSE), m_nPendingMute(0), m_nMeter{0, 0}, m_nMicType(-1), m_tray(), m_bTrayIcon(FALSE),
      m_bTrayPressed(FALSE)
{
}

CQX47CplDlg::~CQX47CplDlg()
{
    // The window must go while the object is still a CQX47CplDlg: once a base destructor runs,
    // OnDestroy would no longer be reached and the skin and tray icon would stay.
    if (m_hWnd)
        DestroyWindow();
    if (m_pSet) {
        // The host drops its pointer first, so it is not left holding a freed set.
        if (m_pHost)
            m_pHost->SetEffectorSet(NULL);
        FreeEffectorSet(m_pSet);
    }
}

BOOL CQX47CplDlg::CreateMainWindow()
{
    return Create(IDD, NULL);
}

BOOL CQX47CplDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // LR_SHARED leaves the icon to the system, so nothing here destroys it.
    m_hIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_QX47CPL_ICON), IMAGE_ICON, 0,
                                              0, LR_DEFAULTSIZE | LR_SHARED));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    BuildUI();
    // m_hSkin is still NULL when the skin file was absent or did not load; FailWithoutSkin has
    // then shrunk and hidden the window.
    if (m_hSkin)
        CenterWindow();
    return TRUE;
}

BOOL CQX47CplDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(pMsg);
    return CDialogEx::PreTranslateMessage(pMsg);
}

HCURSOR CQX47CplDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

BOOL CQX47CplDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased: OnPaint fills the whole client area itself, and a separate
    // erase would flicker.
    return TRUE;
}

void CQX47CplDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // The top band stands in for a title bar: a press reported as HTCAPTION makes Windows start
    // its own window move.
    if (point.y < CCplDlgLayout::DRAG_BAND)
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CQX47CplDlg::Quit(int nCode)
{
    if (m_pHost)
        m_pHost->Quit(nCode);
    else
        PostQuitMessage(nCode);
}

void CQX47CplDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

// A session that ends during a firmware update would cut the card off in the middle of an image.
BOOL CQX47CplDlg::OnQueryEndSession()
{
    return ExitWaitsForFirmware() ? FALSE : CDialogEx::OnQueryEndSession();
}

void CQX47CplDlg::OnDestroy()
{
    DestroyEffectList();
    RemoveTrayIcon();
    CDialogEx::OnDestroy();
    if (m_dcBk.GetSafeHdc()) {
        // A bitmap cannot be deleted while selected into a DC, so the old one goes back before
        // m_bmpBk is deleted.
        m_dcBk.SelectObject(m_pOldBk);
        m_dcBk.DeleteDC();
    }
    m_bmpBk.DeleteObject();
    if (m_hSkin) {
        // The host and the kit forget the module handle before FreeLibrary makes it invalid.
        if (m_pHost)
            m_pHost->SetSkinModule(NULL);
        CKitShared::Set(NULL, NULL);
        FreeLibrary(m_hSkin);
        m_hSkin = NULL;
    }
    Quit(0);
}
