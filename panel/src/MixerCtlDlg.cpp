/*
 * Shows the sound card's stereo routing as a grid of check boxes, one per source and destination,
 * and turns clicks into cross-point gains on the driver. Whole routings come from the
 * configuration store: OnReset, OnRoutingCommand and OnApplyVstRackMode have it apply one, then go
 * through EndRouting, which records the mode, updates both mode buttons, reads the grid back from
 * the card and reports cells that did not take. A running rack blocks single cells, the reset and
 * the rack menu. Driver and store are reached through the application object and may be missing,
 * so the handlers test for null.
 */
#include "MixerCtlDlg.h"

#include "DeleteMixerCfgDlg.h"
#include "DriverAPIWrap.h"
#include "DriverPanelApp.h"
#include "DriverPanelDlg.h"
#include "InputTextDlg.h"
#include "KitShared.h"
#include "MixerCfgStore.h"
#include "PanelMenu.h"
#include "UIMsgBoxDlg.h"

namespace {

// Neither mode button is lit in this state. It holds until a routing has been applied, and again
// after one fails.
const int kModeUnknown = -1;
const int kModeDefault = 0;
const int kModeRack = 1;
const int kButtonY = 18;
// Cell 4 * row + column stands at (kCellX[column], kCellY[row]): cell 6 is row 1, column 2, at
// (359, 136).
const int kCellX[CMixerCtlDlg::COLS] = {187, 282, 359, 436};
const int kCellY[CMixerCtlDlg::ROWS] = {107, 136, 165, 225};
const wchar_t kModeRefused[] = L"亲，打开Veltaphon或QX47精简版时不能切换混音模式！";
const wchar_t kCellRefused[] = L"打开Veltaphon或QX47精简版时不能修改混音通道！";
// The grid's rows and columns as the user reads them, for the cells a routing could not set.
const wchar_t* const kSourceNames[CMixerCtlDlg::ROWS] = {L"Out 1/2", L"Virtual Out 1/2", L"Virtual Out 3/4", L"Analog In 1/2"};
const wchar_t* const kDestinationNames[CMixerCtlDlg::COLS] = {L"Analog Out 1/2", L"In 1/2", L"Virtual In 1/2", L"Virtual In 3/4"};
const UINT kUnheldTipMs = 5000;
const size_t kUnheldNamesShown = 4;
// A menu item is 24 pixels high; the Rack menu's are one more.
const int kRackMenuExtraHeight = 1;

struct SLabel
{
    int x, y;
    LPCTSTR pszText;
};
const COLORREF kHeadingColor = RGB(151, 169, 185);
const SLabel kHeadings[] = {{40, 83, L"播放\\ASIO输出"}, {175, 83, L"硬件输出"}, {332, 83, L"录音\\ASIO输入"}};
const COLORREF kNameColor = RGB(119, 137, 164);
const SLabel kNames[] = {{59, 108, L"Out 1/2"},  {39, 138, L"Virtual Out 1/2"}, {39, 166, L"Virtual Out 3/4"},
                         {57, 197, L"硬件输入"}, {40, 225, L"Analog In 1/2"},   {177, 250, L"Analog"},
                         {175, 265, L"Out 1/2"},  {275, 265, L"In 1/2"},         {348, 250, L"Virtual"},
                         {350, 265, L"In 1/2"},   {426, 250, L"Virtual"},        {428, 265, L"In 3/4"}};

void DrawLabelSet(CDC* pDC, COLORREF crText, const SLabel* pLabels, size_t nLabels)
{
    pDC->SetTextColor(crText);
    for (size_t i = 0; i < nLabels; ++i)
        pDC->TextOut(pLabels[i].x, pLabels[i].y, pLabels[i].pszText);
}

}  // namespace

// The grid cells and the rack menu's items are not listed here: OnCommand picks them out by id
// range before this map is searched.
BEGIN_MESSAGE_MAP(CMixerCtlDlg, CPanelPage)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_MIXER_RESET, OnReset)
    ON_BN_CLICKED(IDC_MIXER_RACK, OnRackMenu)
    ON_BN_CLICKED(IDC_SAVE_CONFIG, OnSaveConfig)
    ON_BN_CLICKED(IDC_DELETE_CONFIG, OnDeleteConfig)
END_MESSAGE_MAP()

CMixerCtlDlg::CMixerCtlDlg() : CPanelPage(IDD, true), m_pDriver(NULL), m_nMixMode(kModeUnknown) {}

BOOL CMixerCtlDlg::OnInitDialog()
{
    CPanelPage::OnInitDialog();
    // The pointer is taken once and kept for later clicks. Without an application object it stays
    // NULL, and a click on a cell is then undone.
    if (CDriverPanelApp* pApp = PanelApp())
        m_pDriver = pApp->m_pDriverApi;
    CreatePageFont(m_font, 17, 14);
    CreateControls();
    return TRUE;
}

