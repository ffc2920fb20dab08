#pragma once
// Page 3 of the main dialog, the card mixer's routing: a grid of sixteen stereo cross-points
// (rows the sources, columns the destinations) as check boxes, the Reset button (the card's
// default routing), the Rack button (a menu of the VST rack routing and every saved
// configuration), and the buttons that save and delete configurations. The mix mode is -1
// (unknown), 0 (default routing, Reset checked) or 1 (rack routing or a saved one, Rack checked).
// While a rack program runs, the page changes nothing on the card itself and says why.
//
// Ownership: the page's buttons, fonts and background are its own; the driver wrapper and the
// configuration store are the application's, borrowed. UI thread only.
#include "PanelIds.h"
#include "PanelPage.h"
#include "SkinButton.h"

class CDriverAPIWrap;
class CMixerCfgStore;
struct SMixerCell;
struct SCrossPoint;

class CMixerCtlDlg : public CPanelPage
{
public:
    enum { IDD = IDD_MIXERCTL, ROWS = 4, COLS = 4, CELL_COUNT = ROWS * COLS };

    CMixerCtlDlg();

    // The two mono cross-points of the cell of row r, column c.
    static void GetStereoCrossPoints(int nRow, int nCol, SCrossPoint& left, SCrossPoint& right);
    static UINT CellID(int nRow, int nCol) { return IDC_MIXER_CELL_FIRST + 4 * nRow + nCol; }

    // Reads the left cross-point of each cell into its box; nothing without an open device.
    void RefreshCrossPoints();
    void SetMixMode(int nMode) { m_nMixMode = nMode; }
    int GetMixMode() const { return m_nMixMode; }
    // The mode buttons follow the mix mode (neither checked for -1).
    void UpdateModeButtons();
    bool IsCellConnected(int nCell) const;
    // Names in the balloon the cells that the last routing could not set on the card.
    void ReportUnheldCells();
    // The rack routing asked for by the main dialog (its shortcut and command).
    void OnApplyVstRackMode();
    void OnReset();
    void OnRackMenu();
    void OnSaveConfig();
    void OnDeleteConfig();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void CreateModeButton(CSkinButton& button, UINT nID, int x, LPCTSTR pszPrefix);
    void CreatePushButton(CSkinButton& button, UINT nID, int x, LPCTSTR pszCaption);
    void OnCellClicked(UINT nID);
    // A menu command's routing: the VST rack's (1300) or a saved one (1301 on).
    void OnRoutingCommand(UINT nID);
    // The mix mode after a routing: nMode when the card took it, else unknown.
    void EndRouting(bool bDone, int nMode);
    void ShowBalloon(LPCTSTR pszText, int x, int y, UINT nMs);
    void DrawLabels(CDC* pDC);
    CMixerCfgStore* Store() const;

    CDriverAPIWrap* m_pDriver;  // borrowed
    int m_nMixMode;
    CSkinButton m_btnReset;
    CSkinButton m_btnRack;
    CSkinButton m_btnSave;
    CSkinButton m_btnDelete;
    CSkinButton m_cells[CELL_COUNT];
    CFont m_font;
    CFont m_buttonFont;
};
