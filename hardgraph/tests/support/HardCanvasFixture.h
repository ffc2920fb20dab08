#pragma once
// Fixture of the hardware canvas tests: the KX engine with the library's DSP manager on the real
// compiler (DSP 502), optionally the simulated card connected through the device manager, the
// canvas host on the test display driven by the real mouse, test KX effects made from copies of
// the engine tests' KX plug-in, and recorded message boxes.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <Brennet.h>
#include <Sonafer.h>
#include <Language.h>

#include "DownloadFixture.h"
#include "HardCanvasHost.h"
#include "MenuReader.h"
#include "QxTestKxControl.h"
#include "RealMouse.h"

// A text of the language table, as the canvas shows it.
// An effect's box position on the canvas.
inline CPoint At(const CSmpEffect* e)
{
    return CPoint(e->m_x, e->m_y);
}

// The DSP operand the compiler gives the input row's channel.
inline uint16_t InOperand(int row)
{
    return (uint16_t)((g_DspManager.m_InIoTable[row].ioOperand & 0xFF) * 8 + 2);
}

// A test KX effect: pins, identity and code of one copy of the test plug-in.
struct KxSpec
{
    int uniqueId = 5001;
    int inputs = 2;
    int outputs = 2;
    int numParams = 3;
    int version = 1;   // the vendor version the plug-in reports
    std::vector<KxInstruction> code;
    KxResources resources = {10, 2, 0, 0, 0, 0};
    int editorWidth = 0;   // 0: no editor
    int editorHeight = 0;
    std::vector<const char*> programs;   // names ("" for an unnamed one)
};

class HardCanvasTest : public DownloadTest
{
protected:
    static const int kCanvasX = 520;
    static const int kCanvasY = 300;
    static const int kCanvasCx = 700;
    static const int kCanvasCy = 460;

    void SetUp() override;
    void TearDown() override;

    // The linker for the DSP type (the DSP 502 unless said), the card when bCard, then the host on
    // the display.
    void Start(bool bCard, _DspType dspType = DSP_TYPE_502);
    CPlugInList& Graph() { return *m_pKx->m_pPlugInList; }
    CHardCanvasHost& H() { return *m_pHost; }
    CRealMouse& Mouse() { return *m_pMouse; }

    // A configured copy of the test plug-in named fileName under the fixture's folder (kept
    // configured until the test ends); its full path.
    std::string PrepareKx(const std::string& fileName, const KxSpec& spec);
    // Loaded straight into the graph at (x, y), as a project would.
    CSmpEffect* LoadKx(const std::string& fileName, const KxSpec& spec, int x, int y);
    static KxSpec Source(int outputs) { KxSpec s; s.inputs = 0; s.outputs = outputs; return s; }
    static KxSpec Through() { return KxSpec(); }
    static KxSpec Sink(int uniqueId = 5002);
    static std::string Folder();

    // Drag-in with the real mouse: press on the library strip, drag onto the canvas, release.
    CSmpEffect* DragIn(const std::string& path, CPoint to, const wchar_t* pszName = L"");
    // A link drawn with the real mouse from an output pin to an input pin (with a key held).
    void DrawLink(CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin, UINT vkHeld = 0);
    static CPoint OutPort(const CSmpEffect& e, int nPin);
    static CPoint InPort(const CSmpEffect& e, int nPin);

    // Every link end has its mirror at the peer, and no input pin holds two links.
    void ExpectLinksMirrored();
    // The links of the graph as (out ID, out pin, in ID, in pin), sorted.
    std::vector<std::vector<int>> Links();
    // After the sender is idle: the card holds the context's program, and that program is what
    // compiling the links the effects store builds (no link the canvas dropped lives on in it).
    void ExpectCardHoldsTheShownLinks();
    static void ExpectCardCarries(const SimDspMemory& memory, const DspContext& program);

    static int RecordBox(HWND, const wchar_t* pszText, const wchar_t*, UINT);
    static std::vector<std::wstring> s_Boxes;
    // The menus the facade would have shown, read from their HMENUs; none is chosen.
    static UINT RecordMenu(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    static std::vector<std::vector<SMenuEntry>> s_Menus;

    SonaferDealEntry* m_pKx = nullptr;
    int m_nCard = -1;
    std::unique_ptr<CHardCanvasHost> m_pHost;
    std::unique_ptr<CRealMouse> m_pMouse;
    std::vector<std::string> m_Copies;
    std::vector<HMODULE> m_Modules;
    CHardMessageBox::PFN_SHOW m_pfnOldBox = nullptr;
    CBrennet::PFN_TRACK_MENU m_pfnOldMenu = nullptr;
};
