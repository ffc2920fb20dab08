#pragma once
// A QX47 card on the card simulator as the compact program looks for it: the model's own VID and
// PID, added to the device manager's known records and connected.
#include <cstdint>

class CCardSim;
class CDeviceManager;

// Answers the simulator's index of the card; *pConnected := what ConnectDevice answered.
int ConnectQx47Card(CCardSim* pSim, CDeviceManager* pManager, uint16_t wKnownPid, uint8_t nMicType, int* pConnected);
