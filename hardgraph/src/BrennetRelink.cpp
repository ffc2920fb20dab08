// The facade's host callbacks and relink entry points: the routing and microphone effects rewrite
// operands of their own DSP code from the card's routing table, and every parameter change of an
// effect on an input-to-output path relinks the program and sends what changed.
#include "Brennet.h"
#include <DeviceManager.h>
#include <KxMicrocode.h>
#include "GraphHelpers.h"
#include "ParamCallbackWnd.h"

namespace
{
enum
{
    UID_INPUT_ROUTING = 273,
    UID_OUTPUT_ROUTING = 274,
    UID_MIC_ROUTING = 275,
    UID_MIC = 8012,
    ROUTING_SIDE = 16,        // rows and columns of the card's routing table
    NO_RECORD = 0xFF,
    DEFAULT_INPUT_OPERAND = 1,
    DEFAULT_OUTPUT_OPERAND = 40,
    KIND_IO = 2,
    MIC_CELL_LEFT = 96,
    MIC_CELL_RIGHT = 97,
};

// A routing parameter: the value as a signed byte, -1 when unset.
int RoutingValue(CSmpEffect& effect, int nIndex)
{
    return (int)(int8_t)(int)effect.EffGetParameter(nIndex);
}

// The channel operand of an I/O record: its register number, kind 2. The routing window and the
// callback write the same operand (bit 0 is not carried over from the old one).
uint16_t ChannelOperand(const IoChannelRecord& record)
{
    return (uint16_t)((record.ioOperand & 0xFF) * 8 + KIND_IO);
}

// The operand a cell gives: the default for a cell without a record; false (the operand stays)
// for a record past the table in use.
bool CellOperand(int nCell, bool bOutput, uint16_t& operand)
{
    const uint8_t c = g_DspManager.m_DevTable256[nCell];
    if (c == NO_RECORD)
    {
        operand = bOutput ? DEFAULT_OUTPUT_OPERAND : DEFAULT_INPUT_OPERAND;
        return true;
    }
    const int nRows = bOutput ? g_DspManager.m_nOutIoCount : g_DspManager.m_nInIoCount;
    if (c >= nRows || c >= DspContext::IO_ROWS)
        return false;
    operand = ChannelOperand(bOutput ? g_DspManager.m_OutIoTable[c] : g_DspManager.m_InIoTable[c]);
    return true;
}

// Operand X (inputs) or R (outputs) of an instruction from a routing cell; out-of-range values,
// cells and instructions leave the code as it is.
void PatchFromCell(CSmpEffect& effect, int nRow, int nColumn, int nInstruction, bool bOutput)
{
    if (nRow < 0 || nRow >= ROUTING_SIDE || nColumn < 0 || nColumn >= ROUTING_SIDE)
        return;
    KxMicrocode* pRecord = effect.m_pKxRecord;
    uint16_t operand = 0;
    if (pRecord == nullptr || nInstruction >= effect.m_wInstructionCount ||
        !CellOperand(nRow * ROUTING_SIDE + nColumn, bOutput, operand))
        return;
    KxInstruction* pIns = pRecord->Instruction(nInstruction);
    (bOutput ? pIns->r : pIns->x) = operand;
}

void PatchMicCell(CSmpEffect& effect, int nCell, int nFirstInstruction)
{
    for (int i = nFirstInstruction; i < nFirstInstruction + 2; ++i)
        PatchFromCell(effect, nCell / ROUTING_SIDE, nCell % ROUTING_SIDE, i, false);
}

// The route the four parameters name becomes the display name; no route greys the title.
void NameRoute(CSmpEffect& effect, const int p[4])
{
    effect.m_bRoutingMatched = 0;
    for (int i = 0; i < effect.m_nRoutingNameCount && i < CSmpEffect::ROUTING_NAMES; ++i)
    {
        const SRoutingName& route = effect.m_RoutingNames[i];
        if (route.kind1 != p[0] || route.channel1 != p[1] || route.kind2 != p[2] || route.channel2 != p[3])
            continue;
        wchar_t szName[64] = {};
        wcsncpy(szName, route.name, 63);
        GraphKit::ToAnsi(szName, effect.m_szName, sizeof(effect.m_szName));
        effect.m_bRoutingMatched = 1;
        break;
    }
    if (effect.m_hEditorWnd != nullptr)
        ::SendMessageW(effect.m_hEditorWnd, WM_COMMAND, ID_PLUGIN_WINDOW_REFRESH, 0);
}

void PatchRouting(CSmpEffect& effect, bool bOutput)
{
    const int p[4] = {RoutingValue(effect, 1), RoutingValue(effect, 2), RoutingValue(effect, 3), RoutingValue(effect, 4)};
    const int nFirst = bOutput ? 2 : 0, nSecond = bOutput ? 5 : 3;
    if (p[0] != -1 && p[1] != -1)
        PatchFromCell(effect, p[0], p[1], nFirst, bOutput);
    if (p[2] != -1 && p[3] != -1)
        PatchFromCell(effect, p[2], p[3], nSecond, bOutput);
    NameRoute(effect, p);
}
} // namespace

