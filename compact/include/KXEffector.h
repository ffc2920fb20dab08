#pragma once
// The hardware side's simplified engine: opens the KX mode projects ("...\KXDef\*.hpj") in the
// hidden frame's KX view and binds the KX effects of the KX engine's graph by their unique IDs.
// Its writes change the effects' registers in the hardware graph, which reach the card only when
// the graph is relinked and sent: every change re-arms the compact dialog's 100 ms timer 17223,
// whose handler asks the KX view to relink and send.
//
// Threads: UI thread. Ownership: created and deleted by the effector set; the shell and the
// timer window are borrowed.
#include "EffectorBase.h"

class CKXEffector : public CEffectorBase
{
public:
    // Unique IDs of the KX effects the engine controls.
    enum
    {
        ID_MIXER = 312,
        ID_MIC_GAIN = 275,
        ID_MUSIC_GAIN = 273,
        ID_CHANNEL_GAIN = 274,
        ID_VOCAL_CUT = 32,
        ID_DUCKING = 28,
        ID_EQUALISER = 5,
        ID_REVERB = 9,
        ID_REVERB2 = 313,
        ID_PITCH = 17,
    };

    CKXEffector(ICplShell* pShell, HWND hTimerWnd);
    int LoadMode(int nMode, LPCWSTR pszPath) override;
    int SetMute(int nChannel, BOOL bMute) override;
    int GetMute(int nChannel) override;

private:
    int BindGraph();
    void BindNode(CSmpEffect* pNode);
    // Parameters 1 to 4, read as integers, match the four low bytes; a plug-in with fewer
    // parameters never matches.
    static bool ParamsMatch(CSmpEffect* pNode, const int (&want)[4]);
};