// Asked for anew at each use, unlike m_pDriver. NULL means that no routing can be applied or
// saved.
CMixerCfgStore* CMixerCtlDlg::Store() const
{
    CDriverPanelApp* pApp = PanelApp();
    return pApp ? pApp->m_pMixerCfgStore : NULL;
}

void CMixerCtlDlg::GetStereoCrossPoints(int nRow, int nCol, SCrossPoint& left, SCrossPoint& right)
{
    CMixerCfgStore::CellCrossPoints(SMixerCell{nRow, nCol}, left, right);
}

// WS_GROUP on both mode buttons puts each in a group of its own, so ticking one does not clear the
// other by itself; UpdateModeButtons keeps them exclusive.
void CMixerCtlDlg::CreateModeButton(CSkinButton& button, UINT nID, int x, LPCTSTR pszPrefix)
{
    button.Create(L"", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON,
                  CRect(x, kButtonY, x, kButtonY), this, nID);
    const CString prefix(pszPrefix);
    button.SetImagesEx(CKitShared::SkinModule(), prefix + L"_N", prefix + L"_H", prefix + L"_D", NULL, NULL);
    button.m_nKind = CSkinButton::KIND_RADIO;
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
}

// The button keeps the address of m_buttonFont, not a copy, so the font object has to live as long
// as the button. CreateControls fills it in before the first call.
void CMixerCtlDlg::CreatePushButton(CSkinButton& button, UINT nID, int x, LPCTSTR pszCaption)
{
    button.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(x, kButtonY, x, kButtonY), this, nID);
    button.SetImages(CKitShared::SkinModule(), L"Btn_N", L"Btn_H", L"Btn_D", NULL);
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
    button.m_crTextNormal = RGB(136, 154, 170);
    button.m_crTextHot = RGB(205, 205, 205);
    button.m_crTextDisabled = RGB(129, 129, 129);
    button.m_pFont = &m_buttonFont;
    button.SetCaption(pszCaption);
}

// LoadBackground comes first because it fits the page to the image and fills m_bkDC, which every
// button made below is pointed at as its parent background.
void CMixerCtlDlg::CreateControls()
{
    LoadBackground(L"BK_StereoMix", true);
    // The stock GUI font's settings in Arial of 11 pixels.
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // A negative height asks for the height of the characters without the internal leading; a
    // positive 11 would give smaller letters.
    lf.lfHeight = -11;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, L"Arial", LF_FACESIZE);
    m_buttonFont.CreateFontIndirect(&lf);
    CreateModeButton(m_btnReset, IDC_MIXER_RESET, 2, L"Reset");
    CreateModeButton(m_btnRack, IDC_MIXER_RACK, 164, L"Rack");
    CreatePushButton(m_btnSave, IDC_SAVE_CONFIG, 326, L"保存配置");
    CreatePushButton(m_btnDelete, IDC_DELETE_CONFIG, 407, L"删除配置");
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            CSkinButton& cell = m_cells[4 * r + c];
            cell.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(kCellX[c], kCellY[r], kCellX[c], kCellY[r]), this,
                        CellID(r, c));
            cell.SetImagesEx(CKitShared::SkinModule(), L"Check_N", L"Check_H", L"Check_D", NULL, L"Check_D_H");
            cell.m_nKind = CSkinButton::KIND_CHECK;
            cell.m_pParentBkDC = &m_bkDC;
            cell.m_bUseParentBk = TRUE;
        }
    }
}

// A cell whose window does not exist yet counts as unconnected.
bool CMixerCtlDlg::IsCellConnected(int nCell) const
{
    return m_cells[nCell].GetSafeHwnd() && m_cells[nCell].GetCheck() == BST_CHECKED;
}

