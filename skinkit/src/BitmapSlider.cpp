/*
 * Draws a static control as a skinned slider and turns mouse, key and wheel input into a position
 * kept within its range. Input handlers map between positions and pixels through CSliderGeometry,
 * then post WM_BITMAPSLIDER_NOTIFY to the parent: 1 for a drag that moved the thumb, 0 for a
 * release, 2 for a key or wheel step. Until an image loader has turned image mode on, OnPaint
 * draws nothing. After that it composes background, channel and thumb in an off-screen buffer, in
 * that order.
 */
#include "BitmapSlider.h"

#include "KitVariant.h"
#include "MemDC2.h"

BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBitmapSlider::CBitmapSlider()
    : m_nMax(100), m_nMin(0), m_nPos(0), m_nLineSize(1), m_nMarginLeft(0), m_nMarginRight(0), m_nMarginTop(0),
      m_nMarginBottom(0), m_bVertical(FALSE), m_bEnable(TRUE), m_bMuted(FALSE), m_bHandCursor(TRUE),
      m_bUseParentBk(FALSE), m_pParentBkDC(NULL), m_rcClient(0, 0, 0, 0), m_nWidth(0), m_nHeight(0),
      m_nThumbWidth(0), m_nThumbHeight(0), m_bDragging(FALSE), m_bFocused(FALSE), m_nDragOffset(0),
      m_bImageMode(FALSE), m_bChannelLoaded(FALSE), m_bThumbLoaded(FALSE), m_bHasActiveChannel(FALSE),
      m_bHasDraggingThumb(FALSE), m_bHasDisabledChannel(FALSE), m_bHasDisabledThumb(FALSE), m_bBkNeeded(TRUE)
{
}

CBitmapSlider::~CBitmapSlider()
{
}

// The static sees the mouse only with SS_NOTIFY.
void CBitmapSlider::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_NOTIFY);
}

// Builds a fresh snapshot on each call, so a changed range, margin or image size takes effect at
// the next use with nothing to keep in step.
CSliderGeometry CBitmapSlider::Geometry() const
{
    CSliderGeometry geometry;
    geometry.m_nMin = m_nMin;
    geometry.m_nMax = m_nMax;
    geometry.m_nWidth = m_nWidth;
    geometry.m_nHeight = m_nHeight;
    geometry.m_nThumbWidth = m_nThumbWidth;
    geometry.m_nThumbHeight = m_nThumbHeight;
    geometry.m_nMarginLeft = m_nMarginLeft;
    geometry.m_nMarginRight = m_nMarginRight;
    geometry.m_nMarginTop = m_nMarginTop;
    geometry.m_nMarginBottom = m_nMarginBottom;
    geometry.m_bVertical = m_bVertical != FALSE;
#ifdef QX47_COMPACT
    geometry.m_bMaxAtTop = true;
#else
    geometry.m_bMaxAtTop = false;
#endif
    return geometry;
}

