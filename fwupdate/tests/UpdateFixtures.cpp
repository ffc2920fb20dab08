/*
 * Builds what an update server offers, in memory and as text, and puts it on the local test
 * server. Publish is the centre: it writes the steps file, zips it with the images, takes the
 * digest of the zip and puts an index naming both on the server. PublishChain calls it with a
 * fixed pair of steps.
 */
#include "UpdateFixtures.h"

#include <cstdio>

#include <zip.h>

#include "CheckTable.h"
#include "Md5Digest.h"
#include "SimFirmwareImage.h"
#include "testhttp/TestHttpServer.h"
#include "testsupport/RunTag.h"

namespace UpdateFixtures {

// The archive is written to a file under testout in the current directory and read back whole. The
// result is empty when the file cannot be created or reopened.
std::vector<BYTE> MakeZip(const std::vector<std::pair<std::string, std::vector<BYTE>>>& entries)
{
    CreateDirectoryW(L"testout", nullptr);
    char path[96];
    snprintf(path, sizeof(path), "testout\\package-%ls.zip", testsupport::RunTag().c_str());
    // APPEND_STATUS_CREATE replaces an archive already at this path, so that entries of an earlier
    // package do not stay in it.
    zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
    if (!zip)
        return {};
    for (const auto& entry : entries) {
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
        // An empty entry still gets its name in the archive, just no data.
        if (!entry.second.empty())
            zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::vector<BYTE> bytes;
    FILE* f = fopen(path, "rb");
    if (!f)
        return bytes;
    BYTE chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

std::string Md5Of(const std::vector<BYTE>& bytes)
{
    CMd5Digest digest;
    digest.Update(bytes.data(), bytes.size());
    char text[CMd5Digest::kTextSize];
    digest.Final(text);
    return text;
}

// Step elements are numbered from 1: two steps give Count="2" with Step1 and Step2. Values go in
// unescaped, so they must hold no quotes or markup characters.
std::string StepsXml(const std::string& version, const std::string& hardwareVer, const std::vector<Step>& steps)
{
    std::string xml = "<FirmwareInfo><Version> " + version + " </Version><Steps HardwareVer=\"" + hardwareVer +
                      "\" Count=\"" + std::to_string(steps.size()) + "\">";
    for (size_t i = 0; i < steps.size(); ++i)
        xml += "<Step" + std::to_string(i + 1) + " NeedVersion=\"" + steps[i].need + "\" Version=\"" + steps[i].version +
               "\" File=\"" + steps[i].file + "\"/>";
    return xml + "</Steps></FirmwareInfo>";
}

// The hardware text becomes part of an element name: "1.0" gives Version1.0.
std::string IndexXml(const std::string& hardware, const std::string& newest, const std::vector<std::vector<std::string>>& files)
{
    std::string xml = "<?xml version=\"1.0\"?><Upgrade><FirmwareUpgrade><NewestVersion><Version" + hardware + ">" + newest +
                      "</Version" + hardware + "></NewestVersion><Hardwares>";
    for (const auto& f : files) {
        xml += "<File";
        static const char* kNames[] = {"NeedHardwareVer", "url", "md5"};
        // A short entry leaves out its last attributes, and values past the third are ignored:
        // {"E1.0"} gives a File with NeedHardwareVer alone.
        for (size_t i = 0; i < f.size() && i < 3; ++i)
            xml += std::string(" ") + kNames[i] + "=\"" + f[i] + "\"";
        xml += "/>";
    }
    return xml + "</Hardwares></FirmwareUpgrade><AdUrl>x</AdUrl></Upgrade>";
}

std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

bool Publish(const CTestHttpServer& server, const std::string& newest, const std::vector<Step>& steps, const Files& files,
             const std::string& md5Override)
{
    Files entries{{"steps.xml", Bytes(StepsXml(newest, "E1.0", steps))}};
    entries.insert(entries.end(), files.begin(), files.end());
    const std::vector<BYTE> zip = MakeZip(entries);
    // The package goes up before the index, so a refused package leaves no new index pointing at
    // it.
    if (!server.PutFile(L"package.zip", zip))
        return false;
    // An empty override means the real digest, so this function cannot publish an empty one.
    const std::string md5 = md5Override.empty() ? Md5Of(zip) : md5Override;
    const std::string url = std::string(CW2A(server.FileUrl(L"package.zip")));
    return server.PutText(L"index.xml", IndexXml("1.0", newest, {{"E1.0", url, md5}}));
}

// The second step promises 2.1 whatever lastImage is, so a test can publish an image that reports
// something else.
bool PublishChain(const CTestHttpServer& server, uint8_t lastImage, size_t firstBytes, size_t lastBytes)
{
    return Publish(server, "2.1", {{"L2.0", "2.0", "fw20.bin"}, {"E2.0", "2.1", "fw21.bin"}},
                   {{"fw20.bin", SimFirmwareImage::Make(0x20, firstBytes)},
                    {"fw21.bin", SimFirmwareImage::Make(lastImage, lastBytes)}});
}

}  // namespace UpdateFixtures
