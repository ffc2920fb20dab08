#include "BufferSetDlg.h"

#include "BalloonTip.h"
#include "DriverAPIWrap.h"
#include "DriverPanelApp.h"
#include "DriverPanelDlg.h"
#include "KitShared.h"
#include "UIMsgBoxDlg.h"

namespace {

const COLORREF kWarningColor = RGB(205, 205, 0);
const wchar_t kBufferCaption[] = L"提示";
const int kRestoreUsbMs = 4;
const int kRestoreAsio = 0;  // automatic

}  // namespace

const CBufferSetDlg::SRadio CBufferSetDlg::kRadios[RADIO_COUNT] = {
    {1029, true, 1, L"最小延迟（1ms）", {24, 66}, {48, 58, 172, 98}},
    {1030, true, 2, L"低延迟（2ms）", {176, 66}, {200, 58, 302, 98}},
    {1031, true, 4, L"标准（4ms）", {325, 66}, {350, 58, 438, 98}},
    {1032, true, 8, L"合适（8ms）", {24, 102}, {48, 93, 137, 133}},
    {1033, true, 12, L"可靠（12ms）", {176, 102}, {200, 93, 302, 133}},
    {1034, true, 16, L"安全（16ms）", {325, 102}, {350, 93, 443, 133}},
    {1036, false, 0, L"自动设置", {24, 227}, {48, 218, 115, 258}},
    {1037, false, 64, L"64采样", {138, 227}, {165, 218, 212, 258}},
    {1038, false, 128, L"128采样", {258, 227}, {283, 218, 344, 258}},
    {1039, false, 256, L"256采样", {373, 227}, {398, 218, 457, 258}},
    {1040, false, 512, L"512采样", {24, 267}, {48, 258, 107, 298}},
    {1041, false, 1024, L"1024采样", {138, 267}, {165, 258, 232, 298}},
    {1042, false, 2048, L"2048采样", {258, 267}, {283, 258, 352, 298}},
};

BEGIN_MESSAGE_MAP(CBufferSetDlg, CPanelPage)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND_RANGE(IDC_RADIO_USB_FIRST, IDC_RADIO_ASIO_LAST, OnRadio)
    ON_BN_CLICKED(IDC_BTN_APPLY, OnApply)
    ON_BN_CLICKED(IDC_BTN_RESTORE, OnRestore)
END_MESSAGE_MAP()

CBufferSetDlg::CBufferSetDlg() : CPanelPage(IDD, true), m_pDriver(NULL), m_nUsbMs(0), m_nAsioSamples(-1)
{
    m_warningFont.CreateFont(18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"微软雅黑");
}

CString CBufferSetDlg::WarningFor(int nAsioSamples, int nMinSamples)
{
    CString text;
    if (nAsioSamples != 0 && static_cast<unsigned>(nAsioSamples) < static_cast<unsigned>(nMinSamples))
        text.Format(L"警告：您设置的ASIO缓存太小（建议不小于%d个采样）", nMinSamples);
    return text;
}

BOOL CBufferSetDlg::OnInitDialog()
{
    CPanelPage::OnInitDialog();
    if (CDriverPanelApp* pApp = PanelApp())
        m_pDriver = pApp->m_pDriverApi;
    CreatePageFont(m_labelFont, 20, 16);
    CreateControls();
    return TRUE;
}

void CBufferSetDlg::CreateButton(CSkinButton& button, UINT nID, int x, int y, LPCTSTR pszPrefix)
{
    const HMODULE hSkin = CKitShared::SkinModule();
    const bool bRadio = nID <= IDC_RADIO_ASIO_LAST;
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | (bRadio ? BS_AUTORADIOBUTTON : BS_PUSHBUTTON);
    if (nID == IDC_RADIO_USB_FIRST || nID == IDC_RADIO_ASIO_FIRST)
        dwStyle |= WS_GROUP;
    button.Create(L"", dwStyle, CRect(x, y, x, y), this, nID);
    const CString prefix(pszPrefix);
    if (bRadio) {
        button.SetImagesEx(hSkin, prefix + L"_N", prefix + L"_H", prefix + L"_D", NULL, NULL);
        button.m_nKind = CSkinButton::KIND_RADIO;
    } else {
        button.SetImages(hSkin, prefix + L"_N", prefix + L"_H", prefix + L"_D", NULL);
    }
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
}

void CBufferSetDlg::CreateControls()
{
    LoadBackground(L"BK_BufferSet", true);
    for (int i = 0; i < RADIO_COUNT; ++i)
        CreateButton(m_radios[i], kRadios[i].nID, kRadios[i].ptRadio.x, kRadios[i].ptRadio.y, L"Radio");
    CreateButton(m_btnRestore, IDC_BTN_RESTORE, 188, 335, L"Restore");
    CreateButton(m_btnApply, IDC_BTN_APPLY, 320, 335, L"Apply");
    CRect rc;
    GetClientRect(&rc);
    m_stcWarning.m_pParentBkDC = &m_bkDC;
    m_stcWarning.m_bHot = FALSE;
    m_stcWarning.m_crNormal = kWarningColor;
    m_stcWarning.Create(L"", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(10, rc.bottom - 23, rc.right, rc.bottom), this,
                        IDC_STATIC_WARNING);
    m_stcWarning.SetFont(&m_warningFont);
}

