#pragma once
// An edit control with a flat one-pixel frame of (75, 75, 80) in place of the system border,
// drawn at the outer edge of its frame area (give it one, with WS_EX_CLIENTEDGE).
#include "QxMfc.h"

class CMyEdit : public CEdit
{
protected:
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
