#include "CplRig.h"

#include <algorithm>
#include <cwctype>

#include "CplParamPluginControl.h"
#include "ProjectByExtension.h"
#include "QxTestKxControl.h"
#include "TestGraphHost.h"

int CCplRig::s_nRelinks = 0;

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
    auto pfn = h != nullptr ? Export<int (*)()>(h, name) : nullptr;
    return pfn != nullptr ? pfn() : 0;
}

std::string FourCC(int id)
{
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
    CSmpEffect::fnCompilerAdapterCallback = &Precompile;
    m_pEngines[0] = new SonaferDealEntry(nullptr, 0);
    m_pEngines[1] = new SonaferDealEntry(nullptr, 1);
    m_pEngines[0]->BuildGraphWithoutASIO(&m_pAsioIn, &m_pAsioOut);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DialogProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kDialogClass;
    RegisterClassW(&wc);
    m_hDialog = CreateWindowW(kDialogClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    s_nRelinks = 0;
}

CCplRig::~CCplRig()
{
    DestroyWindow(m_hDialog);
    // The KX effects unload while the precompile hook still answers them.
    delete m_pEngines[0];
    delete m_pEngines[1];
    CSmpEffect::fnCompilerAdapterCallback = nullptr;
    for (HMODULE h : m_Watched)
        FreeLibrary(h);
    for (const std::string& path : m_KxCopies)
        DeleteFileA(path.c_str());
}

SonaferDealEntry* CCplRig::GetEngine(int nIndex) { return nIndex == 0 || nIndex == 1 ? m_pEngines[nIndex] : nullptr; }

int CCplRig::OpenProjectByExtension(LPCWSTR pszPath) { return CProjectByExtension::Open(this, pszPath); }

void CCplRig::SwitchSide(int nSide, int bQuiet)
{
    m_SideSwitches.emplace_back(nSide, bQuiet);
    m_nFrameSide = nSide;
}

int CCplRig::OpenPrjFile(LPCWSTR pszPath)
{
    const auto it = m_Projects.find(Lower(pszPath));
    if (m_bRefuse || it == m_Projects.end() || (m_nFrameSide != SIDE_KX && m_nFrameSide != SIDE_VST))
        return 0;
    const bool bKX = m_nFrameSide == SIDE_KX;
    if (!Build(m_pEngines[bKX ? 1 : 0], bKX, it->second))
        return 0;
    ++m_nOpened;
    return 1;
}

std::wstring CCplRig::AddProject(const std::wstring& path, const SFixGraph& graph)
{
    const std::wstring full = path.find(L':') != std::wstring::npos ? path : m_strRoot + L"\\SimplifiedEffect\\" + path;
    TestFolder::WriteBytes(full, "fixture project\r\n");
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
    m_Nodes.clear();
}

bool CCplRig::Build(SonaferDealEntry* pEngine, bool bKX, const SFixGraph& graph)
{
    ClearGraph(pEngine);
    for (size_t i = 0; i < graph.Nodes.size(); ++i)
    {
        CSmpEffect* p = LoadNode(pEngine, bKX, graph.Nodes[i], i);
        if (p == nullptr)
            return false;
        m_Nodes.push_back(p);
    }
    auto at = [&](int n) { return n == SFixLink::ASIO_IN ? m_pAsioIn : n == SFixLink::ASIO_OUT ? m_pAsioOut : m_Nodes[n]; };
    for (const SFixLink& link : graph.Links)
        pEngine->AddOneLine(at(link.nFrom), link.nOutPin, at(link.nTo), link.nInPin);
    for (size_t i = 0; i < graph.Nodes.size(); ++i)
    {
        const SFixNode& fixNode = graph.Nodes[i];
        for (const auto& value : fixNode.Values)
            m_Nodes[i]->EffSetParameter(value.first, value.second);
        m_Nodes[i]->m_bBypass = fixNode.bBypass;
        m_Nodes[i]->m_bMute = fixNode.bMute;
        m_Nodes[i]->m_bDisconnected = fixNode.bDisconnect;
    }
    return true;
}

CSmpEffect* CCplRig::LoadNode(SonaferDealEntry* pEngine, bool bKX, const SFixNode& fixNode, size_t nIndex)
{
    if (bKX)
        return fixNode.nUniqueID == SFixNode::DAMPFEL ? pEngine->LoadPlugin(BinPath("Dampfel.hdp").c_str()) : LoadKx(fixNode, nIndex);
    const std::string path = CplPluginPath(fixNode.nUniqueID);
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr)
        return nullptr;
    if (std::find(m_Watched.begin(), m_Watched.end(), h) == m_Watched.end())
        m_Watched.push_back(h); // kept loaded, so its counter lasts across graphs
    else
        FreeLibrary(h);
    return pEngine->LoadPlugin(path.c_str());
}

// One copy of the KX plug-in per node position: each copy is one module with one effect.
CSmpEffect* CCplRig::LoadKx(const SFixNode& fixNode, size_t nIndex)
{
    while (m_KxCopies.size() <= nIndex)
    {
        const std::string path = Narrow(m_Folder.Path()) + "\\kx" + std::to_string(m_KxCopies.size()) + ".hdp";
        if (!CopyFileA(BinPath("QxTestKx.dll").c_str(), path.c_str(), FALSE))
            return nullptr;
        m_KxCopies.push_back(path);
    }
    HMODULE h = LoadLibraryA(m_KxCopies[nIndex].c_str());
    if (h == nullptr)
        return nullptr;
    Export<PFN_QxKx_SetIdentity>(h, "QxKx_SetIdentity")(fixNode.nUniqueID, 1, fixNode.nParams);
    Export<PFN_QxKx_SetPins>(h, "QxKx_SetPins")(2, 2);
    CSmpEffect* p = m_pEngines[1]->LoadPlugin(m_KxCopies[nIndex].c_str());
    FreeLibrary(h);
    return p;
}

int CCplRig::OutOfRangeCalls() const
{
    int n = 0;
    for (HMODULE h : m_Watched)
        n += CountOf(h, "CplParam_GetOutOfRangeCalls");
    CPlugInList& kx = *m_pEngines[1]->m_pPlugInList;
    for (int i = 0; i < kx.GetCount(); ++i)
        if (CSmpEffect* p = kx.GetAt(i))
            n += CountOf(p->m_hModule, "QxKx_GetOutOfRangeCalls");
    return n;
}

int __stdcall CCplRig::Precompile(CSmpEffect* pNode, unsigned long kind)
{
    return kind != 0 || pNode->AttachKxRecord() ? 1 : 0;
}

LRESULT CALLBACK CCplRig::DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kRelinkTimer)
    {
        KillTimer(hWnd, kRelinkTimer);
        ++s_nRelinks;
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
