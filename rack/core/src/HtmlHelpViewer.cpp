/*
 * Loads the system's HTML Help control on first use and shows help topics through its HtmlHelpW
 * export, or through a test function when one is set.
 */
#include "HtmlHelpViewer.h"

CTestHook<CHtmlHelpViewer::PFN_HTMLHELPW> CHtmlHelpViewer::s_pfnTestViewer(nullptr);

CHtmlHelpViewer::~CHtmlHelpViewer()
{
    // The help windows run on the control's code: they close before the library goes.
    if (m_pfnShown)
        m_pfnShown(nullptr, nullptr, CLOSE_ALL, 0);
    if (m_hHelpControl)
        ::FreeLibrary(m_hHelpControl);
}

CHtmlHelpViewer::PFN_HTMLHELPW CHtmlHelpViewer::Viewer()
{
    if (s_pfnTestViewer)
        return s_pfnTestViewer;
    // The handle stays null after a failed load, so the next call tries again; after success the
    // library is loaded once.
    if (!m_hHelpControl) {
        m_hHelpControl = ::LoadLibraryW(L"hhctrl.ocx");
        if (m_hHelpControl)
            m_pfnViewer = reinterpret_cast<PFN_HTMLHELPW>(::GetProcAddress(m_hHelpControl, "HtmlHelpW"));
    }
    return m_pfnViewer;
}

HWND CHtmlHelpViewer::DisplayTopic(HWND hOwner, LPCWSTR pszFile)
{
    PFN_HTMLHELPW pfnViewer = Viewer();
    if (!pfnViewer)
        return nullptr;
    // Remembered so that the destructor closes the windows through the same function that opened
    // them.
    m_pfnShown = pfnViewer;
    return pfnViewer(hOwner, pszFile, DISPLAY_TOPIC, 0);
}
