#pragma once
// The system's HTML help viewer (HtmlHelpW of "hhctrl.ocx"), loaded at first use and freed with
// the object, after the help windows it opened are closed; tests put a viewer of their own in its
// place for the whole process.
//
// Ownership: a member of whoever shows help files; UI thread only.
#include <windows.h>

#include <TestHook.h>

class CHtmlHelpViewer
{
public:
    // HtmlHelpW's form.
    typedef HWND(WINAPI* PFN_HTMLHELPW)(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData);
    enum { DISPLAY_TOPIC = 0, CLOSE_ALL = 0x12 };

    CHtmlHelpViewer() = default;
    ~CHtmlHelpViewer();
    CHtmlHelpViewer(const CHtmlHelpViewer&) = delete;
    CHtmlHelpViewer& operator=(const CHtmlHelpViewer&) = delete;

    // The help window showing the file's first topic; null when there is no viewer or it opened
    // no window.
    HWND DisplayTopic(HWND hOwner, LPCWSTR pszFile);
    // The system's viewer while this holds null.
    static CTestHook<PFN_HTMLHELPW> s_pfnTestViewer;

private:
    PFN_HTMLHELPW Viewer();

    HMODULE m_hHelpControl = nullptr;
    PFN_HTMLHELPW m_pfnViewer = nullptr;
    PFN_HTMLHELPW m_pfnShown = nullptr;  // the viewer that showed a topic, told to close at the end
};
