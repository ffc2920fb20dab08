// The buffer page while the real rack program runs on the simulated card and ASIO driver: Apply
// and Restore each make the rack reset its ASIO driver once, as the driver itself counts its
// starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BufferSetDlg.h"
#include "PanelFixture.h"
#include "support/SimAsio.h"
#include "uitest/UiTest.h"

namespace {

const wchar_t kRackClass[] = L"00D52D1506C11402CE1D";
const DWORD kRackBoundMs = 60000;

// Veltaphon.exe of the program folder as its own process; closed, or ended, with the test.
class CRackProgram
{
public:
    explicit CRackProgram(const std::wstring& strFolder)
    {
        std::wstring command = L"\"" + strFolder + L"\\Veltaphon.exe\"";
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = ::CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, strFolder.c_str(), &si, &m_pi) != FALSE;
    }
    ~CRackProgram()
    {
        if (!m_bStarted)
            return;
        if (!Close()) {
            ADD_FAILURE() << "the rack did not close";
            ::TerminateProcess(m_pi.hProcess, 99);
        }
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    CRackProgram(const CRackProgram&) = delete;
    CRackProgram& operator=(const CRackProgram&) = delete;

    bool Started() const { return m_bStarted; }
    // Closes the main window as its close box does; whether the process then ended.
    bool Close() const
    {
        if (HWND hFrame = Window())
            ::PostMessageW(hFrame, WM_CLOSE, 0, 0);
        return uitest::WaitFor([this] { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }, kRackBoundMs);
    }
    // The rack's main window, once it shows.
    HWND Window() const
    {
        for (HWND hWnd = ::FindWindowW(kRackClass, NULL); hWnd; hWnd = ::FindWindowExW(NULL, hWnd, kRackClass, NULL)) {
            DWORD dwProcess = 0;
            ::GetWindowThreadProcessId(hWnd, &dwProcess);
            if (dwProcess == m_pi.dwProcessId && ::IsWindowVisible(hWnd))
                return hWnd;
        }
        return NULL;
    }

private:
    bool m_bStarted = false;
    PROCESS_INFORMATION m_pi = {};
};

}  // namespace

class PanelRackResetTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        m_Sim.SetDriverSampleRate(48000);
        m_Sim.SetDriverMinAsio(48000, 128);
        m_Sim.SetDriverBuffers(0, 4, 256);
        ASSERT_GE(m_Sim.AddCard(), 0);
        m_Capture = L"PanelRackCapture-" + std::to_wstring(::GetCurrentProcessId());
        m_Asio.Set(qx47sim::kValCaptureMapping, m_Capture);
        m_Asio.Set(qx47sim::kValCaptureFrames, 48000 * 30);
    }

    CBufferSetDlg& Page() { return Dlg()->m_dlgBufferSet; }

    CSimDriver m_Asio;   // the rack's process inherits the driver's configuration key
    std::wstring m_Capture;
};

TEST_F(PanelRackResetTest, ApplyAndRestoreResetTheRunningRacksDriverOnceEach)
{
    UseSimDriver();
    CRackProgram rack(ProgramFolder());
    ASSERT_TRUE(rack.Started());
    ASSERT_TRUE(uitest::WaitFor([&] { return rack.Window() != NULL; }, kRackBoundMs));
    // The rack connects the card and streams through the driver, which made its capture.
    std::unique_ptr<CSimCapture> pCapture;
    ASSERT_TRUE(uitest::WaitFor([&] {
        pCapture.reset(new CSimCapture(m_Capture));
        return pCapture->IsOpen();
    }, kRackBoundMs));
    const qx47sim::SimAsioCaptureHeader& driver = pCapture->Header();
    ASSERT_TRUE(pCapture->WaitFrames(4800, kRackBoundMs));

    ASSERT_NE(nullptr, StartPanel());
    ASSERT_TRUE(WaitForPage(CDriverPanelDlg::PAGE_BUFFER));
    const uint32_t nFirstStarts = driver.starts;
    const struct
    {
        const char* pszWhat;
        int nRadio;   // chosen first; 0 none
        int nButton;
    } steps[] = {{"Apply", 1039, IDC_BTN_APPLY}, {"Restore", 0, IDC_BTN_RESTORE}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        const uint32_t nStarts = driver.starts;
        if (step.nRadio)
            uitest::PostButtonClick(Page().GetSafeHwnd(), step.nRadio);
        uitest::PostButtonClick(Page().GetSafeHwnd(), step.nButton);
        ASSERT_TRUE(uitest::WaitFor([&] { return driver.starts > nStarts; }, kRackBoundMs)) << "the rack reset its driver";
        EXPECT_TRUE(pCapture->WaitFrames(4800, kRackBoundMs)) << "streaming again";
    }
    EXPECT_TRUE(uitest::SaveScreenshot(Dlg()->GetSafeHwnd(), L"Strovane-buffer-rack"));
    // The rack takes its messages in turn: once it has closed, any further reset the panel asked
    // for would have been counted before.
    ASSERT_TRUE(rack.Close());
    EXPECT_EQ(nFirstStarts + 2, driver.starts) << "one reset for Apply and one for Restore";
    EXPECT_EQ(0u, driver.streaming);
}
