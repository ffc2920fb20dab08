// MD5 digests of texts and files.
#include <Lumarel.h>
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"

namespace {

struct TextCase
{
    const char* text;
    const char* digest;   // RFC 1321's test suite
};

const TextCase kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Text, RfcSuiteWithExactAndZeroLength)
{
    for (const TextCase& c : kRfcSuite) {
        SCOPED_TRACE(c.text);
        for (unsigned length : {unsigned(strlen(c.text)), 0u}) {
            char out[33];
            memset(out, 'x', sizeof(out));
            ASSERT_EQ(MD5(c.text, length, out, sizeof(out)), out);
            EXPECT_STREQ(out, c.digest);
        }
    }
}

TEST(Md5Text, LengthCutsTheTextButNeverReadsPastItsEnd)
{
    char out[40];
    // "abc" followed by more text: a length of 3 digests "abc" only.
    EXPECT_STREQ(MD5("abcdef", 3, out, sizeof(out)), "900150983cd24fb0d6963f7d28e17f72");
    // A length past the NUL stops at the NUL.
    const char buffer[] = "abc\0zzzzzzzz";
    EXPECT_STREQ(MD5(buffer, sizeof(buffer), out, sizeof(out)), "900150983cd24fb0d6963f7d28e17f72");
    // The whole out buffer is cleared before the digest goes in.
    memset(out, 'x', sizeof(out));
    MD5("a", 0, out, sizeof(out));
    EXPECT_EQ(std::string(out + 33, out + 40), std::string(7, '\0'));
}

// Data with a length and no terminator within it, placed so that its last byte is the last
// readable one: the digest reads the given bytes and not one past them.
TEST(Md5Text, LengthGivenDataNeedsNoTerminator)
{
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    char* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    for (const TextCase& c : kRfcSuite) {
        const size_t length = strlen(c.text);
        if (length == 0)
            continue;   // 0 means the whole text, which must be terminated
        SCOPED_TRACE(c.text);
        char* data = pages + page - length;
        memcpy(data, c.text, length);
        char out[33];
        ASSERT_EQ(MD5(data, unsigned(length), out, sizeof(out)), out);
        EXPECT_STREQ(out, c.digest);
    }
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(Md5Text, BadArgumentsAnswerNullAndWriteNothing)
{
    char out[33];
    memset(out, 'x', sizeof(out));
    EXPECT_EQ(MD5("abc", 3, out, 32), nullptr);
    EXPECT_EQ(MD5(nullptr, 3, out, sizeof(out)), nullptr);
    EXPECT_EQ(MD5("abc", 3, nullptr, sizeof(out)), nullptr);
    EXPECT_EQ(std::string(out, sizeof(out)), std::string(sizeof(out), 'x'));
}

// Bytes i * 131 + 7 (mod 256): no run that a padding error could hide in.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
}

struct FileCase
{
    size_t size;
    const char* digest;   // md5sum of the same bytes
};

// Sizes around the 64-byte block, the 56-byte padding edge and the 4096-byte read.
const FileCase kFiles[] = {
    {0, "d41d8cd98f00b204e9800998ecf8427e"},    {1, "89e74e640b8c46257a29de0616794d5d"},
    {55, "852e13533f66e414bbbbb3348de4f81f"},   {56, "98e8cb3457434649644b5fe9f4e5e4fa"},
    {63, "c9803ddca3b148d91d5f214be64197d4"},   {64, "bc00c8534af1e5aef0ede584d8ad5bc3"},
    {4095, "9e7924fe07010f9747468eae13400c0c"}, {4096, "1b05496787e27a63f913493bfeaad6fd"},
    {4097, "2269a3cbf09f5204e3986abe24e0b450"}, {8192, "cf4dacb6a28ad70e0d3ecd56b746e687"},
};

TEST(Md5File, BlockEdgesTwiceInARow)
{
    ScratchFolder folder;
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.size);
        std::wstring name = L"pattern-" + std::to_wstring(c.size) + L".bin";
        ASSERT_TRUE(folder.Write(name.c_str(), Pattern(c.size)));
        for (int round = 0; round < 2; ++round) {
            const char* digest = MD5(folder.Path(name.c_str()).c_str());
            ASSERT_NE(digest, nullptr);
            EXPECT_STREQ(digest, c.digest);
        }
    }
}

TEST(Md5File, NameOutsideTheAnsiCodePage)
{
    ScratchFolder folder;
    const wchar_t* name = L"\u58f0\u97f3-\u03a9\u0416.bin";   // Chinese, Greek, Cyrillic
    ASSERT_TRUE(folder.Write(name, Pattern(4097)));
    const char* digest = MD5(folder.Path(name).c_str());
    ASSERT_NE(digest, nullptr);
    EXPECT_STREQ(digest, "2269a3cbf09f5204e3986abe24e0b450");
}

TEST(Md5File, UnopenableFileAnswersNullNotThePreviousDigest)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write(L"one.bin", Pattern(1)));
    ASSERT_NE(MD5(folder.Path(L"one.bin").c_str()), nullptr);
    EXPECT_EQ(MD5(folder.Path(L"missing.bin").c_str()), nullptr);
    EXPECT_EQ(MD5(folder.Path(L"").c_str()), nullptr);   // the folder itself
    EXPECT_EQ(MD5(static_cast<const wchar_t*>(nullptr)), nullptr);
}

} // namespace
