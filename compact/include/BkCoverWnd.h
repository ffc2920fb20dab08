#pragma once
// The picture that covers the compact main dialog's working area while no card of this model is
// connected ("BK_NoDevice" from the program's skin, stretched over the window; without it a plain
// light area). It only draws: the main dialog creates it, shows it while the card is missing and
// hides it while the card is present.
//
// Ownership: a member of the main dialog; it owns its image. UI thread.
#include <ImageEx.h>
#include <QxMfc.h>

class CBkCoverWnd : public CWnd
{
public:
    enum { IDC_COVER = 9456 };
    static const COLORREF kPlainColour = RGB(0xF0, 0xF0, 0xF0);

    CBkCoverWnd() = default;

    // True when the skin gave the picture.
    bool HasImage() const { return !m_image.IsNull(); }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CImageEx m_image;
};
