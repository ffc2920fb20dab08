#pragma once
// Page 3 of the main dialog, the card mixer's routing: its background, the state of the sixteen
// stereo cross-points as the card reports them, and the mix mode (-1 unknown, 0 default routing,
// 1 rack routing or a saved configuration). The grid, mode and configuration buttons come with
// the routing commands.
//
// Ownership: the driver wrapper is the main dialog's, borrowed. UI thread only.
#include "PanelIds.h"
#include "PanelPage.h"

class CDriverAPIWrap;

class CMixerCtlDlg : public CPanelPage
{
public:
    enum { IDD = IDD_MIXERCTL, CELL_COUNT = 16 };
    CMixerCtlDlg();

    // Reads the left cross-point of each cell; nothing without an open device.
    void RefreshCrossPoints();
    void SetMixMode(int nMode) { m_nMixMode = nMode; }
    int GetMixMode() const { return m_nMixMode; }
    // The mode buttons follow the mix mode (neither checked for -1).
    void UpdateModeButtons();
    bool IsCellConnected(int nCell) const { return m_bConnected[nCell]; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CDriverAPIWrap* m_pDriver;  // borrowed
    int m_nMixMode;
    bool m_bConnected[CELL_COUNT];
};
