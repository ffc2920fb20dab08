#pragma once
// The editor kit's front door: a frame window with views and controls, drawn with GDI.
#include "CBitmap.h"
#include "CColor.h"
#include "CControl.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "CHorizontalSlider.h"
#include "CPoint.h"
#include "CRect.h"
#include "CTextLabel.h"
#include "CView.h"
