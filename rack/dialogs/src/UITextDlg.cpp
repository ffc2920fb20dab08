/*
 * Runs a modal dialog in which the user types a note, picks its font and colour and sees them in a
 * preview label. ShowModalBuilder ties the dialog to a manager, InitUI builds the drawn controls,
 * and the init event then creates the real edit window and loads the starting values. An existing
 * note is read from m_NewText, not from the list, so the caller must put it there first. Confirm
 * ends the dialog only if CommitNote succeeds, which fills m_NewText and, for an index of zero or
 * more, copies it over that list element.
 */
#include "UITextDlg.h"

#include <DrawTextObject.h>
#include <Sonafer.h>

#include "SkinDlgKit.h"

using namespace SkinDlgKit;

namespace {
const int kTextWidth = 400;
const int kTextHeight = 360;
const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE;
const COLORREF kPreviewBorder = 0x818181;

CString TrimmedText(CString strText)
{
    strText.TrimRight();
    strText.TrimLeft();
    return strText;
}
} // namespace

// A negative index means a new note. The notes object is only borrowed: the destructor does not
// delete it, so it must outlive the dialog.
CUITextDlg::CUITextDlg(CDrawTextObject* pNotes, int nIndex)
    : CUICommonBuilder(0, 0, 0, 0, 0, 1), m_pUIManager(NULL), m_pNotes(pNotes), m_nIndex(nIndex), m_font(), m_clr(0),
      m_pPreview(NULL)
{
}

CUITextDlg::~CUITextDlg()
{
    if (::IsWindow(m_edit.GetSafeHwnd()))
        m_edit.DestroyWindow();
}

int CUITextDlg::ShowModalBuilder(CUITextDlg* pDlg, CWnd* pParent)
{
    // The manager lives on the stack just as long as the modal call. The same object serves as
    // builder and as event receiver, so pDlg must stay alive until this returns.
    CUIManager manager;
    manager.SetUIBuilder(pDlg);
    manager.SetNotify(pDlg);
    return ShowModalDlg(&manager, pParent, NULL);
}

// May be called before the window exists: the text then waits in m_strText until OnInitWindow puts
// it in the edit. Null counts as empty.
void CUITextDlg::SetNoteText(const wchar_t* pszText)
{
    m_strText = pszText ? pszText : L"";
    if (::IsWindow(m_edit.GetSafeHwnd()))
        m_edit.SetWindowText(m_strText);
}

// ---------------------------------------------------------------------------------------------
// Building

void CUITextDlg::InitUI(CUIManager* pManager)
{
    if (!pManager)
        return;
    CUICommonBuilder::InitUI(pManager);
    m_pUIManager = pManager;
    pManager->SetClientRect(CRect(0, 0, kTextWidth, kTextHeight));
    CUILabel* pTitle = MakeLabel(CRect(10, 5, 150, 25), Text(360), kTitleColor, kAlignLeft);
    pTitle->SetTag(11);
    CUIPanel* pBody = MakePanel(CRect(0, 30, kTextWidth, kTextHeight), kBodyArgb, kBodyArgb);
    pBody->Add(MakeLabel(CRect(10, 35, 100, 55), Text(458), kTextColor, kAlignLeft));
    const struct { int nID; int nText; int nRight; } buttons[] = {{IDC_FONT, 350, 295}, {IDC_OK, 4, 121}, {IDC_CANCEL, 5, 20}};
    for (const auto& b : buttons) {
        CUIButton* pButton = MakeBigButton(b.nID, Text(b.nText));
        pButton->SetLayout(3, float(b.nRight), 10, 0, 0);
        pBody->Add(pButton);
    }
    m_pPreview = MakeLabel(CRect(20, 245, 380, 315), Text(524), kTextColor, kAlignLeft);
    m_pPreview->SetTextPadding(CRect(10, 5, 5, 10));
    m_pPreview->GetAttribute().EnableDrawBorder(true);
    m_pPreview->GetAttribute().SetBorderColor(kPreviewBorder);
    pBody->Add(m_pPreview);
    ::SetWindowTextW(pManager->GetHwnd(), Text(360));
    m_pRootDlg->Add(pTitle);
    m_pRootDlg->Add(pBody);
    pManager->SetRootDlg(m_pRootDlg);
    CWnd::FromHandle(pManager->GetHwnd())->CenterWindow(CWnd::FromHandle(CResourceManager::GetMainHWND()));
}

