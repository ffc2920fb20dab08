#pragma once
// What the firmware tests publish on the local update server: "upgrade.dat" pointing at it, a
// server index, and zip packages with "steps.xml" and firmware images of the simulated card.
#include "QxMfc.h"
#include "UpgradeDatFixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTestHttpServer;

namespace UpdateFixtures {

struct Step {
    std::string need;     // NeedVersion
    std::string version;  // Version
    std::string file;     // File
};

// A zip archive of the entries (name, bytes), deflated.
std::vector<BYTE> MakeZip(const std::vector<std::pair<std::string, std::vector<BYTE>>>& entries);
std::string Md5Of(const std::vector<BYTE>& bytes);

std::string StepsXml(const std::string& version, const std::string& hardwareVer, const std::vector<Step>& steps);
// Upgrade/FirmwareUpgrade with NewestVersion/Version<hardware> = newest and one File per entry
// (NeedHardwareVer, url, md5).
std::string IndexXml(const std::string& hardware, const std::string& newest,
                     const std::vector<std::vector<std::string>>& files);

std::vector<BYTE> Bytes(const std::string& text);

using Files = std::vector<std::pair<std::string, std::vector<BYTE>>>;
// Publishes on the server the package (its "steps.xml" and files) as "package.zip" and an index
// "index.xml" offering it for hardware 1.0 (E1.0) as the newest, with its digest or the one
// given; false when the server did not take them.
bool Publish(const CTestHttpServer& server, const std::string& newest, const std::vector<Step>& steps, const Files& files,
             const std::string& md5Override = "");
// The two-step chain 1.5 -> 2.0 -> 2.1, whose last image makes the card report lastImage; the
// images' sizes in bytes (32 to a block).
bool PublishChain(const CTestHttpServer& server, uint8_t lastImage, size_t firstBytes = 3000, size_t lastBytes = 5000);

}  // namespace UpdateFixtures
