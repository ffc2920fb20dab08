/*
 * Takes an effect through the steps of a load that do not depend on the DSP model, and undoes them
 * at unload. AcceptRecord checks the record's indices, then patches the card's routing into its
 * instructions, then books resources. Once the pins exist, OnPinsCreated counts the one-instance
 * plug-in, compares pin numbers, claims absolute addresses and only then binds pins to registers.
 * The address table and the instance count are static members of CSmpEffect, so a claim by one
 * effect blocks the others until OnPluginUnloaded gives it back. Model differences come in through
 * the virtual hooks.
 */
#include "PrecompilerBase.h"
#include <set>
#include <string.h>
#include "CompilerMessage.h"

namespace
{
enum { KIND_REGISTER = 0, KIND_CONSTANT = 1, KIND_IO = 2, NO_DEVICE = 0xFF, DEVICE_NAME_BYTES = 32 };

// Effects that count as a loaded unique-ID-888 plug-in. Library-wide like the counter it keeps
// honest: an effect whose load failed before its pins existed is never counted, so its unload
// must not uncount it.
std::set<const CSmpEffect*> g_OneInstanceLoaded;

// Types 6 and 7 are absolute types too (IsAbsoluteType covers 6 to 10), so such a register both
// binds a pin and claims a DSP address.
bool IsInputType(uint8_t type) { return type == 1 || type == 6; }
bool IsOutputType(uint8_t type) { return type == 2 || type == 7; }
} // namespace

CPrecompilerBase::CPrecompilerBase() : m_pContext(nullptr), m_pConfig(nullptr) {}

CPrecompilerBase::~CPrecompilerBase() {}

int CPrecompilerBase::Attach(DspContext* pContext, IConfigContext* pConfig)
{
    m_pContext = pContext;
    m_pConfig = pConfig;
    return 1;
}

// An effect without a loaded library answers 0, which matches none of the UID_ values, so no
// special case applies to it.
int CPrecompilerBase::UniqueId(const CSmpEffect* pEffect)
{
    return pEffect->m_pEffect != nullptr ? (int)pEffect->m_pEffect->uniqueID : 0;
}

bool CPrecompilerBase::CheckVersion(CSmpEffect* pEffect, int nUid, int nMinimum, const wchar_t* pszVersion)
{
    // A plug-in with any other ID passes untouched, so a caller can run this check without looking
    // at the ID first.
    if (UniqueId(pEffect) != nUid || pEffect->EffGetVendorVersion() >= nMinimum)
        return true;
    CStringW strText;
    strText.Format(Text(560), (const wchar_t*)CCompilerMessage::Widen(pEffect->m_szPath, CEffect::PATH_SIZE),
                   pszVersion);
    CCompilerMessage::Show(m_pContext, strText);
    return false;
}

// Two passes: the absolute register IDs, which later index m_AbsAddrTable, then the index part of
// the instruction operands. An operand holds its index above three kind bits. With 4 registers,
// operand 0x20 is kind 0, index 4, and the record is refused; 0x18 is index 3 and passes.
bool CPrecompilerBase::IsRecordSound(const CSmpEffect* pEffect) const
{
    const KxMicrocode* pRecord = pEffect->m_pKxRecord;
    const int nRegisters = pEffect->m_wRegisterCount;
    for (int i = 0; i < nRegisters; ++i)
    {
        const KxRegister* pReg = pRecord->Register(i);
        if (IsAbsoluteType(pReg->type) && pReg->id >= CSmpEffect::ABS_ADDRESSES)
            return false;
    }
    // The order follows KIND_REGISTER, KIND_CONSTANT and KIND_IO, because the operand's kind is
    // the index into this array.
    const int limits[3] = {nRegisters, ConstantRows(), IoEntries()};
    for (int i = 0; i < pEffect->m_wInstructionCount; ++i)
    {
        const KxInstruction* pIns = pRecord->Instruction(i);
        // An immediate's Y names a register of the effect whatever its kind.
        const bool bImmediate = TakesImmediates() && pRecord->format == KX_FORMAT_FULL && (pIns->flags & 0xFFFF) == 1;
        if (bImmediate && (pIns->y >> 3) >= nRegisters)
            return false;
        const uint16_t operands[4] = {pIns->r, pIns->a, pIns->x, pIns->y};
        // An immediate's Y was already measured against the registers above. Left in this loop,
        // its kind bits could measure it against the constant or I/O limit instead.
        for (int n = 0; n < (bImmediate ? 3 : 4); ++n)
        {
            const int kind = operands[n] & 7;
            // The kind is compared first because limits has three entries while three bits can say
            // 0 to 7.
            if (kind <= KIND_IO && (operands[n] >> 3) >= limits[kind])
                return false; // other kinds are reported by the compile
        }
    }
    return true;
}