// Runs on the init event, as the edit is a real child window and needs the dialog's handle as its
// parent. The drawn preview already exists by then if InitUI has run; ApplyNoteFont copes with
// either case.
void CUITextDlg::OnInitWindow()
{
    const HWND hWnd = m_pUIManager->GetHwnd();
    m_edit.Create(kEditStyle, CRect(10, 60, 390, 240), CWnd::FromHandle(hWnd), UINT(IDC_EDIT));
    // A new note starts with the font and colour last stored in the settings by OnFont.
    if (m_nIndex < 0 || !m_pNotes) {
        m_font = CSettingConfig::m_ConfigData.m_LogFont;
        m_clr = COLORREF(CSettingConfig::m_ConfigData.m_TextColor);
    } else {
        const text_obj& note = m_pNotes->m_NewText;
        m_font = note.lfFont;
        m_clr = note.crColor;
        SetNoteText(FromAnsi(note.szText));
    }
    ApplyNoteFont();
    if (CResourceManager::GetInstance())
        m_editFont.CreateFontIndirect(CResourceManager::GetInstance()->GetDefaultLogFont());
    // The edit shows its text in the default font; only the preview shows the note's own.
    // WM_SETFONT does not hand over the font, so m_editFont must live as long as the edit uses it.
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_editFont.GetSafeHandle()), TRUE);
    // This limits what the user can enter; text set by SetWindowText is not cut by it.
    m_edit.SendMessage(EM_LIMITTEXT, MAX_CHARS, 0);
    m_edit.SetWindowText(m_strText);
    // Equal start and end select nothing and put the caret after the last character.
    m_edit.SendMessage(EM_SETSEL, WPARAM(m_strText.GetLength()), LPARAM(m_strText.GetLength()));
    m_edit.SetFocus();
}

// Brings the measuring font and the preview in line with m_font and m_clr. WriteNote measures with
// m_noteFont, so call this after each change of m_font or the stored width will not fit the text.
void CUITextDlg::ApplyNoteFont()
{
    // A CFont must be empty before a new font is created in it.
    m_noteFont.DeleteObject();
    m_noteFont.CreateFontIndirect(&m_font);
    if (!m_pPreview)
        return;
    m_pPreview->SetFont(&m_font);
    SetLabelColor(m_pPreview, m_clr);
    m_pPreview->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Events

int CUITextDlg::Notify(tagUIEvent& event)
{
    // Keys are looked at before any sender or window event, with the message itself in lParam.
    if (event.Type == UIEVENT_PRETRANSLATE)
        return OnKey(reinterpret_cast<const MSG*>(event.lParam));
    if (event.pSender) {
        if (event.Type == UIEVENT_INITCONTROL || event.Type == UIEVENT_KILLFOCUS)
            return 1;
        return event.Type == UIEVENT_CLICK ? OnClick(event.pSender) : 0;
    }
    switch (event.Type) {
    case UIEVENT_CTLCOLOR:
        return 1;
    case UIEVENT_INITDIALOG:
        // OnInitWindow takes the window handle from m_pUIManager, so the pointer is set first.
        m_pUIManager = reinterpret_cast<CUIManager*>(event.wParam);
        OnInitWindow();
        return 0;
    default:
        return 0;
    }
}

int CUITextDlg::OnKey(const MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN)
        return 0;
    // Enter confirms the dialog even though the edit is multiline.
    if (pMsg->wParam == VK_RETURN) {
        Confirm();
        return 1;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        Cancel();
        return 1;
    }
    return 0;
}

int CUITextDlg::OnClick(CUIControl* pSender)
{
    switch (pSender->GetID()) {
    case IDC_OK:
        Confirm();
        return 1;
    case IDC_CANCEL:
        Cancel();
        return 1;
    case UIID_CLOSE:
        ::SendMessageW(m_pUIManager->GetHwnd(), WM_CLOSE, 0, 0);
        return 1;
    case UIID_MAXRESTORE:
        m_pUIManager->OnMaximize();
        return 1;
    case UIID_MINIMIZE:
        m_pUIManager->OnMinimize();
        return 1;
    case IDC_FONT:
        OnFont();
        return 1;
    default:
        return 0;
    }
}

void CUITextDlg::Confirm()
{
    // On failure, such as a blank text, no IDOK is sent and the dialog stays open for the user to
    // go on.
    if (CommitNote())
        ::SendMessageW(m_pUIManager->GetHwnd(), WM_COMMAND, IDOK, 0);
}

void CUITextDlg::Cancel()
{
    // What was typed is kept in m_strText, but nothing is written to the notes.
    ReadEdit();
    ::SendMessageW(m_pUIManager->GetHwnd(), WM_COMMAND, IDCANCEL, 0);
}

void CUITextDlg::OnFont()
{
    // The chooser works on copies, so cancelling it leaves the font and colour as they were.
    LOGFONTW font = m_font;
    COLORREF clr = m_clr;
    if (!AskFont(font, clr))
        return;
    m_font = font;
    m_clr = clr;
    ApplyNoteFont();
    // The settings take the choice at once, even if the note itself is cancelled later.
    CSettingConfig::m_ConfigData.m_TextColor = int(m_clr);
    CSettingConfig::m_ConfigData.m_LogFont = m_font;
}