// Clamps and repaints but does not tell the parent; DragTo posts its own notice after calling
// this. Before the window exists only the position is stored.
void CBitmapSlider::SetPos(int nPos)
{
    m_nPos = Geometry().ClampPos(nPos);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

bool CBitmapSlider::LoadOrTell(CImageEx& image, HMODULE hSkin, LPCTSTR pszName, LPCTSTR pszFailure)
{
    if (image.LoadFromResource(hSkin, pszName))
        return true;
    AfxMessageBox(pszFailure);
    return false;
}

// Width and height follow the channel image, and the control takes its size.
void CBitmapSlider::TakeChannelSize()
{
    m_nWidth = m_imgChannel.GetWidth();
    m_nHeight = m_imgChannel.GetHeight();
    // The window must already exist here. The client rectangle is read after the resize, so that
    // it holds the new size.
    SetWindowPos(NULL, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(&m_rcClient);
    m_bChannelLoaded = TRUE;
}

// Every channel loader starts alike: image mode on, the three channel slots released, the channel
// loaded (or its failure shown).
bool CBitmapSlider::LoadChannel(HMODULE hSkin, LPCTSTR pszChannel)
{
    m_bImageMode = TRUE;
    m_imgChannel.Destroy();
    m_imgActiveChannel.Destroy();
    m_imgDisabledChannel.Destroy();
    if (LoadOrTell(m_imgChannel, hSkin, pszChannel, L"Channe图片Load失败！"))
        return true;
    // The old channel image is already destroyed, so the flag must drop too, or DrawChannel would
    // go on as if there were one.
    m_bChannelLoaded = FALSE;
    return false;
}

#ifndef QX47_COMPACT
bool CBitmapSlider::LoadSliderImages(HMODULE hSkin)
{
    if (!LoadChannel(hSkin, _T("SLIDER_1")))
        return false;
    if (!LoadOrTell(m_imgActiveChannel, hSkin, _T("SLIDER_2"), L"ActiveChannel图片Load失败！")) {
        m_bHasActiveChannel = FALSE;
        return false;
    }
    m_bHasActiveChannel = TRUE;
    // No disabled channel is loaded in this build, so a disabled slider shows the plain channel.
    m_bHasDisabledChannel = FALSE;
    TakeChannelSize();
    return true;
}
#else
bool CBitmapSlider::LoadChannelImages(HMODULE hSkin, LPCTSTR pszChannel, LPCTSTR pszActive, LPCTSTR pszDisabled)
{
    if (!LoadChannel(hSkin, pszChannel))
        return false;
    // Cleared before the optional load, so a NULL name or a failed load leaves the track drawn
    // with the plain channel alone.
    m_bHasActiveChannel = FALSE;
    if (pszActive) {
        if (!LoadOrTell(m_imgActiveChannel, hSkin, pszActive, L"ActiveChannel图片Load失败！"))
            return false;
        m_bHasActiveChannel = TRUE;
    }
    if (pszDisabled && !LoadOrTell(m_imgDisabledChannel, hSkin, pszDisabled, L"DisableChannel图片Load失败！"))
        return false;
    m_bHasDisabledChannel = pszDisabled != NULL;
    TakeChannelSize();
    return true;
}

bool CBitmapSlider::LoadThumbImages(HMODULE hSkin)
{
    m_bImageMode = TRUE;
    m_imgThumb.Destroy();
    m_imgThumbDragging.Destroy();
    m_imgThumbDisabled.Destroy();
    if (!LoadOrTell(m_imgThumb, hSkin, _T("THUMB_ACTIVE"), L"Thumb图片Load失败！")) {
        m_bThumbLoaded = FALSE;
        return false;
    }
    // The dragging and disabled thumbs are required as well: if either fails, the loader reports
    // failure before it takes the thumb's size.
    m_bHasDraggingThumb = LoadOrTell(m_imgThumbDragging, hSkin, _T("THUMB_D"), L"ActiveThumb图片Load失败！");
    if (!m_bHasDraggingThumb)
        return false;
    m_bHasDisabledThumb = LoadOrTell(m_imgThumbDisabled, hSkin, _T("THUMB_DIS"), L"DisableThumb图片Load失败！");
    if (!m_bHasDisabledThumb)
        return false;
    m_nThumbWidth = m_imgThumb.GetWidth();
    m_nThumbHeight = m_imgThumb.GetHeight();
    m_bThumbLoaded = TRUE;
    // Without a channel image to set the size, the track is measured on the control's own client
    // area.
    if (!m_bChannelLoaded) {
        GetClientRect(&m_rcClient);
        m_nWidth = m_rcClient.Width();
        m_nHeight = m_rcClient.Height();
    }
    return true;
}
#endif

// The notice is posted, not sent, so the parent handles it after the slider has finished the
// current input message. wParam carries the control id.
void CBitmapSlider::Notify(LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->PostMessage(WM_BITMAPSLIDER_NOTIFY, GetDlgCtrlID(), lParam);
}

void CBitmapSlider::OnLButtonDown(UINT, CPoint point)
{
    if (!TakesMouse())
        return;
    // Capture keeps the moves and the release coming here when the mouse leaves the control during
    // a drag.
    SetCapture();
    SetFocus();
    m_bDragging = TRUE;
    // The grip must be set before DragTo, which subtracts it. With the thumb's centre at 50, a
    // press on the thumb at 53 gives 3, and 53 - 3 leaves the thumb where it is; a press beside it
    // at 80 gives 0, and the centre jumps to 80.
    m_nDragOffset = Geometry().GripOffset(Along(point), m_nPos);
    DragTo(point);
    Invalidate();
    Default();
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point)
{
    if (!TakesMouse())
        return;
    if (m_bDragging)
        DragTo(point);
    Default();
}

void CBitmapSlider::DragTo(CPoint point)
{
    const CSliderGeometry geometry = Geometry();
    const int nPixel = geometry.ClampPixel(Along(point) - m_nDragOffset);
    // Pixels are compared, not positions, because several positions can share a pixel. With a
    // range of 0 to 1000 on a 100-pixel track, 505 and 500 both lie 50 pixels along; without this
    // test a mere press on the thumb would turn 505 into 500 and notify the parent.
    if (nPixel == geometry.PosToPixel(m_nPos))
        return;
    SetPos(geometry.PixelToPos(nPixel));
    Notify(1);
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint)
{
    if (!TakesMouse())
        return;
    ::ReleaseCapture();
    m_bDragging = FALSE;
    Invalidate();
    Notify(0);
    Default();
}

// Keys and the wheel move by the line step and always tell the parent, even at the ends.
void CBitmapSlider::Step(int nDelta)
{
    // A step past the end stops at the limit: 98 plus a line size of 5 becomes 100 when the
    // maximum is 100.
    m_nPos = Geometry().ClampPos(m_nPos + nDelta);
    Invalidate();
    Notify(2);
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_bEnable) {
        // Left and Down lower the position, Right and Up raise it, whichever way the slider lies.
        if (nChar == VK_LEFT || nChar == VK_DOWN)
            Step(-m_nLineSize);
        else if (nChar == VK_RIGHT || nChar == VK_UP)
            Step(m_nLineSize);
    }
    Default();
}

BOOL CBitmapSlider::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_bEnable)
        Step(zDelta > 0 ? m_nLineSize : -m_nLineSize);
    return (BOOL)Default();
}