int CPrecompilerBase::AcceptRecord(CSmpEffect* pEffect)
{
    // The check has to come first: the patch writes into the instructions and the fit books
    // resources, so a refused record leaves neither to undo.
    if (!IsRecordSound(pEffect))
    {
        ShowBadRecord(pEffect);
        return 0;
    }
    RoutingPatch(pEffect);
    FitResources(pEffect);
    return 1;
}

bool CPrecompilerBase::AttachRecord(CSmpEffect* pEffect) const
{
    if (pEffect->AttachKxRecord())
        return true;
    ShowBadRecord(pEffect);
    return false;
}

void CPrecompilerBase::ShowBadRecord(const CSmpEffect* pEffect) const
{
    CStringW strText;
    strText.Format(Text(TEXT_BAD_RECORD),
                   (const wchar_t*)CCompilerMessage::Widen(pEffect->m_szPath, CEffect::PATH_SIZE));
    CCompilerMessage::Show(m_pContext, strText);
}

bool CPrecompilerBase::IsEditFinished() const
{
    // Without a context or a plug-in list no edit can be running, so this counts as finished and
    // FitResources stays silent.
    return m_pContext == nullptr || m_pContext->m_pPlugInList == nullptr ||
           m_pContext->m_pPlugInList->IsEditFinish() != 0;
}

void CPrecompilerBase::ShowNoticeOnce(int nText)
{
    // One flag serves all texts: once a notice was shown, a different text number is held back too
    // while the flag stays set.
    if (m_pContext == nullptr || m_pContext->m_bNoticeShown)
        return;
    CCompilerMessage::Show(m_pContext, Text(nText));
    m_pContext->m_bNoticeShown = 1;
}

void CPrecompilerBase::FitResources(CSmpEffect* pEffect)
{
    pEffect->m_bMute = pEffect->m_bBypass = 0;
    // Not fitting does not fail the load. The effect keeps its record but is marked disconnected,
    // and CalcDataCount(true) is called only for one that fits.
    if (!pEffect->IsOutOfRamIfCaclThis())
    {
        pEffect->CalcDataCount(true);
        pEffect->m_pKxRecord->state = KX_STATE_ACTIVE;
        pEffect->m_bDisconnected = 0;
        return;
    }
    pEffect->m_pKxRecord->state = KX_STATE_DISCONNECTED;
    pEffect->m_bDisconnected = 1;
    if (!IsEditFinished())
        ShowNoticeOnce(546);
}

// --- Pins ----------------------------------------------------------------------------------

