/*
 * A button that cycles through one or more states, each with its own looks and tool tip. A release
 * over it advances the state before the click is raised, so the receiver already sees the new
 * state. m_nSaveIndex picks the state being edited and m_nButtonState the one shown; the two move
 * independently.
 */
#include "UIButton.h"
#include "LifeGuard.h"

#include <string.h>

CUIButton::CUIButton() : m_nButtonStateCount(1), m_nButtonState(0), m_nSaveIndex(0)
{
    m_bMouseEnabled = true;
    m_nTextAlign = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

CUIButton::~CUIButton() = default;

CUIButton* CUIButton::CreateObj()
{
    return new CUIButton;
}

void* CUIButton::GetInterface(const wchar_t* pszName)
{
    if (pszName && wcscmp(pszName, L"Button") == 0)
        return this;
    return CUILabel::GetInterface(pszName);
}

void CUIButton::SetToolTip(const wchar_t* pszToolTip)
{
    m_strToolTips[m_nSaveIndex] = pszToolTip ? pszToolTip : L"";
}

CString CUIButton::GetToolTip() const
{
    return m_strToolTips[m_nButtonState];
}

void CUIButton::DoEvent(tagUIEvent& event)
{
    if (!m_bMouseEnabled || !m_bVisible)
        return;
    const UINT nBefore = m_nMouseState;
    const bool bButtonUp = m_bEnabled && event.Type == UIEVENT_BUTTONUP;
    if (bButtonUp) {
        const bool bHover = (m_nMouseState & UISTATE_HOVER) != 0;
        m_nMouseState &= ~UISTATE_PRESSED;
        if (bHover) {
            // The modulo wraps to the first state: with 2 states, 1 becomes (1 + 1) % 2 = 0; with
            // a single state it stays 0.
            SwitchButtonState((m_nButtonState + 1) % m_nButtonStateCount);
            // The receiver of the click may rebuild the tree or close the window.
            CLifeGuard guard(DeathFlag());
            tagUIEvent click = event;
            click.Type = UIEVENT_CLICK;
            RaiseNotify(click);
            if (!guard.IsAlive())
                return;
        }
    }
    OnMouseStateChanged();
    // The mouse bits changed above, for instance through the release or because a disabled button
    // drops them, so repaint and keep the label handling off this event.
    if (m_nMouseState != nBefore) {
        MarkChanged();
        return;
    }
    // A release that was not pressed here (the button became enabled under a held button) has
    // had its click above: the label rules would raise a second one.
    if (!bButtonUp && HandleMouse(event))
        ApplyMouseState(nBefore);
}

void CUIButton::SwitchSaveIndex(int nState)
{
    if (nState >= 0 && nState < m_nButtonStateCount)
        m_nSaveIndex = nState;
}

void CUIButton::SwitchButtonState(int nState)
{
    if (nState < 0 || nState >= m_nButtonStateCount)
        return;
    m_nButtonState = nState;
    // The looks are copied, so later edits to m_buttonStates show only after another switch.
    m_state = m_buttonStates[nState];
    OnMouseStateChanged();
}

void CUIButton::SetButtonStateCount(int nCount)
{
    if (nCount < 1 || nCount > kMaxButtonStates)
        return;
    m_nButtonStateCount = nCount;
    // Keeps the shown state below the count, as the array lookups expect.
    if (m_nButtonState >= nCount)
        m_nButtonState = 0;
}
