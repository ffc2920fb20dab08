/*
 * Fills a page of text fields with the name, date, versions, models and serial number of a device.
 * OnInitDialog sets the captions and calls ShowValues once; nothing here refreshes the fields
 * after that. Each value but the name goes through Query, which asks the settings frame for the
 * raw bytes, and then through its own Format method. With no frame the fields are left empty.
 */
#include "CDlgDeviceInfo.h"
#include "ISettingsFrame.h"
#include "SettingsResource.h"
#include <cstring>

IMPLEMENT_DYNCREATE(CDlgDeviceInfo, CSettingsPage)

namespace
{
// Device query kinds.
enum : uint32_t
{
    INFO_HARDWARE = 2,
    INFO_FIRMWARE = 3,
    INFO_PROTOCOL = 4,
    INFO_DATE = 5,
    INFO_DSP_MODEL = 6,
    INFO_PRODUCT_MODEL = 7,
    INFO_SERIAL = 9,
};

// Value statics.
enum : UINT
{
    VALUE_NAME = 1168,
    VALUE_DATE = 1154,
    VALUE_FIRMWARE = 1156,
    VALUE_HARDWARE = 1158,
    VALUE_PROTOCOL = 1160,
    VALUE_DSP_MODEL = 1152,
    VALUE_PRODUCT_MODEL = 1162,
    VALUE_SERIAL = 1166,
};

const size_t kNameChars = 64;
}

CDlgDeviceInfo::CDlgDeviceInfo() : CSettingsPage(IDD_DEVICE_INFO) {}

CString CDlgDeviceInfo::FormatDate(const uint16_t date[3])
{
    CString strText;
    strText.Format(L"%04d-%02d-%02d", date[0], date[1], date[2]);
    return strText;
}

CString CDlgDeviceInfo::FormatVersion(uint8_t nVersion)
{
    CString strText;
    // The high four bits are the major number and the low four the minor, both printed in decimal:
    // 0x12 gives "v1.2" and 0x1F gives "v1.15".
    strText.Format(L"v%d.%d", nVersion >> 4, nVersion & 0x0F);
    return strText;
}

CString CDlgDeviceInfo::FormatDspModel(uint8_t nCode)
{
    static const wchar_t* const kModels[] = {L"", L"RW3201/VEK1201/VEK1301", L"VEK501", L"VEK502", L"VEK601"};
    // The code is the index into the table, so a new model needs an entry at its own index. Codes
    // past the end, from 5 on, give an empty text.
    return nCode < _countof(kModels) ? CString(kModels[nCode]) : CString();
}

CString CDlgDeviceInfo::FormatProductModel(uint16_t nModel)
{
    CString strText;
    // Model 0 leaves the text empty; 0x601 gives "0601".
    if (nModel != 0)
        strText.Format(L"%04x", nModel);
    return strText;
}

CString CDlgDeviceInfo::FormatSerial(const uint8_t serial[SERIAL_BYTES])
{
    // An 8-bit text of the system's code page that need not be terminated within its 32 bytes.
    const void* pZero = memchr(serial, 0, SERIAL_BYTES);
    const int nLength = pZero != NULL ? (int)((const uint8_t*)pZero - serial) : (int)SERIAL_BYTES;
    wchar_t szWide[SERIAL_BYTES + 1] = {};
    // The length excludes the terminator, so nWide counts characters only. A length of 0 skips the
    // call, which would fail for it, and a failed conversion gives 0 and so an empty text.
    const int nWide = nLength > 0 ? MultiByteToWideChar(CP_ACP, 0, (LPCSTR)serial, nLength, szWide, SERIAL_BYTES) : 0;
    return CString(szWide, nWide);
}

BOOL CDlgDeviceInfo::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    SetWindowText(Text(477));
    static const ItemText kTexts[] = {
        {1167, 486}, {1153, 478}, {1155, 479}, {1157, 480}, {1159, 481}, {1151, 482}, {1165, 485},
    };
    SetItemTexts(kTexts, _countof(kTexts));
    ShowValues();
    return TRUE;
}

template <class T>
bool CDlgDeviceInfo::Query(uint32_t nKind, T& value)
{
    // For date and serial, T is deduced as the whole array, so sizeof(T) is 6 bytes for the date
    // and not the size of a pointer. A missing frame gives false just as a failed query does.
    ISettingsFrame* pFrame = Frame();
    return pFrame != NULL && pFrame->GetDeviceInfo(nKind, &value, sizeof(T)) != 0;
}

// Each value is queried and formatted on its own: a query that fails leaves its row empty and
// never shows an earlier row's text.
void CDlgDeviceInfo::ShowValues()
{
    ISettingsFrame* pFrame = Frame();
    SetDlgItemText(VALUE_NAME, pFrame != NULL ? pFrame->GetDeviceName().Left((int)kNameChars) : CString());

    uint16_t date[3] = {};
    SetDlgItemText(VALUE_DATE, Query(INFO_DATE, date) ? FormatDate(date) : CString());
    uint8_t nHardware = 0;
    SetDlgItemText(VALUE_HARDWARE, Query(INFO_HARDWARE, nHardware) ? FormatVersion(nHardware) : CString());
    uint8_t nFirmware = 0;
    SetDlgItemText(VALUE_FIRMWARE, Query(INFO_FIRMWARE, nFirmware) ? FormatVersion(nFirmware) : CString());
    uint8_t nProtocol = 0;
    SetDlgItemText(VALUE_PROTOCOL, Query(INFO_PROTOCOL, nProtocol) ? FormatVersion(nProtocol) : CString());
    uint8_t nDsp = 0;
    SetDlgItemText(VALUE_DSP_MODEL, Query(INFO_DSP_MODEL, nDsp) ? FormatDspModel(nDsp) : CString());
    uint16_t nModel = 0;
    SetDlgItemText(VALUE_PRODUCT_MODEL, Query(INFO_PRODUCT_MODEL, nModel) ? FormatProductModel(nModel) : CString());
    uint8_t serial[SERIAL_BYTES] = {};
    SetDlgItemText(VALUE_SERIAL, Query(INFO_SERIAL, serial) ? FormatSerial(serial) : CString());
}
