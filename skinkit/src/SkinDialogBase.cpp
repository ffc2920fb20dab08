/*
 * Gives skinned dialogs their shared parts: a background picture kept in a memory DC, image
 * buttons that copy from it, a rounded shape and frame, and dragging without a title bar. The
 * dialog starts from a blank template built in memory or from a resource template. A derived class
 * loads the picture, sets m_size and calls PaintBackground before its buttons first paint, because
 * they hold a pointer to m_bkDC.
 */
#include "SkinDialogBase.h"

namespace {

const COLORREF kButtonText = RGB(136, 154, 170);
const COLORREF kButtonTextHot = RGB(205, 205, 205);
const COLORREF kButtonTextDisabled = RGB(129, 129, 129);

std::vector<BYTE> BlankTemplate(DWORD dwStyle)
{
    // The header, then empty menu, class and title arrays.
    std::vector<BYTE> bytes(sizeof(DLGTEMPLATE) + 3 * sizeof(WORD), 0);
    DLGTEMPLATE* pTemplate = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    pTemplate->style = dwStyle & ~DS_SETFONT;  // a font would need a font record
    pTemplate->cx = 100;
    pTemplate->cy = 100;
    return bytes;
}

}  // namespace

CSkinDialogBase::CSkinDialogBase(HMODULE hSkin, DWORD dwStyle, CWnd* pParent)
    : CDialog(), m_hSkin(hSkin), m_size(0, 0), m_template(BlankTemplate(dwStyle)), m_pOldBk(NULL)
{
    // The default CDialog constructor takes no parent, so it is stored here for DoModal.
    m_pParentWnd = pParent;
}

CSkinDialogBase::CSkinDialogBase(UINT nIDTemplate, HMODULE hSkin, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_hSkin(hSkin), m_size(0, 0), m_pOldBk(NULL)
{
}

CSkinDialogBase::~CSkinDialogBase() { ReleaseBackground(); }

INT_PTR CSkinDialogBase::DoModal()
{
    // An empty m_template means that the resource constructor was used and CDialog already knows
    // its template.
    if (m_template.empty())
        return CDialog::DoModal();
    InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), m_pParentWnd);
    return CDialog::DoModal();
}

bool CSkinDialogBase::LoadBackground(LPCTSTR pszName)
{
    m_imgBk.Destroy();
    return m_imgBk.LoadFromResource(m_hSkin, pszName);
}

void CSkinDialogBase::PaintBackground(COLORREF crFill)
{
    // The DC and bitmap members must be empty before new handles are attached to them.
    ReleaseBackground();
    CClientDC dc(this);
    m_bkDC.CreateCompatibleDC(&dc);
    // The bitmap is made to match the window's DC: a new memory DC holds a monochrome bitmap, and
    // matching that would lose the colours.
    m_bkBitmap.CreateCompatibleBitmap(&dc, m_size.cx, m_size.cy);
    m_pOldBk = m_bkDC.SelectObject(&m_bkBitmap);
    m_bkDC.FillSolidRect(0, 0, m_size.cx, m_size.cy, crFill);
    m_imgBk.DrawStretch(0, 0, m_size.cx, m_size.cy, &m_bkDC);
}

void CSkinDialogBase::ReleaseBackground()
{
    // A bitmap cannot be deleted while it is selected, so the old one goes back first. Clearing
    // m_pOldBk lets the destructor call this again after an earlier release.
    if (m_pOldBk)
        m_bkDC.SelectObject(m_pOldBk);
    m_pOldBk = NULL;
    m_bkDC.DeleteDC();
    m_bkBitmap.DeleteObject();
}

void CSkinDialogBase::ApplySize(int nCorner)
{
    SetWindowPos(NULL, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The region leaves out its right and bottom edges, hence the + 1: a width of 480 passes 481.
    // The system owns the region after this call, so it must not be deleted here.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, m_size.cx + 1, m_size.cy + 1, nCorner, nCorner), TRUE);
    CenterOnOwner();
}

void CSkinDialogBase::CenterOnOwner()
{
    // The blank templates give no place: without this the box opens at the screen's corner.
    CWnd* pMain = AfxGetMainWnd();
    const bool bOwned = ::GetWindow(m_hWnd, GW_OWNER) != NULL;
    // An owned dialog passes NULL and is centred on its owner. The main window is named only when
    // there is no owner and it is not this dialog itself.
    CenterWindow(!bOwned && pMain && pMain->GetSafeHwnd() != m_hWnd ? pMain : NULL);
}

void CSkinDialogBase::CreateCloseButton(CSkinButton& button, UINT nID, int x, int y, bool bNormalWhenDisabled)
{
    // The button starts with no size; SetImages gives it that of its normal image.
    button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, y, x, y), this, nID);
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
    button.SetImages(m_hSkin, L"close_normal", L"close_hot", L"close_down", bNormalWhenDisabled ? L"close_normal" : NULL);
}

void CSkinDialogBase::CreateAnswerButton(CSkinButton& button, UINT nID, LPCTSTR pszCaption, int x, int y,
                                         bool bVisible, CFont* pFont, bool bNormalWhenDisabled)
{
    const DWORD style = WS_CHILD | BS_PUSHBUTTON | (bVisible ? WS_VISIBLE : 0);
    button.Create(L"", style, CRect(x, y, x, y), this, nID);
    button.m_pParentBkDC = &m_bkDC;
    button.m_bUseParentBk = TRUE;
    // Without a disabled image ChooseSlot finds no slot, and a disabled button shows only
    // background and caption.
    button.SetImages(m_hSkin, L"HotKey_Btn_N", L"HotKey_Btn_H", L"HotKey_Btn_D", bNormalWhenDisabled ? L"HotKey_Btn_N" : NULL);
    button.m_crTextNormal = kButtonText;
    button.m_crTextHot = kButtonTextHot;
    button.m_crTextDisabled = kButtonTextDisabled;
    if (pFont) {
        button.m_pFont = pFont;
    } else {
        button.CreateDefaultFont();
    }
#ifdef QX47_COMPACT
    button.m_nTextFormat = DT_CENTER;
#endif
    button.SetCaption(pszCaption);
}

bool CSkinDialogBase::DragByBand(CPoint point, int nBand)
{
    if (point.y >= nBand)
        return false;
    // A press reported on the caption makes the system run its own move loop. With a band of 35, y
    // = 34 drags and y = 35 does not.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    return true;
}

void CSkinDialogBase::DrawFrame(CDC* pDC, COLORREF crFrame, int nCorner, int nPenStyle) const
{
    CPen frame(nPenStyle, 1, crFrame);
    CPen* pOldPen = pDC->SelectObject(&frame);
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->RoundRect(0, 0, m_size.cx, m_size.cy, nCorner, nCorner);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}
