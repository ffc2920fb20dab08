#pragma once
// The device information page: what the connected card reports about itself, queried once when
// the page opens. It only reads; the settings dialog's OK, Apply and Cancel do nothing here.
#include "CSettingsPage.h"
#include <cstdint>

class CDlgDeviceInfo : public CSettingsPage
{
    DECLARE_DYNCREATE(CDlgDeviceInfo)
public:
    enum { SERIAL_BYTES = 32 };

    CDlgDeviceInfo();

    // How the page shows each answer.
    static CString FormatDate(const uint16_t date[3]);
    static CString FormatVersion(uint8_t nVersion);
    static CString FormatDspModel(uint8_t nCode);
    static CString FormatProductModel(uint16_t nModel);
    static CString FormatSerial(const uint8_t serial[SERIAL_BYTES]);

protected:
    BOOL OnInitDialog() override;

private:
    void ShowValues();
    template <class T>
    bool Query(uint32_t nKind, T& value);
};
