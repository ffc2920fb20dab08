#pragma once
// Front door of the device library Dorvane: the known-device records and list, the known-device
// file, the HID transport with its reader thread, and the report protocol base.
#include "DorvaneExport.h"
#include "CardConstants.h"
#include "ReportCheck.h"
#include "DevDesc.h"
#include "DeviceList.h"
#include "DeviceFile.h"
#include "HidBase.h"
#include "HidReader.h"
#include "Protocol.h"
