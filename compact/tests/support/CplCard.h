#pragma once
// A QX47 card on the card simulator as the compact program looks for it: the model's own VID and
// PID, added to the device manager's known records and connected.
#include <cstdint>

class CCardSim;
class CDeviceManager;
struct DevDesc;
struct SimCardConfig;

// Answers the simulator's index of the card; *pConnected := what ConnectDevice answered.
int ConnectQx47Card(CCardSim* pSim, CDeviceManager* pManager, uint16_t wKnownPid, uint8_t nMicType, int* pConnected);
// The same with the card's configuration (its identity is the model's, its answers strict).
int ConnectQx47Card(CCardSim* pSim, CDeviceManager* pManager, uint16_t wKnownPid, SimCardConfig cfg, int* pConnected);
// The model's record among the manager's known records (from the one of wKnownPid), so that the
// manager finds cards of the model; answers it with no path.
DevDesc AddQx47Record(CDeviceManager* pManager, uint16_t wKnownPid);
