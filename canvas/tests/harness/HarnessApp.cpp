// CanvasHarness.exe: the canvas harness for a person to try. Delete removes the selection,
// Ctrl+Z / Ctrl+Y undo and redo, N arms a new note (placed by the next click), Ctrl+wheel zooms,
// the wheel and Shift+wheel scroll, M toggles the move tool, H the hand tool, G the grid, A shows
// everything.
#include "CanvasHarness.h"

class CHarnessApp : public CWinApp
{
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    CCanvasHarness* m_pHarness = nullptr;
};

namespace
{
// The keys the harness's menu would carry.
class CCommandKeys : public CCanvasHarness
{
public:
    void OnKeyDown(UINT k, UINT r, UINT f) override
    {
        switch (k)
        {
        case 'M': m_Tessel.OnSymMove(); break;
        case 'H': m_Tessel.OnMmMouseHand(); break;
        case 'G': m_Tessel.OnDrawBkGrid(!m_Tessel.m_bDrawGrid); break;
        case 'A':
        {
            CRect rc;
            m_Tessel.GetShowAllAreaRect(rc);
            m_Tessel.OnShowAllObj(rc);
            break;
        }
        default: CCanvasHarness::OnKeyDown(k, r, f); return;
        }
        m_View.Invalidate(FALSE);
    }
};
} // namespace

BOOL CHarnessApp::InitInstance()
{
    CWinApp::InitInstance();
    m_pHarness = new CCommandKeys;
    if (!m_pHarness->Create(40, 40, 900, 600, WS_OVERLAPPEDWINDOW))
        return FALSE;
    m_pHarness->m_Frame.m_fnEditNote = [](text_obj& note) {
        const size_t n = strnlen(note.szText, text_obj::TEXT_SIZE - 2);
        if (n > 0 && note.szText[n - 1] == '!')
            note.szText[n - 1] = 0;
        else
        {
            note.szText[n] = '!';
            note.szText[n + 1] = 0;
        }
        return TRUE;
    };
    CSmpEffect* pA = m_pHarness->LoadGain(240, 60);
    CSmpEffect* pB = m_pHarness->LoadGain(240, 220);
    CSmpEffect* pC = m_pHarness->LoadGain(420, 140);
    m_pHarness->AddAsioNodes(CPoint(40, 40), CPoint(620, 40));
    CSmpEffect* pIn = m_pHarness->Effect(CSmpEffect::ASIO_INPUT_ID);
    CSmpEffect* pOut = m_pHarness->Effect(CSmpEffect::ASIO_OUTPUT_ID);
    if (pA && pB && pC)
    {
        m_pHarness->Link(pIn, 0, pA, 0);
        m_pHarness->Link(pIn, 1, pB, 0);
        m_pHarness->Link(pA, 0, pC, 0);
        m_pHarness->Link(pB, 0, pC, 1);
        m_pHarness->Link(pC, 0, pOut, 0);
        m_pHarness->Link(pC, 1, pOut, 1);
    }
    m_pHarness->m_Tessel.m_bDrawGrid = 1;
    m_pMainWnd = &m_pHarness->m_Frame;
    return TRUE;
}

int CHarnessApp::ExitInstance()
{
    m_pMainWnd = nullptr;
    delete m_pHarness;
    return CWinApp::ExitInstance();
}

CHarnessApp theApp;

IMPLEMENT_QXMFC_WINMAIN()
