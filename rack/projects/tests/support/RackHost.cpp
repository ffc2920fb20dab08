/*
 * Stands in for the rack's main window: it builds both views and the progress bar, answers the
 * shell calls and records many of them in public counters and lists for a test to read. One of the
 * two Create functions runs first; both make the frame, fill the left slot their own way and share
 * CreateVstSideAndBar for the rest. Progress runs from ShowProgress through SetProgressPos to
 * ArmHideProgress, whose timer hides the bar. Close undoes it all in a fixed order and also runs
 * from the destructor.
 */
#include "RackHost.h"

#include <DeviceManager.h>
#include <Language.h>
#include <TesselIds.h>

BEGIN_MESSAGE_MAP(CRackHost, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_MESSAGE(WM_UNDO_STATE_CHANGED, &CRackHost::OnUndoStateChanged)
END_MESSAGE_MAP()

CRackHost::CRackHost(SonaferDealEntry* pKx, SonaferDealEntry* pVst, LPCWSTR pszRecentIni)
    : m_KxEditor(pKx, nullptr), m_VstEditor(pVst),
      m_KxView(m_KxEditor, m_KxEditor.m_Brennet.m_pTessel->m_pDrawTextObject->m_TextList, &m_KxEditor.m_Brennet),
      m_VstView(m_VstEditor, m_VstEditor.m_Calvex.m_pTessel->m_pDrawTextObject->m_TextList, nullptr),
      m_Recent(pszRecentIni), m_pKx(pKx), m_pVst(pVst)
{
}

CRackHost::~CRackHost()
{
    Close();
}

BOOL CRackHost::CreateFrame(int x, int y, int cy)
{
    // A WS_POPUP window without border or caption has a client area as large as itself, so the
    // children's coordinates add up to the size given here: 840 wide, and 334 high or 356 with the
    // status line.
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(DKGRAY_BRUSH));
    // Shown without activation (destroying an active window waits for a window manager that the
    // test display does not have) and above other programs' windows, so the pointer reaches it.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN, x, y,
                    2 * VIEW_CX, cy, NULL, NULL);
}

BOOL CRackHost::Create(int x, int y)
{
    if (!CreateFrame(x, y, VIEW_CY + BAR_CY))
        return FALSE;
    if (!m_KxView.CreateIn(this, CRect(0, 0, VIEW_CX, VIEW_CY), ID_KX_VIEW, m_pKx, CEffPrjFile::KIND_KX, this))
        return FALSE;
    return CreateVstSideAndBar();
}

// On failure, the windows already made stay until Close.
BOOL CRackHost::CreateVstSideAndBar()
{
    if (!m_VstView.CreateIn(this, CRect(VIEW_CX, 0, 2 * VIEW_CX, VIEW_CY), ID_VST_VIEW, m_pVst, CEffPrjFile::KIND_VST,
                            this))
        return FALSE;
    // Without WS_VISIBLE the bar stays hidden until ShowProgress.
    if (!m_Progress.Create(WS_CHILD, CRect(0, VIEW_CY, 2 * VIEW_CX, VIEW_CY + BAR_CY), this, ID_PROGRESS))
        return FALSE;
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

// As the main window makes its KX view: created, then engine 1's load notices and view window.
BOOL CRackHost::CreateWithKxView(int x, int y, CDeviceManager* pDevices)
{
    m_pDevices = pDevices;
    if (!CreateFrame(x, y, VIEW_CY + BAR_CY + STATUS_CY))
        return FALSE;
    m_pStatus = CUILabel::CreateObj();
    m_pHardView.reset(new CHardPluginView(m_pKx, nullptr, this, pDevices));
    if (!m_pHardView->Create(L"HardPluginView", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_HSCROLL |
                                                    WS_VSCROLL,
                             CRect(0, 0, VIEW_CX, VIEW_CY), this, CHardPluginView::ID_VIEW))
        return FALSE;
    // The engine is given the view only now, because m_hWnd is valid only once Create has
    // succeeded.
    m_pKx->SetVstHostNotifyObj(m_pHardView.get());
    m_pKx->SetViewHWND(m_pHardView->m_hWnd);
    m_pHardView->SetStatusBar(m_pStatus);
    // Only this way of creating sets a current view; after Create it stays null and
    // UpdateFrameTitle shows the program's name alone.
    m_pCurrentView = m_pHardView.get();
    return CreateVstSideAndBar();
}

void CRackHost::Close()
{
    // The software editor's level-bar thread ends before its windows go.
    m_VstEditor.m_Calvex.OnClose();
    m_VstView.Close();
    m_KxView.Close();
    // The engine outlives the view, so it must drop its pointer before the view is deleted below.
    if (m_pHardView != nullptr && m_pKx != nullptr)
        m_pKx->SetVstHostNotifyObj(nullptr);
    m_pHardView.reset();
    m_pCurrentView = nullptr;
    if (m_hWnd != nullptr)
        DestroyWindow();
    // Deleted after the window, since OnPaint reads the label.
    CUIControl::DeleteObj(m_pStatus);
    m_pStatus = nullptr;
}

void CRackHost::AddPrjFileToTree(LPCWSTR pszPath)
{
    m_Recent.AddFile(pszPath);
    const CString strPath(pszPath);
    // Compared in lower case, so "A.SPJ" is filed too, under its path as given. Other extensions
    // reach only the recent list.
    const CString strExt = strPath.Right(4).MakeLower();
    if (strExt == L".spj" || strExt == L".hpj")
        m_Filed.push_back(pszPath);
}

BOOL CRackHost::CanShowProgress()
{
    return IsWindowVisible() && !IsIconic() && !m_bCompact;
}

// A hide still pending from the last transfer would take the new bar away.
void CRackHost::ShowProgress(int nRange)
{
    KillTimer(ID_TIMER_HIDE_PROGRESS);
    ++m_nProgressShows;
    m_Progress.SetRange32(0, nRange);
    m_Progress.SetStep(1);
    m_Progress.SetPos(0);
    m_Progress.ShowWindow(SW_SHOWNA);
}

void CRackHost::SetProgressPos(int nPos)
{
    m_Progress.SetPos(nPos);
}

void CRackHost::ArmHideProgress()
{
    // Setting a timer again under the same ID restarts it, so a second call begins the delay anew.
    SetTimer(ID_TIMER_HIDE_PROGRESS, HIDE_PROGRESS_DELAY_MS, nullptr);
}

void CRackHost::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != ID_TIMER_HIDE_PROGRESS)
        return;
    // A window timer repeats until killed; one tick is enough here.
    KillTimer(nIDEvent);
    m_Progress.ShowWindow(SW_HIDE);
}

