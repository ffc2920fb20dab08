#pragma once
// The compact tests' stand-in for the application object and its hidden rack frame: a library
// root and data folder of its own under the temporary folder, the two real effect engines
// (engine 0 VST, engine 1 KX), and the mode projects. A fixture project is made as a user makes
// one: its graph is built in a tool engine of its kind (VST projects from the compact test
// plug-ins, one library per unique ID; KX projects from copies of the engine tests' KX plug-in
// and Dampfel) and saved by the rack's project code. The frame opens a KX project with the
// project code's reader into the KX engine; a VST project's reader would load and start the ASIO
// driver, so the frame builds a VST project's graph in the VST engine on the engine's nodes
// without a driver instead. A KX plug-in loads through a precompile hook that takes its code
// record as the compiler does.
// A window stands in for the compact dialog and counts the relink timer 17223 as the dialog's
// handler does (it kills the timer each time it fires).
//
// Threads: the test's thread only. Ownership: the rig owns the engines, the window and the
// folder; the engines own the graphs' nodes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <EffPrjFile.h>
#include <Sonafer.h>
#include <SonaferDealEntry.h>

#include <ICplRackFrame.h>
#include "ICplShell.h"
#include "TestFolder.h"

// One node of a fixture project.
struct SFixNode
{
    enum { DAMPFEL = -1 };
    int nUniqueID;                                 // KX: the numeric ID (DAMPFEL: Dampfel.hdp); VST: four characters
    int nParams = 8;                               // KX only: the plug-in's parameter count
    std::vector<std::pair<int, float>> Values = {}; // set once the graph is built
    int bBypass = 0, bMute = 0, bDisconnect = 0;
    int nInputs = 2, nOutputs = 2;                 // KX only: a node without inputs is a source the card runs
    std::string strLibrary = {};                   // KX only: a plug-in of the program folder with its own
                                                   // identity instead of a copy (empty: a copy)
};

// A link between fixture nodes by index; ASIO_IN / ASIO_OUT name the ASIO nodes (VST).
struct SFixLink
{
    enum { ASIO_IN = -1, ASIO_OUT = -2 };
    int nFrom, nOutPin, nTo, nInPin;
};

struct SFixGraph
{
    std::vector<SFixNode> Nodes;
    std::vector<SFixLink> Links;
};

class CCplRig : public ICplShell, public ICplRackFrame
{
public:
    CCplRig();
    ~CCplRig();
    CCplRig(const CCplRig&) = delete;
    CCplRig& operator=(const CCplRig&) = delete;

    LPCWSTR GetLibraryRoot() override { return m_strRoot.c_str(); }
    LPCWSTR GetDataFolder() override { return m_strData.c_str(); }
    SonaferDealEntry* GetEngine(int nIndex) override;
    int OpenProjectByExtension(LPCWSTR pszPath) override;
    void SwitchSide(int nSide, int bQuiet) override;
    int OpenPrjFile(LPCWSTR pszPath) override;

    // Builds the graph in the tool engine of the path's kind and saves it there as a project file
    // (relative paths lie under "<root>\SimplifiedEffect\"); answers the full path, empty when
    // the graph could not be built or saved.
    std::wstring AddProject(const std::wstring& path, const SFixGraph& graph);
    static std::wstring KxMode(const wchar_t* pszName) { return std::wstring(L"KXDef\\") + pszName + L".hpj"; }
    static std::wstring VstMode(const wchar_t* pszName) { return std::wstring(L"VSTDef\\") + pszName + L".spj"; }
    std::wstring ParamIni() const { return m_strData + L"\\Param.ini"; }
    std::wstring Folder(const wchar_t* pszName) const { return m_Folder / pszName; }

    // The nodes of the last graph opened, in the fixture's order.
    std::vector<CSmpEffect*> m_Nodes;
    // Every SwitchSide the frame was asked for: (side, quiet).
    std::vector<std::pair<int, int>> m_SideSwitches;
    int m_nFrameSide = -1;
    int m_nOpened = 0;       // projects the frame opened
    bool m_bRefuse = false;  // the frame refuses every project
    HWND m_hDialog = nullptr;
    // Out-of-range parameter calls that all loaded plug-ins have seen.
    int OutOfRangeCalls() const;
    // Timer 17223 fired on the dialog window so far (pumps nothing itself).
    static int s_nRelinks;

    // What the project code reported while the frame opened or the tool saved a project.
    static std::vector<std::wstring> s_Messages;

private:
    // An engine with the nodes that stand in for the ASIO driver's (VST only).
    struct SEngine
    {
        SonaferDealEntry* pEngine = nullptr;
        CSmpEffect* pAsioIn = nullptr;
        CSmpEffect* pAsioOut = nullptr;
    };
    static SEngine MakeEngine(int nIndex);
    static void ClearGraph(SonaferDealEntry* pEngine);
    CSmpEffect* LoadNode(SonaferDealEntry* pEngine, bool bKX, const SFixNode& fixNode, size_t nIndex);
    std::string KxCopy(const SFixNode& fixNode, size_t nIndex);
    bool Build(const SEngine& engine, bool bKX, const SFixGraph& graph, std::vector<CSmpEffect*>& nodes);
    bool ReadKxProject(LPCWSTR pszPath);
    static int __stdcall Precompile(CSmpEffect* pNode, unsigned long kind);
    static int RecordMessage(HWND, const wchar_t* pszText, const wchar_t*, UINT);
    static LRESULT CALLBACK DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    TestFolder m_Folder;
    std::wstring m_strRoot;
    std::wstring m_strData;
    SEngine m_Engines[2];
    SEngine m_Tools[2];                           // where the fixture projects are built and saved
    std::map<std::wstring, SFixGraph> m_Projects; // VST projects by lower-cased path
    std::map<std::string, HMODULE> m_KxCopies;    // by file: each copy one KX identity, kept loaded
    std::vector<HMODULE> m_Watched;               // plug-in modules kept loaded for their counters
    CEffPrjFile::PFN_MSGBOX m_pfnOldMsgBox = nullptr;
};

// The library of the compact tests' VST plug-in with this unique ID.
std::string CplPluginPath(int nUniqueID);
