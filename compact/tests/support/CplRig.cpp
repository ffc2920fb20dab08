/*
 * Runs the engines and the rack frame's part for the compact tests without the application.
 * AddProject builds a graph in a tool engine and saves it; SwitchSide then chooses the side, and
 * OpenPrjFile brings the project into the engine that GetEngine hands out. A KX project is read
 * back from its file, while a VST project is rebuilt from the graph remembered in m_Projects. The
 * precompile hook, the message hook and the two static counters are shared by the whole process,
 * so only one rig may live at a time.
 */
#include "CplRig.h"

#include <algorithm>
#include <cwctype>

#include <KxMicrocode.h>

#include "CplParamPluginControl.h"
#include "ProjectByExtension.h"
#include "QxTestKxControl.h"
#include "TestGraphHost.h"

// Static because the window procedure and the message hook get no rig to work on; the constructor
// clears both.
int CCplRig::s_nRelinks = 0;
std::vector<std::wstring> CCplRig::s_Messages;

namespace
{
const wchar_t kDialogClass[] = L"QX47CplTestDialog";
const UINT_PTR kRelinkTimer = 17223;

std::wstring Lower(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return (wchar_t)std::towlower(c); });
    return s;
}

std::string Narrow(const std::wstring& s)
{
    char sz[MAX_PATH * 2] = {0};
    WideCharToMultiByte(CP_ACP, 0, s.c_str(), -1, sz, sizeof(sz), nullptr, nullptr);
    return sz;
}

template <class T>
T Export(HMODULE h, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

int CountOf(HMODULE h, const char* name)
{
    // A missing module or export counts as 0, so a plug-in without the counter adds nothing to the
    // sum.
    auto pfn = h != nullptr ? Export<int (*)()>(h, name) : nullptr;
    return pfn != nullptr ? pfn() : 0;
}

bool IsKxProject(const std::wstring& path)
{
    // The length is checked first because size() - 4 would wrap round on a shorter path.
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == L".hpj";
}

std::string FourCC(int id)
{
    // The highest byte comes first: 0x41424344 gives "ABCD".
    return std::string{(char)(id >> 24), (char)(id >> 16), (char)(id >> 8), (char)id};
}
} // namespace

std::string CplPluginPath(int nUniqueID) { return BinPath(("CplParam" + FourCC(nUniqueID) + ".dll").c_str()); }

