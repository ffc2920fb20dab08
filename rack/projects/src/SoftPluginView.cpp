// The VST view's life, window messages, engine notifications and project commands. The edit,
// view and state commands it forwards to the editor are in SoftPluginViewCommands.cpp.
#include "SoftPluginView.h"

#include <ASIOChnnManager.h>
#include <DeviceManager.h>
#include <Language.h>
#include <SettingConfig.h>
#include <Sonafer.h>
#include <imm.h>
#include "EffPrjFile.h"
#include "IRackShell.h"
#include "ViewScrollRange.h"
#if !QX47_COMPACT
#include <UIASIOInOutDlg.h>
#include <UIASIOSettingDlg.h>
#endif

namespace
{
enum
{
    TEXT_CAPTION = 1,
    TEXT_PATH_NOTICE = 180,
    TEXT_UNTITLED = 344,
    TEXT_NO_DRIVER = 348,
    TEXT_NO_CARD = 528,
    TEXT_FOREIGN_DRIVER = 529,
    MIC_INFO_KIND = 1,
    MIC_PROTOCOL_TYPE = 14,
    CTRL_KEY_FLAG = MK_CONTROL,
};

CString Text(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

// Sets the flag for the scope: the view paints nothing and refuses drivers silently meanwhile.
class COpeningScope
{
public:
    explicit COpeningScope(int& bFlag) : m_bFlag(bFlag) { m_bFlag = 1; }
    ~COpeningScope() { m_bFlag = 0; }
    COpeningScope(const COpeningScope&) = delete;
    COpeningScope& operator=(const COpeningScope&) = delete;

private:
    int& m_bFlag;
};
} // namespace

BEGIN_MESSAGE_MAP(CSoftPluginView, CViewEx)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETCURSOR()
    ON_WM_CLOSE()
    ON_COMMAND(ID_OBJECTS_MOVED, &CSoftPluginView::OnObjectsMoved)
    ON_COMMAND(ID_VIEW_UNDO, &CSoftPluginView::OnViewUndo)
    ON_COMMAND(ID_VIEW_REDO, &CSoftPluginView::OnViewRedo)
    ON_MESSAGE(WM_ASK_PATH_NOTICE, &CSoftPluginView::OnAskPathNotice)
    ON_MESSAGE(WM_GET_MIC_TYPE, &CSoftPluginView::OnGetMicType)
    ON_MESSAGE(WM_SHOW_ASIO_IO_DIALOG, &CSoftPluginView::OnShowAsioIoDialog)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Life

CSoftPluginView::CSoftPluginView(SonaferDealEntry* pEngine, IRackShell* pShell, CDeviceManager* pDeviceManager)
    : m_pPrjFile(nullptr), m_pPlugInList(pEngine != nullptr ? pEngine->m_pPlugInList : nullptr),
      m_pChnnManager(nullptr), m_pMultiLineSetting(&CSettingConfig::m_ConfigData.m_nDrawLineMode), m_bEditLock(0),
      m_bOpening(0), m_strViewType(L"SoftPlugIn"), m_strClassName(L"CSoftPluginView"), m_pScrollHelper(nullptr),
      m_hHandCursor(nullptr), m_hGrabCursor(nullptr), m_BitmapHeader(), m_pAsioLabel(nullptr), m_PrevDriver(),
      m_CurDriver(), m_pEngine(pEngine), m_pShell(pShell), m_pDeviceManager(pDeviceManager)
{
    if (m_pPlugInList != nullptr)
        m_pPlugInList->RemoveAll();
    m_pPrjFile = new CEffPrjFile(m_pPlugInList, pEngine, this, CEffPrjFile::KIND_VST, pShell);
    m_pChnnManager = pEngine != nullptr ? pEngine->m_pChnnManager : nullptr;
    if (m_pChnnManager != nullptr)
    {
        wchar_t szFolder[MAX_PATH] = {};
        CResourceManager::GetCurrentDir(szFolder, MAX_PATH);
        const CString strMarks = CString(szFolder) + L"\\data\\AsioChnnMark.dat";
        m_pChnnManager->Init(pEngine, strMarks, m_pPlugInList);
        m_pChnnManager->ReadFile();
    }
    CTextObjList* pNotes = nullptr;
    GetLPDrawTextList(&pNotes);
    m_pUnRedo = new CUnRedo(m_pPlugInList, pEngine, pNotes, nullptr);
    m_pUnRedo->SetEnable(1);
    m_BitmapHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_BitmapHeader.biPlanes = 1;
    m_BitmapHeader.biBitCount = 24;
    m_BitmapHeader.biCompression = BI_RGB;
    m_Gradient.SetEnable(true);
}

// The driver goes while the graph and the project object still stand; engine 0 then forgets
// this view, so no notification reaches it after it is gone. The labels are the main window's,
// which may be gone already: the unload no longer shows in them.
CSoftPluginView::~CSoftPluginView()
{
    m_pAsioLabel = nullptr;
    m_pStatus = nullptr;
    if (m_pEngine != nullptr && m_pEngine->IsAsioLoaded())
    {
        m_pEngine->StopEffect();
        m_pEngine->StopAsio();
        m_pEngine->UnloadAsioDriver();
    }
    m_Calvex.ClosePlugInDlg();
    if (m_hWnd != nullptr)
        DestroyWindow();
    m_pPlugInList = nullptr;
    delete m_pPrjFile;
    m_pPrjFile = nullptr;
    delete m_pScrollHelper;
    m_pScrollHelper = nullptr;
    delete m_pUnRedo;
    m_pUnRedo = nullptr;
    if (m_pEngine != nullptr && m_pEngine->m_pAsioNotify == static_cast<IAsioNotify*>(this))
        m_pEngine->SetAsioNotifyObj(nullptr);
}

int CSoftPluginView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CViewEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnableScrollBarCtrl(SB_BOTH, TRUE);
    m_pScrollHelper = new CScrollHelper();
    m_pScrollHelper->AttachWnd(this);
    const HINSTANCE hResources = AfxGetResourceHandle();
    m_hHandCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(CURSOR_HAND));
    m_hGrabCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(CURSOR_GRAB));
    if (m_pEngine != nullptr)
        m_Calvex.Init(m_pEngine, m_pPlugInList, &m_Transform, this, m_pMultiLineSetting, m_pUnRedo, m_pScrollHelper);
    m_pScrollHelper->InitScrollData(&m_Transform, m_pPlugInList);
    CRect rcClient;
    GetClientRect(rcClient);
    m_pScrollHelper->SetDisplaySize(rcClient.Width(), rcClient.Height());
    m_pScrollHelper->m_ptViewOrg = m_Transform.GetPhyOrigin();
    NewProject();
    return 0;
}

