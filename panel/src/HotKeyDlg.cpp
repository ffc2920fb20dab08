/*
 * Lets the user edit the panel's shortcuts and global hot keys, one edit box for each command row.
 * The dialog works on its own copy of the main dialog's settings: a finished edit posts its keys
 * to OnKeyEdited, which checks them and stores them in the copy. Only Apply, run by the OK and
 * Apply buttons, hands the copy back, rebuilds the accelerators and saves, so leaving by Cancel or
 * Close drops whatever was not applied. The kRows table ties each edit to its command and drives
 * creation, filling, lookup and drawing.
 */
#include "HotKeyDlg.h"

#include "DriverPanelApp.h"
#include "DriverPanelDlg.h"
#include "KitShared.h"
#include "UIMsgBoxDlg.h"

namespace {

const COLORREF kBrushColor = RGB(19, 29, 39);
const COLORREF kHotKeyFrameColor = RGB(80, 80, 80);
const COLORREF kHotKeyTextColor = RGB(151, 169, 185);
const COLORREF kDisabledText = RGB(129, 129, 129);
const COLORREF kEditText = RGB(0, 233, 247);
const int kHotKeyDragBand = 48;
const CSize kHotKeyFallbackSize(420, 420);
const CSize kLabelSize(130, 30);
const POINT kEnableLabel = {78, 356};
const POINT kEnableBox = {60, 358};

struct SHeading
{
    POINT pt;
    LPCTSTR pszText;
};
const SHeading kHeadings[] = {{{5, 38}, L"快捷键设置"}, {{5, 188}, L"全局热键设置"}};

}  // namespace

// Each row holds the edit's control ID, the command, whether it belongs to the global set, the
// label, the label's position and the edit's rectangle. A row's position here is also its index in
// m_edits, so both must keep the same order.
const CHotKeyDlg::SRow CHotKeyDlg::kRows[ROW_COUNT] = {
    {30001, 1118, false, L"设置为默认模式", {15, 65}, {160, 67, 320, 92}},
    {30002, 1300, false, L"设置为VST机架模式", {15, 100}, {160, 102, 320, 127}},
    {30004, 1600, true, L"增大播放音量", {15, 212}, {160, 215, 320, 240}},
    {30005, 1601, true, L"减小播放音量", {15, 247}, {160, 250, 320, 275}},
    {30006, 1602, true, L"增大录音音量", {15, 282}, {160, 285, 320, 310}},
    {30007, 1603, true, L"减小录音音量", {15, 317}, {160, 320, 320, 345}},
};

BEGIN_MESSAGE_MAP(CHotKeyDlg, CSkinDialogBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_HOTKEY_EDIT_CHANGED, OnKeyEdited)
END_MESSAGE_MAP()

CHotKeyDlg::CHotKeyDlg(CDriverPanelDlg* pMain) : CSkinDialogBase(IDD, CKitShared::SkinModule(), pMain), m_pMain(pMain) {}