CCplRig::CCplRig() : m_Folder(L"cplrig")
{
    m_strRoot = m_Folder / L"root";
    m_strData = m_Folder / L"data";
    TestFolder::MakeFolders(m_strRoot + L"\\SimplifiedEffect\\KXDef");
    TestFolder::MakeFolders(m_strRoot + L"\\SimplifiedEffect\\VSTDef");
    CreateDirectoryW(m_strData.c_str(), nullptr);
    // Both hooks go in before any engine exists, so no plug-in load or project save can run
    // without them.
    CSmpEffect::fnCompilerAdapterCallback = &Precompile;
    m_pfnOldMsgBox = CEffPrjFile::s_pfnMsgBox.Set(&RecordMessage);
    s_Messages.clear();
    // Each kind of engine exists twice: building a project in a tool engine leaves the graph open
    // in m_Engines untouched.
    for (int i : {0, 1})
    {
        m_Engines[i] = MakeEngine(i);
        m_Tools[i] = MakeEngine(i);
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DialogProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kDialogClass;
    // For a second rig in the same process the class is already there; this call then fails and
    // the existing class serves.
    RegisterClassW(&wc);
    m_hDialog = CreateWindowW(kDialogClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    s_nRelinks = 0;
}

CCplRig::~CCplRig()
{
    DestroyWindow(m_hDialog);
    // The KX effects unload while the precompile hook still answers them.
    for (int i : {0, 1})
    {
        delete m_Engines[i].pEngine;
        delete m_Tools[i].pEngine;
    }
    CSmpEffect::fnCompilerAdapterCallback = nullptr;
    CEffPrjFile::s_pfnMsgBox.Set(m_pfnOldMsgBox);
    // These are the rig's own references, given back only after the engines have let go of their
    // plug-ins.
    for (HMODULE h : m_Watched)
        FreeLibrary(h);
    for (const auto& copy : m_KxCopies)
    {
        // Windows does not delete a library file while it is loaded, so the module goes first.
        FreeLibrary(copy.second);
        DeleteFileA(copy.first.c_str());
    }
}

CCplRig::SEngine CCplRig::MakeEngine(int nIndex)
{
    SEngine engine;
    engine.pEngine = new SonaferDealEntry(nullptr, nIndex);
    if (nIndex == 0)
        engine.pEngine->BuildGraphWithoutASIO(&engine.pAsioIn, &engine.pAsioOut);
    return engine;
}

int CCplRig::RecordMessage(HWND, const wchar_t* pszText, const wchar_t*, UINT)
{
    s_Messages.push_back(pszText != nullptr ? pszText : L"");
    return IDOK;
}

SonaferDealEntry* CCplRig::GetEngine(int nIndex) { return nIndex == 0 || nIndex == 1 ? m_Engines[nIndex].pEngine : nullptr; }

int CCplRig::OpenProjectByExtension(LPCWSTR pszPath) { return CProjectByExtension::Open(this, pszPath); }

void CCplRig::SwitchSide(int nSide, int bQuiet)
{
    m_SideSwitches.emplace_back(nSide, bQuiet);
    m_nFrameSide = nSide;
}

int CCplRig::OpenPrjFile(LPCWSTR pszPath)
{
    // The side set by SwitchSide, not the path's extension, decides how the project is opened.
    if (m_bRefuse || (m_nFrameSide != SIDE_KX && m_nFrameSide != SIDE_VST))
        return 0;
    if (m_nFrameSide == SIDE_KX)
    {
        if (!ReadKxProject(pszPath))
            return 0;
    }
    else
    {
        // The file itself is not read here: a VST project opens only if AddProject saved it in
        // this rig, whatever the case of its path.
        const auto it = m_Projects.find(Lower(pszPath));
        if (it == m_Projects.end() || !Build(m_Engines[0], false, it->second, m_Nodes))
            return 0;
    }
    ++m_nOpened;
    return 1;
}

// The project code's reader, as the frame's KX view opens a file: the graph is the file's.
bool CCplRig::ReadKxProject(LPCWSTR pszPath)
{
    SonaferDealEntry* pEngine = m_Engines[1].pEngine;
    CEffPrjFile reader(pEngine->m_pPlugInList, pEngine, nullptr, CEffPrjFile::KIND_KX, nullptr);
    if (!reader.LoadPrjFile(pszPath))
        return false;
    // The nodes are taken from the engine's list after the load, so their order is the one the
    // reader gave them.
    m_Nodes.clear();
    CPlugInList& list = *pEngine->m_pPlugInList;
    for (int i = 0; i < list.GetCount(); ++i)
        m_Nodes.push_back(list.GetAt(i));
    return true;
}

std::wstring CCplRig::AddProject(const std::wstring& path, const SFixGraph& graph)
{
    // A colon marks a path with a drive, which is used as it is; "KXDef\sing.hpj" becomes
    // "<root>\SimplifiedEffect\KXDef\sing.hpj".
    const std::wstring full = path.find(L':') != std::wstring::npos ? path : m_strRoot + L"\\SimplifiedEffect\\" + path;
    const bool bKX = IsKxProject(full);
    const SEngine& tool = m_Tools[bKX ? 1 : 0];
    std::vector<CSmpEffect*> nodes;
    if (!Build(tool, bKX, graph, nodes))
        return std::wstring();
    CEffPrjFile writer(tool.pEngine->m_pPlugInList, tool.pEngine, nullptr, bKX ? CEffPrjFile::KIND_KX : CEffPrjFile::KIND_VST,
                       nullptr);
    const BOOL bSaved = writer.SavePrjFile(full.c_str());
    // Cleared before the result is looked at, so a failed save leaves no graph behind in the tool
    // engine either.
    ClearGraph(tool.pEngine);
    if (!bSaved)
        return std::wstring();
    if (!bKX)
        m_Projects[Lower(full)] = graph;
    return full;
}

void CCplRig::ClearGraph(SonaferDealEntry* pEngine)
{
    CPlugInList& list = *pEngine->m_pPlugInList;
    for (int i = list.GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* p = list.GetAt(i);
        if (p != nullptr && p->IsNodeWithoutLibrary())
            p->m_ChannelList.RemoveAll();
        else
            list.RemoveAt(i);
    }
}

// Loads all nodes, then links them, then sets their values. The links name nodes by index, so
// every node must exist first; one that fails to load ends the build with the earlier ones still
// in the engine, to be removed by the next ClearGraph.
bool CCplRig::Build(const SEngine& engine, bool bKX, const SFixGraph& graph, std::vector<CSmpEffect*>& nodes)
{
    ClearGraph(engine.pEngine);
    nodes.clear();
    for (size_t i = 0; i < graph.Nodes.size(); ++i)
    {
        CSmpEffect* p = LoadNode(engine.pEngine, bKX, graph.Nodes[i], i);
        if (p == nullptr)
            return false;
        nodes.push_back(p);
    }
    // -1 and -2 stand for the ASIO nodes; any other index must be one of the graph's nodes, as it
    // is not checked.
    auto at = [&](int n) { return n == SFixLink::ASIO_IN ? engine.pAsioIn : n == SFixLink::ASIO_OUT ? engine.pAsioOut : nodes[n]; };
    for (const SFixLink& link : graph.Links)
        engine.pEngine->AddOneLine(at(link.nFrom), link.nOutPin, at(link.nTo), link.nInPin);
    for (size_t i = 0; i < graph.Nodes.size(); ++i)
    {
        const SFixNode& fixNode = graph.Nodes[i];
        for (const auto& value : fixNode.Values)
            nodes[i]->EffSetParameter(value.first, value.second);
        nodes[i]->m_bBypass = fixNode.bBypass;
        nodes[i]->m_bMute = fixNode.bMute;
        nodes[i]->m_bDisconnected = fixNode.bDisconnect;
    }
    return true;
}

CSmpEffect* CCplRig::LoadNode(SonaferDealEntry* pEngine, bool bKX, const SFixNode& fixNode, size_t nIndex)
{
    if (bKX)
    {
        // DAMPFEL goes before strLibrary, and a copy is made only when neither applies. An empty
        // path means that the copy failed.
        const std::string path = fixNode.nUniqueID == SFixNode::DAMPFEL ? BinPath("Dampfel.hdp")
                                 : !fixNode.strLibrary.empty()         ? BinPath(fixNode.strLibrary.c_str())
                                                                       : KxCopy(fixNode, nIndex);
        return path.empty() ? nullptr : pEngine->LoadPlugin(path.c_str());
    }
    const std::string path = CplPluginPath(fixNode.nUniqueID);
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr)
        return nullptr;
    // Each LoadLibraryA adds a reference. Four gains of one ID load the same module four times:
    // the first reference is kept, the other three are given back, and the destructor frees
    // exactly one.
    if (std::find(m_Watched.begin(), m_Watched.end(), h) == m_Watched.end())
        m_Watched.push_back(h); // kept loaded, so its counter lasts across graphs
    else
        FreeLibrary(h);
    return pEngine->LoadPlugin(path.c_str());
}

// One copy of the KX plug-in per node position and identity: each copy is one module with one
// effect, kept loaded with its identity for the rig's life, so a project that names the copy
// loads the same effect again.
std::string CCplRig::KxCopy(const SFixNode& fixNode, size_t nIndex)
{
    // Node 3 with ID 274, 8 parameters and two pins each way becomes kx3-274-8-2x2.hdp. With the
    // whole identity in the name, a different node at the same position gets its own file instead
    // of changing a module already in use.
    const std::string path = Narrow(m_Folder.Path()) + "\\kx" + std::to_string(nIndex) + "-" +
                             std::to_string(fixNode.nUniqueID) + "-" + std::to_string(fixNode.nParams) + "-" +
                             std::to_string(fixNode.nInputs) + "x" + std::to_string(fixNode.nOutputs) + ".hdp";
    if (m_KxCopies.count(path) != 0)
        return path;
    if (!CopyFileA(BinPath("QxTestKx.dll").c_str(), path.c_str(), FALSE))
        return std::string();
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr)
        return std::string();
    // Version 2.0: the card's compiler refuses older routing and microphone effects.
    Export<PFN_QxKx_SetIdentity>(h, "QxKx_SetIdentity")(fixNode.nUniqueID, 20, fixNode.nParams);
    Export<PFN_QxKx_SetPins>(h, "QxKx_SetPins")(fixNode.nInputs, fixNode.nOutputs);
    // The engine's writes show in the card's memory once the graph is relinked and sent.
    Export<PFN_QxKx_SetGainFollowsParameters>(h, "QxKx_SetGainFollowsParameters")(1);
    // Entered last, so only a copy with its identity and pins set is ever reused.
    m_KxCopies[path] = h;
    return path;
}

