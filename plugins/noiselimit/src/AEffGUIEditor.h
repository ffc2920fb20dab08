#pragma once
// An editor drawn with the editor kit: it keeps a CFrame in the host's parent window while open
// and reports the frame's rectangle to the host.
#include <vstgui.h>

#include "AEffEditor.h"

class AEffGUIEditor : public AEffEditor
{
public:
    explicit AEffGUIEditor(AudioEffectX* owner);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    bool isOpen() const override { return frame != nullptr; }

    // A parameter's normalized value, sent by the effect so the controls follow it.
    virtual void setParameter(VstInt32 index, float value) {}

    VSTGUI::CFrame* getFrame() const { return frame; }

protected:
    // Deletes the frame (and with it the window and its views).
    void deleteFrame();

    VSTGUI::CFrame* frame = nullptr; // owned while open
    ERect rect{0, 0, 0, 0};
};
