#pragma once
// The noise gate's window: a 300 x 130 frame over the background artwork with, per parameter, a
// name, a slider and the value as text. Owned by the effect; UI thread only.
#include "EasyEditor.h"

class CNoiseLimitEffect;

class CNoiseLimitEditor : public CEasyEditor
{
public:
    explicit CNoiseLimitEditor(CNoiseLimitEffect* effect);
    ~CNoiseLimitEditor() override;

    // False (and nothing shown) without a parent window or without the background artwork.
    bool open(void* parentWindow) override;
    void close() override;
    void setParameter(VstInt32 index, float value) override;

    VSTGUI::CTextLabel* GetValueLabel(VstInt32 index) const;

private:
    VSTGUI::CBitmap* m_pBackground;   // owned, from the library's resources
    VSTGUI::CBitmap* m_pSliderBack;   // owned
    VSTGUI::CBitmap* m_pSliderHandle; // owned
    VSTGUI::CTextLabel* m_pNameLabels[kRows] = {};  // belong to the frame while open
    VSTGUI::CTextLabel* m_pValueLabels[kRows] = {}; // belong to the frame while open
};
