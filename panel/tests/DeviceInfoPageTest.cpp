// The device information page with the simulated driver installed under the names of real driver
// versions: the card's ids and revision, the product version and the build type.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "SimDriverTable.h"
#include "uitest/UiTest.h"

using DeviceInfoPageTest = PanelFixture;

TEST_F(DeviceInfoPageTest, TheLinesShowTheCardAndTheDriverAsReported)
{
    struct Case
    {
        const wchar_t* version;
        uint32_t minor;
        uint32_t flags;
        const wchar_t* product;
        const wchar_t* build;
    };
    const Case cases[] = {
        {L"3.26.0", 26, 0, L"版本： 2.0", L"Release Build"},
        {L"3.27.0", 27, 1, L"", L"Debug Build"},
        {L"2.30.0", 30, 3, L"版本： 1.0", L""},
    };
    SDriverDeviceProps props = {};
    props.nVendorId = 0x2B53;
    props.nProductId = 0x0008;
    props.nRevision = 0x0102;
    lstrcpyW(props.szManufacturer, L"Mirvok");
    lstrcpyW(props.szProduct, L"QX47");
    lstrcpyW(props.szSerial, L"SN0001");
    m_Sim.SetDriverDeviceProps(props);
    ASSERT_GE(m_Sim.AddCard(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version);
        InstallDriverAs(c.version);
        m_Sim.SetDriverInfo(c.version[0] - L'0', c.minor, 0, c.flags);
        CDriverPanelDlg* pDlg = StartPanel();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SendMessage(WM_COMMAND, IDC_BTN_DEVINFO);
        ASSERT_EQ(CDriverPanelDlg::PAGE_DEVINFO, pDlg->GetCurPage());
        auto line = [&](int nID) { return TextOf(pDlg->m_dlgDeviceInfo.GetDlgItem(nID)->GetSafeHwnd()); };
        EXPECT_EQ(L"制造商：     Mirvok", line(IDC_INFO_MANUFACTURER));
        EXPECT_EQ(L"产品名：     QX47", line(IDC_INFO_PRODUCT));
        EXPECT_EQ(L"VID/PID：  0x2b53/0x0008", line(IDC_INFO_VIDPID));
        EXPECT_EQ(L"版本：        1.2", line(IDC_INFO_REVISION));
        EXPECT_EQ(L"", line(IDC_INFO_SERIAL));
        EXPECT_EQ(c.product, line(IDC_INFO_DRIVER_VERSION));
        EXPECT_EQ(c.build, line(IDC_INFO_BUILD));
        if (c.minor == 26) {
            pDlg->UpdateWindow();
            EXPECT_TRUE(uitest::SaveScreenshot(pDlg->GetSafeHwnd(), L"Strovane-devinfo"));
        }
        StopPanel();
        ::DeleteFileW(m_strDriverCopy.c_str());
    }
}

// The driver's property call fails: the page, opened with its own button, shows the card's lines
// with their labels alone.
TEST_F(DeviceInfoPageTest, AFailedPropertyCallLeavesTheLabelsBare)
{
    InstallDriverAs(L"3.26.0");
    m_Sim.SetDriverInfo(3, 26, 0, 0);
    ASSERT_GE(m_Sim.AddCard(), 0);
    m_Sim.SetDriverFailures(SimDriverTable::kFailDeviceProps);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    ClickControl(pDlg->GetDlgItem(IDC_BTN_DEVINFO)->GetSafeHwnd());
    ASSERT_TRUE(WaitForPage(CDriverPanelDlg::PAGE_DEVINFO));
    auto line = [&](int nID) { return TextOf(pDlg->m_dlgDeviceInfo.GetDlgItem(nID)->GetSafeHwnd()); };
    EXPECT_EQ(L"制造商：     ", line(IDC_INFO_MANUFACTURER));
    EXPECT_EQ(L"产品名：     ", line(IDC_INFO_PRODUCT));
    EXPECT_EQ(L"VID/PID：  ", line(IDC_INFO_VIDPID));
    EXPECT_EQ(L"版本：        ", line(IDC_INFO_REVISION));
    EXPECT_EQ(L"版本： 2.0", line(IDC_INFO_DRIVER_VERSION)) << "the driver's own lines come from another call";
    pDlg->UpdateWindow();
    EXPECT_TRUE(uitest::SaveScreenshot(pDlg->GetSafeHwnd(), L"Strovane-devinfo-bare"));
    m_Sim.SetDriverFailures(0);
}

// A card as the run's simulator adds it, with nothing told to the driver: the page shows what the
// card says of itself, as a driver reads it from the device.
TEST_F(DeviceInfoPageTest, ACardAddedPlainlyShowsItsOwnIds)
{
    InstallDriverAs(L"3.26.0");
    m_Sim.SetDriverInfo(3, 26, 0, 0);
    ASSERT_GE(m_Sim.AddCard(), 0);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    ClickControl(pDlg->GetDlgItem(IDC_BTN_DEVINFO)->GetSafeHwnd());
    ASSERT_TRUE(WaitForPage(CDriverPanelDlg::PAGE_DEVINFO));
    auto line = [&](int nID) { return TextOf(pDlg->m_dlgDeviceInfo.GetDlgItem(nID)->GetSafeHwnd()); };
    EXPECT_EQ(L"制造商：     Mirvok", line(IDC_INFO_MANUFACTURER));
    EXPECT_EQ(L"产品名：     QX47", line(IDC_INFO_PRODUCT));
    EXPECT_EQ(L"VID/PID：  0x2b53/0x0008", line(IDC_INFO_VIDPID));
    EXPECT_EQ(L"版本：        2.0", line(IDC_INFO_REVISION)) << "the card's firmware 2.0";
    pDlg->UpdateWindow();
    EXPECT_TRUE(uitest::SaveScreenshot(pDlg->GetSafeHwnd(), L"Strovane-devinfo-plain-card"));
}
