#pragma once
// Hands parameter reports that the plug-in host makes on another thread to the UI thread, where
// the graph and the DSP context live: a message-only window of the UI thread receives the
// effect's plug-in ID and the parameter index and runs the facade's callback there.
//
// Ownership: one instance for the process, made on the UI thread by the first facade's Init; the
// window lives until the process ends. The effect is looked up by ID on arrival, so a report on
// an effect deleted meanwhile does nothing.
#include <windows.h>

class CParamCallbackWnd
{
public:
    static CParamCallbackWnd& Instance();
    // On the UI thread; makes the window once.
    void Create();
    // Before any facade made the window there is no other thread to hand a report to.
    bool IsUiThread() const { return m_dwUiThread == 0 || ::GetCurrentThreadId() == m_dwUiThread; }
    void Post(int nPlugInID, int nIndex);

private:
    CParamCallbackWnd() : m_hWnd(nullptr), m_dwUiThread(0) {}
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd;
    DWORD m_dwUiThread;
};
