#pragma once
// For the engine's host and node tests: the program folder's files, and a graph host as the
// engine's processing subclass makes it (answers the plug-ins of its kind, creates graph nodes).
#include <Sonafer.h>
#include <string>

inline std::string BinPath(const char* file)
{
    char dir[MAX_PATH];
    GetModuleFileNameA(nullptr, dir, MAX_PATH);
    *strrchr(dir, '\\') = 0;
    return std::string(dir) + "\\" + file;
}

class CTestGraphHost : public CVSTHost
{
public:
    explicit CTestGraphHost(int nKind = 0, DspContext* pContext = nullptr) : CVSTHost(nKind), m_pContext(pContext)
    {
        RegisterAsGraphHost();
    }
    CEffect* CreateEffect() override { return new CSmpEffect(this, m_pContext); }
    DspContext* m_pContext;
};
