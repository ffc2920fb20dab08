#pragma once
// The caption bar above the settings dialog's page: a gradient from black at the left to the
// button-face colour at the right with the dialog's constant text engraved at its right end
// (built once into a cached bitmap, the background), and the window text (the page's caption)
// drawn over it at the left. Owns its two fonts and the cached bitmap.
#include <QxMfc.h>

class CPrefsStatic : public CStatic
{
    DECLARE_DYNAMIC(CPrefsStatic)
public:
    CPrefsStatic();
    ~CPrefsStatic() override;

    void SetFontName(LPCWSTR pszFaceName) { m_strFontName = pszFaceName; }
    void SetFontHeight(int nHeight) { m_nFontHeight = nHeight; }
    void SetFontWeight(int nWeight) { m_nFontWeight = nWeight; }
    void SetTextColor(COLORREF crText) { m_crText = crText; }
    void SetConstantText(LPCWSTR pszText) { m_strConstantText = pszText; }

    // The colour of the gradient strip whose left edge lies nDistance pixels from the right edge
    // of a bar nWidth pixels wide: each of red, green and blue c becomes c - c*d*d/(W*W).
    static COLORREF StripColor(COLORREF crFace, int nDistance, int nWidth);
    // The width of one strip: max(1, W / 128).
    static int StripWidth(int nWidth);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void BuildBackground(CDC* pDC, const CRect& rcClient);
    void DrawGradient(CDC* pDC, const CRect& rcClient);
    void DrawConstantText(CDC* pDC, const CRect& rcClient);
    CFont* GetCaptionFont();
    static bool HasGlyphs(CDC* pDC, const CString& strText);

    CString m_strFontName;
    int m_nFontHeight;
    int m_nFontWeight;
    COLORREF m_crText;
    CString m_strConstantText;
    CFont m_CaptionFont;     // face, height and weight as set; made on first use
    CFont m_LargeFont;       // the constant text's 18-pixel bold face; made on first use
    CBitmap m_Background;    // the client area's background, built on the first erase
};