// Sets the ticks from what the card holds, not from what was last clicked. Any gain above 0
// percent shows as a tick, so 40 percent looks the same as 100. With no open device the grid keeps
// its last state.
void CMixerCtlDlg::RefreshCrossPoints()
{
    if (!m_pDriver || !m_pDriver->HasObject() || !m_pDriver->IsDeviceOpen())
        return;
    // Only the left half is read: a cell's two halves are always written together.
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            SCrossPoint left, right;
            GetStereoCrossPoints(r, c, left, right);
            const bool bConnected = CDriverAPIWrap::PercentOfGain(m_pDriver->GetCrossPointGain(&left)) > 0;
            if (m_cells[4 * r + c].GetSafeHwnd())
                m_cells[4 * r + c].SetCheck(bConnected ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Rewrites both buttons from m_nMixMode. Refused clicks need this too: an auto radio button has
// already ticked itself by the time its handler runs.
void CMixerCtlDlg::UpdateModeButtons()
{
    if (!GetSafeHwnd())
        return;
    m_btnReset.SetCheck(m_nMixMode == kModeDefault ? BST_CHECKED : BST_UNCHECKED);
    m_btnRack.SetCheck(m_nMixMode == kModeRack ? BST_CHECKED : BST_UNCHECKED);
}

void CMixerCtlDlg::ShowBalloon(LPCTSTR pszText, int x, int y, UINT nMs)
{
    CDriverPanelDlg::ShowBalloonAt(this, CPoint(x, y), pszText, nMs);
}

// Ids between ID_VST_RACK_MODE and ID_SAVED_CONFIG_LAST are menu choices, and CELL_COUNT ids from
// IDC_MIXER_CELL_FIRST are grid cells. The two ranges must stay apart, as the first test wins.
BOOL CMixerCtlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID >= ID_VST_RACK_MODE && nID <= ID_SAVED_CONFIG_LAST) {
        OnRoutingCommand(nID);
        return TRUE;
    }
    if (nID >= IDC_MIXER_CELL_FIRST && nID < IDC_MIXER_CELL_FIRST + CELL_COUNT) {
        OnCellClicked(nID);
        return TRUE;
    }
    return CPanelPage::OnCommand(wParam, lParam);
}

// The boxes are auto check boxes, so the state read here is already the new one. A click that is
// refused, for want of a driver or because a rack is running, has to be flipped back by hand.
void CMixerCtlDlg::OnCellClicked(UINT nID)
{
    const int nCell = static_cast<int>(nID - IDC_MIXER_CELL_FIRST);
    CSkinButton& box = m_cells[nCell];
    const bool bChecked = box.GetCheck() == BST_CHECKED;
    if (!m_pDriver) {
        box.SetCheck(bChecked ? BST_UNCHECKED : BST_CHECKED);
        return;
    }
    if (FindRunningRack()) {
        ShowBalloon(kCellRefused, 170, 58, 1500);
        box.SetCheck(bChecked ? BST_UNCHECKED : BST_CHECKED);
        return;
    }
    SCrossPoint left, right;
    // Cell 9 gives 9 / 4 = row 2 and 9 % 4 = column 1, which is Virtual Out 3/4 to In 1/2.
    GetStereoCrossPoints(nCell / COLS, nCell % COLS, left, right);
    // The grid writes full gain or none, nothing in between.
    const BYTE percent = bChecked ? 100 : 0;
    m_pDriver->SetCrossPointGain(percent, &left);
    m_pDriver->SetCrossPointGain(percent, &right);
}

// Common end of an applied routing. After a failure the mode is unknown and neither button is lit,
// but the grid is still read back, so it shows whatever the card holds now.
void CMixerCtlDlg::EndRouting(bool bDone, int nMode)
{
    m_nMixMode = bDone ? nMode : kModeUnknown;
    UpdateModeButtons();
    RefreshCrossPoints();
    ReportUnheldCells();
}

void CMixerCtlDlg::ReportUnheldCells()
{
    CMixerCfgStore* pStore = Store();
    if (!pStore || pStore->GetUnheldCells().empty() || !GetSafeHwnd())
        return;
    const std::vector<SMixerCell>& cells = pStore->GetUnheldCells();
    CString strText = L"声卡未接受以下混音通道的设置：";
    // The balloon holds a few names; the rest are counted.
    for (size_t i = 0; i < cells.size() && i < kUnheldNamesShown; ++i)
        strText += CString(i ? L"、" : L"") + kSourceNames[cells[i].nRow] + L" → " + kDestinationNames[cells[i].nCol];
    // The number is the total, not the remainder: with six unheld cells the balloon shows four
    // names and then 6.
    if (cells.size() > kUnheldNamesShown) {
        CString strMore;
        strMore.Format(L"等%d个", static_cast<int>(cells.size()));
        strText += strMore;
    }
    ShowBalloon(strText, 170, 48, kUnheldTipMs);
}

// Ids other than ID_VST_RACK_MODE carry the configuration's index in the store, as OnRackMenu
// handed them out: ID_SAVED_CONFIG_FIRST + 2 applies configuration 2. A saved configuration lights
// the Rack button as well.
void CMixerCtlDlg::OnRoutingCommand(UINT nID)
{
    CMixerCfgStore* pStore = Store();
    if (!pStore)
        return;
    const bool bDone = nID == ID_VST_RACK_MODE ? pStore->ApplyVstRack()
                                               : pStore->Apply(static_cast<int>(nID - ID_SAVED_CONFIG_FIRST));
    EndRouting(bDone, kModeRack);
}

