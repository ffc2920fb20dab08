#pragma once
// A change of the software graph's effects or links with engine 0's processing halted: the
// constructor stops processing and waits for the block in progress, the destructor resumes it
// with the processing order rebuilt. When a block outlasts the engine's wait, the channel lists
// must not change: CanEdit says so, and the change is left undone. The level-bar drawer of the
// engine's graph is kept out for the scope too, so that no pass reads an effect being removed.
//
// Ownership: a scope object of the UI thread; the engine is borrowed.
#include <Sonafer.h>
#include "DealSpectrumGraph.h"

class CEngineEdit
{
public:
    explicit CEngineEdit(SonaferDealEntry* pEngine)
        : m_pEngine(pEngine), m_bStopped(pEngine == nullptr || pEngine->StopEffect() != 0),
          m_DrawLock(CDealSpectrumGraph::ForEngine(pEngine))
    {
    }
    ~CEngineEdit()
    {
        if (m_pEngine != nullptr)
            m_pEngine->StartEffect(1);
    }
    CEngineEdit(const CEngineEdit&) = delete;
    CEngineEdit& operator=(const CEngineEdit&) = delete;

    bool CanEdit() const { return m_bStopped; }

private:
    SonaferDealEntry* m_pEngine;
    bool m_bStopped;
    CDealSpectrumGraph::CDrawLock m_DrawLock;
};
