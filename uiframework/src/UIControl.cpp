/*
 * The base control: it paints itself in layers, keeps its place through a layout relative to its
 * parent, and turns mouse events into state bits, looks and click notifications. Painting reads
 * m_attribute, which OnMouseStateChanged copies from one of the four looks in m_state whenever the
 * enabled, focus or mouse state changes. Repaint requests and notifications go through m_pManager,
 * so without a manager they reach nobody. A notification handler may delete the control, which is
 * why the click path watches a death flag before touching members again.
 */
#include "UIControl.h"
#include "ResourceManager.h"
#include "UIManager.h"
#include "LifeGuard.h"

#include <stdio.h>
#include <string.h>

namespace {

const UINT kDefaultTextAlign = DT_SINGLELINE | DT_VCENTER;

// A pen, brush or font selected for one drawing step and put back when the step ends.
class SelectedObject
{
public:
    SelectedObject(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(::SelectObject(hDC, hObject)) {}
    ~SelectedObject() { ::SelectObject(m_hDC, m_hOld); }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

} // namespace

CUIControl::CUIControl()
    : m_pParent(NULL), m_pManager(NULL), m_rect(0, 0, 20, 20), m_nID(-1), m_nTextAlign(kDefaultTextAlign),
      m_rcTextPadding(0, 0, 0, 0), m_bVisible(true), m_bEnabled(true), m_bMouseEnabled(false),
      m_bKeyboardEnabled(false), m_bFocused(false), m_pUserData(NULL), m_nTag(0), m_bNeedRepaint(true),
      m_bRoundRect(false), m_bInitialized(false), m_nMouseState(UISTATE_NORMAL), m_bTabStop(false),
      m_pDeathFlag(NULL)
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    // Without a resource manager the font has no handle, and PaintTextIn falls back to a stock
    // font.
    if (pResources)
        m_font.CreateFontIndirect(pResources->GetDefaultLogFont());
}

CUIControl::~CUIControl()
{
    // The manager is told first, while the control still exists, so it can drop its pointers to
    // it.
    if (m_pManager)
        m_pManager->ForgetControl(this);
    // Tells a caller further up the stack that this object is gone; the flag lives outside the
    // object, so it can still be read.
    if (m_pDeathFlag)
        *m_pDeathFlag = true;
}

CUIControl* CUIControl::CreateObj()
{
    return new CUIControl;
}

void CUIControl::DeleteObj(CUIControl* pControl)
{
    delete pControl;
}

void CUIControl::Init()
{
    // Raised before the flag is set, so a handler still finds the control uninitialized.
    RaiseNotify(UIEVENT_INITCONTROL, 0, 0);
    m_bInitialized = true;
}

void CUIControl::SetAttribute(const wchar_t* pszName, const wchar_t* pszValue)
{
    if (!pszName || !pszValue)
        return;
    if (wcscmp(pszName, L"Rect") == 0) {
        int l = 0, t = 0, r = 0, b = 0;
        // Each %*c skips one separator character, so "10,20,110,60" gives a rectangle 100 wide and
        // 40 high. With fewer than four numbers the old rectangle stays.
        if (swscanf(pszValue, L"%d%*c%d%*c%d%*c%d", &l, &t, &r, &b) == 4)
            SetRect(CRect(l, t, r, b));
    } else if (wcscmp(pszName, L"BkImage") == 0) {
        m_attribute.SetBkImage(pszValue);
    } else if (wcscmp(pszName, L"ForeImage") == 0) {
        m_attribute.SetForeImage(pszValue);
    } else if (wcscmp(pszName, L"BkColor") == 0) {
        // The text is a decimal COLORREF with red in the lowest byte: "255" is pure red. Text that
        // is not a number gives 0, black.
        m_attribute.SetBkColor(COLORREF(_wtoi(pszValue)));
    }
}

void* CUIControl::GetInterface(const wchar_t* pszName)
{
    return pszName && wcscmp(pszName, L"Control") == 0 ? this : NULL;
}

void CUIControl::OnDraw(CDC* pDC)
{
    if (!m_bVisible)
        return;
    // Cleared before painting, so a repaint requested while painting is not lost.
    m_bNeedRepaint = false;
    // Back to front: each layer may cover the ones before it.
    PaintBkColor(pDC);
    PaintBkImage(pDC);
    PaintForeImage(pDC);
    PaintText(pDC);
    PaintBorder(pDC);
}

void CUIControl::PaintBkColor(CDC* pDC)
{
    if (!m_attribute.IsDrawBkColor())
        return;
    if (m_attribute.IsEnableBkGradient())
        m_attribute.DrawLinearGradient(pDC->GetSafeHdc(), m_rect);
    else
        pDC->FillSolidRect(&m_rect, m_attribute.GetBkColor());
}

void CUIControl::PaintBkImage(CDC* pDC)
{
    PaintImage(pDC, m_attribute.GetBkImage(), m_attribute.GetBkImageRect(), m_attribute.IsStretchBkImage());
}

void CUIControl::PaintForeImage(CDC* pDC)
{
    PaintImage(pDC, m_attribute.GetForeImage(), m_attribute.GetForeImageRect(), m_attribute.IsStretchForeImage());
}

void CUIControl::PaintImage(CDC* pDC, Gdiplus::Image* pImage, const CRect& rcSource, bool bStretch)
{
    if (!pImage)
        return;
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    const Gdiplus::Rect dest(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
    if (bStretch) {
        // Mirrored edges: a scaled picture's border pixels are not blended with the void beyond it.
        Gdiplus::ImageAttributes edges;
        edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        // Scales the source rectangle to fill the whole control.
        graphics.DrawImage(pImage, dest, rcSource.left, rcSource.top, rcSource.Width(), rcSource.Height(),
                           Gdiplus::UnitPixel, &edges);
    } else {
        // The source size is the control's own, so pixels are copied without scaling and only the
        // left and top of rcSource count: a 28 x 20 control takes 28 x 20 pixels from there.
        graphics.DrawImage(pImage, dest, rcSource.left, rcSource.top, m_rect.Width(), m_rect.Height(),
                           Gdiplus::UnitPixel);
    }
}

void CUIControl::PaintText(CDC* pDC)
{
    PaintTextIn(pDC, m_strText, PaddedRect(), m_nTextAlign);
}

CRect CUIControl::PaddedRect() const
{
    // The padding holds four margins, not a rectangle: margins of 5, 2, 5, 2 turn (0, 0, 100, 20)
    // into (5, 2, 95, 18).
    return CRect(m_rect.left + m_rcTextPadding.left, m_rect.top + m_rcTextPadding.top,
                 m_rect.right - m_rcTextPadding.right, m_rect.bottom - m_rcTextPadding.bottom);
}

void CUIControl::PaintTextIn(CDC* pDC, const CString& strText, CRect rc, UINT nFormat)
{
    if (strText.IsEmpty())
        return;
    HDC hDC = pDC->GetSafeHdc();
    SelectedObject font(hDC, m_font.GetSafeHandle() ? m_font.GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
    // The device context is shared with the other controls being drawn, so mode and colour are put
    // back afterwards.
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF clrOld = ::SetTextColor(hDC, m_attribute.GetTextColor());
    ::DrawTextW(hDC, strText, strText.GetLength(), &rc, nFormat);
    ::SetTextColor(hDC, clrOld);
    ::SetBkMode(hDC, nOldMode);
}

void CUIControl::PaintBorder(CDC* pDC)
{
    if (!m_attribute.IsDrawBorder())
        return;
    // Right and bottom lie just outside the rectangle, hence the - 1: a 20 x 20 control at the
    // origin has its last corner at (19, 19). The fifth point closes the outline, which Polyline
    // does not do itself.
    const POINT outline[] = {{m_rect.left, m_rect.top},
                             {m_rect.right - 1, m_rect.top},
                             {m_rect.right - 1, m_rect.bottom - 1},
                             {m_rect.left, m_rect.bottom - 1},
                             {m_rect.left, m_rect.top}};
    PaintOutline(pDC, outline, 5);
}

void CUIControl::PaintOutline(CDC* pDC, const POINT* pPoints, int nCount)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 1, m_attribute.GetBorderColor());
    {
        // The inner block ends the selection before DeleteObject, because a pen still selected
        // into a device context cannot be deleted.
        SelectedObject pen(pDC->GetSafeHdc(), hPen);
        ::Polyline(pDC->GetSafeHdc(), pPoints, nCount);
    }
    ::DeleteObject(hPen);
}

bool CUIControl::IsVisible() const
{
    return m_bVisible;
}

void CUIControl::SetVisible(bool bVisible)
{
    m_bVisible = bVisible;
    NeedRepaint(true);
}

bool CUIControl::IsEnable() const
{
    return m_bEnabled;
}

void CUIControl::SetEnable(bool bEnable)
{
    HWND hWnd = m_pManager ? m_pManager->GetHwnd() : NULL;
    // A control enabled under a resting cursor gets its hover bit here, as no enter event may
    // follow. This runs before the check for an unchanged state.
    if (bEnable && hWnd) {
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        ::ScreenToClient(hWnd, &pt);
        if (m_rect.PtInRect(pt))
            m_nMouseState |= UISTATE_HOVER;
    }
    if (m_bEnabled == bEnable)
        return;
    m_bEnabled = bEnable;
    // Reads m_bEnabled, so it must come after the assignment.
    OnMouseStateChanged();
    NeedRepaint(false);
}

bool CUIControl::IsMouseEnable() const
{
    return m_bMouseEnabled;
}

void CUIControl::EnableMouse(bool bEnable)
{
    m_bMouseEnabled = bEnable;
}

bool CUIControl::IsKeyboardEnable() const
{
    return m_bKeyboardEnabled;
}

void CUIControl::EnableKeybord(bool bEnable)
{
    m_bKeyboardEnabled = bEnable;
}

bool CUIControl::IsFocused() const
{
    return m_bFocused;
}

void CUIControl::SetFocus()
{
    // Without a manager there is no focus to take, and a control that already has it is left
    // alone.
    if (!m_pManager || m_pManager->GetFocus() == this)
        return;
    m_bFocused = true;
    OnMouseStateChanged();
    m_pManager->SetFocus(this);
}

CUIControl* CUIControl::GetFocus() const
{
    return m_pManager ? m_pManager->GetFocus() : NULL;
}

void CUIControl::OnLoseFocus()
{
    // Flag and looks are updated first, so a handler of the notification sees the control already
    // without focus.
    m_bFocused = false;
    OnMouseStateChanged();
    RaiseNotify(UIEVENT_KILLFOCUS, 0, 0);
}

void CUIControl::Invalidate()
{
    InvalidateRect(m_rect);
}

void CUIControl::InvalidateRect(const CRect& rc)
{
    if (!m_pManager)
        return;
    // Reached only with a manager; without one even the flag stays as it was.
    m_bNeedRepaint = true;
    m_pManager->NeedRepaint(TRUE);
    m_pManager->InvalidateRect(rc);
}

void CUIControl::SetRect(const CRect& rc)
{
    m_rect = rc;
}

CRect CUIControl::GetRect() const
{
    return m_rect;
}

// The sizes passed in are not used: the new rectangle comes from the parent's, so the parent must
// have been sized before.
void CUIControl::OnSize(int /*cx*/, int /*cy*/)
{
    // A control without a parent has nothing to lay out against and keeps its place.
    if (m_pParent)
        SetRect(m_layout.CalcRect(m_pParent->GetRect(), m_rect));
    NeedRepaint(true);
}

void CUIControl::SetText(const wchar_t* pszText)
{
    m_strText = pszText ? pszText : L"";
    NeedRepaint(false);
}

CString CUIControl::GetText() const
{
    return m_strText;
}

void CUIControl::SetFont(const LOGFONTW* pLogFont)
{
    // The CFont must be empty before a new font is created in it. NULL leaves it empty, and text
    // is then drawn in the stock font.
    m_font.DeleteObject();
    if (pLogFont)
        m_font.CreateFontIndirect(pLogFont);
    NeedRepaint(false);
}

CFont* CUIControl::GetFont()
{
    return &m_font;
}

void CUIControl::SetToolTip(const wchar_t* pszToolTip)
{
    m_strToolTip = pszToolTip ? pszToolTip : L"";
}

CString CUIControl::GetToolTip() const
{
    return m_strToolTip;
}

void CUIControl::SetUIManager(CUIManager* pManager)
{
    m_pManager = pManager;
}

void CUIControl::DoEvent(tagUIEvent& event)
{
    if (event.Type == UIEVENT_SIZE) {
        // A size event goes to its sender, not to this control, with the width in the low word and
        // the height in the high word.
        if (event.pSender)
            event.pSender->OnSize(LOWORD(event.lParam), HIWORD(event.lParam));
        return;
    }
    // Other events climb from parent to parent until one handles them; at a control without a
    // parent they end.
    if (m_pParent)
        m_pParent->DoEvent(event);
}

CUIControl* CUIControl::FindControlByPoint(CPoint pt)
{
    return m_bVisible && m_rect.PtInRect(pt) ? this : NULL;
}

CUIControl* CUIControl::FindControlById(int nID)
{
    return m_nID == nID ? this : NULL;
}

void CUIControl::OnMouseStateChanged()
{
    // The order sets the priority: disabled, then mouse off, pressed, and last hover or focus,
    // which share one look. The chosen look replaces m_attribute entirely, so a change made only
    // there lasts until the next call.
    if (!m_bEnabled) {
        // Dropped so that the control does not come back hovered or pressed when it is enabled
        // again.
        m_nMouseState &= ~(UISTATE_HOVER | UISTATE_PRESSED);
        m_attribute = m_state.disabled;
    } else if (!m_bMouseEnabled) {
        m_attribute = m_state.normal;
    } else if (m_nMouseState & UISTATE_PRESSED) {
        m_attribute = m_state.pressed;
    } else if ((m_nMouseState & UISTATE_HOVER) || m_bFocused) {
        m_attribute = m_state.hover;
    } else {
        m_attribute = m_state.normal;
    }
}

void CUIControl::SetLayout(UINT nStyle, float m1, float m2, float m3, float m4)
{
    m_layout.SetLayout(nStyle, m1, m2, m3, m4);
    m_layout.EnableLayout(TRUE);
}

void CUIControl::NeedRepaint(bool bAlsoParent)
{
    m_bNeedRepaint = true;
    // Marks only the direct parent, not the ancestors above it.
    if (bAlsoParent && m_pParent)
        m_pParent->m_bNeedRepaint = true;
    if (m_pManager)
        m_pManager->NeedRepaint(TRUE);
}

void CUIControl::MarkChanged()
{
    NeedRepaint(true);
    // NeedRepaint only sets flags; this also invalidates the control's area.
    Invalidate();
}

int CUIControl::RaiseNotify(tagUIEvent& event)
{
    return m_pManager ? m_pManager->SendNotify(event) : 0;
}

int CUIControl::RaiseNotify(UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    return m_pManager ? m_pManager->SendNotify(this, nType, wParam, lParam) : 0;
}

bool CUIControl::HandleMouse(tagUIEvent& event)
{
    // True means the control still exists, not that the event was used, so callers go on to
    // refresh the looks.
    if (!m_bEnabled)
        return true;
    switch (event.Type) {
    case UIEVENT_MOUSELEAVE:
        m_nMouseState &= ~UISTATE_HOVER;
        break;
    case UIEVENT_MOUSEENTER:
        m_nMouseState |= UISTATE_HOVER;
        break;
    case UIEVENT_BUTTONDOWN:
        m_nMouseState |= UISTATE_PRESSED;
        break;
    case UIEVENT_BUTTONUP: {
        // A click needs the cursor over the control at release; leaving before letting go cancels
        // it.
        const bool bHover = (m_nMouseState & UISTATE_HOVER) != 0;
        m_nMouseState &= ~UISTATE_PRESSED;
        if (bHover) {
            CLifeGuard guard(DeathFlag());
            // A copy, so the caller's event keeps its own type.
            tagUIEvent click = event;
            click.Type = UIEVENT_CLICK;
            RaiseNotify(click);
            // False means the handler deleted this control, and callers must return without
            // touching a member.
            return guard.IsAlive();
        }
        break;
    }
    default:
        break;
    }
    return true;
}

bool CUIControl::ApplyMouseState(UINT nBefore)
{
    // The looks are refreshed even when the bits are unchanged; only the repaint depends on a
    // difference. The comparison comes afterwards because this call may clear bits of a disabled
    // control.
    OnMouseStateChanged();
    if (m_nMouseState == nBefore)
        return false;
    MarkChanged();
    return true;
}

void CUIControl::TrackMouseLikeLabel(tagUIEvent& event)
{
    // Saved before HandleMouse changes the bits, as ApplyMouseState compares against it.
    const UINT nBefore = m_nMouseState;
    if (HandleMouse(event))
        ApplyMouseState(nBefore);
}