// Differs from the menu's path on failure: EndRouting is skipped, so the recorded mode survives.
// The routing is applied even when the page has no window, but then the mode is not recorded here.
void CMixerCtlDlg::OnApplyVstRackMode()
{
    CMixerCfgStore* pStore = Store();
    if (!pStore)
        return;
    // A switch the card refused leaves the page as it was.
    if (pStore->ApplyVstRack() && GetSafeHwnd())
        EndRouting(true, kModeRack);
}

void CMixerCtlDlg::OnReset()
{
    if (!m_pDriver) {
        UpdateModeButtons();
        return;
    }
    if (FindRunningRack()) {
        UpdateModeButtons();
        ShowBalloon(kModeRefused, 20, 48, 3000);
        return;
    }
    // The card's mode is switched before the routing is touched. If that fails, the routing and
    // the recorded mode both stay as they were.
    CDriverPanelApp* pApp = PanelApp();
    if (!pApp || !pApp->SendCardMode(kModeDefault)) {
        UpdateModeButtons();
        return;
    }
    CMixerCfgStore* pStore = Store();
    // The card has changed mode by now, so a missing store counts as a failed routing and leads to
    // the unknown mode instead of keeping the old one.
    EndRouting(pStore && pStore->ApplyDefault(), kModeDefault);
}

// A click only opens the menu, so the button's automatic tick is taken back at once. It returns
// when EndRouting records a choice that was carried out.
void CMixerCtlDlg::OnRackMenu()
{
    UpdateModeButtons();
    if (!m_pDriver)
        return;
    if (FindRunningRack()) {
        ShowBalloon(kModeRefused, 170, 48, 3000);
        return;
    }
    CPanelMenu menu;
    if (!menu.Prepare(static_cast<HFONT>(m_font.GetSafeHandle()), kRackMenuExtraHeight))
        return;
    menu.AppendString(ID_VST_RACK_MODE, L"VST机架模式(推荐)");
    CMixerCfgStore* pStore = Store();
    for (int i = 0; pStore && i < pStore->GetCount(); ++i)
        menu.AppendString(ID_SAVED_CONFIG_FIRST + i, CMixerCfgStore::ShownName(pStore->GetConfig(i).szName));
    CRect rc;
    m_btnRack.GetWindowRect(&rc);
    // The choice is not returned here; it reaches this page as a command and goes through
    // OnCommand to OnRoutingCommand.
    menu.Run(TPM_RIGHTBUTTON, rc.left - 1, rc.bottom + 1, this);
}

// Saves what the check boxes show, without reading the card again. A name already in use ends the
// save with a message, and the user has to start over.
void CMixerCtlDlg::OnSaveConfig()
{
    CInputTextDlg input(this);
    if (input.DoModal() != IDOK)
        return;
    CMixerCfgStore* pStore = Store();
    if (!pStore)
        return;
    if (!pStore->IsNameFree(input.m_strText)) {
        ShowSkinMsgBox(L"配置名称已存在，请重新保存！", L"提示", m_hWnd, 0);
        return;
    }
    SMixerCfg cfg = {};
    // Flags have an order of their own; FlagCell tells which grid cell each one stands for, so no
    // order is assumed here.
    for (int flag = 0; flag < SMixerCfg::FLAG_COUNT; ++flag) {
        const SMixerCell cell = CMixerCfgStore::FlagCell(flag);
        cfg.Flags[flag] = IsCellConnected(4 * cell.nRow + cell.nCol) ? 1 : 0;
    }
    const CStringA name = CMixerCfgStore::StoredName(input.m_strText);
    memcpy(cfg.szName, name.GetString(), name.GetLength() + 1);
    if (pStore->Add(cfg))
        ShowBalloon(L"保存成功！", 273, 50, 2000);
}

void CMixerCtlDlg::OnDeleteConfig()
{
    // An earlier balloon is taken down first, or it could stay up beside the modal dialog.
    CDriverPanelDlg::HideBalloon();
    CMixerCfgStore* pStore = Store();
    if (pStore && pStore->GetCount() > 0) {
        CDeleteMixerCfgDlg dlg(pStore, this);
        dlg.DoModal();
    } else {
        ShowBalloon(L"您有0个可删除的配置！", 80, 270, 2000);
    }
}

// The old font goes back before returning, so m_font is not left selected in a DC that belongs to
// the caller.
void CMixerCtlDlg::DrawLabels(CDC* pDC)
{
    CFont* pOld = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    DrawLabelSet(pDC, kHeadingColor, kHeadings, std::size(kHeadings));
    DrawLabelSet(pDC, kNameColor, kNames, std::size(kNames));
    pDC->SelectObject(pOld);
}

void CMixerCtlDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintPage(&paint, [this](CDC* pMem) { DrawLabels(pMem); });
}

// The base destructor calls ReleaseBackground again; it then finds no DC and returns.
void CMixerCtlDlg::OnDestroy()
{
    CPanelPage::OnDestroy();
    ReleaseBackground();
}