bool CUITextDlg::AskFont(LOGFONTW& font, COLORREF& clr)
{
    CHOOSEFONTW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.lpLogFont = &font;
    choose.rgbColors = clr;
    // CF_INITTOLOGFONTSTRUCT opens the chooser on the font passed in, and CF_EFFECTS adds the
    // colour choice that rgbColors carries in and out.
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    CModalLoop chooser(CModalLoop::BOX, NULL);   // the chooser has no owner: every window waits
    if (!::ChooseFontW(&choose))
        return false;
    chooser.Leave();
    clr = choose.rgbColors;
    return true;
}

// Without an edit window m_strText keeps its last value.
void CUITextDlg::ReadEdit()
{
    if (::IsWindow(m_edit.GetSafeHwnd()))
        m_edit.GetWindowText(m_strText);
}

// ---------------------------------------------------------------------------------------------
// Writing the note

int CUITextDlg::CommitNote()
{
    if (!m_pNotes)
        return 0;
    ReadEdit();
    m_strText = TrimmedText(m_strText);
    if (m_strText.IsEmpty()) {
        UIMsgBox(NULL, Text(361), BoxCaption(), MB_ICONWARNING);
        return 0;
    }
    // This comes before the index is looked at, because both cases need m_NewText filled, and the
    // box below uses the text width measured here.
    WriteNote(m_strText);
    text_obj& note = m_pNotes->m_NewText;
    if (m_nIndex < 0) {
        // A new note gets its ID here but is not added to the list; it stays in m_NewText with
        // m_bDrawNewText set.
        note.nID = m_pNotes->m_TextList.GetAvalableID();
        m_pNotes->m_bDrawNewText = 1;
        return 1;
    }
    // A stale index (the list changed under the dialog) leaves the list alone.
    if (m_nIndex >= m_pNotes->m_TextList.GetCount())
        return 1;
    text_obj& element = m_pNotes->m_TextList.GetAt(m_nIndex);
    // The position comes from the list element, so editing changes the text and look of a note but
    // not its place.
    note.nOriginX = element.nOriginX;
    note.nOriginY = element.nOriginY;
    // A LOGFONT height may be negative, so its size is taken. With height -24, width 120 and
    // origin (50, 80), the box runs from (50, 80) to (170, 104).
    const int nHeight = m_font.lfHeight < 0 ? -m_font.lfHeight : m_font.lfHeight;
    note.rcBox = CRect(note.nOriginX, note.nOriginY, note.nOriginX + note.nTextWidth, note.nOriginY + nHeight);
    // The selection is saved into m_NewText before the whole note is copied over the element; the
    // element itself is then left unselected.
    note.bSelected = element.bSelected;
    element = note;
    element.bSelected = 0;
    m_pNotes->m_bDrawNewText = 0;
    return 1;
}

void CUITextDlg::WriteNote(const CString& strText)
{
    text_obj& note = m_pNotes->m_NewText;
    // The edit's limit keeps the text within the field in the usual code pages; a longer
    // conversion is cut at a character boundary so the field stays terminated.
    const CStringA strAnsi = ToAnsi(strText);
    int nBytes = strAnsi.GetLength();
    // Equal length is too long as well, since the terminator needs a byte. If the size were 8,
    // four two-byte characters would end at 2, 4, 6 and 8; 8 does not fit, so 6 bytes are kept.
    if (nBytes >= text_obj::TEXT_SIZE) {
        nBytes = 0;
        for (const char* p = strAnsi; *p;) {
            const char* pNext = ::CharNextExA(CP_THREAD_ACP, p, 0);
            if (pNext - LPCSTR(strAnsi) >= text_obj::TEXT_SIZE)
                break;
            nBytes = int(pNext - LPCSTR(strAnsi));
            p = pNext;
        }
    }
    // Clearing the whole field removes the old text and supplies the terminator, which memcpy does
    // not copy.
    memset(note.szText, 0, sizeof(note.szText));
    memcpy(note.szText, LPCSTR(strAnsi), size_t(nBytes));
    note.crColor = m_clr;
    note.lfFont = m_font;
    // Without an edit window there is no device context, and nTextWidth keeps its earlier value.
    const HDC hDC = ::IsWindow(m_edit.GetSafeHwnd()) ? ::GetDC(m_edit.GetSafeHwnd()) : NULL;
    if (hDC) {
        // The old font is selected back before the release, so the context does not hold on to
        // m_noteFont.
        const HGDIOBJ hOld = ::SelectObject(hDC, m_noteFont.GetSafeHandle());
        SIZE size = {};
        ::GetTextExtentPoint32W(hDC, strText, strText.GetLength(), &size);
        note.nTextWidth = size.cx;
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(m_edit.GetSafeHwnd(), hDC);
    }
}
