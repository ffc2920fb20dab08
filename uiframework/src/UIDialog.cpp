/*
 * Acts as the root panel of a skinned dialog: it paints the background and a soft frame, and turns
 * mouse events into window moves and maximizing. DoEvent routes size events to OnSize, which
 * resets the panel's rectangle before the children are laid out, and hands unlisted events to
 * CUIPanel. The window is reached through HostWindow, which gives NULL while no manager is set, so
 * callers test it.
 */
#include "UIDialog.h"
#include <GdiSelection.h>
#include <CompatibleDC.h>
#include "ResourceManager.h"
#include "UIManager.h"

#include <string.h>

namespace {

const int kFrameWidth = 2;
const BYTE kFrameAlpha = 128;

// The soft frame: a black picture with a white interior inset by one pixel, whose four edge
// strips are blended over the window's edge, so the outer pixel darkens and the inner lightens.
void BlendFrame(HDC hTarget, const CRect& rc)
{
    const int w = rc.Width(), h = rc.Height();
    // Sizes up to 4 in either direction are skipped, empty ones included; 5 by 5 is the smallest
    // rectangle that gets a frame.
    if (w <= 2 * kFrameWidth || h <= 2 * kFrameWidth)
        return;
    CCompatibleDC hScratch(hTarget);
    CGdiSelection bitmap(hScratch, ::CreateCompatibleBitmap(hTarget, w, h), CGdiSelection::OWN);
    const RECT all = {0, 0, w, h}, inner = {1, 1, w - 1, h - 1};
    ::FillRect(hScratch, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::FillRect(hScratch, &inner, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // An alpha of 128 out of 255 mixes about half and half: a channel of 200 becomes about 100
    // under black and about 228 under white.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, kFrameAlpha, 0};
    // The side strips take the full height and the other two start and end 2 pixels in, so no
    // corner is blended twice.
    const RECT strips[] = {{0, 0, kFrameWidth, h},
                           {kFrameWidth, 0, w - kFrameWidth, kFrameWidth},
                           {w - kFrameWidth, 0, w, h},
                           {kFrameWidth, h - kFrameWidth, w - kFrameWidth, h}};
    for (const RECT& s : strips) {
        const int sw = s.right - s.left, sh = s.bottom - s.top;
        ::GdiAlphaBlend(hTarget, rc.left + s.left, rc.top + s.top, sw, sh, hScratch, s.left, s.top, sw, sh, blend);
    }
}

} // namespace

CUIDialog::CUIDialog() : m_rcCaption(0, 0, 0, 0)
{
    m_attribute.EnableDrawBkColor(false);
    m_attribute.EnableDrawBorder(true);
    m_state.EnableAllDrawBkColor(false);
    m_state.EnableAllDrawBorder(true);
}

CUIDialog::~CUIDialog() = default;

CUIDialog* CUIDialog::CreateObj()
{
    return new CUIDialog;
}

void* CUIDialog::GetInterface(const wchar_t* pszName)
{
    // The pointer travels as void*, so a caller must cast it back to IUIContainer* and not to
    // CUIDialog*.
    if (pszName && wcscmp(pszName, L"Dialog") == 0)
        return static_cast<IUIContainer*>(this);
    return CUIPanel::GetInterface(pszName);
}

HWND CUIDialog::HostWindow() const
{
    return m_pManager ? m_pManager->GetHwnd() : NULL;
}

void CUIDialog::PaintBkImage(CDC* pDC)
{
    // The dialog's own picture wins; the shared background is copied unscaled from its top left
    // corner.
    if (m_attribute.GetBkImage()) {
        CUIPanel::PaintBkImage(pDC);
        return;
    }
    CResourceManager* pResources = CResourceManager::GetInstance();
    CDC* pBackground = pResources ? pResources->GetMainDlgBkDC() : NULL;
    if (pBackground && pBackground->GetSafeHdc())
        pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pBackground, 0, 0, SRCCOPY);
}

void CUIDialog::PaintBorder(CDC* pDC)
{
    HWND hWnd = HostWindow();
    // A maximized window has no frame.
    if (!m_attribute.IsDrawBorder() || (hWnd && ::IsZoomed(hWnd)))
        return;
    BlendFrame(pDC->GetSafeHdc(), m_rect);
}

void CUIDialog::OnSize(int cx, int cy)
{
    m_rect.SetRect(0, 0, cx, cy);
    // The caption follows the new width and keeps its height.
    m_rcCaption.SetRect(0, 0, cx, m_rcCaption.Height());
    NeedRepaint(false);
    SizeChildren(cx, cy);
}

void CUIDialog::DoEvent(tagUIEvent& event)
{
    HWND hWnd = HostWindow();
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        // The capture must be released first, or the system's move loop would not get the mouse.
        // The press then counts as one on a title bar, wherever in the panel it fell.
        if (hWnd) {
            POINT pt = {event.x, event.y};
            ::ClientToScreen(hWnd, &pt);
            ::ReleaseCapture();
            ::SendMessageW(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
        }
        break;
    case UIEVENT_DBLCLICK:
        if (m_pManager && m_pManager->IsEnableMaximize() && m_rcCaption.PtInRect(CPoint(event.x, event.y)))
            m_pManager->OnMaximize();
        break;
    case UIEVENT_SIZE:
        OnSize(LOWORD(event.lParam), HIWORD(event.lParam));
        break;
    default:
        CUIPanel::DoEvent(event);
        break;
    }
}
