// Starting the compact program with Windows, in the user's Run key (the values it touches are
// saved first and restored after).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CplAutostart.h"
#include "testsupport/SavedRegValue.h"

namespace
{
const wchar_t kPath[] = L"C:\\Program Files\\Mirvok QX47\\QX47Cpl.exe";

std::wstring RunValue(const wchar_t* pszName)
{
    wchar_t sz[600] = {0};
    // One character is held back from the size, so the zeroed buffer keeps a terminator at its
    // end.
    DWORD cb = sizeof(sz) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, CCplAutostart::kRunKey, pszName, RRF_RT_REG_SZ, NULL, sz, &cb) != ERROR_SUCCESS)
        return L"<none>";
    return sz;
}
} // namespace

class CplAutostartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const wchar_t* name : {CCplAutostart::kValueName, CCplAutostart::kRackValueName}) {
            // Saving has to precede the delete, or the user's own value would be lost. No TearDown
            // is needed, as the saved values go with the fixture, which gtest builds anew for each
            // test.
            m_saved.emplace_back(new CSavedRegValue(HKEY_CURRENT_USER, CCplAutostart::kRunKey, name, KEY_WOW64_64KEY));
            CSavedRegValue::Delete(HKEY_CURRENT_USER, CCplAutostart::kRunKey, name, KEY_WOW64_64KEY);
        }
    }
    std::vector<std::unique_ptr<CSavedRegValue>> m_saved;
};

TEST_F(CplAutostartTest, TheRacksValueStaysUnlessTheUserAgreesAndAToggleUndoesItself)
{
    CSavedRegValue::WriteString(HKEY_CURRENT_USER, CCplAutostart::kRunKey, CCplAutostart::kRackValueName,
                                L"\"C:\\Veltaphon.exe\" -hide");
    int nAsked = 0;
    // Declining makes Toggle return false and leaves both values as they were.
    EXPECT_FALSE(CCplAutostart::Toggle(kPath, [&] { ++nAsked; return false; }));
    EXPECT_EQ(1, nAsked);
    EXPECT_FALSE(CCplAutostart::IsSet(kPath));
    EXPECT_EQ(L"\"C:\\Veltaphon.exe\" -hide", RunValue(CCplAutostart::kRackValueName));

    // Agreeing removes the rack's value and writes the program's own, with the path in quotes.
    EXPECT_TRUE(CCplAutostart::Toggle(kPath, [&] { ++nAsked; return true; }));
    EXPECT_EQ(2, nAsked);
    EXPECT_EQ(L"<none>", RunValue(CCplAutostart::kRackValueName));
    EXPECT_EQ(std::wstring(L"\"") + kPath + L"\" -hide", RunValue(CCplAutostart::kValueName));
    EXPECT_TRUE(CCplAutostart::IsSet(L"c:\\program files\\mirvok qx47\\qx47cpl.exe")) << "case is ignored";

    // True here means the toggle was carried out, not that autostart is now on: the value is gone
    // afterwards.
    EXPECT_TRUE(CCplAutostart::Toggle(kPath, [&] { ++nAsked; return true; }));
    EXPECT_EQ(2, nAsked) << "switching off asks nothing";
    EXPECT_EQ(L"<none>", RunValue(CCplAutostart::kValueName));
    EXPECT_FALSE(CCplAutostart::IsSet(kPath));
}

TEST_F(CplAutostartTest, OnlyTheFirstQuotedPathCounts)
{
    struct Case { std::wstring value; bool bSet; };
    const std::wstring quoted = std::wstring(L"\"") + kPath + L"\"";
    // The last case is the right path without quotes, and it does not count as set.
    const Case cases[] = {
        {quoted + L" -hide", true},
        {quoted + L" -hide \"other\"", true},
        {L"\"C:\\Other\\QX47Cpl.exe\" -hide", false},
        {kPath, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.c_str());
        // Written directly rather than through Toggle, so IsSet meets forms Toggle would not
        // write; each round overwrites the one before.
        CSavedRegValue::WriteString(HKEY_CURRENT_USER, CCplAutostart::kRunKey, CCplAutostart::kValueName, c.value.c_str());
        EXPECT_EQ(c.bSet, CCplAutostart::IsSet(kPath));
    }
}
