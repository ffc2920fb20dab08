#pragma once
// An edit control with a flat one-pixel frame of (75, 75, 80) in place of the system border;
// create it with WS_BORDER so it has a frame to draw.
#include "QxMfc.h"

class CMyEdit : public CEdit
{
protected:
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
