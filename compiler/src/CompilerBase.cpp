/*
 * Turns the ordered effects into code lines and keeps those lines right while links, mutes and
 * bypasses change. A full compile rebuilds the order, gives each effect its registers, input lines
 * and instructions, then wires the inputs and lets the derived class build the tri-words. Each
 * input pin has one line whose source operand can be overwritten, so a link change can be patched
 * without compiling again. m_Placed tells where those lines are, and the source remembered in each
 * input pin lets a bypassed effect hand its input on to its consumers.
 */
#include "CompilerBase.h"
#include <algorithm>
#include <limits.h>
#include <string.h>
#include "CompilerMessage.h"
#include "IDealLinkOrder.h"
#include "ICompilerAdapter.h"

namespace
{
// The STATE_ values are tested as bits of the record's state, so the bypass bit can be set or
// cleared without touching the others.
enum { DIR_IN = 0, DIR_OUT = 1, PORT_THROUGH = 1, PORT_SINK = 2, STATE_ON = 1, STATE_MUTED = 2, STATE_BYPASSED = 4 };
}

CCompilerBase::CCompilerBase()
    : m_pContext(nullptr), m_pReserved(nullptr), m_pLinkOrder(nullptr), m_pConfig(nullptr), m_pPlugInList(nullptr),
      m_pOrderList(nullptr), m_pRegisterList(nullptr), m_pCodeList(nullptr), m_pTriWordList(nullptr), m_bFullCompile(0),
      m_Alloc(), m_bDuplicateOutput(false), m_bError(false), m_bCompiling(false), m_nIgnoredPeer(-1)
{
    memset(m_OutputUse, 0, sizeof(m_OutputUse));
}

CCompilerBase::~CCompilerBase() {}

// Borrows everything it is given and empties the context's register, code and tri-word lists, so a
// Recompile has to follow before there is a program.
int CCompilerBase::Attach(DspContext* pContext, IDealLinkOrder* pLinkOrder, void* pReserved, IConfigContext* pConfig)
{
    if (pContext == nullptr)
        return 0;
    m_pContext = pContext;
    m_pLinkOrder = pLinkOrder;
    m_pReserved = pReserved;
    m_pConfig = pConfig;
    m_pPlugInList = pContext->m_pPlugInList;
    m_pOrderList = &pContext->m_OrderList;
    m_pRegisterList = &pContext->m_RegisterList;
    m_pCodeList = &pContext->m_DspCodeList;
    m_pTriWordList = &pContext->m_TriWordList;
    m_bFullCompile = 1;
    m_bError = m_bDuplicateOutput = false;
    m_pRegisterList->RemoveAll();
    m_pCodeList->RemoveAll();
    m_pTriWordList->RemoveAll();
    m_Placed.clear();
    return 1;
}

// --- Recompile -----------------------------------------------------------------------------

int CCompilerBase::Recompile(bool bFull, bool bPartial)
{
    if (m_pContext == nullptr)
        return 0;
    // Stays 0 while the lists are being rebuilt and is set again once the tri-words match the code
    // lines.
    m_pContext->m_bCompiled = 0;
    m_bFullCompile = bFull ? 1 : 0;
    // Only a full run renews the order. With bPartial alone the effects compile in their present
    // order, and with both flags false only the tri-words are rebuilt from lines that were patched
    // in place.
    if (bFull && m_pLinkOrder != nullptr)
        m_pLinkOrder->BuildOrder();
    if (bFull || bPartial)
        Compile();
    BuildTriWords();
    m_pContext->m_bCompiled = 1;
    m_bFullCompile = 0;
    // Compile resets the two error flags, so a run that skips it still answers 0 after a failed
    // compile.
    if (m_bDuplicateOutput)
    {
        CCompilerMessage::Show(m_pContext, Text(507));
        return 0;
    }
    return m_bError ? 0 : 1;
}

void CCompilerBase::Compile()
{
    memset(m_OutputUse, 0, sizeof(m_OutputUse));
    m_bError = m_bDuplicateOutput = false;
    m_pRegisterList->RemoveAll();
    m_pCodeList->RemoveAll();
    m_Placed.clear();
    // Keeps WireInput from running Propagate, since the loop below wires each compiled effect
    // anyway. m_bFullCompile alone would not do, as it is 0 in a partial compile.
    m_bCompiling = true;
    BeginCompile();
    std::vector<CSmpEffect*> compiled;
    for (INT_PTR i = 0; i < m_pOrderList->GetCount(); ++i)
    {
        // An entry without a code record has nothing to compile; the others still run.
        CSmpEffect* pEffect = m_pOrderList->GetAt(i);
        if (pEffect != nullptr && pEffect->m_pKxRecord != nullptr && CompileEffect(pEffect))
            compiled.push_back(pEffect);
    }
    // Inputs are wired once every effect has its addresses: an effect that an older order
    // still places after its consumer is read at this compile's address, as a patch reads it.
    for (CSmpEffect* pEffect : compiled)
        WireInputs(pEffect);
    // Runs after the wiring, when the input lines hold their final addresses.
    EndCompile();
    m_bCompiling = false;
}

