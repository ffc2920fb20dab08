#pragma once
// The skinned replacement of the system's message box: the same button-set and icon flags (the
// control panel uses type 0, OK, and type 1, OK and Cancel), sized to its text, always with an
// icon, dragged by a press anywhere. Every answer button ends the box with its own id, the close
// button with 8.
//
// The compact program's box takes only the text and the owner: caption "提示", one OK button.
//
// Ownership: the answer buttons and the box's two fonts are created by the box and deleted with
// it; the skin module and the title font are the program's (CKitShared). Modal, UI thread only.
#include "QxMfc.h"

#include <memory>
#include <vector>

#include "SkinButton.h"
#include "SkinDialogBase.h"

class CUIMsgBoxDlg : public CSkinDialogBase
{
public:
    enum { IDC_BOX_CLOSE = 8 };

#ifdef QX47_COMPACT
    CUIMsgBoxDlg(LPCTSTR pszText, CWnd* pOwner);
#else
    CUIMsgBoxDlg(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType, CWnd* pOwner);
#endif
    ~CUIMsgBoxDlg() override;

    struct SAnswer
    {
        UINT nID;
        LPCTSTR pszCaption;
        int nOffset;  // from the right edge, before the button's own 70 pixels
    };
    // The answer buttons of a button set (bits 0 to 3 of the type); none for unknown sets.
    static std::vector<SAnswer> AnswersFor(UINT nType);
    // The system icon of bits 4 to 7; exclamation for everything but hand, question, information.
    static LPCTSTR IconFor(UINT nType);
    // The box size and the text rows for the extents of the text's lines, in order.
    struct SLayout
    {
        CSize size;
        int nRows;
    };
    static SLayout Layout(const std::vector<CSize>& lineExtents);
    const CString& GetText() const { return m_strText; }
    // The box's bold Arial 16, made with the box font once the box is up and freed with it; the
    // box draws nothing with it.
    const CFont& GetBoldFont() const { return m_boldFont; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnAnswer(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CSize> MeasureLines();
    void CreateAnswers();
    CFont* TextFont();

    CString m_strText;
    CString m_strCaption;
    UINT m_nType;
    HICON m_hIcon;
    int m_nRows;
    CFont m_boxFont;
    CFont m_boldFont;
    CSkinButton m_btnClose;
    std::vector<std::unique_ptr<CSkinButton>> m_answers;
    CStatic m_stcText;
};

// Runs the box owned by hOwner; answers the id that ended it.
#ifdef QX47_COMPACT
INT_PTR ShowSkinMsgBox(LPCTSTR pszText, HWND hOwner);
#else
INT_PTR ShowSkinMsgBox(LPCTSTR pszText, LPCTSTR pszCaption, HWND hOwner, UINT nType);
#endif