// The level-bar drawer paints on this window: it ends before the window goes.
void CSoftPluginView::OnDestroy()
{
    m_Calvex.CloseSpectrum();
    CViewEx::OnDestroy();
}

void CSoftPluginView::OnClose()
{
    if (m_pEngine != nullptr)
    {
        m_pEngine->StopEffect();
        m_pEngine->StopAsio();
    }
    CViewEx::OnClose();
}

// ---------------------------------------------------------------------------------------------
// Painting

BOOL CSoftPluginView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSoftPluginView::OnPaint()
{
    PAINTSTRUCT ps;
    const HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rcClient;
    GetClientRect(rcClient);
    const CRect rcUpdate(ps.rcPaint);
    if (!m_bOpening && !rcUpdate.IsRectEmpty() && !rcClient.IsRectEmpty())
    {
        rcClient.InflateRect(1, 1);
        m_BitmapHeader.biWidth = rcClient.Width();
        m_BitmapHeader.biHeight = rcClient.Height();
        void* pBits = nullptr;
        const HDC hMem = ::CreateCompatibleDC(hDC);
        const HBITMAP hBitmap =
            ::CreateDIBSection(hDC, reinterpret_cast<BITMAPINFO*>(&m_BitmapHeader), DIB_RGB_COLORS, &pBits, nullptr, 0);
        const HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        // The memory context's origin is the enlarged rectangle's top-left corner.
        ::SetViewportOrgEx(hMem, -rcClient.left, -rcClient.top, nullptr);
        CResourceManager* pResources = CResourceManager::GetInstance();
        const HWND hMain = CResourceManager::GetMainHWND();
        if (pResources != nullptr && hMain != nullptr && pResources->GetMainDlgBkDC()->GetSafeHdc() != nullptr)
        {
            POINT ptOrigin = {rcClient.left, rcClient.top};
            ::MapWindowPoints(m_hWnd, hMain, &ptOrigin, 1);
            ::BitBlt(hMem, rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height(),
                     pResources->GetMainDlgBkDC()->GetSafeHdc(), ptOrigin.x, ptOrigin.y, SRCCOPY);
        }
        const CConfigData& config = CSettingConfig::m_ConfigData;
        m_Gradient.SetColor1((DWORD)config.m_ColorBK);
        m_Gradient.SetColor2((DWORD)config.m_ColorBK2);
        m_Gradient.DrawLinearGradient(hMem, rcClient);
        Paint(CDC::FromHandle(hMem));
        ::BitBlt(hDC, rcUpdate.left, rcUpdate.top, rcUpdate.Width(), rcUpdate.Height(), hMem, rcUpdate.left,
                 rcUpdate.top, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CSoftPluginView::Paint(CDC* pDC)
{
    if (pDC != nullptr)
        m_Calvex.Paint(pDC->GetSafeHdc());
}

void CSoftPluginView::OnSize(UINT nType, int cx, int cy)
{
    CViewEx::OnSize(nType, cx, cy);
    CRect rcClient;
    GetClientRect(rcClient);
    const CRect rcCanvas = m_Transform.LogToPhy(rcClient);
    m_Transform.SetPhyRect(rcCanvas);
    m_Transform.SetPhyOrigin(rcCanvas.left, rcCanvas.top);
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnSize(nType, cx, cy);
}

// ---------------------------------------------------------------------------------------------
// Canvas input: canvas units to the editor, nothing of it while the edit lock is set

void CSoftPluginView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    SetCapture();
    if (m_Calvex.GetCurrEditStatus() == OP_OBJ_HAND && m_hGrabCursor != nullptr)
        ::SetCursor(m_hGrabCursor);
    m_Calvex.OnLButtonDown(nFlags, ToCanvas(point));
    ::ImmAssociateContext(m_hWnd, nullptr);
    CViewEx::OnLButtonDown(nFlags, point);
}

void CSoftPluginView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    ::ReleaseCapture();
    m_Calvex.OnLButtonUp(nFlags, ToCanvas(point));
    if (m_Calvex.GetCurrEditStatus() == OP_OBJ_HAND && m_hHandCursor != nullptr)
        ::SetCursor(m_hHandCursor);
    NotifyMain();
    UpdateStatus();
    CViewEx::OnLButtonUp(nFlags, point);
}

void CSoftPluginView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_Calvex.OnLButtonDblClk(nFlags, ToCanvas(point));
    CViewEx::OnLButtonDblClk(nFlags, point);
}

