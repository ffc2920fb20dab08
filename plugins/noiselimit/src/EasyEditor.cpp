/*
 * Couples sliders to an effect's parameters by index: array slot, control tag and parameter number
 * are the same value. A slider move goes from valueChanged to the effect in real units; the effect
 * stores it and answers through setParameter with the normalized value. Controls live from the
 * creation of their rows until close, and their slots are null outside that span. A derived window
 * builds its rows on an open frame, then calls ShowEffectValues.
 */
#include "EasyEditor.h"

#include <new>

#include "EasyEffect.h"

using namespace VSTGUI;

CEasyEditor::CEasyEditor(CEasyEffect* owner) : AEffGUIEditor(owner)
{
    VstInt32 n = owner ? owner->GetNumParams() : 0;
    if (n > 0)
        m_ppControls = new (std::nothrow) CControl*[n]();
    // A failed allocation counts as no controls, so the index checks below also cover the null
    // array.
    m_nControls = m_ppControls ? n : 0;
}

CEasyEditor::~CEasyEditor()
{
    deleteFrame();
    delete[] m_ppControls;
}

CEasyEffect* CEasyEditor::EasyEffect() const
{
    return static_cast<CEasyEffect*>(effect);
}

bool CEasyEditor::getRect(ERect** out)
{
    // ERect runs top, left, bottom, right, hence height before width. The host reads it after the
    // call, so it lies in a member.
    rect = ERect{0, 0, m_nHeight, m_nWidth};
    *out = &rect;
    return true;
}

bool CEasyEditor::open(void* parentWindow)
{
    if (isOpen())
        close(); // opened again without a close: one window at a time
    AEffGUIEditor::open(parentWindow);
    frame = new (std::nothrow) CFrame(CRect(0, 0, m_nWidth, m_nHeight), parentWindow);
    if (!frame || !frame->isOpen()) {
        close();
        return false;
    }
    ShowEffectValues(false);
    return true;
}

void CEasyEditor::close()
{
    // The frame deletes the controls; forget them first.
    for (VstInt32 i = 0; i < m_nControls; ++i)
        m_ppControls[i] = nullptr;
    AEffGUIEditor::close();
}

// Goes round through the effect: ApplyParameters calls setParameter for each index, which comes
// back to this editor only while it is open. Frame and controls must exist before this call for
// the values to show.
void CEasyEditor::ShowEffectValues(bool fallBackToFirstProgram)
{
    CEasyEffect* owner = EasyEffect();
    if (owner->IsOpened())
        owner->ApplyParameters(owner->GetParamValues());
    else if (fallBackToFirstProgram)
        owner->ApplyParameters(owner->GetProgramValues(0));
}

CControl* CEasyEditor::GetControl(VstInt32 index) const
{
    return index >= 0 && index < m_nControls ? m_ppControls[index] : nullptr;
}

void CEasyEditor::setParameter(VstInt32 index, float value)
{
    if (CControl* control = GetControl(index))
        control->setValue(value);
}

void CEasyEditor::valueChanged(CControl* control)
{
    long tag = control ? control->getTag() : -1;
    if (tag < 0 || tag >= m_nControls)
        return;
    // The host is told the real value: a slider at 0.5 on a range of 0 to 3000 sends 1500.
    CEasyEffect* owner = EasyEffect();
    owner->setParameterAutomated(VstInt32(tag), owner->NormalizedToReal(VstInt32(tag),
                                                                        control->getValue()));
}

CCoord CEasyEditor::CreateLabelRows(const CRect& start, CCoord x, CCoord y,
                                    const char* const texts[kRows], const CColor& color,
                                    const CColor& fontColor, CHoriTxtAlign align,
                                    CTextLabel* labels[kRows])
{
    for (int row = 0; row < kRows; ++row) {
        CRect size = start;
        size.offset(x, y + row * kRowPitch);
        auto* label = new (std::nothrow) CTextLabel(size, texts && texts[row] ? texts[row] : "");
        if (label) {
            label->setFont(kNormalFont);
            label->setFontColor(fontColor);
            label->setBackColor(color);
            label->setFrameColor(color);
            label->setHoriAlign(align);
            frame->addView(label);
        }
        if (labels)
            labels[row] = label;
    }
    return kRowPitch;
}

CCoord CEasyEditor::CreateSliderRows(const CRect& start, CCoord x, CCoord y, CBitmap* background,
                                     CBitmap* handle)
{
    // The handle's left edge stops one handle width before the right end: a slider from 110 to 228
    // with a handle 10 wide travels from 110 to 218.
    CCoord handleWidth = handle ? handle->getWidth() : 0;
    for (int row = 0; row < kRows && row < m_nControls; ++row) {
        CRect size = start;
        size.offset(x, y + row * kRowPitch);
        auto* slider = new (std::nothrow) CHorizontalSlider(
            size, this, row, size.left, size.right - handleWidth, handle, background, CPoint(0, 0));
        if (slider)
            frame->addView(slider);
        m_ppControls[row] = slider;
    }
    return kRowPitch;
}
