// Smoke tests of the outside libraries as the suite calls them: pugixml, minizip and lame_enc.dll.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <unzip.h>

#include "LameEncApi.h"

namespace {

// Keeps the trailing separator, so callers append a relative name directly: C:\t\a.exe gives
// C:\t\. Files are thus found beside the program, whatever the current directory is.
std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/") + 1);
}

// With -1 as length the count includes the terminating null: L"abc" gives n = 4, and the final
// resize drops the null to leave 3 characters. Needed because the zip and info-tag calls take char
// paths.
std::string Narrow(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    s.resize(n - 1);
    return s;
}

TEST(Pugixml, WritesAndRereadsUtf8WithChineseText)
{
    const std::wstring file = ModuleFolder() + L"testout\\pugi_chinese.xml";
    // The result is ignored because the folder may already exist from an earlier run; if it is
    // really missing, saving the file fails the test.
    CreateDirectoryW((ModuleFolder() + L"testout").c_str(), nullptr);
    const char* name = "混响效果器";
    {
        pugi::xml_document doc;
        auto root = doc.append_child("PlgEffList");
        auto node = root.append_child("Plugin");
        node.append_attribute("name") = name;
        node.append_child(pugi::node_pcdata).set_value("中文说明");
        ASSERT_TRUE(doc.save_file(file.c_str(), "  ", pugi::format_default, pugi::encoding_utf8));
    }
    // Looks at the raw bytes, because a round trip through the parser alone would also succeed
    // with another encoding it can detect.
    std::ifstream raw(std::filesystem::path(file), std::ios::binary);
    std::stringstream bytes;
    bytes << raw.rdbuf();
    EXPECT_NE(bytes.str().find(name), std::string::npos) << "the file is not UTF-8";

    pugi::xml_document back;
    ASSERT_TRUE(back.load_file(file.c_str()));
    auto node = back.child("PlgEffList").child("Plugin");
    EXPECT_STREQ(node.attribute("name").value(), name);
    EXPECT_STREQ(node.child_value(), "中文说明");
}

TEST(Minizip, ListsAndExtractsAnArchiveMadeByZip)
{
    const std::string zip = Narrow(ModuleFolder() + L"testdata\\sample.zip");
    unzFile uf = unzOpen64(zip.c_str());
    ASSERT_NE(uf, nullptr) << zip;

    std::vector<std::string> names;
    std::string contents;
    // The walk follows the archive's own directory order, which the expected list of names relies
    // on. It stops at any code other than UNZ_OK, so a walk cut short by an error shows up as
    // missing names.
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[256];
        unz_file_info64 info;
        ASSERT_EQ(unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        names.push_back(name);
        if (std::string(name) == "dir/b.txt") {
            ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
            // Sized from the entry's header, so one read call can take the whole file.
            std::string buf(static_cast<size_t>(info.uncompressed_size), '\0');
            EXPECT_EQ(unzReadCurrentFile(uf, buf.data(), static_cast<unsigned>(buf.size())),
                      static_cast<int>(buf.size()));
            // The CRC is compared only on closing, and only once all the data has been read, so a
            // plain read cannot report damaged contents.
            EXPECT_EQ(unzCloseCurrentFile(uf), UNZ_OK) << "CRC mismatch";
            contents = buf;
        }
    }
    unzClose(uf);
    // The folder has an entry of its own, ending in a slash, and is listed like a file.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "dir/", "dir/b.txt"}));
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(contents, expected);
}