void CSoftPluginView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    m_Calvex.OnMouseMove(nFlags, ToCanvas(point));
    CViewEx::OnMouseMove(nFlags, point);
}

void CSoftPluginView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    ::ImmAssociateContext(m_hWnd, nullptr);
    CViewEx::OnRButtonDown(nFlags, point);
}

// The editor takes window pixels here; no context-menu message follows the release.
void CSoftPluginView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    const OpOBJ_TYPE state = m_Calvex.GetCurrEditStatus();
    m_Calvex.OnRButtonUp(nFlags, point);
    if (state == OP_OBJ_HAND)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    NotifyMain();
    UpdateStatus();
}

void CSoftPluginView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (pWnd == nullptr || pWnd->m_hWnd != m_hWnd)
        return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    CRect rcClient;
    GetClientRect(rcClient);
    if (rcClient.PtInRect(ptCursor))
        m_Calvex.ShowPopupMenu(ptCursor);
    (void)point;
}

void CSoftPluginView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bEditLock)
        return;
    m_Calvex.OnKeyDown(nChar, nRepCnt, nFlags);
    CViewEx::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSoftPluginView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bEditLock)
        return;
    m_Calvex.OnKeyUp(nChar, nRepCnt, nFlags);
    CViewEx::OnKeyUp(nChar, nRepCnt, nFlags);
}

// The editor moves the canvas origin for the wheel; the bars follow unless Ctrl zooms instead.
BOOL CSoftPluginView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    CPoint ptClient = pt;
    ScreenToClient(&ptClient);
    m_Calvex.OnMouseWheel(nFlags, zDelta, ToCanvas(ptClient));
    if (!(nFlags & CTRL_KEY_FLAG) && m_pScrollHelper != nullptr)
        m_pScrollHelper->OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CSoftPluginView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnHScroll(nSBCode, nPos, pScrollBar);
    Invalidate(FALSE);
    CViewEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CSoftPluginView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnVScroll(nSBCode, nPos, pScrollBar);
    Invalidate(FALSE);
    CViewEx::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CSoftPluginView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_Calvex.IsDrawNewText())
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    }
    if (m_Calvex.GetCurrEditStatus() == OP_OBJ_HAND && m_hHandCursor != nullptr)
    {
        ::SetCursor(m_hHandCursor);
        return TRUE;
    }
    return CViewEx::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------------------------
