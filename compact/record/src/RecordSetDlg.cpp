/*
 * Runs the dialog that picks the recording device, the playback device and the buffer size. On
 * opening it lists the system's devices, finds the stored names among them and shows the results
 * on three buttons. Each button opens a menu whose choice returns to OnCommand, which updates the
 * members and the caption together. The background lives in a memory DC that the controls point
 * to, so it is made before them, and painting stops once it has been released.
 */
#include "RecordSetDlg.h"

#include <mmsystem.h>

#include <cwchar>

namespace {

// Entry i stands for (i + 1) * 1024, and BufferEntry relies on that order.
const LPCWSTR kBufferTable[CRecordSetDlg::kBufferEntries] = {L"1024", L"2048", L"3072", L"4096",
                                                             L"5120", L"6144", L"7168", L"8192"};
const int kDragBand = 35;   // the top of the client area drags the dialog
const COLORREF kLabelNormal = RGB(69, 74, 83);
const COLORREF kLabelHot = RGB(26, 134, 185);
const COLORREF kChoiceText = RGB(26, 134, 185);
const COLORREF kChoiceDisabled = RGB(84, 97, 97);
const COLORREF kFrame = RGB(83, 86, 93);

// The caption the button draws, and its window text for whoever reads the window.
void SetChoiceText(CSkinButton& button, LPCWSTR pszText)
{
    button.SetWindowText(pszText);
    button.SetCaption(pszText);
}

void CopyName(WCHAR* pszDest, LPCWSTR pszSource)
{
    // wcsncpy adds no terminator when the source fills the space, so the last place is set by
    // hand; a longer name is cut to fit.
    wcsncpy(pszDest, pszSource, CRecordSetDlg::kNameChars - 1);
    pszDest[CRecordSetDlg::kNameChars - 1] = 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordSetDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_RECORD_IN_DEVICE, OnInDeviceButton)
    ON_BN_CLICKED(IDC_RECORD_OUT_DEVICE, OnOutDeviceButton)
    ON_BN_CLICKED(IDC_RECORD_BUFFER, OnBufferButton)
    ON_BN_CLICKED(IDC_RECORD_CLOSE, OnCloseButton)
    ON_BN_CLICKED(IDC_RECORD_OK, OnOkButton)
END_MESSAGE_MAP()

CRecordSetDlg::CRecordSetDlg(HMODULE hSkin, CWnd* pParent)
    : CDialogEx(IDD, pParent), m_nInDevice(-1), m_nOutDevice(-1), m_nBufferSize(4096), m_hSkin(hSkin), m_pOldBk(NULL)
{
    m_szInName[0] = m_szOutName[0] = 0;
}

CRecordSetDlg::~CRecordSetDlg()
{
    // Covers a dialog that ended without its own buttons. After them this call finds nothing left
    // to release.
    ReleaseDrawing();
}

// "Mic (2) (USB)" becomes "Mic (2) ", with the space kept; a name without a parenthesis stays
// whole.
CString CRecordSetDlg::CutBeforeLastParen(LPCWSTR pszName)
{
    CString name(pszName);
    const int at = name.ReverseFind(L'(');
    return at >= 0 ? name.Left(at) : name;
}

// A stored name is normally a device's whole name, as the dialog took it: "Mic" must find "Mic"
// and not a "Mic 2" listed before it. Only a name no device has in full is looked for as a part.
int CRecordSetDlg::MatchDevice(const std::vector<CString>& names, LPCWSTR pszStored)
{
    // The whole list is searched for an exact match before any partial one is tried. With "Line"
    // and "Mic (HD)" listed, a stored "Mic (USB)" fails here, is cut to "Mic " and then finds
    // index 1.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == pszStored)
            return static_cast<int>(i);
    const CString cut = CutBeforeLastParen(pszStored);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].Find(cut) >= 0)
            return static_cast<int>(i);
    return -1;
}

// Adding 512 rounds to the nearest multiple of 1024, with halves going up: 3000 gives 3512 / 1024
// - 1 = 2, the entry "3072". A size of 0 gives -1 and is raised to 0; 100000 gives 97 and is
// lowered to 7.
int CRecordSetDlg::BufferEntry(int nSize)
{
    // Param.ini may hold any number: the nearest entry, never one past the table.
    const int entry = (nSize + 512) / 1024 - 1;
    return entry < 0 ? 0 : entry >= kBufferEntries ? kBufferEntries - 1 : entry;
}

