#include "DeviceInfoDlg.h"

#include <string>

#include "DriverAPIWrap.h"
#include "DriverPanelApp.h"

BEGIN_MESSAGE_MAP(CDeviceInfoDlg, CPanelPage)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The lines' tops and bottoms, ids 1062 to 1068.
const int kLineRows[CDeviceInfoDlg::LINE_COUNT][2] = {{55, 90}, {90, 125}, {125, 160}, {160, 195},
                                                       {195, 230}, {300, 335}, {335, 370}};

}  // namespace

CDeviceInfoDlg::CDeviceInfoDlg() : CPanelPage(IDD, true), m_pDriver(NULL) {}

LPCTSTR CDeviceInfoDlg::ProductVersionOf(const CString& strDriverVersion)
{
    if (strDriverVersion == L"2.30.0")
        return L"版本： 1.0";
    if (strDriverVersion == L"3.26.0")
        return L"版本： 2.0";
    return NULL;
}

BOOL CDeviceInfoDlg::OnInitDialog()
{
    CPanelPage::OnInitDialog();
    if (CDriverPanelApp* pApp = PanelApp())
        m_pDriver = pApp->m_pDriverApi;
    LoadBackground(L"BK_Info", true);
    CreatePageFont(m_font, 20, 16);
    CreateLines();
    return TRUE;
}

void CDeviceInfoDlg::CreateLines()
{
    CRect rcPage;
    GetClientRect(&rcPage);
    for (int i = 0; i < LINE_COUNT; ++i) {
        CTransparentStatic& line = m_lines[i];
        line.m_pParentBkDC = &m_bkDC;
        line.m_bHot = FALSE;
        line.m_crNormal = kTextColor;
        line.Create(L"", WS_CHILD | WS_VISIBLE, CRect(70, kLineRows[i][0], rcPage.Width(), kLineRows[i][1]), this,
                    IDC_INFO_MANUFACTURER + i);
        line.SetFont(&m_font);
    }
}

void CDeviceInfoDlg::Refresh()
{
    if (!m_pDriver || !m_pDriver->HasObject() || !m_pDriver->IsDeviceOpen())
        return;
    std::wstring device[5];
    m_pDriver->GetDeviceText(device);
    const bool bArial = PanelApp() && PanelApp()->UsesArial();
    const wchar_t* labels[4] = {L"制造商：     ", L"产品名：     ", bArial ? L"VID/PID：    " : L"VID/PID：  ",
                                L"版本：        "};
    // A value the driver did not give (its property call failed) leaves its label bare.
    for (int i = 0; i < 4; ++i)
        m_lines[i].SetWindowText(CString(labels[i]) + device[i].c_str());
    std::wstring driver[2];
    m_pDriver->GetDriverText(driver);
    if (LPCTSTR pszProduct = ProductVersionOf(driver[0].c_str()))
        m_lines[IDC_INFO_DRIVER_VERSION - IDC_INFO_MANUFACTURER].SetWindowText(pszProduct);
    m_lines[IDC_INFO_BUILD - IDC_INFO_MANUFACTURER].SetWindowText(driver[1].c_str());
}

void CDeviceInfoDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintPage(&paint, [this](CDC* pMem) {
        CFont* pOld = pMem->SelectObject(&m_font);
        DrawLine(pMem, L"设备信息", CRect(20, 15, 125, 39));
        DrawLine(pMem, L"驱动信息", CRect(20, 265, 125, 285));
        pMem->SelectObject(pOld);
    });
}

void CDeviceInfoDlg::OnDestroy()
{
    CPanelPage::OnDestroy();
    ReleaseBackground();
    m_font.DeleteObject();
}