// Encodes two seconds of a stereo sine at 44.1 kHz; the decoder check that follows this test
// decodes the file with a Linux decoder and compares its length.
TEST(LameEnc, EncodesTwoSecondsOfSineThroughTheStreamInterface)
{
    HMODULE dll = LoadLibraryW((ModuleFolder() + L"lame_enc.dll").c_str());
    ASSERT_NE(dll, nullptr);
    auto init = reinterpret_cast<BEINITSTREAM>(GetProcAddress(dll, "beInitStream"));
    auto encode = reinterpret_cast<BEENCODECHUNK>(GetProcAddress(dll, "beEncodeChunk"));
    auto deinit = reinterpret_cast<BEDEINITSTREAM>(GetProcAddress(dll, "beDeinitStream"));
    auto close = reinterpret_cast<BECLOSESTREAM>(GetProcAddress(dll, "beCloseStream"));
    auto infoTag = reinterpret_cast<BEWRITEINFOTAG>(GetProcAddress(dll, "beWriteInfoTag"));
    ASSERT_TRUE(init && encode && deinit && close && infoTag);

    BE_CONFIG cfg{};
    // Tells the library to read the LHV1 member of the format union, which the following lines
    // fill in.
    cfg.dwConfig = BE_CONFIG_LAME;
    cfg.format.LHV1.dwStructVersion = 1;
    cfg.format.LHV1.dwStructSize = sizeof(BE_CONFIG);
    cfg.format.LHV1.dwSampleRate = 44100;
    cfg.format.LHV1.nMode = BE_MP3_MODE_JSTEREO;
    cfg.format.LHV1.dwBitrate = 128;
    cfg.format.LHV1.nPreset = LQP_NORMAL_QUALITY;
    cfg.format.LHV1.dwMpegVersion = 1;
    // Reserves a frame at the start of the stream, which the info-tag call fills in after
    // encoding.
    cfg.format.LHV1.bWriteVBRHeader = TRUE;
    cfg.format.LHV1.nVbrMethod = VBR_METHOD_NONE;

    DWORD chunkSamples = 0, outSize = 0;
    HBE_STREAM stream = nullptr;
    // Also reports how many samples to pass per call and how large the output buffer must be; both
    // are used below instead of fixed sizes.
    ASSERT_EQ(init(&cfg, &chunkSamples, &outSize, &stream), BE_ERR_SUCCESSFUL);
    // A zero chunk size would keep the encoding loop from ever advancing.
    ASSERT_GT(chunkSamples, 0u);

    const std::wstring outPath = ModuleFolder() + L"testout\\sine.mp3";
    CreateDirectoryW((ModuleFolder() + L"testout").c_str(), nullptr);
    FILE* f = _wfopen(outPath.c_str(), L"wb");
    ASSERT_NE(f, nullptr);

    const int frames = 2 * 44100;
    // Two interleaved channels: 88200 frames make 176400 shorts, with left at 2 * i and right at 2
    // * i + 1.
    std::vector<short> pcm(frames * 2);
    for (int i = 0; i < frames; ++i) {
        short v = static_cast<short>(12000 * std::sin(2 * 3.14159265358979 * 440.0 * i / 44100));
        pcm[2 * i] = pcm[2 * i + 1] = v;
    }
    std::vector<BYTE> out(outSize);
    // chunkSamples counts single shorts over both channels, not frames, so it steps through pcm
    // directly. The last call takes what is left: chunks of 2304 would give 76 full calls and one
    // of 1296.
    for (size_t at = 0; at < pcm.size(); at += chunkSamples) {
        DWORD n = static_cast<DWORD>(std::min<size_t>(chunkSamples, pcm.size() - at));
        DWORD written = 0;
        ASSERT_EQ(encode(stream, n, pcm.data() + at, out.data(), &written), BE_ERR_SUCCESSFUL);
        fwrite(out.data(), 1, written, f);
    }
    DWORD written = 0;
    // The encoder holds back some data between calls; this flushes it, and without writing it the
    // file would lose its end.
    ASSERT_EQ(deinit(stream, out.data(), &written), BE_ERR_SUCCESSFUL);
    fwrite(out.data(), 1, written, f);
    // Closed before the info-tag call, which opens the file again by name and rewrites its first
    // frame; data still in the stdio buffer would be missing from the file by then.
    fclose(f);
    EXPECT_EQ(infoTag(stream, Narrow(outPath).c_str()), BE_ERR_SUCCESSFUL);  // also closes the stream
    // The function pointers point into this library, so it is released only after the last call
    // through them.
    FreeLibrary(dll);

    WIN32_FILE_ATTRIBUTE_DATA attr;
    ASSERT_TRUE(GetFileAttributesExW(outPath.c_str(), GetFileExInfoStandard, &attr));
    // 128 kbit/s for two seconds is about 32 kB.
    EXPECT_NEAR(static_cast<double>(attr.nFileSizeLow), 32000.0, 4000.0);
}

}  // namespace