BOOL CHotKeyDlg::OnInitDialog()
{
    CSkinDialogBase::OnInitDialog();
    m_size = LoadBackground(L"BK_HotKey") ? CSize(m_imgBk.GetWidth(), m_imgBk.GetHeight()) : kHotKeyFallbackSize;
    PaintBackground(kBrushColor);
    CreateButtons();
    CreateEdits();
    // With this flag off the global rows are shown but cannot be edited. Their stored keys stay in
    // m_keys, so Apply still writes them back.
    if (!m_pMain->m_bGlobalHotKeyCaps) {
        for (int i = 0; i < ROW_COUNT; ++i)
            if (kRows[i].bGlobal)
                m_edits[i].EnableWindow(FALSE);
        m_chkEnable.EnableWindow(FALSE);
    }
    ApplySize(3);
    m_brush.CreateSolidBrush(kBrushColor);
    // Copied before FillEdits, which reads its texts from m_keys.
    m_keys = m_pMain->m_HotKeys;
    FillEdits();
    m_chkEnable.SetCheck(m_keys.m_bEnableHotKey ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CHotKeyDlg::CreateButtons()
{
    const int W = m_size.cx, H = m_size.cy;
    CreateCloseButton(m_btnClose, IDC_HK_CLOSE, W - 41, 2, false);
    m_buttonFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    struct SButton
    {
        CSkinButton* pButton;
        UINT nID;
        LPCTSTR pszCaption;
        int nFromRight;
    };
    // The last number is the distance from the right edge to the button's left side. On the 420 by
    // 420 fallback size, OK lands at x = 420 - 240 = 180 and y = 420 - 40 = 380.
    const SButton buttons[] = {{&m_btnDefaults, IDC_HK_DEFAULTS, L"恢复默认", 390},
                               {&m_btnOK, IDC_HK_OK, L"确定", 240},
                               {&m_btnCancel, IDC_HK_CANCEL, L"取消", 160},
                               {&m_btnApply, IDC_HK_APPLY, L"应用", 80}};
    for (const SButton& b : buttons)
        CreateAnswerButton(*b.pButton, b.nID, b.pszCaption, W - b.nFromRight, H - 40, true, &m_buttonFont, false);
    m_chkEnable.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                       CRect(kEnableBox.x, kEnableBox.y, kEnableBox.x, kEnableBox.y), this, IDC_ENABLE_HOTKEY);
    m_chkEnable.SetImagesEx(m_hSkin, L"Check_N", L"Check_H", L"Check_D", L"Check_N", L"Check_D_H");
    m_chkEnable.m_nKind = CSkinButton::KIND_CHECK;
    m_chkEnable.m_pParentBkDC = &m_bkDC;
    m_chkEnable.m_bUseParentBk = TRUE;
}

void CHotKeyDlg::CreateEdits()
{
    CFont* pFont = CKitShared::TitleFont();
    for (int i = 0; i < ROW_COUNT; ++i) {
        m_edits[i].CreateEx(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, L"Edit", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER, CRect(kRows[i].rcEdit), this,
                            kRows[i].nEditID);
        if (pFont)
            m_edits[i].SetFont(pFont);
    }
}

// Returns an empty string when the command has no record or its record lacks either modifiers or a
// key. The edit is then shown blank.
CString CHotKeyDlg::TextOfCommand(const SRow& row)
{
    const SHotKeyRecord* pRecord = m_keys.Find(row.bGlobal, row.nCmd);
    return pRecord && pRecord->fVirt && pRecord->wKey ? CHotKeySettings::Format(*pRecord) : CString();
}

void CHotKeyDlg::FillEdits()
{
    for (int i = 0; i < ROW_COUNT; ++i)
        m_edits[i].ShowText(TextOfCommand(kRows[i]));
}

const CHotKeyDlg::SRow* CHotKeyDlg::RowOfEdit(UINT nEditID) const
{
    for (const SRow& row : kRows)
        if (row.nEditID == nEditID)
            return &row;
    return NULL;
}

// wParam carries the control ID of the edit that changed. An unknown ID, or an edit whose key
// combination is not finished yet, changes nothing.
LRESULT CHotKeyDlg::OnKeyEdited(WPARAM wParam, LPARAM)
{
    const SRow* pRow = RowOfEdit(static_cast<UINT>(wParam));
    if (!pRow)
        return 0;
    // The row's offset within kRows picks the matching edit.
    CPressKeyEdit& edit = m_edits[pRow - kRows];
    if (!edit.IsDone())
        return 0;
    const SHotKeyRecord taken = edit.m_accel;
    SHotKeyRecord* pRecord = m_keys.Find(pRow->bGlobal, pRow->nCmd);
    if (!taken.fVirt && !taken.wKey) {
        // The edit was emptied: the row keeps its command with no keys.
        if (pRecord) {
            // wCmd stays set, so the next edit of this row finds the same record and FindFree does
            // not give the slot to another command.
            pRecord->fVirt = 0;
            pRecord->wKey = 0;
        }
        return 0;
    }
    const CString text = CHotKeySettings::Format(taken);
    if (m_keys.IsTakenByOther(pRow->nCmd, taken.fVirt, taken.wKey)) {
        ShowSkinMsgBox(L"\"" + text + L"\"快捷键已经存在！", L"提示", m_hWnd, MB_OK);
        // m_keys has not been changed yet, so this puts back the keys the row had before the
        // rejected edit.
        edit.ShowText(TextOfCommand(*pRow));
        return 0;
    }
    if (!pRecord)
        pRecord = m_keys.FindFree(pRow->bGlobal);
    // Reached with a null pRecord only when the command has no record and its set has no free
    // slot; the new keys are then not stored.
    if (pRecord)
        *pRecord = SHotKeyRecord{taken.fVirt, 0, taken.wKey, static_cast<uint16_t>(pRow->nCmd)};
    return 0;
}

void CHotKeyDlg::Apply()
{
    CHotKeySettings kept = m_keys;
    // OnKeyEdited fills slots without updating the counts. Compact closes the gaps and recounts;
    // without it, a key stored past the old count would be neither saved nor put in the
    // accelerator table.
    kept.Compact();
    kept.m_bEnableHotKey = m_chkEnable.GetCheck() == BST_CHECKED;
    m_pMain->m_HotKeys = kept;
    // The working copy takes the compacted form too, so further edits after Apply start from what
    // was saved.
    m_keys = kept;
    m_pMain->RebuildAccelerators();
    m_pMain->SaveHotKeys();
}

// Reloads both sets into the working copy only. The main dialog gets them when Apply runs, and the
// enable box keeps its state.
void CHotKeyDlg::RestoreDefaults()
{
    const HINSTANCE hInst = AfxGetResourceHandle();
    m_keys.LoadDefaults(false, hInst, IDR_SHORTCUT_DEFAULTS);
    m_keys.LoadDefaults(true, hInst, IDR_GLOBALHOTKEY_DEFAULTS);
    FillEdits();
}

BOOL CHotKeyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_HK_CLOSE:
    case IDC_HK_CANCEL:
    // A dialog also gets IDCANCEL from the Esc key, so Esc leaves without applying.
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    case IDC_HK_OK:
        Apply();
        EndDialog(IDOK);
        return TRUE;
    case IDC_HK_APPLY:
        Apply();
        return TRUE;
    case IDC_HK_DEFAULTS:
        RestoreDefaults();
        return TRUE;
    default:
        return CSkinDialogBase::OnCommand(wParam, lParam);
    }
}