bool CRackHost::GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records)
{
    // A kind nothing was added to yields an empty list and still returns true. The caller's former
    // records are replaced, not extended.
    records = m_Library[nKind];
    return true;
}

void CRackHost::AddToLibrary(int nKind, const std::wstring& path, int nUniqueID)
{
    PLUG_RECORD record;
    // A path too long for the field is cut to fit, with its terminator, instead of raising the
    // runtime's invalid parameter error.
    wcsncpy_s(record.path, _countof(record.path), path.c_str(), _TRUNCATE);
    record.uniqueID = nUniqueID;
    m_Library[nKind].push_back(record);
}

BOOL CRackHost::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command ID; the high word, which can hold a notification code, is
    // dropped.
    m_Commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

CRealTimeSender* CRackHost::GetRealTimeSender()
{
    return m_pDevices != nullptr ? &m_pDevices->m_RealTimeSender : nullptr;
}

void CRackHost::ConnectFoundDevice()
{
    // Counted before the checks, so calls without a device manager or a found card show up too.
    ++m_nFoundConnects;
    if (m_pDevices == nullptr)
        return;
    const int nCount = m_pDevices->DetectDevice();
    if (nCount <= 0)
        return;
    // The last card found wins: of three, the one at index 2.
    const DevDesc& last = m_pDevices->m_DetectedDevices[nCount - 1];
    // A card already connected under the same path is left alone; connecting happens only when
    // there is no connection or it is to another path.
    if (!m_pDevices->IsConnectDevice() || !m_pDevices->m_CurDevice.IsSamePath(last))
        m_pDevices->ConnectDevice(last, 1);
}

void CRackHost::SetDeviceLabel(LPCWSTR pszText)
{
    m_DeviceLabels.push_back(pszText);
    m_dwLabelTick = ::GetTickCount();
}

// The program's name (text 374), and " - " and the current view's text when it has one.
void CRackHost::UpdateFrameTitle()
{
    CString strView;
    if (m_pCurrentView != nullptr && m_pCurrentView->m_hWnd != nullptr)
        m_pCurrentView->GetWindowText(strView);
    CString strTitle = CLanguage::GetInstance().GetString(374);
    if (!strView.IsEmpty())
        strTitle += L" - " + strView;
    SetWindowText(strTitle);
}

std::wstring CRackHost::StatusText() const
{
    return m_pStatus != nullptr ? std::wstring(m_pStatus->GetText()) : std::wstring();
}

LRESULT CRackHost::OnUndoStateChanged(WPARAM, LPARAM)
{
    ++m_nUndoNotices;
    return 0;
}

// The status line under the bar, as the main window's status control shows it.
void CRackHost::OnPaint()
{
    // Constructed even when there is no status text, because its BeginPaint validates the window;
    // without that, WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_pStatus == nullptr)
        return;
    // Runs from (4, 334) to (836, 356), the strip that only CreateWithKxView makes room for.
    CRect rc(4, VIEW_CY + BAR_CY, 2 * VIEW_CX - 4, VIEW_CY + BAR_CY + STATUS_CY);
    dc.FillSolidRect(rc, RGB(236, 236, 236));
    CFont font;
    // The size is in tenths of a point, so 90 is 9 points.
    font.CreatePointFont(90, L"\u5fae\u8f6f\u96c5\u9ed1");
    CFont* pOld = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_pStatus->GetText(), -1, rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the local one is destroyed, as GDI does not delete an object
    // still selected into a device context.
    dc.SelectObject(pOld);
}