// Answers false for an effect that gets no lines. It is then absent from m_Placed, and WireInput
// treats it as a silent source.
bool CCompilerBase::CompileEffect(CSmpEffect* pEffect)
{
    KxMicrocode* pRecord = pEffect->m_pKxRecord;
    if (pEffect->m_bDisconnected)
    {
        pRecord->state = KX_STATE_DISCONNECTED;
        if (!CompilesDisconnected())
            return false;
    }
    else
        pRecord->state = pEffect->m_bMute ? KX_STATE_MUTED : pEffect->m_bBypass ? KX_STATE_BYPASSED : KX_STATE_ACTIVE;
    // Taken before anything of this effect is allocated, so the record keeps the counters as they
    // stood at its start.
    pRecord->nextItramData = m_Alloc.delayData;
    pRecord->nextItramAddr = m_Alloc.delayAddr;
    pRecord->nextXtramData = m_Alloc.xdelayData;
    pRecord->nextXtramAddr = m_Alloc.xdelayAddr;
    pRecord->nextGpr = m_Alloc.gpr;
    pRecord->nextCtrl = m_Alloc.ctrl;
    pRecord->firstCodeLine = m_Alloc.codeLines;
    pRecord->itramBase = m_Alloc.itramUsed;
    pRecord->xtramBase = m_Alloc.xtramUsed;
    // Pin b's input line is later found at nFirstLine + b, so no line may be appended between here
    // and EmitInputLines. The pin count is stored too, because it is the number of lines really
    // made.
    m_Placed[pEffect] = SPlacedEffect{(int)m_pCodeList->GetCount(), (int)pEffect->m_InputPins.GetCount()};
    for (int i = 0; i < pEffect->m_wRegisterCount; ++i)
        AllocateRegister(pEffect, i);
    // A delay memory of size 100 moves the base on by 101; size 0 takes nothing.
    if (pRecord->itramSize != 0)
        m_Alloc.itramUsed += (int32_t)pRecord->itramSize + 1;
    if (pRecord->xtramSize != 0)
        m_Alloc.xtramUsed += (int32_t)pRecord->xtramSize + 1;
    // The registers have their addresses by now, and the input lines and instructions refer to
    // them.
    EmitInputLines(pEffect);
    for (int i = 0; i < pEffect->m_wInstructionCount; ++i)
        EmitInstruction(pEffect, i);
    return true;
}

void CCompilerBase::EmitInputLines(CSmpEffect* pEffect)
{
    for (INT_PTR k = 0; k < pEffect->m_InputPins.GetCount(); ++k)
    {
        dsp_code line;
        line.op = InputLineOpcode();
        // The low three bits of an operand hold its kind and the rest the register index, hence
        // the shift. The line reads the zero address until WireInput fills in a source.
        line.r = RegisterAddress(pEffect, pEffect->m_InputPins[k].wRegOperand >> 3);
        line.a = line.x = line.y = ZERO_ADDRESS;
        AppendLine(line);
    }
}

void CCompilerBase::WireInputs(CSmpEffect* pEffect)
{
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        if (link.m_nDirection != DIR_IN)
            continue;
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pPeer != nullptr)
            WireInput(pPeer, link.m_nPeerPin, pEffect, link.m_nPin, true);
    }
}

int CCompilerBase::AppendLine(const dsp_code& line)
{
    // Lines added through here keep the counter in step with the list; the next effect's
    // firstCodeLine is taken from it.
    m_Alloc.codeLines++;
    return m_pCodeList->Add(line);
}

void CCompilerBase::ReportError(const CStringW& strText, const wchar_t* pszCaption)
{
    // Only the first error since the flag was reset is shown; later ones just keep the result
    // failed.
    if (!m_bError)
        CCompilerMessage::Show(m_pContext, strText, pszCaption);
    m_bError = true;
}

