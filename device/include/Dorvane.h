#pragma once
// Front door of the device library Dorvane: the known-device records and list, the known-device
// file, the HID transport with its reader thread, the report protocol base, the DSP download with
// its packers, the VU meters, the real-time sender and the device manager.
#include "DorvaneExport.h"
#include "CardConstants.h"
#include "ReportCheck.h"
#include "DevDesc.h"
#include "DeviceList.h"
#include "DeviceFile.h"
#include "IHidPort.h"
#include "HidPorts.h"
#include "HidBase.h"
#include "HidReader.h"
#include "Protocol.h"
#include "PackData.h"
#include "IPackData.h"
#include "PackData501.h"
#include "PackData502.h"
#include "KxVuMeters.h"
#include "EffectSender.h"
#include "RealTimeSender.h"
#include "DeviceManager.h"