LPCWSTR CRecordSetDlg::BufferText(int nEntry)
{
    // Going through a size borrows the clamping of BufferEntry: entry 3 becomes 4096 and then 3
    // again, while -1 becomes 0 and ends at the first text.
    return kBufferTable[BufferEntry((nEntry + 1) * 1024)];
}

// The names of count devices in index order, at most as many as the menu has command ids for.
template <typename Caps, typename GetCaps>
std::vector<CString> DeviceNames(UINT count, GetCaps getCaps)
{
    std::vector<CString> names;
    for (UINT i = 0; i < count && names.size() < CRecordSetDlg::kMaxDevices; ++i) {
        Caps caps = {};
        // A device that cannot be queried still gets an empty entry. Skipping it would shift the
        // later names, and a position in this list would no longer be the device's index.
        names.push_back(getCaps(i, &caps, sizeof caps) == MMSYSERR_NOERROR ? CString(caps.szPname) : CString());
    }
    return names;
}

std::vector<CString> CRecordSetDlg::ListInDevices()
{
    return DeviceNames<WAVEINCAPSW>(waveInGetNumDevs(), waveInGetDevCapsW);
}

std::vector<CString> CRecordSetDlg::ListOutDevices()
{
    return DeviceNames<WAVEOUTCAPSW>(waveOutGetNumDevs(), waveOutGetDevCapsW);
}

BOOL CRecordSetDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The order matters: the background sets the window size that CreateControls measures, and the
    // buttons must exist before their captions are set below.
    PrepareBackground();
    CreateControls();
    m_inNames = ListInDevices();
    m_outNames = ListOutDevices();
    MatchStoredDevice(m_inNames, m_szInName, m_nInDevice, m_inDevice);
    MatchStoredDevice(m_outNames, m_szOutName, m_nOutDevice, m_outDevice);
    // The button shows the nearest entry, but the stored size stays as it is until a menu choice:
    // 3000 is shown as 3072 and remains 3000.
    SetChoiceText(m_buffer, kBufferTable[BufferEntry(m_nBufferSize)]);
    return TRUE;
}