void CCompilerBase::CountOutputUse(int nAddress)
{
    if (nAddress < 0 || nAddress > 0xFF)
        return;
    // The second writer of an address sets the flag that makes Recompile report and fail.
    if (m_OutputUse[nAddress] != 0)
        m_bDuplicateOutput = true;
    // Stops at 255, because wrapping to 0 would make the next writer look like the first.
    if (m_OutputUse[nAddress] < 0xFF)
        ++m_OutputUse[nAddress];
}

uint16_t CCompilerBase::RegisterAddress(const CSmpEffect* pEffect, int nIndex)
{
    // A missing record or an index outside the register table falls back to the zero address, so a
    // bad operand reads silence.
    if (pEffect == nullptr || pEffect->m_pKxRecord == nullptr || nIndex < 0 || nIndex >= pEffect->m_wRegisterCount)
        return ZERO_ADDRESS;
    return pEffect->m_pKxRecord->Register(nIndex)->address;
}

bool CCompilerBase::ResolveValue(const CSmpEffect* pEffect, uint16_t operand, int nConstants, uint16_t& address) const
{
    // Splits the operand into kind and index: 0x79 is kind 1 with index 15. For another kind or an
    // index out of range the answer is false and address is left as it was, so the caller can try
    // its own kinds.
    const int nIndex = operand >> 3;
    if ((operand & 7) == KIND_REGISTER && nIndex < pEffect->m_wRegisterCount)
        address = RegisterAddress(pEffect, nIndex);
    else if ((operand & 7) == KIND_CONSTANT && nIndex < nConstants)
        address = ConstantRegister(nIndex);
    else
        return false;
    return true;
}

CStringW CCompilerBase::ProgramName(const CSmpEffect* pEffect)
{
    return CCompilerMessage::Widen(pEffect->m_pKxRecord->name, KX_NAME_SIZE);
}

// --- Wiring --------------------------------------------------------------------------------

int CCompilerBase::State(const CSmpEffect* pEffect)
{
    return pEffect != nullptr && pEffect->m_pKxRecord != nullptr ? (int)pEffect->m_pKxRecord->state : 0;
}

bool CCompilerBase::IsLive(const CSmpEffect* pEffect) const
{
    if (pEffect == nullptr || m_pPlugInList == nullptr)
        return false;
    // Only compares the pointer and does not follow it, so it can be asked about a remembered
    // effect that has already left the list.
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (m_pPlugInList->GetAt(i) == pEffect)
            return true;
    return false;
}

uint16_t CCompilerBase::OutputAddress(CSmpEffect* pEffect, int nPin)
{
    if (pEffect == nullptr || nPin < 0 || nPin >= pEffect->m_OutputPins.GetCount())
        return ZERO_ADDRESS;
    return RegisterAddress(pEffect, pEffect->m_OutputPins[nPin].wRegOperand >> 3);
}

int CCompilerBase::ConnectedPinCount(const CSmpEffect* pEffect, int nDirection, int nUpTo) const
{
    // One bit per pin, so several links on the same pin count once. With pins 0, 2 and 5 linked,
    // counting up to 2 gives 2. Links to m_nIgnoredPeer are passed over as if they were already
    // removed.
    uint32_t pins = 0;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        if (link.m_nDirection == nDirection && link.m_nPeerID != m_nIgnoredPeer && link.m_nPin >= 0 &&
            link.m_nPin <= nUpTo && link.m_nPin < 32)
            pins |= 1u << link.m_nPin;
    }
    return __builtin_popcount(pins);
}

int CCompilerBase::NthConnectedPin(const CSmpEffect* pEffect, int nDirection, int n) const
{
    // The wanted pin is the one where the count rises from n - 1 to n: with inputs 1 and 4 linked,
    // n = 2 finds pin 4. For pin 0 the second count runs up to -1 and is 0.
    for (int pin = 0; pin < 32; ++pin)
        if (ConnectedPinCount(pEffect, nDirection, pin) == n && ConnectedPinCount(pEffect, nDirection, pin - 1) == n - 1)
            return pin;
    return -1;
}