// Commands and messages

BOOL CSoftPluginView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_Calvex.OnCommand((UINT)wParam, (long)lParam))
        return TRUE;
    switch (LOWORD(wParam))
    {
    case ID_NOTES_CHANGED: NotifyMain(); return TRUE;
    case ID_CALVEX_MIC_TYPE_3: StoreMicType(3); return TRUE;
    case ID_CALVEX_MIC_TYPE_1: StoreMicType(1); return TRUE;
    default: return CViewEx::OnCommand(wParam, lParam);
    }
}

void CSoftPluginView::OnObjectsMoved()
{
    FitScrollRange();
}

void CSoftPluginView::OnViewUndo()
{
    OnEditUndo();
}

void CSoftPluginView::OnViewRedo()
{
    OnEditRedo();
}

// Nothing in the program sends it; kept as the program always answered it.
LRESULT CSoftPluginView::OnAskPathNotice(WPARAM, LPARAM)
{
    if (!GetProjectPath().IsEmpty())
        CEffPrjFile::MsgBox(nullptr, Text(TEXT_PATH_NOTICE), Text(TEXT_CAPTION), 0);
    return 0;
}

// The microphone type the card keeps; only the card of protocol type 14 keeps one.
LRESULT CSoftPluginView::OnGetMicType(WPARAM, LPARAM)
{
    if (!IsCardConnected() || m_pDeviceManager->m_CurDevice.wProtocolType != MIC_PROTOCOL_TYPE)
        return 0;
    BYTE nType = 0;
    return m_pDeviceManager->GetDeviceInfo(MIC_INFO_KIND, &nType, 1, 0, 0) ? nType : 0;
}

LRESULT CSoftPluginView::OnShowAsioIoDialog(WPARAM wParam, LPARAM)
{
    if (wParam != ASIO_INPUT_ID && wParam != ASIO_OUTPUT_ID)
        return 0;
#if !QX47_COMPACT
    CUIASIOInOutDlg dlg(m_pEngine, (int)wParam);
    dlg.ShowModal(this);
#endif
    return 0;
}

void CSoftPluginView::StoreMicType(int nType)
{
    if (!IsCardConnected())
        return;
    m_pDeviceManager->SaveMicTypeToDevice((uint32_t)nType, 0);
    m_pDeviceManager->UpdateMicType(0, nullptr);
}

bool CSoftPluginView::IsCardConnected() const
{
    return m_pDeviceManager != nullptr && m_pDeviceManager->IsConnectDevice();
}

HWND CSoftPluginView::MainHwnd() const
{
    return m_pShell != nullptr ? m_pShell->GetMainHwnd() : nullptr;
}

void CSoftPluginView::NotifyMain()
{
    const HWND hMain = MainHwnd();
    if (hMain != nullptr)
        ::SendMessage(hMain, WM_UNDO_STATE_CHANGED, 0, 0);
}

void CSoftPluginView::FitScrollRange()
{
    if (m_hWnd != nullptr && m_pScrollHelper != nullptr)
        CViewScrollRange::Fit(*this, m_Transform, *m_pScrollHelper, m_pPlugInList);
}

// ---------------------------------------------------------------------------------------------
// Engine 0's notifications

// Only the connected card's own driver may load; without a device manager any driver may.
int CSoftPluginView::OnDriverLoading(const char* pszDriverName, int)
{
    if (m_pDeviceManager == nullptr)
        return 1;
    const bool bCard = m_pDeviceManager->IsConnectDevice() != 0;
    if (bCard && pszDriverName != nullptr && m_pDeviceManager->CanLoadASIO(const_cast<char*>(pszDriverName)))
        return 1;
    if (!m_bOpening)
        ShowRefusal(bCard ? TEXT_FOREIGN_DRIVER : TEXT_NO_CARD);
    return 0;
}

void CSoftPluginView::ShowRefusal(int nText)
{
    CEffPrjFile::MsgBox(MainHwnd(), Text(nText), Text(TEXT_CAPTION), 0);
}