// The dialog takes the background image's size; the image is kept in a memory DC that the
// controls copy their backgrounds from.
void CRecordSetDlg::PrepareBackground()
{
    m_bkImage.LoadFromResource(m_hSkin, L"BK_RECORD");
    // Without the image the dialog still opens, at a fixed size and with the plain fill below.
    const int w = m_bkImage.IsNull() ? 340 : m_bkImage.GetWidth();
    const int h = m_bkImage.IsNull() ? 210 : m_bkImage.GetHeight();
    SetWindowPos(NULL, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CClientDC dc(this);
    m_bkDC.CreateCompatibleDC(&dc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    m_bkBitmap.CreateCompatibleBitmap(&dc, w, h);
    // The DC's first bitmap is kept so that ReleaseDrawing can put it back; a bitmap cannot be
    // deleted while it is selected.
    m_pOldBk = m_bkDC.SelectObject(&m_bkBitmap);
    m_bkDC.FillSolidRect(0, 0, w, h, RGB(232, 236, 240));
    m_bkImage.Draw(&m_bkDC, 0, 0);
}

void CRecordSetDlg::CreateControls()
{
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    m_labelFont.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    // The system's GUI font supplies the remaining attributes; only the face, height and character
    // set are replaced.
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    wcscpy(lf.lfFaceName, L"Arial");
    // A negative height asks for the height of the characters, not of the whole cell.
    lf.lfHeight = -12;
    lf.lfCharSet = DEFAULT_CHARSET;
    m_choiceFont.CreateFontIndirect(&lf);

    CreateLabel(m_labels[0], L"输入设备：", CRect(16, 60, 94, 78));
    CreateLabel(m_labels[1], L"输出设备：", CRect(16, 95, 94, 113));
    CreateLabel(m_labels[2], L"缓冲区大小：", CRect(16, 130, 94, 148));
    CreateChoice(m_inDevice, IDC_RECORD_IN_DEVICE, CPoint(94, 56), L"Record_Device_N", L"Record_Device_H", 5);
    CreateChoice(m_outDevice, IDC_RECORD_OUT_DEVICE, CPoint(94, 90), L"Record_Device_N", L"Record_Device_H", 5);
    CreateChoice(m_buffer, IDC_RECORD_BUFFER, CPoint(94, 124), L"Dropdownlist_D", L"Dropdownlist_H", 20);

    const DWORD push = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    // Both push buttons are placed from the right edge, and OK from the bottom too, so they follow
    // the size of the background. A client area of 340 by 210 puts the close button at 297, 0 and
    // OK at 230, 160.
    m_close.Create(L"", push, CRect(w - 43, 0, w - 43, 0), this, IDC_RECORD_CLOSE);
    m_close.SetImages(m_hSkin, L"close_normal", L"close_hot", L"close_down", NULL);
    m_ok.Create(L"", push, CRect(w - 110, h - 50, w - 110, h - 50), this, IDC_RECORD_OK);
    m_ok.SetImages(m_hSkin, L"OK_N", L"OK_H", L"OK_D", L"OK_D");
    CSkinButton* const plain[] = {&m_close, &m_ok};
    for (CSkinButton* pButton : plain) {
        pButton->m_pParentBkDC = &m_bkDC;
        pButton->m_bUseParentBk = TRUE;
    }
}

void CRecordSetDlg::CreateLabel(CTransparentStatic& label, LPCWSTR pszText, const CRect& rc)
{
    // The labels share one control id, so they cannot be told apart by it.
    label.Create(pszText, WS_CHILD | WS_VISIBLE, rc, this, IDC_RECORD_LABEL);
    label.m_bHot = FALSE;
    label.m_crNormal = kLabelNormal;
    label.m_crHot = kLabelHot;
    // The label keeps pointers to the dialog's DC and font, not copies, so both members must stay
    // in place while it can draw.
    label.m_pParentBkDC = &m_bkDC;
    label.m_pFont = &m_labelFont;
    label.SetFont(&m_labelFont);
}

void CRecordSetDlg::CreateChoice(CSkinButton& button, UINT nID, CPoint at, LPCWSTR pszNormal, LPCWSTR pszHot, int nMargin)
{
    button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(at, at), this, nID);
    button.SetImages(m_hSkin, pszNormal, pszHot, pszNormal, NULL);
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
    button.m_pFont = &m_choiceFont;
    button.m_crTextNormal = button.m_crTextHot = kChoiceText;
    button.m_crTextDisabled = kChoiceDisabled;
    // A device name too long for the button ends in an ellipsis.
    button.m_nTextFormat = DT_LEFT | DT_END_ELLIPSIS;
    button.m_nTextMarginLeft = nMargin;
    button.m_nTextMarginRight = 20;   // clear of the arrow
}

// The first device containing the stored name is taken; failing that, device 0 (whose name is
// stored then).
void CRecordSetDlg::MatchStoredDevice(const std::vector<CString>& names, WCHAR* pszName, int& nIndex, CSkinButton& button)
{
    const int match = MatchDevice(names, pszName);
    if (match >= 0) {
        // A match changes only the index and the caption; the stored name keeps its old wording,
        // even if it was found as a part.
        nIndex = match;
        SetChoiceText(button, names[match]);
    } else if (!names.empty()) {
        ChooseDevice(names, 0, pszName, nIndex, button);
    }
}

// Index, name and caption change together here, so they cannot come to describe different devices.
void CRecordSetDlg::ChooseDevice(const std::vector<CString>& names, int nIndex, WCHAR* pszName, int& nStored,
                                 CSkinButton& button)
{
    // OnCommand accepts the full range of menu ids, however many devices there are. With two
    // devices, the id for index 5 gets this far and is ignored.
    if (nIndex < 0 || nIndex >= static_cast<int>(names.size()))
        return;
    nStored = nIndex;
    CopyName(pszName, names[nIndex]);
    SetChoiceText(button, names[nIndex]);
}

BOOL CRecordSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A zero lParam marks a menu command. Button clicks carry the control's window handle and go
    // on to the message map through the base class.
    const UINT nID = LOWORD(wParam);
    if (lParam == 0 && nID >= ID_RECORD_IN_FIRST && nID < ID_RECORD_IN_FIRST + kMaxDevices) {
        ChooseDevice(m_inNames, nID - ID_RECORD_IN_FIRST, m_szInName, m_nInDevice, m_inDevice);
        return TRUE;
    }
    if (lParam == 0 && nID >= ID_RECORD_OUT_FIRST && nID < ID_RECORD_OUT_FIRST + kMaxDevices) {
        ChooseDevice(m_outNames, nID - ID_RECORD_OUT_FIRST, m_szOutName, m_nOutDevice, m_outDevice);
        return TRUE;
    }
    if (lParam == 0 && nID >= ID_RECORD_BUFFER_FIRST && nID <= ID_RECORD_BUFFER_LAST) {
        m_nBufferSize = BufferSizeOf(nID);
        SetChoiceText(m_buffer, kBufferTable[BufferEntry(m_nBufferSize)]);
        return TRUE;
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

void CRecordSetDlg::OnInDeviceButton()
{
    TrackChoiceMenu(m_inDevice, m_inNames, ID_RECORD_IN_FIRST);
}

void CRecordSetDlg::OnOutDeviceButton()
{
    TrackChoiceMenu(m_outDevice, m_outNames, ID_RECORD_OUT_FIRST);
}

void CRecordSetDlg::OnBufferButton()
{
    // The table's order gives each size its command id, so the two must stay in step.
    TrackChoiceMenu(m_buffer, std::vector<CString>(kBufferTable, kBufferTable + kBufferEntries), ID_RECORD_BUFFER_FIRST);
}

// A skinned popup menu of the items below the button; the choice comes back as WM_COMMAND.
void CRecordSetDlg::TrackChoiceMenu(CSkinButton& button, const std::vector<CString>& items, UINT nFirstID)
{
    CSkinMenu menu;
    if (!menu.CreatePopup())
        return;
    menu.SetBkImage(NULL, m_hSkin);
    menu.SetRightBkImage(NULL, m_hSkin);
    menu.SetSelectedImage(NULL, m_hSkin);
    menu.SetSeparatorImage(NULL, m_hSkin);
    menu.SetCheckImage(m_hSkin);
    menu.m_crText = RGB(151, 169, 185);
    menu.m_crSelectedText = RGB(255, 255, 255);
    menu.m_crSeparator = RGB(112, 123, 136);
    menu.m_hFont = static_cast<HFONT>(m_choiceFont.GetSafeHandle());
    // The id is the first id plus the position, and OnCommand subtracts it again: the third item
    // is sent as nFirstID + 2 and picks index 2.
    for (size_t i = 0; i < items.size(); ++i)
        menu.AppendString(nFirstID + static_cast<UINT>(i), items[i]);
    CRect rc;
    // The menu is placed in screen coordinates, which is what GetWindowRect returns.
    button.GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, rc.left, rc.bottom, this);
    menu.DestroyItems();
}

void CRecordSetDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press in the top 35 rows is passed on as a press on a title bar, and Windows then runs its
    // usual window move.
    if (point.y < kDragBand)
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialogEx::OnLButtonDown(nFlags, point);
}

