#pragma once
// Front door of the hardware-effect graph editor library: the DSP manager with the hardware
// graph's DspContext (one global instance) and the link-line geometry.
#include "BrennetExport.h"
#include "DspManager.h"
#include "LineUtils.h"