bool CCompilerBase::PassThrough(CSmpEffect* pEffect, int nOutputPin, PluginPin& source, uint16_t& address)
{
    // The n-th linked output of a bypassed effect carries what its n-th linked input receives.
    const int n = ConnectedPinCount(pEffect, DIR_OUT, nOutputPin);
    if (n < 1)
        return false;
    // With outputs 0 and 3 and inputs 1 and 2 linked, output 3 is the second output and so carries
    // input 2. If fewer inputs than outputs are linked, the surplus outputs carry nothing.
    const int nInput = NthConnectedPin(pEffect, DIR_IN, n);
    if (nInput < 0 || nInput >= pEffect->m_InputPins.GetCount())
        return false;
    // Uses the source stored when the bypassed effect's own input was wired, so feeders have to be
    // handled before their consumers. Through a chain of bypasses this is already the original
    // source.
    const PluginPin& remembered = pEffect->m_InputPins[nInput].DataPin;
    // The remembered effect must still be in the graph and have lines in the last compile, or its
    // address means nothing.
    if (remembered.nPin < 0 || m_Placed.count(remembered.pEffect) == 0 || !IsLive(remembered.pEffect))
        return false;
    source = remembered;
    address = OutputAddress(remembered.pEffect, remembered.nPin);
    return true;
}

void CCompilerBase::ForgetSource(CSmpEffect* pDest, int b)
{
    if (b >= 0 && b < pDest->m_InputPins.GetCount())
        pDest->m_InputPins[b].DataPin = PluginPin();
}

void CCompilerBase::WireInput(CSmpEffect* pSource, int a, CSmpEffect* pDest, int b, bool bFlag)
{
    if (pDest == nullptr || b < 0 || b >= pDest->m_InputPins.GetCount())
        return;
    _InputPos& pin = pDest->m_InputPins[b];
    // Cleared first, so an input that ends up silent remembers no source either.
    pin.DataPin = PluginPin();
    uint16_t address = ZERO_ADDRESS;
    // A source with no lines in the program (not placed, or cut) gives nothing, whatever its
    // record still says from an earlier compile.
    const int nState = m_Placed.count(pSource) != 0 ? State(pSource) : KX_STATE_DISCONNECTED;
    // An active source gives its own output register. A bypassed one gives what reaches its
    // matching input, and that origin is remembered instead. A muted source or a false bFlag
    // leaves the zero address.
    if (bFlag && nState == KX_STATE_ACTIVE)
    {
        address = OutputAddress(pSource, a);
        pin.DataPin = PluginPin(pSource, a);
    }
    else if (bFlag && (nState & STATE_BYPASSED) != 0)
    {
        PluginPin source;
        if (PassThrough(pSource, a, source, address))
            pin.DataPin = source;
    }
    // Outside a compile, the consumers of a bypassed destination have to follow the change as
    // well. Propagate reads the remembered source, which is already updated here.
    if (!m_bFullCompile && !m_bCompiling)
        Propagate(pDest);
    SetInputLine(pDest, b, address);
}

void CCompilerBase::SetInputLine(CSmpEffect* pDest, int b, uint16_t address)
{
    // Only an effect that got lines in the last compile has input lines to patch; a record's
    // first-line index may be older than that.
    auto it = m_Placed.find(pDest);
    if (it == m_Placed.end() || b < 0 || b >= it->second.nInputs)
        return;
    const int nLine = it->second.nFirstLine + b;
    if (nLine < m_pCodeList->GetCount())
        InputOperand(m_pCodeList->GetAt(nLine)) = address;
}

void CCompilerBase::PropagateOne(CSmpEffect* pEffect, std::vector<CSmpEffect*>& pending)
{
    // Only a bypassed effect hands its inputs on. The output register of any other effect keeps
    // its address when an input changes, so the chain ends there.
    if ((State(pEffect) & STATE_BYPASSED) == 0 || pEffect->m_nPortKind == PORT_SINK)
        return;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        if (link.m_nDirection != DIR_OUT || link.m_nPeerID == m_nIgnoredPeer)
            continue;
        CSmpEffect* pDest = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pDest == nullptr || link.m_nPeerPin < 0 || link.m_nPeerPin >= pDest->m_InputPins.GetCount())
            continue;
        PluginPin source;
        uint16_t address = ZERO_ADDRESS;
        if (!PassThrough(pEffect, link.m_nPin, source, address))
            address = ZERO_ADDRESS;
        // When PassThrough fails, source is still a default PluginPin, so the input forgets its
        // old source together with the address.
        pDest->m_InputPins[link.m_nPeerPin].DataPin = source;
        SetInputLine(pDest, link.m_nPeerPin, address);
        // Queued once even when several links lead to the same destination.
        if (std::find(pending.begin(), pending.end(), pDest) == pending.end())
            pending.push_back(pDest);
    }
}

