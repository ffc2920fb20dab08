#pragma once
// The editor base of KX plug-ins: one control per parameter, each tagged with its parameter index;
// a user's change becomes an automated parameter change in real units, and the effect's changes
// come back as normalized values for the controls. Owned by its effect; UI thread only.
#include <vstgui.h>

#include "AEffGUIEditor.h"

class CEasyEffect;

class CEasyEditor : public AEffGUIEditor, public VSTGUI::CControlListener
{
public:
    explicit CEasyEditor(CEasyEffect* effect);
    ~CEasyEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(VSTGUI::CControl* control) override;

    // The control of a parameter while the editor is open, else null.
    VSTGUI::CControl* GetControl(VstInt32 index) const;

    static const VSTGUI::CCoord kRowPitch = 36;
    static const int kRows = 3;

protected:
    CEasyEffect* EasyEffect() const;
    // Shows the effect's current values when it is open, else the first program's.
    void ShowEffectValues(bool fallBackToFirstProgram);

    // Three labels, kRowPitch apart, the first at start offset by (x, y): font 3, the colour as
    // background and frame, alignment as given. Missing texts (null) are empty. Returns the pitch.
    VSTGUI::CCoord CreateLabelRows(const VSTGUI::CRect& start, VSTGUI::CCoord x,
                                   VSTGUI::CCoord y, const char* const texts[kRows],
                                   const VSTGUI::CColor& color, const VSTGUI::CColor& fontColor,
                                   VSTGUI::CHoriTxtAlign align,
                                   VSTGUI::CTextLabel* labels[kRows]);
    // Three sliders with tags 0, 1, 2 in the same rows, stored as the first three controls; the
    // handle travels across the whole slider. Returns the pitch.
    VSTGUI::CCoord CreateSliderRows(const VSTGUI::CRect& start, VSTGUI::CCoord x,
                                    VSTGUI::CCoord y, VSTGUI::CBitmap* background,
                                    VSTGUI::CBitmap* handle);

    VSTGUI::CControl** m_ppControls = nullptr; // owned array; the controls belong to the frame
    VstInt32 m_nControls = 0;
    VstInt16 m_nWidth = 100;
    VstInt16 m_nHeight = 100;
};
