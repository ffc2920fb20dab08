#pragma once
// Writes a new text note or changes an existing one of the hardware canvas: its text, font and
// colour, measured, into the canvas's note layer (CDrawTextObject). The main window runs it for
// its command 2032 (ShowModalBuilder) and records the change for undo.
//
// Keys: Enter confirms (it never reaches the multi-line edit), Escape cancels. The font button
// stores its choice in the settings at once, also when the dialog is cancelled afterwards.
// Ownership: the main window constructs and destroys it; the dialog owns its edit and fonts, the
// tree owns the skinned controls; the note layer is borrowed. UI thread only.
#include <Lumarel.h>

class CDrawTextObject;

class CUITextDlg : public CUICommonBuilder, public CUICommonNotify
{
public:
    enum { IDC_FONT = 30001, IDC_OK = 10000, IDC_CANCEL = 10001, IDC_EDIT = 801283, MAX_CHARS = 100 };

    // nIndex: the note's index in the layer's list, -1 for a new note.
    CUITextDlg(CDrawTextObject* pNotes, int nIndex);
    ~CUITextDlg() override;

    void InitUI(CUIManager* pManager) override;
    int Notify(tagUIEvent& event) override;

    void SetNoteText(const wchar_t* pszText);
    // Checks the edit's text and writes the note; 1 done, 0 the dialog stays open.
    int CommitNote();

    // Runs the dialog over the parent; 1 for OK.
    static int ShowModalBuilder(CUITextDlg* pDlg, CWnd* pParent);

protected:
    // Runs the font dialog over the font and colour; true when a font was chosen. Tests replace it.
    virtual bool AskFont(LOGFONTW& font, COLORREF& clr);

private:
    CUITextDlg(const CUITextDlg&) = delete;
    CUITextDlg& operator=(const CUITextDlg&) = delete;

    void OnInitWindow();
    int OnKey(const MSG* pMsg);
    int OnClick(CUIControl* pSender);
    void Confirm();
    void Cancel();
    void OnFont();
    void ApplyNoteFont();
    void ReadEdit();
    void WriteNote(const CString& strText);

    CString m_strText;
    CUIManager* m_pUIManager;
    CFont m_editFont;
    CEdit m_edit;
    CFont m_noteFont;
    CDrawTextObject* m_pNotes;
    int m_nIndex;
    LOGFONTW m_font;
    COLORREF m_clr;
    CUILabel* m_pPreview;   // owned by the tree
};
