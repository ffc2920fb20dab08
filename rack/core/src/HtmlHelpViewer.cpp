#include "HtmlHelpViewer.h"

CTestHook<CHtmlHelpViewer::PFN_HTMLHELPW> CHtmlHelpViewer::s_pfnTestViewer(nullptr);

CHtmlHelpViewer::~CHtmlHelpViewer()
{
    if (m_hHelpControl)
        ::FreeLibrary(m_hHelpControl);
}

CHtmlHelpViewer::PFN_HTMLHELPW CHtmlHelpViewer::Viewer()
{
    if (s_pfnTestViewer)
        return s_pfnTestViewer;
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
    return pfnViewer ? pfnViewer(hOwner, pszFile, DISPLAY_TOPIC, 0) : nullptr;
}
