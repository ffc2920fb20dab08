/*
 * Puts a simulated card and a known-device record under the same VID and PID and connects the two
 * through the device manager. The record starts as the one of wKnownPid, so apart from the PID it
 * keeps that model's description.
 */
#include "CplCard.h"

#include "CardConstants.h"
#include "CardSim.h"
#include "DeviceManager.h"

DevDesc AddQx47Record(CDeviceManager* pManager, uint16_t wKnownPid)
{
    DevDesc rec(pManager->m_KnownDevices.GetByVIDPID(CardConstants::kQx47Vid, wKnownPid));
    rec.wPID = CardConstants::kQx47Pid;
    pManager->m_KnownDevices.Add(rec);
    return rec;
}

int ConnectQx47Card(CCardSim* pSim, CDeviceManager* pManager, uint16_t wKnownPid, SimCardConfig cfg, int* pConnected)
{
    // These three settings replace whatever the caller chose; cfg is passed by value, so the
    // caller's own stays as it was.
    cfg.bStrict = true;
    cfg.wVID = CardConstants::kQx47Vid;
    cfg.wPID = CardConstants::kQx47Pid;
    const int card = pSim->AddCard(cfg);
    DevDesc rec = AddQx47Record(pManager, wKnownPid);
    // The path exists only once AddCard has given the index, and the instance is taken from the
    // path, so this order is fixed.
    lstrcpynW(rec.szPath, pSim->GetPath(card), 260);
    DevDesc::InstanceFromPath(rec.szPath, rec.szInstance, 32);
    *pConnected = pManager->ConnectDevice(rec, 1);
    return card;
}

int ConnectQx47Card(CCardSim* pSim, CDeviceManager* pManager, uint16_t wKnownPid, uint8_t nMicType, int* pConnected)
{
    SimCardConfig cfg;
    cfg.nMicType = nMicType;
    return ConnectQx47Card(pSim, pManager, wKnownPid, cfg, pConnected);
}
