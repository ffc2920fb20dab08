#pragma once
// What the DSP 501 and 502 precompilers share: pin binding and the claims of absolute DSP
// addresses when an effect's pins exist, their release at unload, the one-instance rule of
// unique ID 888, the check of the plug-in's record before anything relies on it, the routing
// patch of the card's routing and microphone plug-ins, and the resource fit at load.
// UI thread only.
#include <stdint.h>
#include "IPrecompiler.h"

class CPrecompilerBase : public IPrecompiler
{
public:
    enum
    {
        UID_ROUTING_A = 273,
        UID_ROUTING_B = 274,
        UID_MIC_ROUTING = 275,
        UID_ONE_INSTANCE = 888,
        UID_INPUT_A = 8010,
        UID_INPUT_B = 8012,
        UID_OUTPUT_A = 8014,
        UID_OUTPUT_B = 8015,
        TEXT_BAD_RECORD = 563,
    };

    CPrecompilerBase();
    ~CPrecompilerBase() override;
    int Attach(DspContext* pContext, IConfigContext* pConfig) override;
    int OnPinsCreated(CSmpEffect* pEffect) override;
    int OnPluginUnloaded(CSmpEffect* pEffect) override;

    static int UniqueId(const CSmpEffect* pEffect);
    static bool IsAbsoluteType(uint8_t type) { return type >= 6 && type <= 10; }

protected:
    // Model facts for the record check and the routing patch.
    virtual int ConstantRows() const = 0;
    virtual int IoEntries() const = 0;
    virtual uint16_t MicRoutingYOperand() const = 0;
    // The 502 reads a Y operand flagged as immediate as the index of the register whose value it carries.
    virtual bool TakesImmediates() const { return false; }
    // The 502 books the delay-line sequence of the effect's write registers.
    virtual void OnPinsBound(CSmpEffect*) {}
    virtual void OnReleased(CSmpEffect*) {}

    // Shows text 560 and answers false when the effect is uid with a version below nMinimum.
    bool CheckVersion(CSmpEffect* pEffect, int nUid, int nMinimum, const wchar_t* pszVersion);
    // Operand indices and absolute addresses inside what the model and the engine hold.
    bool IsRecordSound(const CSmpEffect* pEffect) const;
    void ShowBadRecord(const CSmpEffect* pEffect) const;
    // Points the effect at its plug-in's record once the record passed its whole check (readable
    // and writable where the compile writes); shows the bad-record text when it did not.
    bool AttachRecord(CSmpEffect* pEffect) const;
    // The last steps of a load on either DSP: refuse an unsound record, else patch the routing
    // and book the effect. Answers the load's result.
    int AcceptRecord(CSmpEffect* pEffect);
    void RoutingPatch(CSmpEffect* pEffect);
    // Books the effect when it fits, else leaves it disconnected (text 546 once per bulk edit).
    void FitResources(CSmpEffect* pEffect);
    bool IsEditFinished() const;
    // Shows the text through the context and sets m_bNoticeShown, unless it was shown in this edit.
    void ShowNoticeOnce(int nText);

    DspContext* m_pContext;
    IConfigContext* m_pConfig; // looked at by the record check only

private:
    bool ClaimAbsoluteAddresses(CSmpEffect* pEffect);
    void BindPins(CSmpEffect* pEffect);
    void RefuseAfterPins(CSmpEffect* pEffect, const CStringW& strMessage);
    void PatchIoOperand(uint16_t& operand, uint8_t deviceByte, bool bOutput) const;
    void PatchInputs(CSmpEffect* pEffect, int nFirstByte);
    void PatchOutputs(CSmpEffect* pEffect, int nFirstByte);
    void FillRoutingNames(CSmpEffect* pEffect, int nGroup, int nKind, int nText);
    void PatchMicRouting(CSmpEffect* pEffect);
    void AddRoutingName(CSmpEffect* pEffect, int nDeviceName, int nText, int p, int nKind);
};
