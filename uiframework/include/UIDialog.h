#pragma once
// The root control of every skinned window: paints the skin's main-dialog background (or its own
// picture), a soft two-pixel frame unless the window is maximised, fills the client area when
// the window is resized, drags the window from any free area and maximises on a double click in
// its caption when the manager allows it.
#include "UIPanel.h"

class LUMAREL_API CUIDialog : public CUIPanel
{
public:
    CUIDialog();
    ~CUIDialog() override;
    void* GetInterface(const wchar_t* pszName) override;
    void PaintBkImage(CDC* pDC) override;
    void PaintBorder(CDC* pDC) override;
    void OnSize(int cx, int cy) override;
    void DoEvent(tagUIEvent& event) override;

    void SetCaptionRect(const CRect& rc) { m_rcCaption = rc; }
    CRect GetCaptionRect() const { return m_rcCaption; }

    static CUIDialog* CreateObj();

private:
    HWND HostWindow() const;

    CRect m_rcCaption;
};