int CPrecompilerBase::OnPinsCreated(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || pEffect->m_pKxRecord == nullptr || pEffect->m_pKxRecord->info == nullptr)
        return 0;
    if (UniqueId(pEffect) == UID_ONE_INSTANCE)
    {
        // The effect enters the set before the count is tested, so that the refusal of a second
        // instance can take its own count back at unload: 1 becomes 2, the load is refused, and
        // the count is 1 again.
        g_OneInstanceLoaded.insert(pEffect);
        if (++CSmpEffect::m_nRecordVolCount > 1)
        {
            RefuseAfterPins(pEffect, CCompilerMessage::FileNameWithoutHdp(pEffect) + Text(287));
            return 0;
        }
    }
    // The pin lists are as long as the plug-in says; a record naming more pin registers
    // than that would bind pins that do not exist.
    int nInputs = 0, nOutputs = 0;
    for (int i = 0; i < pEffect->m_wRegisterCount; ++i)
    {
        const uint8_t type = pEffect->m_pKxRecord->Register(i)->type;
        nInputs += IsInputType(type) ? 1 : 0;
        nOutputs += IsOutputType(type) ? 1 : 0;
    }
    // BindPins indexes both lists with a running number and no check of its own, so the totals
    // must fit here. Three input registers against two input pins are refused; fewer registers
    // than pins are accepted.
    if (nInputs > pEffect->m_InputPins.GetCount() || nOutputs > pEffect->m_OutputPins.GetCount())
    {
        CStringW strText;
        strText.Format(Text(TEXT_BAD_RECORD),
                       (const wchar_t*)CCompilerMessage::Widen(pEffect->m_szPath, CEffect::PATH_SIZE));
        RefuseAfterPins(pEffect, strText);
        return 0;
    }
    if (!ClaimAbsoluteAddresses(pEffect))
    {
        RefuseAfterPins(pEffect, CCompilerMessage::FileNameWithoutHdp(pEffect) + Text(287));
        return 0;
    }
    // Binding waits until no refusal is left, and the model's hook runs after it, so it sees only
    // effects whose pins are bound.
    BindPins(pEffect);
    OnPinsBound(pEffect);
    return 1;
}

void CPrecompilerBase::RefuseAfterPins(CSmpEffect* pEffect, const CStringW& strMessage)
{
    // Unloading releases what the load booked (resources, the 888 count) before the host
    // deletes the node; the message is built before the library goes.
    pEffect->Unload();
    CCompilerMessage::Show(m_pContext, strMessage);
}

bool CPrecompilerBase::ClaimAbsoluteAddresses(CSmpEffect* pEffect)
{
    const KxMicrocode* pRecord = pEffect->m_pKxRecord;
    for (int i = 0; i < pEffect->m_wRegisterCount; ++i)
    {
        const KxRegister* pReg = pRecord->Register(i);
        if (!IsAbsoluteType(pReg->type))
            continue;
        // An address goes to the first effect that claims it. A record naming one address in two
        // registers is refused as well, because the second finds the mark set by the first.
        if (pReg->id >= CSmpEffect::ABS_ADDRESSES || CSmpEffect::m_AbsAddrTable[pReg->id])
        {
            // Give back what this effect claimed so far, so that the refused effect blocks
            // no address for later plug-ins.
            for (int j = 0; j < i; ++j)
            {
                const KxRegister* pEarlier = pRecord->Register(j);
                if (IsAbsoluteType(pEarlier->type) && pEarlier->id < CSmpEffect::ABS_ADDRESSES)
                    CSmpEffect::m_AbsAddrTable[pEarlier->id] = false;
            }
            // The unload that follows a refusal must find this flag down. Otherwise
            // OnPluginUnloaded would clear every address the record names, including the one
            // another effect holds.
            pEffect->m_bClaimsAbsAddress = false;
            return false;
        }
        CSmpEffect::m_AbsAddrTable[pReg->id] = true;
        pEffect->m_bClaimsAbsAddress = true;
    }
    return true;
}

void CPrecompilerBase::BindPins(CSmpEffect* pEffect)
{
    // Pins are matched to registers by order within each direction. With register types 1, 2, 1,
    // the register at index 2 becomes input pin 1 and gets operand 2 << 3 = 16, whose low bits 0
    // mean a register.
    int nInput = 0, nOutput = 0;
    for (int i = 0; i < pEffect->m_wRegisterCount; ++i)
    {
        const KxRegister* pReg = pEffect->m_pKxRecord->Register(i);
        char* pszName = nullptr;
        uint16_t* pOperand = nullptr;
        if (IsInputType(pReg->type))
        {
            _InputPos& pin = pEffect->m_InputPins[nInput++];
            pszName = pin.szRegName;
            pOperand = &pin.wRegOperand;
        }
        else if (IsOutputType(pReg->type))
        {
            _OutputPos& pin = pEffect->m_OutputPins[nOutput++];
            pszName = pin.szRegName;
            pOperand = &pin.wRegOperand;
        }
        else
            continue;
        *pOperand = (uint16_t)(i << 3);
        memset(pszName, 0, 32);
        // The length stops at KX_REG_NAME_SIZE - 1, so a register name that fills its field
        // without a terminator is cut and not read past.
        memcpy(pszName, pReg->name, strnlen(pReg->name, KX_REG_NAME_SIZE - 1));
    }
}