int CSoftPluginView::OnDriverLoaded()
{
    RefreshAsioLabel();
    m_PrevDriver = m_CurDriver;
    m_CurDriver = GUID();
    m_pEngine->GetCurrentDriverCLSID(&m_CurDriver);
    // A fresh ASIO graph in an untitled, empty project is no change of the user's.
    CTextObjList* pNotes = nullptr;
    GetLPDrawTextList(&pNotes);
    if (GetProjectPath().IsEmpty() && m_pPlugInList != nullptr && m_pPlugInList->GetCount() == 2 &&
        (pNotes == nullptr || pNotes->GetCount() == 0))
        TakeSavedState();
    if (!IsEqualGUID(m_CurDriver, m_PrevDriver) || GetProjectPath() != m_strLinkedPath)
        ReapplyChannelLinks();
    return 1;
}

// The stored links follow the driver's channel labels; whether the project counts as modified
// stays as it was.
void CSoftPluginView::ReapplyChannelLinks()
{
    m_strLinkedPath = GetProjectPath();
#if QX47_COMPACT
    if (m_pChnnManager != nullptr && m_pChnnManager->ChangeAsioLink())
        TakeSavedState();
#else
    const BOOL bModified = m_pPrjFile->IsPrjModified();
    if (m_pChnnManager == nullptr || !m_pChnnManager->ChangeAsioLink())
        return;
    if (bModified)
        m_pPrjFile->m_bModified = 1;
    TakeSavedState();
#endif
}

void CSoftPluginView::TakeSavedState()
{
    m_pPrjFile->CollectPlugRecords();
    m_pPrjFile->CopyTextObjList();
}

int CSoftPluginView::OnDriverUnloaded()
{
    RefreshAsioLabel();
    return 1;
}

void CSoftPluginView::RefreshAsioLabel()
{
    if (m_pAsioLabel == nullptr)
        return;
    char szName[DRIVER_LABEL_BYTES] = {};
    const bool bNamed = m_pEngine != nullptr && m_pEngine->GetCurrentDriverName(szName);
    szName[DRIVER_LABEL_BYTES - 1] = '\0';
    m_pAsioLabel->SetText(bNamed ? CString(CA2W(szName, CP_THREAD_ACP)) : Text(TEXT_NO_DRIVER));
    m_pAsioLabel->Invalidate();
}

int CSoftPluginView::OnEffectStarted()
{
    m_Calvex.StartSpectrum();
    return 1;
}

int CSoftPluginView::OnEffectStopping()
{
    m_Calvex.StopSpectrum();
    return 1;
}

void CSoftPluginView::GetViewOrigin(int* pX, int* pY)
{
    const CPoint ptOrigin = ToCanvas(CPoint(0, 0));
    if (pX != nullptr)
        *pX = ptOrigin.x;
    if (pY != nullptr)
        *pY = ptOrigin.y;
}

// ---------------------------------------------------------------------------------------------
// Projects

void CSoftPluginView::NewProject()
{
    if (m_pPlugInList == nullptr)
        return;
    m_Calvex.OnEditCancelSelect();
    if (!m_pPrjFile->ClearPrj())
        return;
    m_pUnRedo->ClearAll();
    m_pUnRedo->SetEnable(1);
    m_strLinkedPath.Empty();
    m_bEditLock = 0;
}

BOOL CSoftPluginView::OpenProject()
{
    if (m_bEditLock)
        return 0;
    return OpenWith([this] { return m_pPrjFile->OpenPrjFile(); });
}

BOOL CSoftPluginView::OpenProjectFile(CString strPath)
{
    return OpenWith([this, &strPath] { return m_pPrjFile->OpenPrjFileByPath(strPath); }) ? 1 : 0;
}

template <class LOAD> BOOL CSoftPluginView::OpenWith(LOAD load)
{
    BOOL bLoaded = 0;
    bool bMix6 = false;
    {
        COpeningScope opening(m_bOpening);
        bMix6 = IsMix6WindowShowing();
        m_Calvex.OnEditCancelSelect();
        bLoaded = load();
        if (bLoaded)
            AfterLoad();
    }
    if (!bLoaded)
        return 0;
    CSmpEffect* pMix6 = m_pPlugInList->GetPluginByUniqueID(MIX6_UNIQUE_ID);
    if (bMix6 && CSettingConfig::m_ConfigData.m_ShowDO8Only && pMix6 != nullptr)
        ShowPluginDlg(pMix6);
    Invalidate(FALSE);
    return bLoaded;
}

