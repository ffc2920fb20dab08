/*
 * Sets up the surroundings a skinned dialog expects and drives its windows from a test. The rig's
 * members, the message-recording main window and the language table, exist before its constructor
 * body hands them to the resource manager singleton, which the destructor deletes again, so
 * dialogs belong inside a rig's lifetime. The static helpers keep no state and look windows up
 * afresh on each call. Skinned clicks are posted and return before the dialog reacts, while
 * drop-down choices are sent and are handled on return.
 */
#include "DialogRig.h"

#include <Sonafer.h>

namespace {
const wchar_t kMainClass[] = L"QX47RackDialogRigMain";
const UINT WM_SKIN_CHANGED = WM_USER + 1;
const UINT WM_DEVICE_STATE = WM_USER + 10;

} // namespace

const wchar_t* CProgramLanguage::GetString(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

// ---------------------------------------------------------------------------------------------

CRigMainWindow::CRigMainWindow() : m_hWnd(NULL), m_nSkinChanges(0)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = kMainClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // The class stays registered for the process, so a second rig's call fails; the result is
    // ignored because the first registration still serves.
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, kMainClass, L"Rig main window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, NULL,
                             NULL, wc.hInstance, this);
}

CRigMainWindow::~CRigMainWindow()
{
    DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CRigMainWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE stores the object
    // pointer; self is still null for those, hence the checks below.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    CRigMainWindow* self = reinterpret_cast<CRigMainWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && msg == WM_SKIN_CHANGED)
        ++self->m_nSkinChanges;
    if (self && msg == WM_DEVICE_STATE)
        self->m_states.push_back(wParam);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

CDialogRig::CDialogRig()
{
    CResourceManager* pResources = CResourceManager::CreateInstance();
    pResources->SetLanguageSupporter(&m_language);
    pResources->SetResourceDLLFileName((ProgramFolder() + L"\\SkinResDefault.skn").c_str());
    pResources->SetMainHWND(m_main.Hwnd());
    // Works on a copy of the default font, so height and weight stay and just the face name
    // changes.
    LOGFONTW font = *pResources->GetDefaultLogFont();
    lstrcpynW(font.lfFaceName, L"\u5fae\u8f6f\u96c5\u9ed1", LF_FACESIZE);
    pResources->SetDefaultLogFont(font);
    pResources->SetSkinImage(L"bg0020151107.png", FALSE);
}

CDialogRig::~CDialogRig()
{
    // Runs before the members are destroyed, so the manager goes while the window and language
    // table it was given still exist.
    CResourceManager::DeleteInstance();
}

std::wstring CDialogRig::ProgramFolder()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring folder(path);
    // Cuts at the last backslash: "C:\t\a.exe" gives "C:\t", without a trailing one, so callers
    // add their own.
    return folder.substr(0, folder.rfind(L'\\'));
}

bool CDialogRig::MessageShown(const std::wstring& caption, const std::wstring& text)
{
    const HWND hBox = uitest::FindTopLevel(L"#32770", caption.c_str());
    return hBox && IsWindowVisible(hBox) && uitest::FindDescendant(hBox, L"Static", text.c_str()) != NULL;
}

namespace {
struct BoxSearch
{
    const std::wstring* text;
    HWND found;
};

BOOL CALLBACK MatchBoxText(HWND hWnd, LPARAM lParam)
{
    BoxSearch* pSearch = reinterpret_cast<BoxSearch*>(lParam);
    if (IsWindowVisible(hWnd) && uitest::FindDescendant(hWnd, L"Static", pSearch->text->c_str())) {
        pSearch->found = hWnd;
        // Ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND CDialogRig::PlainBoxWithText(const std::wstring& text)
{
    // Sees just the calling thread's windows, so it has to run on the thread that shows the box.
    BoxSearch search = {&text, NULL};
    EnumThreadWindows(GetCurrentThreadId(), MatchBoxText, LPARAM(&search));
    return search.found;
}

HWND CDialogRig::Window(const std::wstring& title)
{
    const HWND hWnd = uitest::FindTopLevel(L"#32770", title.c_str());
    if (!hWnd || !IsWindowVisible(hWnd))
        return NULL;
    // The map lookup serves as a probe: if it throws, the window is treated as not skinned, or not
    // yet, and a waiting script can ask again.
    try {
        CResourceManager::WindowMap().Get(hWnd);
    } catch (...) {
        return NULL;
    }
    return hWnd;
}

CUIManager* CDialogRig::ManagerOf(HWND hWnd)
{
    return CResourceManager::WindowMap().Get(hWnd);
}

CUIControl* CDialogRig::Control(HWND hWnd, int nID)
{
    return ManagerOf(hWnd)->FindControlById(nID);
}

void CDialogRig::Click(HWND hWnd, int nID)
{
    CUIControl* pControl = Control(hWnd, nID);
    if (pControl)
        ClickAt(hWnd, pControl->GetRect());
}

void CDialogRig::ClickAt(HWND hWnd, const CRect& rc)
{
    // The pointer comes from elsewhere, as a user's does, so the control sees it enter.
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    uitest::PostClick(hWnd, rc.CenterPoint());
}

void CDialogRig::Choose(HWND hCombo, int nItem)
{
    // CB_SETCURSEL does not notify the parent by itself, so the selection change is sent by hand
    // afterwards.
    SendMessageW(hCombo, CB_SETCURSEL, WPARAM(nItem), 0);
    SendMessageW(GetParent(hCombo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hCombo), CBN_SELCHANGE), LPARAM(hCombo));
}

std::wstring CDialogRig::ComboText(HWND hCombo, int nItem)
{
    const LRESULT n = SendMessageW(hCombo, CB_GETLBTEXTLEN, WPARAM(nItem), 0);
    if (n < 0)
        return L"";
    // One extra character for the terminator that CB_GETLBTEXT writes; a three-character item
    // needs four, then the resize drops the last.
    std::wstring text(size_t(n) + 1, L'\0');
    SendMessageW(hCombo, CB_GETLBTEXT, WPARAM(nItem), LPARAM(&text[0]));
    text.resize(size_t(n));
    return text;
}

std::vector<std::wstring> CDialogRig::ComboItems(HWND hCombo)
{
    std::vector<std::wstring> items;
    const int n = int(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        items.push_back(ComboText(hCombo, i));
    return items;
}

int CDialogRig::ComboSel(HWND hCombo)
{
    return int(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
}

std::wstring CDialogRig::LabelText(CUIControl* pLabel)
{
    return pLabel ? std::wstring(LPCWSTR(pLabel->GetText())) : std::wstring(L"<none>");
}
