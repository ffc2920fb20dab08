/*
 * Builds a window in which row i holds the name, slider and value text of parameter i. The three
 * bitmaps are loaded once with the editor and lent to the views of each window it opens. open
 * makes frame, background, labels and sliders in that order and asks for the values last; they
 * arrive through setParameter, which updates slider and text together.
 */
#include "NoiseLimitEditor.h"

#include <new>

#include "NoiseLimitEffect.h"
#include "NoiseLimitResource.h"

using namespace VSTGUI;

namespace {

const CCoord kWidth = 300;
const CCoord kHeight = 130;
const CColor kFrameColor{0xF0, 0xF0, 0xF0, 0xFF};
const CColor kLabelColor{0xF0, 0xF0, 0xF0, 0}; // see-through: the artwork shows behind the text
const CColor kTextColor{0, 0, 0, 0xFF};

// "噪声门限:", "淡入时间:", "淡出时间" (gate level, rise time, fade time), GBK.
const char* const kNames[CEasyEditor::kRows] = {
    "\xD4\xEB\xC9\xF9\xC3\xC5\xCF\xDE:",
    "\xB5\xAD\xC8\xEB\xCA\xB1\xBC\xE4:",
    "\xB5\xAD\xB3\xF6\xCA\xB1\xBC\xE4",
};
const char* const kZeros[CEasyEditor::kRows] = {"0", "0", "0"};

// Null also stands for a missing resource. Without the background open fails; without the slider
// images the sliders are still created.
CBitmap* LoadArtwork(long id)
{
    auto* bitmap = new (std::nothrow) CBitmap(id);
    if (bitmap && !bitmap->isLoaded()) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

} // namespace

CNoiseLimitEditor::CNoiseLimitEditor(CNoiseLimitEffect* owner)
    : CEasyEditor(owner), m_pBackground(LoadArtwork(IDB_NOISELIMIT_BACKGROUND)),
      m_pSliderBack(LoadArtwork(IDB_NOISELIMIT_SLIDER)),
      m_pSliderHandle(LoadArtwork(IDB_NOISELIMIT_HANDLE))
{
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

// The base destructor deletes the frame too, but would do so only after the bitmaps are gone.
CNoiseLimitEditor::~CNoiseLimitEditor()
{
    deleteFrame(); // the views borrow the bitmaps
    delete m_pBackground;
    delete m_pSliderBack;
    delete m_pSliderHandle;
}

bool CNoiseLimitEditor::open(void* parentWindow)
{
    if (isOpen())
        close(); // opened again without a close: one window at a time
    // CEasyEditor::open is passed over because it makes a frame of its own and asks for values
    // before the controls exist.
    AEffGUIEditor::open(parentWindow);
    if (m_pBackground && m_nControls >= kRows)
        frame = new (std::nothrow) CFrame(CRect(0, 0, kWidth, kHeight), parentWindow);
    auto* background = frame && frame->isOpen() ? new (std::nothrow) CView(CRect(0, 0, kWidth, kHeight))
                                                : nullptr;
    if (!background) {
        close();
        return false;
    }
    frame->setBackgroundColor(kFrameColor);
    background->setBackground(m_pBackground);
    frame->addView(background);
    CreateLabelRows(CRect(0, 0, 80, 15), 15, 19, kNames, kLabelColor, kTextColor, kRightText,
                    m_pNameLabels);
    CreateLabelRows(CRect(0, 0, 60, 15), 240, 19, kZeros, kLabelColor, kTextColor, kLeftText,
                    m_pValueLabels);
    CreateSliderRows(CRect(0, 0, 118, 23), 110, 18, m_pSliderBack, m_pSliderHandle);
    // Needs labels and sliders in place. If the effect is not opened yet, this also loads program
    // 0 into it: 10, 10 and 2000.
    ShowEffectValues(true);
    return true;
}

void CNoiseLimitEditor::close()
{
    for (int row = 0; row < kRows; ++row)
        m_pNameLabels[row] = m_pValueLabels[row] = nullptr;
    CEasyEditor::close();
}

CTextLabel* CNoiseLimitEditor::GetValueLabel(VstInt32 index) const
{
    return isOpen() && index >= 0 && index < kRows ? m_pValueLabels[index] : nullptr;
}

void CNoiseLimitEditor::setParameter(VstInt32 index, float value)
{
    if (CControl* control = GetControl(index)) {
        control->setValue(value);
        control->invalid();
    }
    // The text comes from the effect's stored real value, not from the normalized argument, so the
    // effect must store before it notifies: Fade 2000 arrives as about 0.667 and shows "2000 ms".
    CTextLabel* label = GetValueLabel(index);
    if (!label)
        return;
    char text[kVstAnswerSize] = {};
    CEasyEffect* owner = EasyEffect();
    owner->GetDisplayText(index, owner->getParameter(index), text);
    label->setText(text);
    label->invalid();
}