int CPrecompilerBase::OnPluginUnloaded(CSmpEffect* pEffect)
{
    if (pEffect == nullptr)
        return 0;
    const KxMicrocode* pRecord = pEffect->m_pKxRecord;
    // The flag tells whether there is anything to give back, so an effect refused before or during
    // its claim frees no address here.
    if (pEffect->m_bClaimsAbsAddress && pRecord != nullptr && pRecord->info != nullptr)
    {
        for (int i = 0; i < pEffect->m_wRegisterCount; ++i)
        {
            const KxRegister* pReg = pRecord->Register(i);
            if (IsAbsoluteType(pReg->type) && pReg->id < CSmpEffect::ABS_ADDRESSES)
                CSmpEffect::m_AbsAddrTable[pReg->id] = false;
        }
        pEffect->m_bClaimsAbsAddress = false;
    }
    // erase answers 0 for an effect that was never counted or is already released, so the count
    // falls once per insert at most.
    if (g_OneInstanceLoaded.erase(pEffect) != 0)
        --CSmpEffect::m_nRecordVolCount;
    OnReleased(pEffect);
    return 1;
}

// --- Routing patch -------------------------------------------------------------------------

void CPrecompilerBase::PatchIoOperand(uint16_t& operand, uint8_t deviceByte, bool bOutput) const
{
    // A device byte names an I/O row; anything beyond the rows in use is no routing.
    const int nRows = bOutput ? m_pContext->m_nOutIoCount : m_pContext->m_nInIoCount;
    // In each of these cases the operand stays as the plug-in wrote it. The byte is held against
    // both the row count in use and the size of the array, since the count is an ordinary context
    // field.
    if ((operand & 7) != KIND_IO || deviceByte == NO_DEVICE || deviceByte >= nRows || deviceByte >= DspContext::IO_ROWS)
        return;
    const IoChannelRecord& row = bOutput ? m_pContext->m_OutIoTable[deviceByte] : m_pContext->m_InIoTable[deviceByte];
    // The row's operand number moves above the kind bits: input row 1 of the 502 holds 11, so the
    // instruction gets 11 * 8 + 2 = 90.
    operand = (uint16_t)((row.ioOperand & 0xFF) * 8 + KIND_IO);
}

void CPrecompilerBase::PatchInputs(CSmpEffect* pEffect, int nFirstByte)
{
    KxMicrocode* pRecord = pEffect->m_pKxRecord;
    for (int i = 0; i < 2 && i < pEffect->m_wInstructionCount; ++i)
    {
        KxInstruction* pIns = pRecord->Instruction(i);
        // The full format takes its input channel from X, the other from A, so the operand to
        // patch depends on the record's format.
        PatchIoOperand(pRecord->format == KX_FORMAT_FULL ? pIns->x : pIns->a, m_pContext->m_DevTable256[nFirstByte + i], false);
    }
}

void CPrecompilerBase::PatchOutputs(CSmpEffect* pEffect, int nFirstByte)
{
    // The output channels sit in R of the second and fourth instructions. Each is tested against
    // the instruction count, so a shorter record gets only the patches it has room for.
    const int instructions[2] = {1, 3};
    for (int i = 0; i < 2; ++i)
        if (instructions[i] < pEffect->m_wInstructionCount)
            PatchIoOperand(pEffect->m_pKxRecord->Instruction(instructions[i])->r, m_pContext->m_DevTable256[nFirstByte + i],
                           true);
}

