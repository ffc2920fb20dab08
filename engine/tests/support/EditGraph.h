#pragma once
// For the undo and layout tests: a graph host with test plug-ins and the two ASIO nodes, links
// stored at both ends as the editors store them, and a stand-in for the engine facade that the
// undo history loads plug-ins through and stops and starts processing through.
#include <Sonafer.h>
#include "TestGraphHost.h"
#include <string>
#include <vector>

inline void Link(CSmpEffect* from, int outPin, CSmpEffect* to, int inPin)
{
    from->m_ChannelList.Add(SChannelAttr(1, outPin, to->m_nPlugInID, inPin));
    to->m_ChannelList.Add(SChannelAttr(0, inPin, from->m_nPlugInID, outPin));
}

// An ASIO node as the facade builds it: 16 pins on one side, no library.
inline CSmpEffect* AddAsioNode(CPlugInList& list, int id)
{
    CSmpEffect* p = new CSmpEffect(id);
    p->m_nPlugInID = id;
    p->m_nPortKind = id == CSmpEffect::ASIO_INPUT_ID ? 0 : 2;
    strcpy(p->m_szName, "ASIO");
    if (id == CSmpEffect::ASIO_INPUT_ID)
        p->InitEffectUIAttr(0, 16, 1);
    else
        p->InitEffectUIAttr(16, 0, 1);
    list.Add(p);
    return p;
}

// Engine 0 as the history sees it: loads into the graph host, and logs every stop and start of
// effect processing with the node count at that moment.
struct STestEngine
{
    CTestGraphHost* pHost = nullptr;
    bool bRunning = true;
    std::vector<std::string> log;

    SonaferDealEntry* Handle() { return reinterpret_cast<SonaferDealEntry*>(this); }
    int Count() { return pHost->m_PlugInList.GetCount(); }

    static STestEngine* Of(SonaferDealEntry* e) { return reinterpret_cast<STestEngine*>(e); }
    static CSmpEffect* Load(SonaferDealEntry* e, const char* path)
    {
        Of(e)->log.push_back(std::string("load ") + (Of(e)->bRunning ? "running" : "stopped"));
        return Of(e)->pHost->LoadPlugin(path);
    }
    static int IsEffectStop(SonaferDealEntry* e) { return Of(e)->bRunning ? 0 : 1; }
    static int Stop(SonaferDealEntry* e)
    {
        Of(e)->bRunning = false;
        Of(e)->log.push_back("stop n=" + std::to_string(Of(e)->Count()));
        return 1;
    }
    static void Start(SonaferDealEntry* e, int rebuild)
    {
        Of(e)->bRunning = true;
        Of(e)->log.push_back("start" + std::to_string(rebuild) + " n=" + std::to_string(Of(e)->Count()));
    }
    static HWND Wnd(SonaferDealEntry*) { return nullptr; }
    static int WaitIdle(SonaferDealEntry*) { return 1; }
    static const SUnRedoEngineCalls* Calls()
    {
        static const SUnRedoEngineCalls calls = {Load, IsEffectStop, Stop, Start, Wnd, WaitIdle};
        return &calls;
    }
};
