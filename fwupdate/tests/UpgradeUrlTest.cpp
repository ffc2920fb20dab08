/*
 * Tests that an encoded address decodes back to itself, that damaged or malformed values decode to
 * an empty string, and that upgrade.dat is read in key order within limits on count and length.
 * The first test ties the local encoder to a fixed example, and later tests build their values
 * with it. The file tests share a fixture whose temporary file starts out absent and is deleted
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

#include "CheckTable.h"
#include "UpgradeUrl.h"

namespace {

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A body followed by its two check digits, as the encoding tool writes them.
std::wstring WithCheck(const std::string& body)
{
    char digits[3];
    snprintf(digits, sizeof(digits), "%02x", CheckTableSum(reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size())));
    return Widen(body + digits);
}

// The address as the encoding tool writes it: four digits per unit, least significant first.
std::wstring Encode(const std::wstring& url)
{
    static const char kHex[] = "0123456789abcdef";
    std::string body;
    for (wchar_t unit : url)
        for (int k = 0; k < 4; ++k)
            body.push_back(kHex[(unit >> (4 * k)) & 0xF]);
    return WithCheck(body);
}

}  // namespace

TEST(UpgradeUrl, DecodesTheExampleAndRoundTrips)
{
    EXPECT_EQ(L"abc", DecodeUpgradeUrl(L"160026003600b0"));
    EXPECT_EQ(L"160026003600b0", Encode(L"abc")) << "the test's encoder agrees with the example";
    // The last character, 0x4E2D, encodes as "d2e4", so all four digits of a unit matter here; in
    // plain ASCII the upper two are 0.
    const std::wstring url = L"http://127.0.0.1:8080/fw/index.xml?\u4E2D";
    EXPECT_EQ(url, DecodeUpgradeUrl(Encode(url).c_str()));
}

TEST(UpgradeUrl, EverySingleDigitChangeIsRejected)
{
    // Twelve body digits and two check digits, each replaced by the 15 others: 210 damaged values.
    const std::wstring good = L"160026003600b0";
    for (size_t at = 0; at < good.size(); ++at) {
        for (wchar_t digit : std::wstring(L"0123456789abcdef")) {
            if (digit == good[at])
                continue;
            std::wstring damaged = good;
            damaged[at] = digit;
            EXPECT_EQ(L"", DecodeUpgradeUrl(damaged.c_str())) << "digit " << at << " -> " << static_cast<char>(digit);
        }
    }
}

TEST(UpgradeUrl, RejectedValues)
{
    struct Case {
        const char* name;
        std::wstring value;
    };
    // WithCheck gives a bad body a correct check, so the rejection has to come from the length or
    // the digits. A whole value has 4n+2 characters: "1600260" with its check has 9, "160026003"
    // has 11.
    const Case cases[] = {
        {"empty", L""},
        {"the check of nothing", L"ff"},
        {"4n+1 characters with a matching check", WithCheck("1600260")},
        {"4n+3 characters with a matching check", WithCheck("160026003")},
        {"one character", L"f"},
        {"upper-case check digit", L"160026003600B0"},
        {"a unit with a non-hex digit and a matching check", WithCheck("16g02600")},
        {"a unit with an upper-case digit and a matching check", WithCheck("1A00")},
        {"a unit with a space and a matching check", WithCheck("16 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(L"", DecodeUpgradeUrl(c.value.c_str()));
    }
    EXPECT_EQ(L"", DecodeUpgradeUrl(nullptr));
}

class UpgradeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        // The process id keeps test programs running side by side apart. The path is a full one
        // because the profile functions look for a bare name in the Windows folder.
        m_strPath = std::wstring(dir) + L"qx47_upgrade_" + std::to_wstring(GetCurrentProcessId()) + L".dat";
        // A file left by an earlier process with the same id would spoil the missing-file test.
        DeleteFileW(m_strPath.c_str());
    }
    void TearDown() override { DeleteFileW(m_strPath.c_str()); }

    void Write(const wchar_t* key, const std::wstring& value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(L"upgrade", key, value.c_str(), m_strPath.c_str()));
    }

    // Expects a successful read without error text. A caller can pass addresses already in the
    // list, to which the read ones are added. EXPECT is used because gtest's ASSERT cannot stand
    // in a function that returns a value.
    std::vector<std::wstring> Load(size_t maxCount = 5, size_t maxUnits = 259, std::vector<std::wstring> urls = {})
    {
        std::wstring error;
        EXPECT_TRUE(LoadUpgradeUrls(m_strPath.c_str(), maxCount, maxUnits, urls, &error));
        EXPECT_EQ(L"", error);
        return urls;
    }

    std::wstring m_strPath;
};

TEST_F(UpgradeFileTest, MissingFileGivesItsTextAndNoAddress)
{
    std::vector<std::wstring> urls;
    std::wstring error;
    EXPECT_FALSE(LoadUpgradeUrls(m_strPath.c_str(), 5, 259, urls, &error));
    EXPECT_EQ(L"Upgrade.dat\u6587\u4EF6\u4E22\u5931!", error);
    EXPECT_TRUE(urls.empty());
}

TEST_F(UpgradeFileTest, KeysAreReadInOrderSkippingEmptyAndDamagedValues)
{
    // url3 is written before url1, so the expected order can only come from the key numbers, and
    // the empty url2 must not end the reading.
    Write(L"url3", Encode(L"http://c/"));
    Write(L"url1", Encode(L"http://a/"));
    Write(L"url2", L"");
    EXPECT_EQ((std::vector<std::wstring>{L"http://a/", L"http://c/"}), Load());

    // The check digits of "abc" are b0; b1 makes the value fail.
    Write(L"url1", L"160026003600b1");
    Write(L"url2", Encode(L"http://b/"));
    EXPECT_EQ((std::vector<std::wstring>{L"http://b/", L"http://c/"}), Load());
}

TEST_F(UpgradeFileTest, NoSurvivingAddressStillReads)
{
    // A correct check over an empty body: the value is dropped, yet Load still expects the read to
    // succeed.
    Write(L"url1", L"ff");
    EXPECT_TRUE(Load().empty());
}

TEST_F(UpgradeFileTest, TheListHoldsAtMostItsCount)
{
    for (const wchar_t* key : {L"url1", L"url2", L"url3"})
        Write(key, Encode(std::wstring(L"http://") + key));
    EXPECT_EQ((std::vector<std::wstring>{L"http://url1", L"http://url2"}), Load(2));
    // The count limits the whole list, not the addresses read: with four already there and a limit
    // of 5, only url1 finds room.
    const std::vector<std::wstring> four = {L"1", L"2", L"3", L"4"};
    const std::vector<std::wstring> five = Load(5, 259, four);
    ASSERT_EQ(5u, five.size());
    EXPECT_EQ(L"http://url1", five[4]);
}

TEST_F(UpgradeFileTest, AnAddressLongerThanTheSlotIsDropped)
{
    // The limit counts decoded units and is inclusive: of 11 and 10 units against a limit of 10,
    // the 10 stay.
    Write(L"url1", Encode(std::wstring(11, L'x')));
    Write(L"url2", Encode(std::wstring(10, L'y')));
    EXPECT_EQ((std::vector<std::wstring>{std::wstring(10, L'y')}), Load(5, 10));
}

// A value is read with room for 1023 characters: a longer one is cut and fails its check.
TEST_F(UpgradeFileTest, AValueLongerThanTheReadBufferIsDropped)
{
    // Both addresses are below the default limit of 259 units, so only the read buffer can make
    // the difference.
    Write(L"url1", Encode(std::wstring(256, L'x')));  // 1026 characters
    Write(L"url2", Encode(std::wstring(255, L'y')));  // 1022 characters
    EXPECT_EQ((std::vector<std::wstring>{std::wstring(255, L'y')}), Load());
}
