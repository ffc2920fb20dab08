// What the programs see of the system's locale: the code pages and locale of the Windows that
// the run stands for (QX47_WINE_LOCALE, as scripts/wine-run hands it to Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::string AskedLocale()
{
    char szValue[64] = {};
    const DWORD n = GetEnvironmentVariableA("QX47_WINE_LOCALE", szValue, sizeof(szValue));
    return n > 0 && n < sizeof(szValue) ? std::string(szValue) : std::string("zh_CN.UTF-8");
}

}  // namespace

TEST(WineLocaleTest, TheProgramsRunInTheLocaleTheRunStandsFor)
{
    const struct
    {
        const char* pszLocale;
        UINT nAnsi;
        UINT nOem;
        LCID lcid;
    } systems[] = {
        {"zh_CN.UTF-8", 936, 936, 0x804},
        {"en_US.UTF-8", 1252, 437, 0x409},
    };
    const std::string asked = AskedLocale();
    bool bKnown = false;
    for (const auto& system : systems) {
        if (asked != system.pszLocale)
            continue;
        bKnown = true;
        SCOPED_TRACE(system.pszLocale);
        EXPECT_EQ(system.nAnsi, GetACP());
        EXPECT_EQ(system.nOem, GetOEMCP());
        EXPECT_EQ(system.lcid, GetUserDefaultLCID());
        EXPECT_EQ(system.lcid, GetSystemDefaultLCID());
    }
    EXPECT_TRUE(bKnown) << "no expectations for the locale " << asked;
}
