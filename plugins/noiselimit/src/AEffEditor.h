#pragma once
// An effect's editor as the host sees it: a rectangle, opened in a parent window the host gives,
// closed again, idled. Owned and deleted by its effect; lives on the host's UI thread.
#include <Vst2Interface.h>

class AudioEffectX;

class AEffEditor
{
public:
    explicit AEffEditor(AudioEffectX* owner) : effect(owner) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual bool getRect(ERect** rect) { *rect = nullptr; return false; }
    virtual bool open(void* parentWindow) { systemWindow = parentWindow; return false; }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual bool isOpen() const { return systemWindow != nullptr; }

protected:
    AudioEffectX* effect; // the owner
    void* systemWindow = nullptr; // the host's parent window while open
};
