#include "SEffectorSet.h"

#include <CardConstants.h>
#include <DeviceManager.h>
#include <EffectSender.h>
#include <SonaferDealEntry.h>

#include "ICplShell.h"
#include "KXEffector.h"
#include "ParamSave.h"
#include "VSTEffector.h"

namespace
{
// How often a wait for the sender looks again; it answers sent messages in between.
const DWORD kSenderPollMs = 20;
// The most paint messages a look takes: a window that never validates is not waited on.
const int kPaintsPerPoll = 8;

// Only the thread's paint messages leave its queue: input, timers and posted messages wait for
// the end of the wait, so nothing else starts meanwhile.
void PaintWindows()
{
    MSG msg;
    for (int n = 0; n < kPaintsPerPoll && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
}

IEffector* EngineOf(SEffectorSet* pSet, int bKX)
{
    return bKX ? static_cast<IEffector*>(pSet->pKX) : static_cast<IEffector*>(pSet->pVST);
}

bool HasEngine(SEffectorSet* pSet) { return pSet != nullptr && pSet->pCurrent != nullptr; }

// Restores the side last in use: its mode is loaded and the card's rack mode follows.
void RestoreLastSide(SEffectorSet* pSet)
{
    const int nCurIsVST = pSet->pParamSave->GetCurTypeIsVST();
    if (nCurIsVST != 0 && nCurIsVST != 1)
        return;
    LoadEffectorMode(nullptr, pSet->pParamSave->GetLastMode(nCurIsVST), pSet, nCurIsVST);
    pSet->pDeviceManager->SwitchRackMode(nCurIsVST ? 0 : 1, 0, 0);
    SonaferDealEntry* pEngine0 = nCurIsVST ? pSet->pShell->GetEngine(0) : nullptr;
    if (pEngine0 != nullptr)
        pEngine0->StartEffect(1);
}
} // namespace

int InitEffectorSet(HWND hWnd, CDeviceManager* pDeviceManager, ICplShell* pShell, SEffectorSet* pSet)
{
    if (pSet == nullptr || pDeviceManager == nullptr || pShell == nullptr || !IsWindow(hWnd))
        return 0;
    pSet->hWnd = hWnd;
    pSet->pDeviceManager = pDeviceManager;
    pSet->pShell = pShell;
    pSet->pKX = new CKXEffector(pShell, hWnd);
    pSet->pVST = new CVSTEffector(pShell);
    pSet->pParamSave = new CParamSave();
    CStringW file = pShell->GetDataFolder();
    file += L"\\Param.ini";
    if (!pSet->pParamSave->Load(file))
        return 0;
    pSet->pParamSave->LoadSingProjects(pSet->pKX, pSet->pVST);
    RestoreLastSide(pSet);
    return 1;
}

int IsCardConnected(SEffectorSet* pSet)
{
    const CDeviceManager* pManager = pSet != nullptr ? pSet->pDeviceManager : nullptr;
    return pManager != nullptr && pManager->IsConnectDevice() && pManager->m_CurDevice.wVID == CardConstants::kQx47Vid &&
                   pManager->m_CurDevice.wPID == CardConstants::kQx47Pid
               ? 1
               : 0;
}

// The sending thread reports each record's progress with a message sent to the KX view and
// blocks until it is answered: a wait that answered none would hold the transfer until its end.
// The windows keep painting, as a wait of seconds for a late card would otherwise leave them.
int WaitForSender(SEffectorSet* pSet)
{
    CDeviceManager* pManager = pSet != nullptr ? pSet->pDeviceManager : nullptr;
    if (pManager == nullptr)
        return 1;
    const CRealTimeSender& sender = pManager->m_RealTimeSender;
    const DWORD dwStart = GetTickCount();
    ++pSet->nSenderWaits;
    while (sender.IsTransferUnderWay() && GetTickCount() - dwStart < EFFECTOR_SEND_WAIT_MS) {
        CEffectSender::WaitAnswering(nullptr, kSenderPollMs);
        PaintWindows();
    }
    --pSet->nSenderWaits;
    return sender.IsTransferUnderWay() ? 0 : 1;
}

int LoadEffectorMode(LPCWSTR pszPath, int nMode, SEffectorSet* pSet, int bVST)
{
    if (pSet == nullptr || pSet->pKX == nullptr || pSet->pVST == nullptr)
        return 0;
    WaitForSender(pSet);
    pSet->pCurrent = nullptr;
    IEffector* pEngine = EngineOf(pSet, !bVST);
    if (pEngine->LoadMode(nMode, pszPath))
    {
        pSet->nSide = bVST ? SEffectorSet::SIDE_VST : SEffectorSet::SIDE_KX;
        pSet->pCurrent = pEngine;
        if (pSet->pParamSave != nullptr)
            pSet->pParamSave->AttachAndApply(pEngine);
    }
    return pSet->pCurrent != nullptr ? 1 : 0;
}

int SwitchEffectorSide(int bKX, SEffectorSet* pSet)
{
    if ((bKX != 0 && bKX != 1) || pSet == nullptr || pSet->pKX == nullptr || pSet->pVST == nullptr ||
        pSet->pParamSave == nullptr)
        return 0;
    IEffector* pEngine = EngineOf(pSet, bKX);
    if (pEngine->GetMode() != IEffector::MODE_NONE)
    {
        pSet->nSide = bKX;
        pSet->pCurrent = pEngine;
        pSet->pShell->SwitchSide(bKX, 0);
        pSet->pParamSave->Attach(pEngine);
    }
    else
    {
        WaitForSender(pSet);
        const int nMode = pSet->pParamSave->GetLastMode(!bKX);
        pSet->pCurrent = nullptr;
        if (pEngine->LoadMode(nMode, nullptr))
        {
            pSet->nSide = bKX;
            pSet->pCurrent = pEngine;
            pSet->pParamSave->AttachAndApply(pEngine);
        }
    }
    // The store's volumes and mutes go to the engine it holds: the side now current, or the one
    // before it when this side's mode did not load.
    pSet->pParamSave->ApplyVolumes();
    return 1;
}

int SetChannelVolume(SEffectorSet* pSet, int nChannel, int nValue)
{
    if (!HasEngine(pSet) || !pSet->pCurrent->SetVolume(nChannel, nValue))
        return 0;
    if (pSet->pParamSave != nullptr)
        pSet->pParamSave->SaveVolume(nValue, nChannel);
    return 1;
}

int SetChannelMute(SEffectorSet* pSet, int nChannel, int bMute)
{
    if (!HasEngine(pSet) || !pSet->pCurrent->SetMute(nChannel, bMute))
        return 0;
    if (pSet->pParamSave != nullptr)
        pSet->pParamSave->SaveMute(bMute, nChannel);
    return 1;
}

int GetSavedMute(SEffectorSet* pSet, int nChannel)
{
    if (!HasEngine(pSet) || pSet->pParamSave == nullptr || nChannel < 0 || nChannel >= IEffector::CHANNEL_COUNT)
        return -1;
    return pSet->pParamSave->GetMute(nChannel);
}

int SetEffectParamChecked(SEffectorSet* pSet, int nType, float fValue)
{
    if (!HasEngine(pSet) || !pSet->pCurrent->IsParamActive(nType) || !pSet->pCurrent->SetEffectParam(nType, fValue) ||
        pSet->pParamSave == nullptr)
        return 0;
    pSet->pParamSave->SaveEffectParam(fValue, nType);
    return 1;
}

int ReadMicType(SEffectorSet* pSet, int* pType)
{
    if (pType == nullptr)
        return 0;
    *pType = -1;
    if (!IsCardConnected(pSet))
        return 0;
    uint8_t nType = 255;
    if (!pSet->pDeviceManager->GetDeviceInfo(1, &nType, 1, 0, 0))
        return 0;
    *pType = nType;
    return 1;
}

void FreeEffectorSet(SEffectorSet* pSet)
{
    if (pSet == nullptr)
        return;
    pSet->pCurrent = nullptr;
    delete pSet->pKX;
    delete pSet->pVST;
    delete pSet->pParamSave;
    delete pSet;
}
