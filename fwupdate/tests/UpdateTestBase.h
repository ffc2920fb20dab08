#pragma once
// The base of the firmware tests' fixtures: one local update server for the test suite, the
// update's waits shortened while it runs, and "upgrade.dat" pointing at the server's index.
#include <gtest/gtest.h>

#include "SimFirmwareImage.h"
#include "UpdateFixtures.h"
#include "testhttp/TestHttpServer.h"
#include "testsupport/RunTag.h"
#include "UpgradeClock.h"

class UpdateTestBase : public ::testing::Test {
protected:
    // The update's waits for a restarting card, shortened, still outlast the simulated card's
    // restart: it goes off the system's HID stack and comes back, which the system takes a second
    // or two for.
    static constexpr DWORD kWaitDivisor = 3;

    static void SetUpTestSuite()
    {
        s_server = new CTestHttpServer();
        ASSERT_TRUE(s_server->Start());
        CUpgradeClock::SetDivisor(kWaitDivisor);
    }
    static void TearDownTestSuite()
    {
        CUpgradeClock::SetDivisor(1);
        delete s_server;
        s_server = nullptr;
    }
    // A full path under testout, as the programs name "upgrade.dat" beside themselves.
    void SetUp() override
    {
        wchar_t folder[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, folder);
        m_strUrlFile.Format(L"%s\\testout\\upgrade-%s.dat", folder, testsupport::RunTag().c_str());
        ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat(m_strUrlFile, {std::wstring(s_server->FileUrl(L"index.xml"))}));
    }

    void Publish(const std::string& newest, const std::vector<UpdateFixtures::Step>& steps, const UpdateFixtures::Files& files,
                 const std::string& md5Override = "")
    {
        ASSERT_TRUE(UpdateFixtures::Publish(*s_server, newest, steps, files, md5Override));
    }
    void Publish(uint8_t lastImage) { ASSERT_TRUE(UpdateFixtures::PublishChain(*s_server, lastImage)); }

    static inline CTestHttpServer* s_server = nullptr;
    CString m_strUrlFile;
};