int CCplRig::OutOfRangeCalls() const
{
    int n = 0;
    // The VST modules count for the rig's whole life, but the KX plug-ins only while they are in
    // the KX engine's list.
    for (HMODULE h : m_Watched)
        n += CountOf(h, "CplParam_GetOutOfRangeCalls");
    CPlugInList& kx = *m_Engines[1].pEngine->m_pPlugInList;
    for (int i = 0; i < kx.GetCount(); ++i)
        if (CSmpEffect* p = kx.GetAt(i))
            n += CountOf(p->m_hModule, "QxKx_GetOutOfRangeCalls");
    return n;
}

// The compiler's part: the effect takes its code record and, as the card's resources always
// suffice here, is marked running.
int __stdcall CCplRig::Precompile(CSmpEffect* pNode, unsigned long kind)
{
    // Other kinds are answered with success and leave the node alone.
    if (kind != 0)
        return 1;
    if (!pNode->AttachKxRecord())
        return 0;
    // The record can be marked only after AttachKxRecord has succeeded.
    pNode->m_pKxRecord->state = KX_STATE_ACTIVE;
    return 1;
}

LRESULT CALLBACK CCplRig::DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kRelinkTimer)
    {
        // A timer from SetTimer repeats, so without this one arming would be counted again and
        // again.
        KillTimer(hWnd, kRelinkTimer);
        ++s_nRelinks;
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
