#pragma once
// Front door of the hardware-effect graph editor library: the DSP manager with the hardware
// graph's DspContext (one global instance), the link-line geometry, and the canvas pieces of the
// hardware graph: its object list with the box and link layers, the edit state of a press on a
// box, the resource line and the editor's message box.
#include "BrennetExport.h"
#include "DspManager.h"
#include "LineUtils.h"
#include "HardMessageBox.h"
#include "ResCountOverlay.h"
#include "DrawHardPlugIn.h"
#include "DrawHardLinkLine.h"
#include "DrawHardObjList.h"
#include "DealHardPlugInGraph.h"