UINT CBitmapSlider::OnGetDlgCode()
{
    // While Tab is down the default answer lets the dialog move the focus; otherwise the arrow
    // keys are claimed, or the dialog would use them for navigation.
    if (::GetKeyState(VK_TAB) < 0)
        return (UINT)Default();
    return DLGC_WANTARROWS;
}

void CBitmapSlider::OnSetFocus(CWnd* pOldWnd)
{
    m_bFocused = TRUE;
    Invalidate();
    CStatic::OnSetFocus(pOldWnd);
}

void CBitmapSlider::OnKillFocus(CWnd* pNewWnd)
{
    m_bFocused = FALSE;
    Invalidate();
    CStatic::OnKillFocus(pNewWnd);
}

BOOL CBitmapSlider::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bEnable && m_bHandCursor) {
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CBitmapSlider::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without touching it, which avoids flicker; in image mode
    // OnPaint covers the whole client area from its buffer.
    return TRUE;
}

void CBitmapSlider::OnDestroy()
{
    m_bk.Release();
    CStatic::OnDestroy();
}

void CBitmapSlider::OnPaint()
{
    // Constructed before the early return because BeginPaint validates the update region; without
    // it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!m_bImageMode)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // Reaches the screen when it is destroyed. Being declared after dc, it goes first, while the
    // paint DC is still valid.
    CMemDC2 mem(&dc, &rcClient);
    // The parent's background is taken once, at the first paint that has both the flag and the DC.
    if (m_bBkNeeded && m_bUseParentBk && m_pParentBkDC) {
        m_bBkNeeded = FALSE;
        m_bk.Take(this, m_pParentBkDC);
    }
    m_bk.PaintOnto(&mem);
    const int nPixel = PosToPixel(m_nPos);
    DrawChannel(&mem, nPixel);
    DrawThumb(&mem, nPixel);
}

// Each piece is drawn unscaled where it lies in its image; the active part (or the muted one) is
// on the left of the thumb, or below it on a vertical slider.
void CBitmapSlider::DrawChannel(CDC* pDC, int nPixel)
{
    if (!m_bChannelLoaded)
        return;
    if (!m_bEnable) {
        CImageEx& image = m_bHasDisabledChannel ? m_imgDisabledChannel : m_imgChannel;
        image.DrawPart(pDC, 0, 0, m_nWidth, m_nHeight, 0, 0);
        return;
    }
    if (!m_bHasActiveChannel) {
        m_imgChannel.DrawPart(pDC, 0, 0, m_nWidth, m_nHeight, 0, 0);
        return;
    }
    CImageEx& active = m_bMuted ? m_imgMuteChannel : m_imgActiveChannel;
    // Source and destination offsets are equal, so the two pictures meet at the thumb's centre. On
    // a 200-pixel-high slider with nPixel at 60, rows 0 to 59 come from the plain channel and 60
    // to 199 from the active one.
    if (m_bVertical) {
        active.DrawPart(pDC, 0, nPixel, m_nWidth, m_nHeight - nPixel, 0, nPixel);
        m_imgChannel.DrawPart(pDC, 0, 0, m_nWidth, nPixel, 0, 0);
    } else {
        m_imgChannel.DrawPart(pDC, nPixel, 0, m_nWidth - nPixel, m_nHeight, nPixel, 0);
        active.DrawPart(pDC, 0, 0, nPixel, m_nHeight, 0, 0);
    }
}

void CBitmapSlider::DrawThumb(CDC* pDC, int nPixel)
{
    if (!m_bThumbLoaded)
        return;
    // The normal thumb is the fallback; the disabled state takes precedence over dragging.
    CImageEx* pThumb = &m_imgThumb;
    if (!m_bEnable && m_bHasDisabledThumb)
        pThumb = &m_imgThumbDisabled;
    else if (m_bEnable && m_bDragging && m_bHasDraggingThumb)
        pThumb = &m_imgThumbDragging;
    // nPixel is the thumb's centre, so half a thumb is taken off: a thumb 21 wide centred at 50
    // starts at 40.
    if (m_bVertical)
        pThumb->Draw(pDC, m_nMarginLeft, nPixel - m_nThumbHeight / 2);
    else
        pThumb->Draw(pDC, nPixel - m_nThumbWidth / 2, m_nMarginTop);
}
