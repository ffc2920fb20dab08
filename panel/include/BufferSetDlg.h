#pragma once
// Page 2 of the main dialog: the card's USB streaming buffer (ms) and ASIO buffer (samples) as two
// groups of skinned radio buttons with drawn labels, Apply and Restore, and a warning line while
// the ASIO buffer is below what the driver advises at the current sample rate. A choice stays on
// the page until Apply; after each change a running rack is told to reset its ASIO driver.
//
// Ownership: the driver wrapper is the main dialog's, borrowed. UI thread only.
#include "PanelIds.h"
#include "PanelPage.h"
#include "SkinButton.h"
#include "TransparentStatic.h"

class CDriverAPIWrap;

class CBufferSetDlg : public CPanelPage
{
public:
    enum { IDD = IDD_BUFFERSET, RADIO_COUNT = 13 };

    struct SRadio
    {
        UINT nID;
        bool bUsb;
        int nValue;
        LPCTSTR pszLabel;
        POINT ptRadio;
        RECT rcLabel;
    };
    static const SRadio kRadios[RADIO_COUNT];

    CBufferSetDlg();

    // Takes the driver's values and the advised minimum; nothing without an open device.
    void Refresh();
    void CheckUsbRadio(int nMs);
    void CheckAsioRadio(int nSamples);
    void OnApply();
    void OnRestore();

    int GetUsbValue() const { return m_nUsbMs; }
    int GetAsioValue() const { return m_nAsioSamples; }
    // The warning line's text for a shown ASIO value and the advised minimum.
    static CString WarningFor(int nAsioSamples, int nMinSamples);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnRadio(UINT nID);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void CreateButton(CSkinButton& button, UINT nID, int x, int y, LPCTSTR pszPrefix);
    void CheckGroup(bool bUsb, int nValue);
    void AskRackToResetAsio();

    CDriverAPIWrap* m_pDriver;  // borrowed
    CSkinButton m_radios[RADIO_COUNT];
    CSkinButton m_btnApply;
    CSkinButton m_btnRestore;
    CTransparentStatic m_stcWarning;
    int m_nUsbMs;
    int m_nAsioSamples;
    CFont m_labelFont;
    CFont m_warningFont;
};
