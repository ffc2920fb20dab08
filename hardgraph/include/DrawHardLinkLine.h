#pragma once
// The links of the hardware canvas (the shared link layer with the hardware's rules): a finished
// drag makes its links through the DSP manager, which may refuse each one, and every link that
// leaves the canvas is unlinked in the DSP program.
//
// Ownership: the list or the canvas (as its pending object) deletes it; UI thread only.
#include "GraphLinkLayer.h"
#include "BrennetExport.h"

class BRENNET_API CDrawHardLinkLine : public CGraphLinkLayer
{
public:
    CDrawHardLinkLine();
    ~CDrawHardLinkLine() override;

    void SaveLineDataToList() override;

protected:
    void OnLinkRemoved(CSmpEffect* pOut, int nOutPin, CSmpEffect* pIn, int nInPin) override;
};