void CCompilerBase::Propagate(CSmpEffect* pStart)
{
    // Each affected effect is looked at after the effects that feed it (processing order), so
    // one visit sees its inputs final; the bound keeps a looped stored graph from running on.
    std::vector<CSmpEffect*> pending{pStart};
    // For ten effects this allows 144 visits.
    const int nLimit = (m_pPlugInList->GetCount() + 2) * (m_pPlugInList->GetCount() + 2);
    for (int nVisits = 0; !pending.empty() && nVisits < nLimit; ++nVisits)
    {
        auto best = pending.begin();
        int nBest = INT_MAX;
        for (auto it = pending.begin(); it != pending.end(); ++it)
        {
            const int nIndex = m_pOrderList->GetIndexByObj(*it);
            // Effects missing from the order list sort last; if only such are pending, the first
            // of them is taken.
            const int nKey = nIndex < 0 ? INT_MAX : nIndex;
            if (nKey < nBest)
            {
                nBest = nKey;
                best = it;
            }
        }
        // Read before the erase, which invalidates the iterator.
        CSmpEffect* pEffect = *best;
        pending.erase(best);
        PropagateOne(pEffect, pending);
    }
}

// --- Link operations -----------------------------------------------------------------------

int CCompilerBase::LinkOperation(int nKind, CSmpEffect* pEffect, int a, CSmpEffect* pEffect2, int b)
{
    if (m_pContext == nullptr || m_pPlugInList == nullptr)
        return 0;
    // The meaning of a depends on the kind: a flag or value for kinds 1 to 3, the source pin for
    // kind 4. Kinds 5 and 6 do not use it.
    switch (nKind)
    {
    case 1: return CanConnect(pEffect, a);
    case 2: return Mute(pEffect, a);
    case 3: return SidePass(pEffect, a);
    case 4: return AddLine(pEffect, a, pEffect2, b);
    case 5: return DeleteLine(pEffect, pEffect2, b);
    case 6:
        if (pEffect == nullptr || m_pOrderList->GetIndexByObj(pEffect) < 0)
            return 0;
        // The caller removes the effect's links next: pins are counted as if they were gone.
        m_nIgnoredPeer = pEffect->m_nPlugInID;
        // The links still exist during this call, and m_nIgnoredPeer must go back to -1 afterwards
        // or later pin counts would leave this effect out.
        CutLinks(pEffect);
        m_nIgnoredPeer = -1;
        return 1;
    default: return 0;
    }
}

void CCompilerBase::RewireOutputs(CSmpEffect* pEffect, bool bFlag)
{
    // With the flag at 0, WireInput carries the change on through bypassed effects.
    m_bFullCompile = 0;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        if (link.m_nDirection != DIR_OUT)
            continue;
        CSmpEffect* pDest = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pDest != nullptr)
            WireInput(pEffect, link.m_nPin, pDest, link.m_nPeerPin, bFlag);
    }
}

// Silences both ends: the inputs this effect feeds and its own inputs. The link entries themselves
// stay in the lists.
void CCompilerBase::CutLinks(CSmpEffect* pEffect)
{
    m_bFullCompile = 0;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pPeer == nullptr || (link.m_nDirection != DIR_IN && link.m_nDirection != DIR_OUT))
            continue;
        // The input to clear lies on the receiving side, which is the peer for an outgoing link
        // and this effect for an incoming one.
        CSmpEffect* pDest = link.m_nDirection == DIR_OUT ? pPeer : pEffect;
        const int nPin = link.m_nDirection == DIR_OUT ? link.m_nPeerPin : link.m_nPin;
        ForgetSource(pDest, nPin);
        Propagate(pDest);
        SetInputLine(pDest, nPin, ZERO_ADDRESS);
    }
}

int CCompilerBase::CanConnect(CSmpEffect* pEffect, int bAllow)
{
    if (pEffect == nullptr)
        return 0;
    // Sets the connection state rather than asking for it, and drops mute and bypass both ways.
    // Allowing answers 0 and patches no lines; disconnecting answers 1.
    pEffect->m_bMute = pEffect->m_bBypass = 0;
    if (bAllow != 0)
    {
        if (pEffect->m_pKxRecord != nullptr)
            pEffect->m_pKxRecord->state = KX_STATE_ACTIVE;
        pEffect->m_bDisconnected = 0;
        return 0;
    }
    if (pEffect->m_pKxRecord != nullptr)
        pEffect->m_pKxRecord->state = KX_STATE_DISCONNECTED;
    pEffect->m_bDisconnected = 1;
    // An effect outside the order has no wiring in the program to cut.
    if (m_pOrderList->GetIndexByObj(pEffect) >= 0)
        CutLinks(pEffect);
    return 1;
}

