#pragma once
// The plug-in hosts of one engine: the graph host that runs the graph and a plain host of the
// same kind that only test-loads plug-in files. Owned by the engine facade, which creates and
// deletes both hosts; the ASIO manager and the notify object are borrowed.
class CSmpVSTHost;
class CVSTHost;
class CAsioManage;
class IVSTHostNotify;

struct SHostPair
{
    SHostPair() : m_pSmpHost(nullptr), m_pCheckHost(nullptr), m_pAsioManage(nullptr), m_pNotify(nullptr) {}
    SHostPair(const SHostPair&) = delete;
    SHostPair& operator=(const SHostPair&) = delete;

    CSmpVSTHost* m_pSmpHost;
    CVSTHost* m_pCheckHost;
    CAsioManage* m_pAsioManage;
    IVSTHostNotify* m_pNotify;
};
