#pragma once
// The compact main dialog's tests: the card simulator behind the program's device manager (the
// device tests' fixture), the rig standing in for the application and the dialog's window class.
// The dialog ends before the rig and the card it uses.
//
// Threads: the test's thread only. Ownership: the fixture owns the rig and the dialog; the test
// opens the dialog with its own host.
#include <memory>

#include "CplRig.h"
#include "DeviceLinkFixture.h"
#include "QX47CplDlg.h"

class CplDialogFixture : public DeviceLinkTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects one card of the model with the microphone type; answers its simulator index.
    int Connect(uint8_t nMicType = 1);
    // The same with the card's configuration.
    int Connect(const SimCardConfig& cfg);
    HWND Dlg() const { return m_pDlg->GetSafeHwnd(); }
    HWND Item(int nID) const { return GetDlgItem(Dlg(), nID); }

    std::unique_ptr<CCplRig> m_pRig;
    std::unique_ptr<CQX47CplDlg> m_pDlg;
};
