// The editor of the test plug-ins that have one: a child window of the host's window holding a
// slider over one parameter. Moving the slider sets the parameter and reports the change to the
// host (audioMasterAutomate), as a plug-in's own editor does.
//
// Lifetime: the plug-in owns it; Open creates the window inside the host's window, Close (or the
// destructor) destroys it. Threads: the host's UI thread only.
#pragma once

#include <windows.h>
#include "Vst2Interface.h"

class TestEditor {
public:
    enum { SLIDER_ID = 100, SLIDER_STEPS = 100 };

    TestEditor(AEffect* effect, audioMasterCallback host, VstInt32 paramIndex, short width, short height);
    ~TestEditor();
    TestEditor(const TestEditor&) = delete;
    TestEditor& operator=(const TestEditor&) = delete;

    // The dispatcher requests of an editor: effEditGetRect, effEditOpen, effEditClose and
    // effEditIdle; true when the opcode was one of them (result in *result).
    bool Dispatch(VstInt32 opcode, void* ptr, VstIntPtr* result);
    HWND Window() const { return m_hWnd; }
    int IdleCount() const { return m_idles; }

private:
    bool Open(HWND parent);
    void Close();
    void OnSlider();
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    AEffect* m_effect;
    audioMasterCallback m_host;
    VstInt32 m_paramIndex;
    ERect m_rect;
    HWND m_hWnd = nullptr;
    HWND m_hSlider = nullptr;
    int m_idles = 0;
};
