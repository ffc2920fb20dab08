/*
 * Draws a button from images in place of the system look, over a copy of the parent's background.
 * SetImages fills the slots of a push button and SetImagesEx those of a check button; m_nKind
 * decides which group is drawn. The mouse, focus and enable handlers record flags and ask for a
 * repaint through Redraw. OnPaint then turns the flags, the check state and the loaded images into
 * one slot with ChooseSlot and paints background, image and caption in that order.
 */
#include "SkinButton.h"

#include "KitVariant.h"
#include "MemoryDC.h"

namespace {

const COLORREF kFill = RGB(35, 35, 42);   // behind the images when no parent background is lent

} // namespace

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_DESTROY()
    ON_MESSAGE(BM_SETCHECK, OnSetCheckOrState)
    ON_MESSAGE(BM_SETSTATE, OnSetCheckOrState)
END_MESSAGE_MAP()

CSkinButton::CSkinButton()
    : m_nKind(KIND_PUSH), m_pParentBkDC(NULL), m_bUseParentBk(FALSE), m_crTextNormal(RGB(0, 0, 0)),
      m_crTextHot(RGB(255, 255, 255)), m_crTextDisabled(RGB(0, 0, 0)), m_pFont(NULL),
#ifdef QX47_COMPACT
      m_rcImage(0, 0, 0, 0), m_nTextFormat(0), m_nTextMarginLeft(0), m_nTextMarginTop(0), m_nTextMarginRight(0),
      m_nTextMarginBottom(0),
#endif
      m_bFocused(FALSE), m_bPressed(FALSE), m_bHot(FALSE), m_bTracked(FALSE), m_bEnabled(TRUE), m_bBkNeeded(TRUE)
{
}

CSkinButton::~CSkinButton()
{
}

// The old image of each slot goes first, so a NULL name empties its slot and does not count as a
// failure. A failed load makes the result false, but the remaining names are still tried.
bool CSkinButton::LoadSlots(HMODULE hSkin, const LPCTSTR* ppszNames, int nFirstSlot, int nCount)
{
    bool bAll = true;
    for (int i = 0; i < nCount; ++i) {
        m_images[nFirstSlot + i].Destroy();
        if (ppszNames[i] && !m_images[nFirstSlot + i].LoadFromResource(hSkin, ppszNames[i]))
            bAll = false;
    }
    return bAll;
}

void CSkinButton::ResizeTo(const CImageEx& image)
{
#ifdef QX47_COMPACT
    m_rcImage.SetRect(0, 0, image.GetWidth(), image.GetHeight());
#endif
    // Before the window exists there is nothing to size, so the button must be created before its
    // images are set if it is to take their size.
    if (GetSafeHwnd())
        SetWindowPos(NULL, 0, 0, image.GetWidth(), image.GetHeight(), SWP_NOMOVE | SWP_NOZORDER);
}

// Loads one set of four looks into the slots from nFirstSlot and sizes the button to its normal
// image (the panel falls back to the hot one).
bool CSkinButton::LoadSet(HMODULE hSkin, const LPCTSTR* ppszNames, int nFirstSlot)
{
    if (!LoadSlots(hSkin, ppszNames, nFirstSlot, 4))
        return false;
    if (ppszNames[0])
        ResizeTo(m_images[nFirstSlot]);
#ifndef QX47_COMPACT
    else if (ppszNames[1])
        ResizeTo(m_images[nFirstSlot + 1]);
#endif
    return true;
}

bool CSkinButton::SetImages(HMODULE hSkin, LPCTSTR pszNormal, LPCTSTR pszHot, LPCTSTR pszDown, LPCTSTR pszDisabled)
{
    // The order of the names must match the order of the slots from SLOT_NORMAL on, as LoadSlots
    // pairs them by index.
    const LPCTSTR names[] = {pszNormal, pszHot, pszDown, pszDisabled};
    return LoadSet(hSkin, names, SLOT_NORMAL);
}

