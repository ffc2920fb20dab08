/*
 * Shows a modal message box with its own frame, icon and buttons, chosen by type flags laid out
 * like those of the Windows MessageBox. ShowSkinMsgBox runs it and returns the id that ended it.
 * OnInitDialog measures the text first, because the box size, the close button and the answers all
 * follow from that measurement. OnPaint then draws the caption, icon and text, while the answers
 * are child buttons.
 */
#include "UIMsgBoxDlg.h"

#include "KitShared.h"

namespace {

const int kMinWidth = 320;
const int kWideWidth = 391;
const int kMinHeight = 110;
const int kTallHeight = 234;
const int kMaxHeight = 293;
const int kButtonWidth = 70;
const COLORREF kMsgBoxFrameColor = RGB(80, 80, 80);
const COLORREF kMsgBoxCaptionColor = RGB(1, 194, 207);
const COLORREF kMsgBoxTextColor = RGB(151, 169, 185);
const wchar_t kDefaultCaption[] = L"提示";

CFont* CreateArial(CFont& font, int nHeight, int nWeight = FW_NORMAL)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    return &font;
}

}  // namespace

// The range runs from IDABORT (3) to IDCONTINUE (11), so an answer with an id outside it needs a
// wider range to end the box.
BEGIN_MESSAGE_MAP(CUIMsgBoxDlg, CSkinDialogBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND_RANGE(3, 11, OnAnswer)
END_MESSAGE_MAP()

#ifdef QX47_COMPACT
CUIMsgBoxDlg::CUIMsgBoxDlg(LPCTSTR pszText, CWnd* pOwner)
    : CSkinDialogBase(CKitShared::SkinModule(), WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS, pOwner),
      m_strText(pszText ? pszText : L""), m_strCaption(kDefaultCaption), m_nType(0), m_hIcon(NULL), m_nRows(0)
{
}
#else
CUIMsgBoxDlg::CUIMsgBoxDlg(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType, CWnd* pOwner)
    : CSkinDialogBase(CKitShared::SkinModule(), WS_POPUP | WS_CLIPCHILDREN, pOwner),
      m_strText(pszText ? pszText : L""), m_strCaption(pszCaption ? pszCaption : L""), m_nType(nType), m_hIcon(NULL),
      m_nRows(0)
{
}
#endif

CUIMsgBoxDlg::~CUIMsgBoxDlg() {}

std::vector<CUIMsgBoxDlg::SAnswer> CUIMsgBoxDlg::AnswersFor(UINT nType)
{
    // The low four bits choose the set of answers. The last number of each entry is the gap
    // between the button's right edge and the box's; steps of 80 leave 10 pixels between buttons
    // 70 wide.
    switch (nType & 0x0F) {
    case 0: return {{IDOK, L"确定", 10}};
    case 1: return {{IDOK, L"确定", 90}, {IDCANCEL, L"取消", 10}};
    case 2: return {{IDABORT, L"放弃", 170}, {IDRETRY, L"重试", 90}, {IDIGNORE, L"忽略", 10}};
    case 3: return {{IDYES, L"是", 170}, {IDNO, L"否", 90}, {IDCANCEL, L"取消", 10}};
    case 4: return {{IDYES, L"是", 90}, {IDNO, L"否", 10}};
    case 5: return {{IDRETRY, L"重试", 90}, {IDCANCEL, L"取消", 10}};
    case 6: return {{IDCANCEL, L"取消", 170}, {IDTRYAGAIN, L"重试", 90}, {IDCONTINUE, L"继续", 10}};
    // An unlisted set yields no answer buttons, which leaves the close button.
    default: return {};
    }
}

LPCTSTR CUIMsgBoxDlg::IconFor(UINT nType)
{
    switch (nType & 0xF0) {
    case 0x10: return IDI_HAND;
    case 0x20: return IDI_QUESTION;
    case 0x40: return IDI_INFORMATION;
    // Type 0 carries no icon bits and so gets the exclamation mark too.
    default: return IDI_EXCLAMATION;
    }
}

CUIMsgBoxDlg::SLayout CUIMsgBoxDlg::Layout(const std::vector<CSize>& lineExtents)
{
    int nWidth = kMinWidth, nHeight = kMinHeight, nRows = 0, nLineHeight = 0;
    for (const CSize& extent : lineExtents) {
        // The first line wider than 320 widens the box for good. Lines counted before that fit in
        // 320 and take one row at either width, so a single pass is enough.
        if (extent.cx > nWidth && nWidth < kWideWidth)
            nWidth = kWideWidth;
        // Rounds up: a line of 800 in a width of 391 takes (800 + 390) / 391 = 3 rows.
        nRows += extent.cx > nWidth ? (extent.cx + nWidth - 1) / nWidth : 1;
        nLineHeight = extent.cy;
    }
    nHeight += nRows * nLineHeight;
    // Four rows of 16 make 110 + 64 = 174, below 234, so the box is 194 high. Eight rows make 238,
    // and from 234 on the height is fixed at 293 however long the text.
    return {CSize(nWidth + 32, nHeight < kTallHeight ? nHeight + 20 : kMaxHeight), nRows};
}

// Each line of the text in full, the last one too; an empty text has no line to measure.
std::vector<CSize> CUIMsgBoxDlg::MeasureLines()
{
    std::vector<CSize> extents;
    if (m_strText.IsEmpty())
        return extents;
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&m_boxFont);
    int nStart = 0;
    for (;;) {
        int nEnd = m_strText.Find(L'\n', nStart);
        // The last line has no line feed, so it runs to the end of the string.
        const int nLength = (nEnd < 0 ? m_strText.GetLength() : nEnd) - nStart;
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc.GetSafeHdc(), m_strText.GetString() + nStart, nLength, &extent);
        // An empty line measures no height, yet takes a row: a text ending in a line feed
        // would otherwise get a box too low for its text.
        if (nLength == 0)
            extent.cy = dc.GetTextExtent(L" ", 1).cy;
        extents.push_back(CSize(extent));
        if (nEnd < 0)
            break;
        nStart = nEnd + 1;
    }
    dc.SelectObject(pOldFont);
    return extents;
}

