#pragma once
// The base of the firmware tests' fixtures: one local update server for the test suite, the
// update's waits shortened while it runs, and "upgrade.dat" pointing at the server's index.
#include <gtest/gtest.h>

#include "SimFirmwareImage.h"
#include "UpdateFixtures.h"
#include "testhttp/TestHttpServer.h"
#include "UpgradeClock.h"

class UpdateTestBase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new CTestHttpServer();
        ASSERT_TRUE(s_server->Start());
        CUpgradeClock::SetDivisor(10);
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
        m_strUrlFile.Format(L"%s\\testout\\upgrade-%lu.dat", folder, GetCurrentProcessId());
        ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat(m_strUrlFile, {std::wstring(s_server->FileUrl(L"index.xml"))}));
    }

    // Publishes the package (its "steps.xml" and files) and an index offering it for hardware 1.0
    // (E1.0) as the newest, with its digest or the one given.
    void Publish(const std::string& newest, const std::vector<UpdateFixtures::Step>& steps,
                 const std::vector<std::pair<std::string, std::vector<BYTE>>>& files, const std::string& md5Override = "")
    {
        using namespace UpdateFixtures;
        std::vector<std::pair<std::string, std::vector<BYTE>>> entries{{"steps.xml", Bytes(StepsXml(newest, "E1.0", steps))}};
        entries.insert(entries.end(), files.begin(), files.end());
        const std::vector<BYTE> zip = MakeZip(entries);
        ASSERT_TRUE(s_server->PutFile(L"package.zip", zip));
        const std::string md5 = md5Override.empty() ? Md5Of(zip) : md5Override;
        const std::string url = std::string(CW2A(s_server->FileUrl(L"package.zip")));
        ASSERT_TRUE(s_server->PutText(L"index.xml", IndexXml("1.0", newest, {{"E1.0", url, md5}})));
    }
    // The two-step chain 1.5 -> 2.0 -> 2.1, whose last image makes the card report lastImage.
    void Publish(uint8_t lastImage)
    {
        Publish("2.1", {{"L2.0", "2.0", "fw20.bin"}, {"E2.0", "2.1", "fw21.bin"}},
                {{"fw20.bin", SimFirmwareImage::Make(0x20, 3000)}, {"fw21.bin", SimFirmwareImage::Make(lastImage, 5000)}});
    }

    static inline CTestHttpServer* s_server = nullptr;
    CString m_strUrlFile;
};