// The close button cancels (WM_CLOSE ends the dialog with IDCANCEL); OK keeps the choices.
void CRecordSetDlg::OnCloseButton()
{
    // The window may be painted again before the posted WM_CLOSE arrives; OnPaint tests the DC for
    // that case.
    ReleaseDrawing();
    PostMessage(WM_CLOSE);
}

void CRecordSetDlg::OnOkButton()
{
    ReleaseDrawing();
    // The choices were stored as they were picked, so nothing is copied here; only the dialog's
    // result tells OK from cancel.
    EndDialog(IDOK);
}

BOOL CRecordSetDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint covers the whole client area and a separate
    // erase would flicker.
    return TRUE;
}

// The background and a rounded frame, composed off screen and copied in one go.
void CRecordSetDlg::OnPaint()
{
    // Created before the early return, because it also marks the window as painted; otherwise
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bkDC.GetSafeHdc())
        return;
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &m_bkDC, 0, 0, SRCCOPY);
    CPen pen(PS_INSIDEFRAME, 1, kFrame);
    CPen* pOldPen = mem.SelectObject(&pen);
    // The empty brush leaves the inside of the frame unfilled, so the background shows through.
    CBrush* pOldBrush = static_cast<CBrush*>(mem.SelectStockObject(NULL_BRUSH));
    mem.RoundRect(&rc, CPoint(4, 4));
    // The pen and the bitmap are destroyed before the DC, being declared after it, so both must be
    // deselected first. The bitmap stays selected until the copy to the screen is done.
    mem.SelectObject(pOldBrush);
    mem.SelectObject(pOldPen);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOldBitmap);
}

// Each object is tested first, so repeated calls do no harm. The old bitmap goes back before the
// DC is deleted, which frees the background bitmap for deletion. The choice font is not released
// here but by its own destructor.
void CRecordSetDlg::ReleaseDrawing()
{
    if (m_pOldBk) {
        m_bkDC.SelectObject(m_pOldBk);
        m_pOldBk = NULL;
    }
    if (m_bkDC.GetSafeHdc())
        m_bkDC.DeleteDC();
    if (m_bkBitmap.GetSafeHandle())
        m_bkBitmap.DeleteObject();
    if (m_labelFont.GetSafeHandle())
        m_labelFont.DeleteObject();
}
