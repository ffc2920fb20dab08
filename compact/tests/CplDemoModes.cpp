// QX47CplDemoModes [<folder>]: writes the compact program's eight mode projects, the tests'
// complete KX and VST graphs, under <folder>\SimplifiedEffect (KXDef and VSTDef), as a user's
// effect library; without a folder into "<local application data>\Mirvok QX47". Its effects live
// in the program folder, so another process opens the projects: the tests' VST plug-ins
// (CplParam<ID>.dll) and KX effects of fixed identity (CplKx<role>.hdp); the equaliser is a
// source, so the card runs it and its changes travel. scripts/run gives the compact program this
// library. Prints the folder; exit code 0 when every project was written.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "CplFixtures.h"

namespace {

const wchar_t* const kModes[] = {L"music", L"sing", L"mc", L"chat"};

std::wstring UserLibrary()
{
    wchar_t szPath[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szPath)))
        return std::wstring();
    return std::wstring(szPath) + L"\\Mirvok QX47";
}

// The complete KX graph over the program folder's KX effects, one library per node.
SFixGraph DemoKxGraph()
{
    static const char* const kLibraries[KxNode::COUNT] = {
        "CplKxMixer.hdp",    "CplKxMic.hdp",     "CplKxMusic.hdp",  "CplKxRec.hdp",    "CplKxMonitor.hdp",
        "CplKxVocalCut.hdp", "CplKxDucking.hdp", "CplKxEq.hdp",     "CplKxReverb.hdp", "CplKxPitch.hdp",
        "",  // Dampfel
    };
    SFixGraph graph = CompleteKxGraph();
    for (int i = 0; i < KxNode::COUNT; ++i)
        graph.Nodes[i].strLibrary = kLibraries[i];
    graph.Nodes[KxNode::EQ].nInputs = 0;
    return graph;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring folder = argc >= 2 ? argv[1] : UserLibrary();
    if (folder.empty())
        return 1;
    const std::wstring library = folder + L"\\SimplifiedEffect\\";
    TestFolder::MakeFolders(library + L"KXDef");
    TestFolder::MakeFolders(library + L"VSTDef");
    CCplRig rig;
    const SFixGraph kx = DemoKxGraph();
    const SFixGraph vst = CompleteVstGraph();
    for (const wchar_t* mode : kModes) {
        if (rig.AddProject(library + CCplRig::KxMode(mode), kx).empty() ||
            rig.AddProject(library + CCplRig::VstMode(mode), vst).empty()) {
            fwprintf(stderr, L"QX47CplDemoModes: the %ls mode could not be written\n", mode);
            return 1;
        }
    }
    wprintf(L"%ls\n", folder.c_str());
    return 0;
}
