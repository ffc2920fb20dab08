#include "AEffGUIEditor.h"

AEffGUIEditor::AEffGUIEditor(AudioEffectX* owner) : AEffEditor(owner) {}

AEffGUIEditor::~AEffGUIEditor()
{
    // A host may delete the effect with the editor still open.
    deleteFrame();
}

bool AEffGUIEditor::getRect(ERect** out)
{
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow)
{
    AEffEditor::open(parentWindow);
    return true;
}

void AEffGUIEditor::close()
{
    deleteFrame();
    AEffEditor::close();
}

void AEffGUIEditor::deleteFrame()
{
    VSTGUI::CFrame* dying = frame;
    frame = nullptr; // nothing may reach the views while they are deleted
    delete dying;
}
