#include "CplCard.h"

#include "CardConstants.h"
#include "CardSim.h"
#include "DeviceManager.h"

int ConnectQx47Card(CCardSim* pSim, CDeviceManager* pManager, uint16_t wKnownPid, uint8_t nMicType, int* pConnected)
{
    SimCardConfig cfg;
    cfg.bStrict = true;
    cfg.nMicType = nMicType;
    const int card = pSim->AddCard(cfg);
    DevDesc rec(pManager->m_KnownDevices.GetByVIDPID(CardConstants::kQx47Vid, wKnownPid));
    rec.wPID = CardConstants::kQx47Pid;
    pManager->m_KnownDevices.Add(rec);
    lstrcpynW(rec.szPath, pSim->GetPath(card), 260);
    DevDesc::InstanceFromPath(rec.szPath, rec.szInstance, 32);
    *pConnected = pManager->ConnectDevice(rec, 1);
    return card;
}