int CCompilerBase::Mute(CSmpEffect* pEffect, int nValue)
{
    // State accepts null, so it may be read before the null test.
    const int nState = State(pEffect);
    if (pEffect == nullptr || (nState & STATE_ON) == 0 || pEffect->m_nPortKind == PORT_SINK)
        return 0;
    if (nValue != 0)
    {
        pEffect->m_pKxRecord->state = KX_STATE_MUTED;
        pEffect->m_bMute = nValue;
        pEffect->m_bBypass = 0;
    }
    else
    {
        // Unmuting leaves a bypass in force, as the next compile would.
        pEffect->m_pKxRecord->state = pEffect->m_bBypass ? KX_STATE_BYPASSED : KX_STATE_ACTIVE;
        pEffect->m_bMute = 0;
    }
    // Muting passes false, which writes the zero address into each input this effect feeds;
    // unmuting wires them again by the new state. The tri-words follow only with the next
    // Recompile.
    RewireOutputs(pEffect, nValue == 0);
    return 1;
}

int CCompilerBase::SidePass(CSmpEffect* pEffect, int nValue)
{
    const int nState = State(pEffect);
    // Only through effects can be bypassed, as they have inputs to hand to their outputs. A muted
    // effect is refused, so mute has to be lifted first.
    if (pEffect == nullptr || pEffect->m_nPortKind != PORT_THROUGH || (nState & STATE_ON) == 0 ||
        (nState & STATE_MUTED) != 0)
        return 0;
    if (nValue != 0)
    {
        pEffect->m_pKxRecord->state = (uint32_t)(nState | STATE_BYPASSED);
        pEffect->m_bBypass = nValue;
    }
    else
    {
        pEffect->m_pKxRecord->state = (uint32_t)(nState & ~STATE_BYPASSED);
        pEffect->m_bBypass = 0;
    }
    // The flag is true both ways, because WireInput chooses between the effect's own output and
    // the passed input by the state just set.
    RewireOutputs(pEffect, true);
    return 1;
}

int CCompilerBase::AddLine(CSmpEffect* pSource, int a, CSmpEffect* pDest, int b)
{
    if (pSource == nullptr || pDest == nullptr || m_pPlugInList->IsLoopIfAddLine(pSource, pDest))
        return 0;
    // If the source already stands before the destination, the order stays valid and one input
    // line can be patched. Otherwise the order must be rebuilt.
    const bool bInPlace = m_pOrderList->IsOutBeforIn(pSource, pDest) != 0;
    if (bInPlace)
    {
        m_bFullCompile = 0;
        WireInput(pSource, a, pDest, b, true);
        // A bypassed source passes its inputs by linked-output position: the new link can
        // move what its other outputs carry.
        Propagate(pSource);
    }
    else
        m_bFullCompile = 1;
    // If one of these tests fails the link is still accepted, but no compile runs; an in-place
    // patch stays in the code lines for a later Recompile.
    if (!m_pPlugInList->CanFindInput(pSource) || !m_pPlugInList->CanFindOutput(pSource) ||
        !m_pPlugInList->CanFindInput(pDest) || !m_pPlugInList->CanFindOutput(pDest))
        return ADD_LINE_NOT_SENT;
    // On the 502 RecompilesAfterInPlaceAdd is false, so an in-place add only rebuilds the
    // tri-words from the patched line.
    const int nResult = bInPlace ? Recompile(false, RecompilesAfterInPlaceAdd()) : Recompile(true, true);
    // A program whose compile failed must not reach the card: accepted, nothing to send.
    if (nResult == 0)
        return ADD_LINE_NOT_SENT;
    return bInPlace ? ADD_LINE_IN_PLACE : ADD_LINE_REORDERED;
}

int CCompilerBase::DeleteLine(CSmpEffect* pSource, CSmpEffect* pDest, int b)
{
    if (pSource == nullptr || pDest == nullptr)
        return 0;
    m_bFullCompile = 0;
    // Forgotten before Propagate runs, because a bypassed destination would otherwise still hand
    // the old source on to its consumers.
    ForgetSource(pDest, b);
    Propagate(pDest);
    // Only the code line changes here; the tri-words need a Recompile to follow.
    SetInputLine(pDest, b, ZERO_ADDRESS);
    // As when adding: a bypassed source's other outputs can now carry another input.
    Propagate(pSource);
    return 1;
}