void CHotKeyDlg::DrawTexts(CDC* pDC)
{
    CFont* pOld = CKitShared::TitleFont() ? pDC->SelectObject(CKitShared::TitleFont()) : NULL;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kHotKeyTextColor);
    for (const SHeading& heading : kHeadings)
        pDC->TextOut(heading.pt.x, heading.pt.y, heading.pszText);
    const bool bGlobalOff = !m_pMain->m_bGlobalHotKeyCaps;
    for (const SRow& row : kRows) {
        // Global rows are greyed under the same flag that disables their edits in OnInitDialog.
        pDC->SetTextColor(row.bGlobal && bGlobalOff ? kDisabledText : kHotKeyTextColor);
        CRect rc(row.ptLabel, kLabelSize);
        pDC->DrawText(row.pszLabel, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
    pDC->SetTextColor(bGlobalOff ? kDisabledText : kHotKeyTextColor);
    pDC->TextOut(kEnableLabel.x, kEnableLabel.y, L"启用全局热键");
    if (pOld)
        pDC->SelectObject(pOld);
}

void CHotKeyDlg::OnPaint()
{
    // Constructed before the check below because it validates the window. Returning without it
    // would make Windows send WM_PAINT again and again.
    CPaintDC paint(this);
    if (!m_bkDC.GetSafeHdc())
        return;
    PaintOffScreen(&paint, [this](CDC* pMem) {
        DrawFrame(pMem, kHotKeyFrameColor, 5);
        DrawTexts(pMem);
    });
}

// Reports the background as erased; OnPaint draws it off screen, which avoids flicker.
BOOL CHotKeyDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CHotKeyDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!DragByBand(point, kHotKeyDragBand))
        CSkinDialogBase::OnLButtonDown(nFlags, point);
}

HBRUSH CHotKeyDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A disabled edit asks for its colours as CTLCOLOR_STATIC, so both kinds are handled to give
    // disabled global rows the same look.
    if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC)
        return CSkinDialogBase::OnCtlColor(pDC, pWnd, nCtlColor);
    if (CKitShared::TitleFont())
        pDC->SelectObject(CKitShared::TitleFont());
    pDC->SetTextColor(kEditText);
    pDC->SetBkColor(kBrushColor);
    // Windows paints with this brush after the handler returns, so it has to be a member that
    // outlives the call.
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}
