#include "MixerCtlDlg.h"

#include "DriverAPIWrap.h"
#include "DriverPanelApp.h"

BEGIN_MESSAGE_MAP(CMixerCtlDlg, CPanelPage)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMixerCtlDlg::CMixerCtlDlg() : CPanelPage(IDD, true), m_pDriver(NULL), m_nMixMode(-1), m_bConnected() {}

BOOL CMixerCtlDlg::OnInitDialog()
{
    CPanelPage::OnInitDialog();
    if (CDriverPanelApp* pApp = PanelApp())
        m_pDriver = pApp->m_pDriverApi;
    LoadBackground(L"BK_StereoMix", false);
    return TRUE;
}

void CMixerCtlDlg::RefreshCrossPoints()
{
    if (!m_pDriver || !m_pDriver->HasObject() || !m_pDriver->IsDeviceOpen())
        return;
    // Row r: playback pair r, or the analog input for row 3; column c: the analog output for
    // column 0, else record pair c - 1.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const SCrossPoint left = {static_cast<uint8_t>(r == 3 ? 1 : 0), static_cast<uint8_t>(r == 3 ? 0 : 2 * r),
                                      static_cast<uint8_t>(c == 0 ? 1 : 0), static_cast<uint8_t>(c == 0 ? 0 : 2 * (c - 1))};
            const uint32_t gain = m_pDriver->GetCrossPointGain(&left);
            const int percent = static_cast<int>(gain * 100.0 / 16777216.0 + 0.5);
            m_bConnected[4 * r + c] = percent > 0;
        }
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CMixerCtlDlg::UpdateModeButtons()
{
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CMixerCtlDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintPage(&paint, [this](CDC* pMem) {
        // Until the grid's buttons exist, each cell shows its state as a square.
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            const CRect rc(120 + 70 * (cell % 4), 80 + 60 * (cell / 4), 136 + 70 * (cell % 4), 96 + 60 * (cell / 4));
            pMem->FillSolidRect(&rc, m_bConnected[cell] ? RGB(29, 194, 250) : RGB(60, 66, 76));
        }
    });
}

void CMixerCtlDlg::OnDestroy()
{
    CPanelPage::OnDestroy();
    ReleaseBackground();
}