BOOL CUIMsgBoxDlg::OnInitDialog()
{
    CSkinDialogBase::OnInitDialog();
    CreateArial(m_boxFont, 16);
    CreateArial(m_boldFont, 16, FW_BOLD);
    // Both fonts must exist by now, as MeasureLines selects m_boxFont.
    const SLayout layout = Layout(MeasureLines());
    m_nRows = layout.nRows;
    // Set before the controls are made: the close button and the answers take their places from
    // m_size.
    m_size = layout.size;
    ApplySize(3);
    m_hIcon = ::LoadIconW(NULL, IconFor(m_nType));
    LoadBackground(L"BK_Dlg");
    PaintBackground(RGB(30, 32, 38));
    CreateCloseButton(m_btnClose, IDC_BOX_CLOSE, m_size.cx - 36, 1, true);
    // Outside the client area: the text as a window text, for whatever reads windows.
    m_stcText.Create(m_strText, WS_CHILD | WS_VISIBLE, CRect(-999, -999, 0, 0), this, 0xFFFF);
    SetWindowText(m_strCaption);
    CreateAnswers();
    return TRUE;
}

void CUIMsgBoxDlg::CreateAnswers()
{
    for (const SAnswer& answer : AnswersFor(m_nType)) {
        // Each button sits in its own allocation, so its address stays the same when the vector
        // grows; the window stays tied to that object.
        m_answers.push_back(std::make_unique<CSkinButton>());
        // In a box 352 wide with OK and Cancel, OK starts at 352 - 90 - 70 = 192 and Cancel at
        // 272.
        CreateAnswerButton(*m_answers.back(), answer.nID, answer.pszCaption, m_size.cx - answer.nOffset - kButtonWidth,
                           m_size.cy - 35, true, NULL, true);
    }
}

// The shared title font goes first, with the box's own font as the fallback; the caller must not
// delete either.
CFont* CUIMsgBoxDlg::TextFont() { return CKitShared::TitleFont() ? CKitShared::TitleFont() : &m_boxFont; }

void CUIMsgBoxDlg::OnPaint()
{
    CPaintDC paint(this);
    PaintOffScreen(&paint, [this](CDC* pMem) {
        DrawFrame(pMem, kMsgBoxFrameColor, 5, PS_INSIDEFRAME);
        CFont* pOldFont = pMem->SelectObject(TextFont());
        pMem->SetBkMode(TRANSPARENT);
        pMem->SetTextColor(kMsgBoxCaptionColor);
        pMem->TextOut(5, 5, m_strCaption);
        ::DrawIconEx(pMem->GetSafeHdc(), 15, m_nRows <= 1 ? 40 : 50, m_hIcon, 32, 32, 0, NULL, DI_NORMAL);
        pMem->SetTextColor(kMsgBoxTextColor);
        // Starts right of the icon, which ends at 15 + 32 = 47, and stops above the answers, which
        // begin 35 pixels from the bottom.
        CRect rcText(52, 45, m_size.cx - 10, m_size.cy - 42);
        pMem->DrawText(m_strText, -1, &rcText, DT_WORDBREAK | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK);
        // The previous font goes back in before the drawing ends, so the DC does not keep a font
        // it does not own.
        pMem->SelectObject(pOldFont);
    });
}

BOOL CUIMsgBoxDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// The box has no system caption: a press anywhere drags it.
void CUIMsgBoxDlg::OnLButtonDown(UINT, CPoint point)
{
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// OK and Cancel go through OnOK and OnCancel; the other answers and the close button end the
// box with their own id.
void CUIMsgBoxDlg::OnAnswer(UINT nID) { EndDialog(nID); }

#ifdef QX47_COMPACT
INT_PTR ShowSkinMsgBox(LPCTSTR pszText, HWND hOwner)
{
    CUIMsgBoxDlg box(pszText, CWnd::FromHandle(hOwner));
    return box.DoModal();
}
#else
INT_PTR ShowSkinMsgBox(LPCTSTR pszText, LPCTSTR pszCaption, HWND hOwner, UINT nType)
{
    // The box can live on the stack because DoModal returns only once the dialog has ended.
    CUIMsgBoxDlg box(pszText, pszCaption, nType, CWnd::FromHandle(hOwner));
    return box.DoModal();
}
#endif
