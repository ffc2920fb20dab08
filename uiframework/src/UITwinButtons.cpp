/*
 * Gives each skinned button a real Win32 button as its twin, so that keyboard focus and clicks
 * arrive as ordinary command messages. The two are tied by a code from 1 to kMaxCode: it is the
 * twin's control ID, and added to kSkinnedIdBase it is the ID of the skinned button. Add creates
 * the pair; MirrorFocus and ClickedCode translate messages from the twin, and CodeOfSkinnedId goes
 * from the skinned side back to the code. The twins belong to this object, while the skinned
 * buttons are handed to the panel.
 */
#include "UITwinButtons.h"
#include "UIButton.h"
#include "UIContainer.h"
#include "UIManager.h"

namespace {

// BS_NOTIFY makes the button send BN_SETFOCUS, which MirrorFocus depends on. WS_VISIBLE is needed
// because a hidden window is passed over by the Tab key, so the twin is kept out of sight by its
// position instead.
const DWORD kTwinStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;
const int kOffScreen = -999;

// "btn.png" holds the normal, hover and pressed looks side by side.
void SetPushButtonLooks(CUIButton* pButton, const CString& strImage)
{
    ControlState& looks = pButton->m_buttonStates[0];
    looks.normal.SetBkImage(strImage);
    // Hover and pressed share the image that normal already holds and differ from it just in the
    // source rectangle.
    looks.hover.SetBkImage(looks.normal.GetBkImage());
    looks.pressed.SetBkImage(looks.normal.GetBkImage());
    looks.normal.SetBkImageRect(CRect(0, 0, CUITwinButtons::kWidth, CUITwinButtons::kHeight));
    looks.hover.SetBkImageRect(CRect(CUITwinButtons::kWidth, 0, 2 * CUITwinButtons::kWidth, CUITwinButtons::kHeight));
    looks.pressed.SetBkImageRect(
        CRect(2 * CUITwinButtons::kWidth, 0, 3 * CUITwinButtons::kWidth, CUITwinButtons::kHeight));
}

} // namespace

// The empty initialiser sets every slot to null, which marks a code without a twin.
CUITwinButtons::CUITwinButtons(const wchar_t* pszImage) : m_strImage(pszImage), m_pTwins()
{
}

CUITwinButtons::~CUITwinButtons()
{
    for (CButton* pTwin : m_pTwins)
        delete pTwin;
}

CUIButton* CUITwinButtons::Add(CUIManager* pManager, CUIContainer* pPanel, const wchar_t* pszText, int nCode,
                               int nRight, int nBottom)
{
    if (!pManager || !pPanel || nCode < 1 || nCode > kMaxCode)
        return NULL;
    if (m_pTwins[nCode]) {
        // A code whose twin window still exists is refused, so no second pair can take over its
        // ID.
        if (::IsWindow(m_pTwins[nCode]->GetSafeHwnd()))
            return NULL;
        // The window of an earlier run of the box took this twin with it: build it anew.
        delete m_pTwins[nCode];
        m_pTwins[nCode] = NULL;
    }
    CUIButton* pButton = CUIButton::CreateObj();
    pButton->SetRect(CRect(0, 0, kWidth, kHeight));
    pButton->SetLayout(3, float(nRight), float(nBottom), 0, 0);
    pButton->SetID(kSkinnedIdBase + nCode);
    pButton->SetText(pszText);
    pButton->SetToolTip(pszText);
    SetPushButtonLooks(pButton, m_strImage);
    pButton->SwitchButtonState(0);
    pPanel->Add(pButton);

    CButton* pTwin = new CButton;
    CRect rcTwin(0, 0, kWidth, kHeight);
    rcTwin.OffsetRect(kOffScreen, kOffScreen);
    // The code becomes the control ID and so comes back in the low word of wParam.
    pTwin->Create(pszText ? pszText : L"", kTwinStyle, rcTwin, CWnd::FromHandle(pManager->GetHwnd()), UINT(nCode));
    m_pTwins[nCode] = pTwin;
    return pButton;
}

CButton* CUITwinButtons::GetTwin(int nCode) const
{
    return nCode >= 1 && nCode <= kMaxCode ? m_pTwins[nCode] : NULL;
}

// Answers 0 for any message that is not the wanted notification from one of the twins; since codes
// start at 1, callers can test the result directly.
int CUITwinButtons::TwinCode(WPARAM wParam, LPARAM lParam, UINT nNotification) const
{
    const int nCode = LOWORD(wParam);
    if (HIWORD(wParam) != nNotification || nCode < 1 || nCode > kMaxCode || !m_pTwins[nCode])
        return 0;
    // The dialog's close handling sends IDCANCEL naming a control too: only the twin itself counts.
    return m_pTwins[nCode]->GetSafeHwnd() == reinterpret_cast<HWND>(lParam) ? nCode : 0;
}

bool CUITwinButtons::MirrorFocus(CUIManager* pManager, WPARAM wParam, LPARAM lParam) const
{
    const int nCode = TwinCode(wParam, lParam, BN_SETFOCUS);
    if (!nCode)
        return false;
    // Even if the skinned button is not found, the message belonged to a twin and is reported as
    // handled.
    if (CUIControl* pButton = pManager ? pManager->FindControlById(kSkinnedIdBase + nCode) : NULL)
        pButton->SetFocus();
    return true;
}

int CUITwinButtons::ClickedCode(WPARAM wParam, LPARAM lParam) const
{
    return TwinCode(wParam, lParam, BN_CLICKED);
}

int CUITwinButtons::CodeOfSkinnedId(int nID)
{
    const int nCode = nID - kSkinnedIdBase;
    // kSkinnedIdBase + 2 gives 2, while the base itself and IDs outside the range give 0.
    return nCode >= 1 && nCode <= kMaxCode ? nCode : 0;
}
