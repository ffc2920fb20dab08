#pragma once
// Page 4 of the main dialog: what the card's driver tells of the card (maker, product, USB ids and
// revision) and of itself (a product version for the two known driver versions, its build type).
// The lines keep their texts until the page is shown again with a card.
//
// Ownership: the driver wrapper is the main dialog's, borrowed. UI thread only.
#include "PanelIds.h"
#include "PanelPage.h"
#include "TransparentStatic.h"

class CDriverAPIWrap;

class CDeviceInfoDlg : public CPanelPage
{
public:
    enum { IDD = IDD_DEVICEINFO, LINE_COUNT = 7 };
    CDeviceInfoDlg();

    // Reads the device and driver texts into the lines; nothing without an open device.
    void Refresh();
    // The product version shown for a driver version, or null for an unknown one.
    static LPCTSTR ProductVersionOf(const CString& strDriverVersion);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CreateLines();

    CDriverAPIWrap* m_pDriver;  // borrowed
    CFont m_font;
    CTransparentStatic m_lines[LINE_COUNT];
};