bool CSkinButton::SetImagesEx(HMODULE hSkin, LPCTSTR pszNormal, LPCTSTR pszHot, LPCTSTR pszChecked,
                              LPCTSTR pszDisabled, LPCTSTR pszCheckedHot)
{
    // The checked-hot look is optional: it is replaced only when named, and its failure is not
    // reported (the checked image stands in for it).
    if (pszCheckedHot) {
        m_images[SLOT_CHECKED_HOT].Destroy();
        m_images[SLOT_CHECKED_HOT].LoadFromResource(hSkin, pszCheckedHot);
    }
    const LPCTSTR names[] = {pszNormal, pszHot, pszChecked, pszDisabled};
    return LoadSet(hSkin, names, SLOT_CHECK_NORMAL);
}

void CSkinButton::SetCaption(LPCTSTR pszText)
{
    m_strCaption = pszText ? pszText : _T("");
    Redraw();
}

void CSkinButton::CreateDefaultFont()
{
    LOGFONT lf = {};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // A negative height asks for the height of the characters without the internal leading, here
    // 11 pixels.
    lf.lfHeight = -11;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyn(lf.lfFaceName, _T("Arial"), LF_FACESIZE);
    // The font object must be empty before CreateFontIndirect attaches a new handle, which makes a
    // second call possible.
    m_defaultFont.DeleteObject();
    m_defaultFont.CreateFontIndirect(&lf);
    m_pFont = &m_defaultFont;
}

// Picks the image for a state; nLoaded has bit i set when slot i holds an image. For a push button
// disabled beats pressed and pressed beats hot, so one that is both pressed and hot gets
// SLOT_DOWN. A checked, hot check button gets SLOT_CHECKED_HOT only if that bit is set, otherwise
// SLOT_CHECKED.
int CSkinButton::ChooseSlot(const SLook& look, unsigned nLoaded)
{
    int nSlot;
    if (look.nKind == KIND_PUSH) {
        if (!look.bEnabled)
            nSlot = SLOT_DISABLED;
        else if (look.bPressed)
            nSlot = SLOT_DOWN;
        else if (look.bHot)
            nSlot = SLOT_HOT;
        else
            nSlot = SLOT_NORMAL;
    } else if (!look.bEnabled) {
        nSlot = SLOT_CHECK_DISABLED;
    } else if (look.bChecked) {
        nSlot = look.bHot && (nLoaded & (1u << SLOT_CHECKED_HOT)) ? SLOT_CHECKED_HOT : SLOT_CHECKED;
    } else {
        nSlot = look.bHot ? SLOT_CHECK_HOT : SLOT_CHECK_NORMAL;
    }
    // There is no fallback to the normal image here: an enabled-only set of images leaves a
    // disabled button with no face, just background and caption.
    return (nLoaded & (1u << nSlot)) ? nSlot : SLOT_NONE;
}

COLORREF CSkinButton::CaptionColor(bool bHot, bool bWindowEnabled, COLORREF crNormal, COLORREF crHot,
                                   COLORREF crDisabled)
{
    if (!bWindowEnabled)
        return crDisabled;
    return bHot ? crHot : crNormal;
}

unsigned CSkinButton::LoadedSlots() const
{
    unsigned nLoaded = 0;
    // With only slots 0 and 2 loaded the result is 1 + 4 = 5. It is worked out anew at each paint,
    // so images may be changed at any time before a Redraw.
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (!m_images[i].IsNull())
            nLoaded |= 1u << i;
    return nLoaded;
}

CSkinButton::SLook CSkinButton::CurrentLook() const
{
    // Only a plain check counts: the indeterminate state draws as unchecked.
    const bool bChecked = ::SendMessage(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return SLook{m_nKind, m_bEnabled != FALSE, bChecked, m_bHot != FALSE, m_bPressed != FALSE};
}

void CSkinButton::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CMemoryDC mem(rcClient, &dc);
    // This colour stays visible behind transparent images when m_bk has no copy to paint.
    mem.FillSolidRect(rcClient, kFill);
    DrawBackground(&mem);
    DrawFace(&mem, rcClient);
}