void CSoftPluginView::AfterLoad()
{
    m_strLinkedPath = m_pEngine->IsAsioLoaded() ? GetProjectPath() : CString();
    m_pUnRedo->ClearAll();
    m_pUnRedo->SetEnable(1);
    m_Calvex.OnShowAllObj();
    FitScrollRange();
}

bool CSoftPluginView::IsMix6WindowShowing()
{
    if (CSettingConfig::m_ConfigData.m_LastShowVSTMX6)
        return true;
    CSmpEffect* pMix6 = m_pPlugInList != nullptr ? m_pPlugInList->GetPluginByUniqueID(MIX6_UNIQUE_ID) : nullptr;
    return pMix6 != nullptr && pMix6->m_hEditorWnd != nullptr && ::IsWindow(pMix6->m_hEditorWnd) &&
           ::IsWindowVisible(pMix6->m_hEditorWnd);
}

void CSoftPluginView::SaveProject()
{
    m_pPrjFile->SavePrj();
}

void CSoftPluginView::SaveProjectAs()
{
    if (m_pPrjFile->SaveAsPrjFile())
        m_strLinkedPath = m_pEngine->IsAsioLoaded() ? GetProjectPath() : CString();
}

void CSoftPluginView::CloseProject()
{
#if QX47_COMPACT
    m_pPrjFile->m_nSaveAnswer = IDNO;
#else
    m_pPrjFile->AskSavePrj();
    if (m_pPrjFile->m_nSaveAnswer == 0)
        return;
#endif
    m_Calvex.OnClose();
}

int CSoftPluginView::IsProjectModified()
{
#if QX47_COMPACT
    return 0;
#else
    return m_pPrjFile->IsPrjModified() ? 1 : 0;
#endif
}

void CSoftPluginView::SetProjectPath(CString strPath)
{
    m_pPrjFile->m_strPath = strPath;
    m_strLinkedPath = strPath;
}

CString CSoftPluginView::GetProjectPath()
{
    return m_pPrjFile != nullptr ? m_pPrjFile->m_strPath : CString();
}

// An untitled project shows the rack's own name for it.
void CSoftPluginView::SetProjectTitle(CString strTitle)
{
    if (strTitle.IsEmpty())
    {
        const CString strPath = GetProjectPath();
        strTitle = strPath.IsEmpty() ? Text(TEXT_UNTITLED) : strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    }
    if (m_hWnd != nullptr)
        SetWindowText(strTitle);
}

void CSoftPluginView::GetLPDrawTextList(CTextObjList** ppList)
{
    if (ppList != nullptr)
        *ppList = &m_Calvex.m_pTessel->m_pDrawTextObject->m_TextList;
}

CDrawTextObject* CSoftPluginView::GetTextNote()
{
    return m_Calvex.m_pTessel ? m_Calvex.m_pTessel->m_pDrawTextObject : nullptr;
}

void CSoftPluginView::ClearAllTextList()
{
    m_Calvex.ClearAllTextList();
}

void CSoftPluginView::DragAndPaintPlugIn(CString strPath, CString strName)
{
    m_Calvex.DragAndPaintSoftPlugIn(strPath, strName);
}

int CSoftPluginView::LoadPlugin(CString strPath, CString strName)
{
    return m_Calvex.LoadPlugin(strPath, strName);
}

int CSoftPluginView::ShowPluginDlg(CSmpEffect* pEffect)
{
    return m_Calvex.ShowPluginDlg(pEffect);
}

// ---------------------------------------------------------------------------------------------
// Engine control

void CSoftPluginView::ShowAsioSettings()
{
#if !QX47_COMPACT
    CUIASIOSettingDlg dlg(m_pEngine, m_pDeviceManager);
    dlg.ShowModal(this);
#endif
    Invalidate(FALSE);
}

void CSoftPluginView::StartEffect0()
{
    m_pEngine->StartEffect(0);
}

void CSoftPluginView::StartEffect1()
{
    m_pEngine->StartEffect(1);
}

void CSoftPluginView::StopEffectAndAsio()
{
    m_pEngine->StopEffect();
    m_pEngine->StopAsio();
}

int CSoftPluginView::ResetASIO()
{
    m_pEngine->ResetASIO();
    return 0;
}
