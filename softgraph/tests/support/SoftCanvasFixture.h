#pragma once
// Fixture of the software canvas tests: engine 0 on the simulated ASIO driver, streaming on its
// real-time clock with a 1 kHz sine of level 0.5 on both inputs and its outputs captured live;
// the two ASIO nodes placed on the canvas; a recording IAsioNotify that logs each processing stop
// and start with the start's mode; the canvas host on the test display driven by the real mouse;
// recorded menus and plain message boxes. A drag between ports links two pins (the setting
// "MaxDrawLineNum" is 2 until a test sets it).
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Calvex.h>
#include <Sonafer.h>

#include "RealMouse.h"
#include "SimAsio.h"
#include "SoftCanvasHost.h"
#include "MenuReader.h"
#include "uitest/ModalScript.h"

// Engine 0's processing stops and starts, in order: "stop" and "start(<rebuild>)".
class CProcessingLog : public IAsioNotify
{
public:
    explicit CProcessingLog(SonaferDealEntry*& pEngine) : m_pEngine(pEngine) {}
    int OnDriverLoading(const char*, int) override { return 1; }
    int OnDriverLoaded() override { return 1; }
    int OnDriverUnloaded() override { return 1; }
    int OnAsioStarted() override { return 1; }
    int OnAsioStopping() override { return 1; }
    // The mode StartEffect was given is still in the work thread's flag: no block ran since.
    int OnEffectStarted() override;
    int OnEffectStopping() override;
    void GetViewOrigin(int* pX, int* pY) override { *pX = *pY = 0; }
    std::vector<std::string> Take();

private:
    SonaferDealEntry*& m_pEngine;
    std::vector<std::string> m_Calls;
};

class SoftCanvasTest : public ::testing::Test
{
protected:
    static const int kCanvasX = 520;
    static const int kCanvasY = 300;
    static const int kCanvasCx = 700;
    static const int kCanvasCy = 460;
    static const int kSampleRate = 48000;
    static constexpr double kSineLevel = 0.5;

    SoftCanvasTest();
    void SetUp() override;
    void TearDown() override;

    CPlugInList& Graph() { return *m_pEngine->m_pPlugInList; }
    CSoftCanvasHost& H() { return *m_pHost; }
    CRealMouse& Mouse() { return *m_pMouse; }
    CSmpEffect* In() { return Graph().GetPlugInByID(CSmpEffect::ASIO_INPUT_ID); }
    CSmpEffect* Out() { return Graph().GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID); }

    // Drag-in with the real mouse from the library strip; the new effect or null.
    CSmpEffect* DragIn(const std::string& path, CPoint to, const wchar_t* pszName = L"");
    // The first half of a drag-in: pressed on the strip and dragged onto the canvas, the left
    // button still down.
    bool PressAndDragIn(const std::string& path, CPoint to);
    // The gain test plug-in dragged in and set to the factor (0..2).
    CSmpEffect* DragInGain(CPoint to, float fFactor);
    // A link drawn with the real mouse from an output pin to an input pin (with a key held).
    void DrawLink(CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin, UINT vkHeld = 0);
    static CPoint OutPort(const CSmpEffect& e, int nPin);
    static CPoint InPort(const CSmpEffect& e, int nPin);
    // A click on the box's title strip with the real mouse.
    void ClickBox(const CSmpEffect* e);
    // A right click with the real mouse at a canvas point.
    void RightClick(CPoint canvas);
    // The graph's links as (out ID, out pin, in ID, in pin), sorted.
    std::vector<std::vector<int>> Links();
    // Every link end has its mirror at the peer.
    void ExpectLinksMirrored();

    // The peak of the captured output channel over a stretch that the driver plays from now on,
    // taken after the graph's change has surely reached it.
    double OutputPeak(int nChannel = 0);
    // The output carries the sine at this factor of its level (0 for silence).
    void ExpectOutputLevel(double dFactor, const char* pszWhen);

    static UINT RecordMenu(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    // The menu recorded, then shown as the view shows it, for a person (or a script) to choose.
    static UINT RecordAndTrack(HMENU hMenu, CPoint ptScreen, HWND hOwner);
    // A script step: once the context menu is up (and the condition holds, when one is given), a
    // real click on its entry with the id.
    static void ClickMenuEntry(uitest::ModalScript& script, UINT nID, std::function<bool()> when = nullptr);
    static bool MenuShown();
    static std::vector<std::vector<SMenuEntry>> s_Menus;
    static int WINAPI RecordBox(HWND hOwner, LPCWSTR pszText, LPCWSTR pszCaption, UINT nFlags);
    struct SBox
    {
        HWND hOwner;
        std::wstring text;
        std::wstring caption;
        UINT nFlags;
    };
    static std::vector<SBox> s_Boxes;

    CSimDriver m_Sim;
    std::wstring m_strCapture;
    std::unique_ptr<CSimCapture> m_pCapture;
    SonaferDealEntry* m_pEngine = nullptr;
    CProcessingLog m_Log;
    std::unique_ptr<CSoftCanvasHost> m_pHost;
    std::unique_ptr<CRealMouse> m_pMouse;
    CCalvex::PFN_TRACK_MENU m_pfnOldMenu = nullptr;
    CCalvex::PFN_MESSAGE_BOX m_pfnOldBox = nullptr;
    int m_nOldMaxLines = 0;
};
