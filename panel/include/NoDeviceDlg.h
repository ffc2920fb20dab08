#pragma once
// Page 0 of the main dialog, shown while no card is open: the skin's "BK_NoDevice" and one line.
// It keeps its keys to itself (no shortcuts without a card). UI thread only.
#include "PanelPage.h"
#include "PanelIds.h"

class CNoDeviceDlg : public CPanelPage
{
public:
    enum { IDD = IDD_NODEVICE };
    CNoDeviceDlg();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
};
