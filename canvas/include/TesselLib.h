#pragma once
// Front door of the canvas library: the transform and scroll bars, the layers and their list,
// the selection, the edit states, the canvas controller and its text notes.
#include "TesselExport.h"
#include "TesselIds.h"
#include "OpOBJ_TYPE.h"
#include "Transform.h"
#include "ScrollHelper.h"
#include "SelObj.h"
#include "SelObjList.h"
#include "DrawObject.h"
#include "DrawObjListWrap.h"
#include "DrawObjList.h"
#include "EditStatusDeal.h"
#include "SelectDeal.h"
#include "MoveDeal.h"
#include "HandCurseMoveScreen.h"
#include "EditStatusDealEntry.h"