void CSkinButton::DrawBackground(CDC* pDC)
{
    // The copy is taken once, at the first paint that has a parent DC to read. Until then the flag
    // stays set, so a DC lent later is still used; afterwards a changed parent background does not
    // show until the flag is set again.
    if (m_bBkNeeded && m_bUseParentBk && m_pParentBkDC) {
        m_bBkNeeded = FALSE;
        m_bk.Take(this, m_pParentBkDC);
    }
    m_bk.PaintOnto(pDC);
}

void CSkinButton::DrawFace(CDC* pDC, const CRect& rcClient)
{
    const int nSlot = ChooseSlot(CurrentLook(), LoadedSlots());
#ifdef QX47_COMPACT
    if (nSlot != SLOT_NONE)
        m_images[nSlot].Draw(pDC, m_rcImage.left, m_rcImage.top);
    const CRect rcText(rcClient.left + m_nTextMarginLeft, rcClient.top + m_nTextMarginTop,
                       rcClient.right - m_nTextMarginRight, rcClient.bottom - m_nTextMarginBottom);
    DrawCaption(pDC, rcText, m_nTextFormat | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
#else
    // Here the image is drawn to the client rectangle, and check buttons get no caption.
    if (nSlot != SLOT_NONE)
        m_images[nSlot].DrawRect(pDC, rcClient);
    if (m_nKind == KIND_PUSH)
        DrawCaption(pDC, rcClient, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
#endif
}

void CSkinButton::DrawCaption(CDC* pDC, CRect rcText, UINT nFormat)
{
    if (m_strCaption.IsEmpty())
        return;
    // m_pFont is borrowed: whoever sets it must keep the font alive as long as the button paints.
    // With NULL the DC's current font is used.
    CFont* pOldFont = m_pFont ? pDC->SelectObject(m_pFont) : NULL;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(
        CaptionColor(m_bHot != FALSE, IsWindowEnabled() != FALSE, m_crTextNormal, m_crTextHot, m_crTextDisabled));
    pDC->DrawText(m_strCaption, &rcText, nFormat);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CSkinButton::Redraw()
{
    // The window is only invalidated, not painted at once, so handlers may call this before the
    // state has settled. Without a window it does nothing, which lets SetCaption run before
    // creation.
    if (GetSafeHwnd())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME);
}

BOOL CSkinButton::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so erasing first would only cause flicker.
    return TRUE;
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // A tracking request ends once WM_MOUSELEAVE has been sent, so it is made once per visit of
    // the mouse and OnMouseLeave clears the flag for the next one.
    if (!m_bTracked) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        m_bHot = m_bTracked = TRUE;
        Redraw();
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSkinButton::OnMouseLeave()
{
    m_bHot = m_bTracked = FALSE;
    Redraw();
    CButton::OnMouseLeave();
}

void CSkinButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = TRUE;
    Redraw();
    CButton::OnLButtonDown(nFlags, point);
}

void CSkinButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN and
    // needs the pressed look as well.
    m_bPressed = TRUE;
    Redraw();
    CButton::OnLButtonDblClk(nFlags, point);
}

void CSkinButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bPressed) {
        m_bPressed = FALSE;
        Redraw();
    }
    CButton::OnLButtonUp(nFlags, point);
}

void CSkinButton::OnSetFocus(CWnd* pOldWnd)
{
    m_bFocused = TRUE;
    Redraw();
    CButton::OnSetFocus(pOldWnd);
}

void CSkinButton::OnKillFocus(CWnd* pNewWnd)
{
    m_bFocused = FALSE;
    Redraw();
    CButton::OnKillFocus(pNewWnd);
}

void CSkinButton::OnEnable(BOOL bEnable)
{
    m_bEnabled = bEnable;
    Redraw();
    CButton::OnEnable(bEnable);
}

void CSkinButton::OnDestroy()
{
    // The C++ object can outlive its window; a window created on it later must not start out hot
    // or pressed.
    m_bFocused = m_bPressed = m_bHot = m_bTracked = FALSE;
    CButton::OnDestroy();
}

LRESULT CSkinButton::OnSetCheckOrState(WPARAM, LPARAM)
{
    // The repaint comes after Default has stored the new state, and CurrentLook asks for the check
    // state only then.
    Redraw();
    return Default();
}