int CBrennet::OnSetParamNotify(CSmpEffect* pEffect, int nIndex, float)
{
    if (pEffect == nullptr || pEffect->m_pEffect == nullptr)
        return 0;
    CParamCallbackWnd& wnd = CParamCallbackWnd::Instance();
    // A report met while a box or a wait runs on the UI thread (an editor that still holds the
    // mouse when the compiler's box comes up in the middle of its own relink) relinks once it has
    // ended, as another thread's does: its window's message waits for the box.
    if (!wnd.IsUiThread() || CModalLoop::IsRunning())
    {
        wnd.Post(pEffect->m_nPlugInID, nIndex);
        return 0;
    }
    const int nUid = pEffect->m_nUniqueID;
    if ((nUid == UID_INPUT_ROUTING || nUid == UID_OUTPUT_ROUTING) && nIndex >= 1)
        PatchRouting(*pEffect, nUid == UID_OUTPUT_ROUTING);
    CDeviceManager* pDevice = g_DspManager.m_pDeviceManager;
    if ((nUid == UID_MIC_ROUTING || nUid == UID_MIC) && nIndex == 1 && pEffect->m_pEffect->numParams > 1 &&
        pDevice != nullptr)
        pDevice->UpdateMicPluginShowName(pEffect, (int)pEffect->EffGetParameter(1));
    if (nUid == UID_MIC_ROUTING && nIndex == 4)
    {
        pEffect->m_bRoutingMatched = 1;
        PatchMicCell(*pEffect, MIC_CELL_LEFT, 0);
        PatchMicCell(*pEffect, MIC_CELL_RIGHT, 2);
    }
    CPlugInList* pList = g_DspManager.m_pPlugInList;
    if (pList != nullptr && pList->IsEditFinish() && pList->CanFindInput(pEffect) && pList->CanFindOutput(pEffect))
        g_DspManager.UpdateEx(false, true);
    return 0;
}

int CBrennet::OnGetRealRegValue(CSmpEffect*, int nKind, int nRegister)
{
    CDeviceManager* pDevice = g_DspManager.m_pDeviceManager;
    if (pDevice == nullptr || nKind != 1)
        return 0;
    return pDevice->GetRegShortValue((uint16_t)nRegister) & 0xFF;
}

void CBrennet::UpdateEx(bool bFull, bool bSecond)
{
    g_DspManager.UpdateEx(bFull, bSecond);
}

void CBrennet::UpdateBuildLink()
{
    g_DspManager.UpdateEx(true, true);
}

// An undo or redo can take the last effect away: the card then still stops running it.
void CBrennet::OnEditUndo(int bFull)
{
    g_DspManager.UpdateAfterRemoval(bFull == 1, true);
    RefreshPluginView(nullptr);
}

void CBrennet::OnEditRedo(int bFull)
{
    OnEditUndo(bFull);
}

void CBrennet::OnResetLinker()
{
    int nType = m_pDeviceManager != nullptr ? m_pDeviceManager->GetDspType() : 0;
    if (nType == 0)
        nType = CSettingConfig::m_ConfigData.m_DefualtDspType;
    g_DspManager.ResetLinker((_DspType)nType);
    if (m_pDeviceManager != nullptr)
        m_pDeviceManager->m_RealTimeSender.CleanData();
}

void CBrennet::SendEmptiedProgram()
{
    g_DspManager.UpdateAfterRemoval(true, true);
}

DspContext* CBrennet::GetDspData()
{
    return g_DspManager.GetDspData();
}