void CPrecompilerBase::AddRoutingName(CSmpEffect* pEffect, int nDeviceName, int nText, int p, int nKind)
{
    if (pEffect->m_nRoutingNameCount >= CSmpEffect::ROUTING_NAMES)
        return;
    SRoutingName& entry = pEffect->m_RoutingNames[pEffect->m_nRoutingNameCount++];
    memset(&entry, 0, sizeof(entry));
    CStringW strName = CCompilerMessage::Widen((const char*)m_pContext->m_DevBlock896 + nDeviceName * DEVICE_NAME_BYTES,
                                               DEVICE_NAME_BYTES);
    // Without a device name the text is made from the channel pair, counted from 1: p = 1 gives
    // the text followed by 3/4.
    if (strName.IsEmpty())
        strName.Format(L"%s%d/%d", (const wchar_t*)Text(nText), 2 * p + 1, 2 * p + 2);
    wcsncpy(entry.name, strName, 63);
    entry.kind1 = (int8_t)nKind;
    entry.channel1 = (int8_t)(2 * p);
    entry.kind2 = (int8_t)nKind;
    entry.channel2 = (int8_t)(2 * p + 1);
}

void CPrecompilerBase::FillRoutingNames(CSmpEffect* pEffect, int nGroup, int nKind, int nText)
{
    for (int p = 0; p < 8; ++p)
    {
        const uint8_t b1 = m_pContext->m_DevTable256[nGroup + 2 * p], b2 = m_pContext->m_DevTable256[nGroup + 2 * p + 1];
        // One routed byte is enough to list a pair, so bytes 0x05 and 0xFF still give an entry
        // that names both channels.
        if (b1 < 0x80 || b2 < 0x80)
            AddRoutingName(pEffect, nGroup / 4 + p, nText, p, nKind);
    }
}

void CPrecompilerBase::PatchMicRouting(CSmpEffect* pEffect)
{
    pEffect->m_nRoutingNameCount = 0;
    if (m_pContext->m_DevTable256[96] < 0x80 || m_pContext->m_DevTable256[97] < 0x80)
        AddRoutingName(pEffect, 24, 519, 0, 6);
    // The Y operand is set even when no name was added, since it depends on the model and not on
    // the device bytes.
    if (pEffect->m_wInstructionCount > 4)
        pEffect->m_pKxRecord->Instruction(4)->y = MicRoutingYOperand();
}

void CPrecompilerBase::RoutingPatch(CSmpEffect* pEffect)
{
    if (m_pContext == nullptr || pEffect == nullptr || pEffect->m_pKxRecord == nullptr)
        return;
    const int nUid = UniqueId(pEffect);
    const bool bFull = pEffect->m_pKxRecord->format == KX_FORMAT_FULL;
    switch (nUid)
    {
    case UID_INPUT_A: PatchInputs(pEffect, 0); return;
    case UID_INPUT_B: PatchInputs(pEffect, 16); return;
    case UID_OUTPUT_A: PatchOutputs(pEffect, 32); return;
    case UID_OUTPUT_B: PatchOutputs(pEffect, 48); return;
    case UID_ROUTING_A:
    case UID_ROUTING_B:
        if (!bFull)
            return;
        // The count restarts so that a repeated patch replaces the names and does not append to
        // them. The order of the fills is the order of the entries, and a full list drops the
        // later ones.
        pEffect->m_nRoutingNameCount = 0;
        if (nUid == UID_ROUTING_A)
        {
            FillRoutingNames(pEffect, 0, 0, 518);
            FillRoutingNames(pEffect, 16, 1, 519);
            FillRoutingNames(pEffect, 64, 4, 520);
        }
        else
        {
            FillRoutingNames(pEffect, 48, 3, 521);
            FillRoutingNames(pEffect, 32, 2, 522);
            FillRoutingNames(pEffect, 80, 4, 523);
        }
        break;
    case UID_MIC_ROUTING:
        if (!bFull)
            return;
        PatchMicRouting(pEffect);
        break;
    default: return;
    }
    // Only the plug-ins with rewritten routing names get here; the input and output plug-ins
    // returned above after their operands were patched. The callback is optional.
    if (CVSTHost::fnSetParamNotify != nullptr)
        CVSTHost::fnSetParamNotify(pEffect, 4, 0.0f);
}