void CBufferSetDlg::CheckGroup(bool bUsb, int nValue)
{
    for (int i = 0; i < RADIO_COUNT; ++i)
        if (kRadios[i].bUsb == bUsb)
            m_radios[i].SetCheck(kRadios[i].nValue == nValue ? BST_CHECKED : BST_UNCHECKED);
}

void CBufferSetDlg::CheckUsbRadio(int nMs) { CheckGroup(true, nMs); }

void CBufferSetDlg::CheckAsioRadio(int nSamples) { CheckGroup(false, nSamples); }

void CBufferSetDlg::Refresh()
{
    if (!m_pDriver || !m_pDriver->HasObject() || !m_pDriver->IsDeviceOpen())
        return;
    const int nUsb = m_pDriver->GetUsbBufferMs();
    if (nUsb != m_nUsbMs) {
        m_nUsbMs = nUsb;
        CheckUsbRadio(nUsb);
    }
    const int nAsio = m_pDriver->GetAsioBufferSize();
    if (nAsio != m_nAsioSamples) {
        m_nAsioSamples = nAsio;
        CheckAsioRadio(nAsio);
    }
    const int nMin = m_pDriver->GetMinAsioBufferSize(m_pDriver->GetSampleRate());
    m_stcWarning.SetWindowText(WarningFor(m_nAsioSamples, nMin));
}

void CBufferSetDlg::OnRadio(UINT nID)
{
    for (int i = 0; i < RADIO_COUNT; ++i) {
        if (kRadios[i].nID != nID)
            continue;
        if (kRadios[i].bUsb) {
            m_nUsbMs = kRadios[i].nValue;
            CheckUsbRadio(m_nUsbMs);
        } else {
            m_nAsioSamples = kRadios[i].nValue;
            CheckAsioRadio(m_nAsioSamples);
        }
    }
}

void CBufferSetDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    for (int i = 0; i < RADIO_COUNT; ++i) {
        if (::PtInRect(&kRadios[i].rcLabel, point)) {
            OnRadio(kRadios[i].nID);
            break;
        }
    }
    CPanelPage::OnLButtonDown(nFlags, point);
}

void CBufferSetDlg::AskRackToResetAsio()
{
    if (HWND hRack = FindRunningRack())
        ::PostMessageW(hRack, WM_ASIO_RESET_REQUEST, 0, 0);
}

void CBufferSetDlg::OnApply()
{
    const bool bDriver = m_pDriver != NULL;
    CString strErrors;
    if (!bDriver || !m_pDriver->SetUsbBufferMs(m_nUsbMs))
        strErrors += L"USB缓存设置失败！";
    if (!bDriver || !m_pDriver->SetAsioBufferSize(m_nAsioSamples))
        strErrors += L"ASIO缓存设置失败！";
    CDriverPanelDlg* pMain = PanelApp() ? PanelApp()->m_pMainDlg : NULL;
    if (!strErrors.IsEmpty()) {
        ShowSkinMsgBox(strErrors, kBufferCaption, GetParent()->GetSafeHwnd(), MB_OK);
    } else if (m_nUsbMs == 1 && pMain && pMain->m_pBalloonTip) {
        CPoint pt(370, 365);
        ClientToScreen(&pt);
        ShowBalloonTip(L"亲，USB缓存设置为1ms对计算机性能要求较高，如果此时听到有噪声，请设置较大的USB缓存吧！", pt.y,
                       pMain->m_pBalloonTip, pt.x, 3000);
    }
    AskRackToResetAsio();
    Refresh();
}

void CBufferSetDlg::OnRestore()
{
    if (!m_pDriver || !m_pDriver->SetUsbBufferMs(kRestoreUsbMs))
        ShowSkinMsgBox(L"USB缓存，设置失败！", kBufferCaption, GetParent()->GetSafeHwnd(), MB_OK);
    if (!m_pDriver || !m_pDriver->SetAsioBufferSize(kRestoreAsio))
        ShowSkinMsgBox(L"ASIO缓存，设置失败！", kBufferCaption, GetParent()->GetSafeHwnd(), MB_OK);
    AskRackToResetAsio();
    Refresh();
}

void CBufferSetDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintPage(&paint, [this](CDC* pMem) {
        CFont* pOld = pMem->SelectObject(&m_labelFont);
        DrawLine(pMem, L"USB音频流缓存", CRect(20, 17, 125, 37));
        DrawLine(pMem, L"ASIO缓存", CRect(20, 177, 125, 197));
        for (const SRadio& radio : kRadios)
            DrawLine(pMem, radio.pszLabel, CRect(radio.rcLabel));
        pMem->SelectObject(pOld);
    });
}
