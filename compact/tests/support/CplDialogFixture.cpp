/*
 * Sets up the simulated card environment, the dialog class and the rig, and takes them down in
 * reverse, so that a dialog left open by a test ends first.
 */
#include "CplDialogFixture.h"

#include "CplCard.h"
#include "CplDialogWindow.h"

void CplDialogFixture::SetUp()
{
    DeviceLinkTest::SetUp();
    RegisterCplDialogClass();
    m_pRig = std::make_unique<CCplRig>();
}

void CplDialogFixture::TearDown()
{
    EndCplDialog(m_pDlg);
    m_pRig.reset();
    DeviceLinkTest::TearDown();
}

int CplDialogFixture::Connect(uint8_t nMicType)
{
    SimCardConfig cfg;
    cfg.nMicType = nMicType;
    return Connect(cfg);
}

int CplDialogFixture::Connect(const SimCardConfig& cfg)
{
    int connected = 0;
    const int card = ConnectQx47Card(m_pSim, m_pManager, kPid, cfg, &connected);
    // A failed connection fails the test but does not stop it; the index is answered all the same.
    EXPECT_EQ(1, connected);
    return card;
}
